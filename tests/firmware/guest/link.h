// The bench's line to the host, over a serial port that the firmware does not use. Both sides send
// lines of words; numbers and bytes are in hex.
#pragma once

#include "uefi/types.h"

// Waits for the host's next line.
VOID LinkReceive();

// Take the line's words in turn. LinkTakeIf takes the next one only if it is Word.
bool LinkTakeIf(const CHAR8* Word);
UINT64 LinkTakeNumber();
UINT32 LinkTakeBytes(VOID* Buffer, UINTN Capacity);
VOID LinkTakeText(CHAR16* Buffer, UINTN Capacity);

VOID LinkPut(const CHAR8* Word);
VOID LinkPutNumber(UINT64 Number);
VOID LinkPutBytes(const VOID* Data, UINTN Size);
VOID LinkPutText(const CHAR16* Text);
VOID LinkEndLine();
