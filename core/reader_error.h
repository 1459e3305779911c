#pragma once

#include "uefi/types.h"

// Reports error 1820, more than one external reader, at most once a boot. When the platform does
// not take the report, prints it and never returns.
VOID FprShowMultipleReaderError();
