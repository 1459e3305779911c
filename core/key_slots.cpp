#include "core/key_slots.h"

#include "core/cipher.h"
#include "core/info_storage.h"
#include "core/unlock.h"
#include "platform/defer.h"
#include "platform/memory.h"
#include "platform/pool.h"

FprKeySlot* FprFindSlot(FprRecordKind Kind, UINT32 Index) {
  if (FprInfoStorageBuffer == nullptr) {
    return nullptr;
  }
  if (Kind == 1 || Kind == 2) {
    return &FprInfoStorageBuffer->Slots[Kind - 1];
  }
  return Kind == 3 && Index < 2 ? &FprInfoStorageBuffer->Slots[2 + Index] : nullptr;
}

EFI_STATUS FprClearSlot(FprRecordKind Kind, UINT32 Index) {
  FprKeySlot* Slot = FprFindSlot(Kind, Index);
  if (Slot == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Slot->Flags = 0;
  FprWipe(Slot->SlotKey, sizeof Slot->SlotKey);
  FprWipe(Slot->CheckValue, sizeof Slot->CheckValue);
  return EFI_SUCCESS;
}

[[nodiscard]] static EFI_STATUS SetCheckValue(FprKeySlot& Slot, const VOID* Secret, UINT32 Size) {
  FprWipe(Slot.CheckValue, FprSecretSize);
  CopyMem(Slot.CheckValue, Secret, Size < FprSecretSize ? Size : FprSecretSize);
  return FprEncrypt(Slot.CheckValue, FprSecretSize, Slot.SlotKey);
}

// Makes Draft what Slot would be with the secret in it. The secret that the slot already holds
// keeps its key, so that the other fingers' records stay valid.
[[nodiscard]] static EFI_STATUS DraftSlot(FprKeySlot& Draft, const FprKeySlot& Slot,
                                          const VOID* Secret, UINT32 Size) {
  CopyMem(&Draft, &Slot, sizeof Draft);
  if (Slot.Flags & FprSlotKeyPresent) {
    const EFI_STATUS Status = SetCheckValue(Draft, Secret, Size);
    if (EFI_ERROR(Status) || FprEqual(Draft.CheckValue, Slot.CheckValue, FprSecretSize)) {
      return Status;
    }
  }
  Draft.Flags |= FprSlotKeyPresent | FprSlotRekeyPending;
  const EFI_STATUS Status = FprDrawKey(Draft.SlotKey);
  return EFI_ERROR(Status) ? Status : SetCheckValue(Draft, Secret, Size);
}

EFI_STATUS FprSealSlotData(FprRecordKind Kind, UINT32 Index, const VOID* Secret, UINT32 SecretSize,
                           VOID* Record, UINT32 RecordSize) {
  FprKeySlot* Slot = FprFindSlot(Kind, Index);
  if (Slot == nullptr || RecordSize < FprMinSealedSize || RecordSize != FprUnlockedPayloadSize) {
    return EFI_INVALID_PARAMETER;
  }

  FprKeySlot Draft;
  FPR_DEFER(FprWipe(&Draft, sizeof Draft));
  EFI_STATUS Status = DraftSlot(Draft, *Slot, Secret, SecretSize);
  if (EFI_ERROR(Status)) {
    return Status;
  }

  CopyMem(Record, FprUnlockedPayload, RecordSize);
  Status = FprEncrypt(Record, RecordSize, Draft.SlotKey);
  if (EFI_ERROR(Status)) {
    FprWipe(Record, RecordSize);
    return Status;
  }
  CopyMem(Slot, &Draft, sizeof Draft);
  return EFI_SUCCESS;
}

EFI_STATUS FprTestSealedRecord(const FprKeySlot& Slot, const VOID* Record, UINT32 RecordSize) {
  // The record may be shorter than the payload: some readers keep only its first twelve bytes.
  if (!(Slot.Flags & FprSlotKeyPresent) || RecordSize < FprMinSealedSize ||
      RecordSize > FprUnlockedPayloadSize) {
    return EFI_SECURITY_VIOLATION;
  }
  VOID* Copy = FprAllocateCopy(Record, RecordSize);
  if (Copy == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  FPR_DEFER(FprFreeSecure(Copy, RecordSize));

  // Whatever status the cipher fails with, it must not pass for a verdict on the record.
  if (EFI_ERROR(FprDecrypt(Copy, RecordSize, Slot.SlotKey))) {
    return EFI_NOT_READY;
  }
  return FprEqual(Copy, FprUnlockedPayload, RecordSize) ? EFI_SUCCESS : EFI_SECURITY_VIOLATION;
}

EFI_STATUS FprUnsealSlotData(FprRecordKind Kind, UINT32 Index, VOID* Secret, UINT32 SecretSize,
                             const VOID* Record, UINT32 RecordSize) {
  FprKeySlot* Slot = FprFindSlot(Kind, Index);
  if (Slot == nullptr || Secret == nullptr || SecretSize < FprSecretSize) {
    return EFI_INVALID_PARAMETER;
  }

  const EFI_STATUS Status = FprTestSealedRecord(*Slot, Record, RecordSize);
  if (Status == EFI_SECURITY_VIOLATION && (Slot->Flags & FprSlotKeyPresent)) {
    Slot->Flags |= FprSlotRekeyPending;
  }
  if (EFI_ERROR(Status)) {
    return Status;
  }

  CopyMem(Secret, Slot->CheckValue, FprSecretSize);
  if (EFI_ERROR(FprDecrypt(Secret, FprSecretSize, Slot->SlotKey))) {
    FprWipe(Secret, FprSecretSize);
    return EFI_NOT_READY;
  }
  return EFI_SUCCESS;
}
