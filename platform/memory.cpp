#include "platform/memory.h"

VOID CopyMem(VOID* Destination, const VOID* Source, UINTN Size) {
  __builtin_memcpy(Destination, Source, Size);
}

VOID FprWipe(VOID* Buffer, UINTN Size) {
  __builtin_memset(Buffer, 0, Size);
  // For all the compiler knows, this reads the zeros.
  asm volatile("" : : "r"(Buffer) : "memory");
}

bool FprEqualPadded(const VOID* Left, UINTN LeftSize, const VOID* Right, UINTN RightSize) {
  UINT32 Difference = 0;
  for (UINTN I = 0; I < LeftSize || I < RightSize; ++I) {
    const UINT8 LeftByte = I < LeftSize ? static_cast<const UINT8*>(Left)[I] : 0;
    const UINT8 RightByte = I < RightSize ? static_cast<const UINT8*>(Right)[I] : 0;
    Difference |= LeftByte ^ RightByte;
    // Hides the value, so that the loop cannot be made to stop at the first difference.
    asm("" : "+r"(Difference));
  }
  return Difference == 0;
}
