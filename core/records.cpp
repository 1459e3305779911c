#include "core/records.h"

#include "core/info_storage.h"
#include "core/pending.h"
#include "core/record_list.h"
#include "core/rekey.h"
#include "core/selection.h"
#include "core/status.h"
#include "core/unlock.h"
#include "platform/memory.h"

static FPR_RESULT ToResult(EFI_STATUS Status) {
  return EFI_ERROR(Status) ? FPR_RESULT_ERROR : FPR_RESULT_SUCCESS;
}

FPR_RESULT EFIAPI FprGetRecord(FprServiceProtocol*, UINTN, FprRecordKind Kind, UINT32 Index, UINTN,
                               VOID* Buffer, UINT32 BufferSize) {
  if (!FprUnlocked) {
    return FPR_RESULT_NOT_UNLOCKED;
  }
  if (Kind == 1 && !EFI_ERROR(FprFindRecord(2, Index, Buffer, BufferSize))) {
    return FPR_RESULT_SUCCESS;
  }
  return ToResult(FprFindRecord(Kind, Index, Buffer, BufferSize));
}

FPR_RESULT EFIAPI FprSetRecord(FprServiceProtocol*, UINTN, FprRecordKind Kind, UINT32 Index,
                               const VOID* Buffer, UINT32 BufferSize) {
  if (!FprUnlocked) {
    return FPR_RESULT_NOT_UNLOCKED;
  }
  if (Buffer == nullptr) {
    BufferSize = 0;
  }
  if (!FprIsRecordTouched(FprCredentialId(Kind, Index)) &&
      FprIsRecordUnchanged(Kind, Index, Buffer, BufferSize)) {
    return FPR_RESULT_SUCCESS;
  }
  return ToResult(FprQueueRecord(&FprPendingWriteList, Kind, Index, Buffer, BufferSize));
}

FPR_RESULT EFIAPI FprDeleteRecord(FprServiceProtocol*, UINTN, FprRecordKind Kind, UINT32 Index) {
  if (!FprUnlocked) {
    return FPR_RESULT_NOT_UNLOCKED;
  }
  if (!FprIsRecordTouched(FprCredentialId(Kind, Index))) {
    UINT8 Probe[FprSecretSize];
    const EFI_STATUS Status = FprFindRecord(Kind, Index, Probe, sizeof Probe);
    FprWipe(Probe, sizeof Probe);
    if (EFI_ERROR(Status)) {
      return Status == EFI_NOT_FOUND ? FPR_RESULT_SUCCESS : FPR_RESULT_ERROR;
    }
  }
  return ToResult(FprQueueRecord(&FprPendingDeleteList, Kind, Index, nullptr, 0));
}

[[nodiscard]] static bool CommitWrites(FprSensorProtocol* Sensor, bool& Lost) {
  if (FprPendingWriteList == nullptr) {
    return true;
  }
  // The keys are saved first: a record under a key that was never saved is of no use.
  if (FprHasSecureStorage(FprVerifiedReader) &&
      (EFI_ERROR(FprRekeyAllSlots(Sensor, Lost)) || EFI_ERROR(FprSaveInfoStorage()))) {
    return false;
  }
  if (EFI_ERROR(Sensor->WriteRecords(Sensor, FprMatchedIndex, FprPendingWriteList))) {
    return false;
  }
  FprRetireChanges(&FprPendingWriteList);
  return true;
}

// A deleted credential must leave the variable too, even when the unlock no longer holds the slots.
[[nodiscard]] static bool SaveDeletedSlots() {
  const bool Held = FprInfoStorageBuffer != nullptr;
  if (!Held && EFI_ERROR(FprLoadInfoStorage(&FprInfoStorageBuffer))) {
    return false;
  }
  FprClearDeletedSlots();
  const EFI_STATUS Status = FprSaveInfoStorage();
  if (!Held) {
    FprReleaseInfoStorage(&FprInfoStorageBuffer);
  }
  return !EFI_ERROR(Status);
}

[[nodiscard]] static bool CommitDeletes(FprSensorProtocol* Sensor) {
  if (FprPendingDeleteList == nullptr) {
    return true;
  }
  if (EFI_ERROR(FprSendOtherDeletes(Sensor))) {
    return false;
  }
  if (FprHasSecureStorage(FprVerifiedReader) && !SaveDeletedSlots()) {
    return false;
  }
  FprRetireChanges(&FprPendingDeleteList);
  return true;
}

FPR_RESULT EFIAPI FprCommitRecords(FprServiceProtocol*) {
  if (!FprUnlocked) {
    return FPR_RESULT_NOT_UNLOCKED;
  }
  FprSelection Selection;
  if (EFI_ERROR(FprSelectSensor(Selection))) {
    return FPR_RESULT_ERROR;
  }
  FprSensorProtocol* Sensor = Selection.FprActiveSensor;

  // A reader that was plugged in after the verify has verified nobody.
  const bool Queued = FprPendingWriteList != nullptr || FprPendingDeleteList != nullptr;
  if (Queued && !FprIsSameReader(FprActiveReader(Selection), FprVerifiedReader)) {
    return FPR_RESULT_ERROR;
  }

  bool Lost = false;
  if (EFI_ERROR(FprDropStaleChanges(Lost)) || EFI_ERROR(FprSendEarlyDeletes(Sensor)) ||
      !CommitWrites(Sensor, Lost) || !CommitDeletes(Sensor)) {
    return FPR_RESULT_ERROR;
  }
  if (FprPlatformEventSeen && EFI_ERROR(Sensor->Lock(Sensor))) {
    return FPR_RESULT_ERROR;
  }
  return Lost ? FPR_RESULT_ERROR : FPR_RESULT_SUCCESS;
}
