#pragma once

#include "uefi/types.h"

// Writes "TavrinSystemUniqueInformation" from the platform's data. Tries once a boot.
VOID FprStoreSystemUniqueInfo();
