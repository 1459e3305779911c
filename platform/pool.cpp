#include "platform/pool.h"

#include "platform/firmware.h"
#include "platform/memory.h"

static VOID* Allocate(UINTN Size) {
  VOID* Buffer = nullptr;
  if (Size == 0 || EFI_ERROR(BootServices->AllocatePool(EfiBootServicesData, Size, &Buffer))) {
    return nullptr;
  }
  return Buffer;
}

VOID* FprAllocateZero(UINTN Size) {
  VOID* Buffer = Allocate(Size);
  if (Buffer != nullptr) {
    FprWipe(Buffer, Size);
  }
  return Buffer;
}

VOID* FprAllocateCopy(const VOID* Source, UINTN Size) {
  VOID* Buffer = Allocate(Size);
  if (Buffer != nullptr) {
    CopyMem(Buffer, Source, Size);
  }
  return Buffer;
}

VOID FprFreeSecure(VOID* Buffer, UINTN Size) {
  if (Buffer != nullptr && Size != 0) {
    FprWipe(Buffer, Size);
    BootServices->FreePool(Buffer);
  }
}

VOID FprFreeRecordList(FprRecord** List) {
  while (FprRecord* Node = *List) {
    *List = Node->Next;
    FprFreeSecure(Node->Data, Node->Size);
    FprFreeSecure(Node, sizeof *Node);
  }
}
