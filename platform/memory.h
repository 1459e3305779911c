// Copying, wiping and comparing bytes.
#pragma once

#include "uefi/types.h"

// The two ranges must not overlap.
VOID CopyMem(VOID* Destination, const VOID* Source, UINTN Size);

// Writes zeros, even where the optimiser can see that nobody reads them.
VOID FprWipe(VOID* Buffer, UINTN Size);

// Compares two byte strings as if the shorter one went on with zeros. The time that it takes
// depends on the sizes alone.
bool FprEqualPadded(const VOID* Left, UINTN LeftSize, const VOID* Right, UINTN RightSize);

inline bool FprEqual(const VOID* Left, const VOID* Right, UINTN Size) {
  return FprEqualPadded(Left, Size, Right, Size);
}
