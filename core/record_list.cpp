#include "core/record_list.h"

#include "core/key_slots.h"
#include "core/unlock.h"
#include "platform/defer.h"
#include "platform/memory.h"

const FprRecord* FprFindNode(const FprRecord* List, UINT32 Id) {
  while (List != nullptr && List->Id != Id) {
    List = List->Next;
  }
  return List;
}

EFI_STATUS FprFindRecord(FprRecordKind Kind, UINT32 Index, VOID* Buffer, UINT32 BufferSize) {
  const FprRecord* Node = FprFindNode(FprUnlockedRecordList, FprCredentialId(Kind, Index));
  if (Node == nullptr) {
    return FprUnlockedRecordsWiped ? EFI_NOT_READY : EFI_NOT_FOUND;
  }
  const UINT32 Size = FprDataSize(*Node);

  if (FprHasSecureStorage(FprVerifiedReader)) {
    const EFI_STATUS Status = FprUnsealSlotData(Kind, Index, Buffer, BufferSize, Node->Data, Size);
    // Without a payload no record unseals, so the refusal says nothing about this one.
    const bool Mismatch = Status == EFI_SECURITY_VIOLATION && FprUnlockedPayload != nullptr;
    return Mismatch ? EFI_NOT_FOUND : Status;
  }

  const UINT32 Length = Size < BufferSize ? Size : BufferSize;
  if (Length == 0) {
    return EFI_SUCCESS;
  }
  if (Buffer == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  CopyMem(Buffer, Node->Data, Length);
  return EFI_SUCCESS;
}

bool FprIsRecordUnchanged(FprRecordKind Kind, UINT32 Index, const VOID* Buffer, UINT32 BufferSize) {
  if (FprHasSecureStorage(FprVerifiedReader)) {
    UINT8 Secret[FprSecretSize];
    FPR_DEFER(FprWipe(Secret, sizeof Secret));
    return BufferSize >= sizeof Secret &&
           !EFI_ERROR(FprFindRecord(Kind, Index, Secret, sizeof Secret)) &&
           FprEqualPadded(Secret, sizeof Secret, Buffer, BufferSize);
  }

  // An empty buffer counts as equal to any plain record.
  const FprRecord* Node = FprFindNode(FprUnlockedRecordList, FprCredentialId(Kind, Index));
  return Node != nullptr &&
         (BufferSize == 0 || FprEqualPadded(Node->Data, FprDataSize(*Node), Buffer, BufferSize));
}
