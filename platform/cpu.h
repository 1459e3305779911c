// The privileged instructions that the driver uses.
#pragma once

#include "uefi/types.h"

UINT8 FprIoRead8(UINT16 Port);
UINT16 FprIoRead16(UINT16 Port);
VOID FprIoWrite8(UINT16 Port, UINT8 Value);

// Stays here until the machine is powered off.
[[noreturn]] VOID FprHalt();
