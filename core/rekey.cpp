#include "core/rekey.h"

#include "core/cipher.h"
#include "core/info_storage.h"
#include "core/key_slots.h"
#include "core/pending.h"
#include "core/record_list.h"
#include "core/unlock.h"
#include "platform/defer.h"
#include "platform/memory.h"
#include "platform/pool.h"

static constexpr UINT32 UnknownFinger = 0xFFFFFFFF;

// One finger of a query's result.
struct FprTriple {
  UINT32 Finger;
  const FprRecord* Payload;
  const FprRecord* Sealed;
};

// Takes the triple at Cursor and moves past it. False at the end, or when the list is malformed.
static bool TakeTriple(const FprRecord*& Cursor, FprTriple& Triple) {
  const FprRecord* Index = Cursor;
  if (Index == nullptr || Index->Id != FprRecordIdFingerIndex) {
    return false;
  }
  const FprRecord* Payload = Index->Next;
  if (Payload == nullptr || Payload->Id != FprRecordIdPayload) {
    return false;
  }
  const FprRecord* Sealed = Payload->Next;
  if (Sealed == nullptr || Sealed->Id >= FprRecordIdAny) {
    return false;
  }
  const UINT32 Finger =
      FprDataSize(*Index) == sizeof(UINT32) ? *static_cast<UINT8*>(Index->Data) : UnknownFinger;
  Triple = {Finger, Payload, Sealed};
  Cursor = Sealed->Next;
  return true;
}

// Writes the finger's record back under the new key, provided that it is good under the old one.
// Turns the record in place. A record that is no good is not an error.
[[nodiscard]] static EFI_STATUS Reseal(FprSensorProtocol* Sensor, UINT32 Id,
                                       const FprTriple& Triple, const FprKeySlot& Stored,
                                       const FprKeySlot& Current) {
  FprRecord Request = {.Id = Id, .Size = FprDataSize(*Triple.Sealed), .Data = Triple.Sealed->Data};
  if (Request.Size < FprMinSealedSize || Request.Size > FprDataSize(*Triple.Payload)) {
    return EFI_SUCCESS;
  }
  EFI_STATUS Status = FprDecrypt(Request.Data, Request.Size, Stored.SlotKey);
  if (EFI_ERROR(Status) || !FprEqual(Request.Data, Triple.Payload->Data, Request.Size)) {
    return Status;
  }
  Status = FprEncrypt(Request.Data, Request.Size, Current.SlotKey);
  return EFI_ERROR(Status) ? Status : Sensor->WriteRecords(Sensor, Triple.Finger, &Request);
}

static VOID FprRekeySlot(FprSensorProtocol* Sensor, UINT32 Id, const FprKeySlot& Stored,
                         FprKeySlot& Current, bool& Lost) {
  if (!(Current.Flags & FprSlotRekeyPending)) {
    return;
  }
  Current.Flags &= ~FprSlotRekeyPending;
  if (!(FprVerifiedReader.Caps & FprCapRekey)) {
    return;
  }

  UINT32 Word = Id;
  FprRecord* List = nullptr;
  if (EFI_ERROR(Sensor->Query(Sensor, &Word, &List))) {
    return;
  }
  FPR_DEFER(FprFreeRecordList(&List));

  const bool DeleteFirst = !(FprVerifiedReader.Caps & FprCapTouch);
  FprRecord Request = {.Id = Id};
  if (DeleteFirst && EFI_ERROR(Sensor->DeleteRecords(Sensor, &Request))) {
    return;
  }
  // The delete has taken the verified finger's record too. A queued write will replace it, but a
  // slot can be marked without one.
  const bool RestoreVerified = DeleteFirst && FprFindNode(FprPendingWriteList, Id) == nullptr;
  const bool FixedSize = !(FprVerifiedReader.Caps & FprCapSizedRecords);

  const FprRecord* Cursor = List;
  FprTriple Triple;
  for (UINT32 Taken = 0; Taken < Word && TakeTriple(Cursor, Triple); ++Taken) {
    if (Triple.Finger == FprMatchedIndex) {
      if (RestoreVerified && EFI_ERROR(Reseal(Sensor, Id, Triple, Stored, Current))) {
        Lost = true;
        FprNoteCommitted(Id);  // Or setting it again would pass for no change.
      }
    } else if (Triple.Sealed->Size == Triple.Payload->Size ||
               (FixedSize && Triple.Sealed->Size == FprFixedRecordSize)) {
      (void)Reseal(Sensor, Id, Triple, Stored, Current);
    }
  }
}

EFI_STATUS FprRekeyAllSlots(FprSensorProtocol* Sensor, bool& Lost) {
  if (FprInfoStorageBuffer == nullptr) {
    return EFI_SUCCESS;
  }
  FprInfoStorage* Stored;
  const EFI_STATUS Status = FprLoadInfoStorage(&Stored);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  // A slot's place in the storage is also the id of its record.
  for (UINT32 Id = 0; Id < FprSlotCount; ++Id) {
    FprRekeySlot(Sensor, Id, Stored->Slots[Id], FprInfoStorageBuffer->Slots[Id], Lost);
  }
  FprReleaseInfoStorage(&Stored);
  return EFI_SUCCESS;
}
