// Boot-services pool memory. Whatever the driver allocates goes back wiped.
#pragma once

#include "fpr/record.h"
#include "uefi/types.h"

// Both give NULL when there is no memory, and for a Size of 0, which FprFreeSecure would not free.
[[nodiscard]] VOID* FprAllocateZero(UINTN Size);
[[nodiscard]] VOID* FprAllocateCopy(const VOID* Source, UINTN Size);

// Wipes and frees. Does nothing for NULL or a Size of 0.
VOID FprFreeSecure(VOID* Buffer, UINTN Size);

// Wipes and frees a list that a reader returned, data and nodes, and leaves its head NULL.
VOID FprFreeRecordList(FprRecord** List);
