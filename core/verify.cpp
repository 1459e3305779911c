#include "core/verify.h"

#include "core/config.h"
#include "core/info_storage.h"
#include "core/pending.h"
#include "core/record_list.h"
#include "core/screen.h"
#include "core/selection.h"
#include "core/unlock.h"
#include "platform/firmware.h"
#include "platform/pool.h"

static constexpr UINTN VerifyTag = 0x5553;
static constexpr UINT16 LoginTypeFingerprint = 4;

// The first unlocked record with this id, unless it is empty.
static const FprRecord* FindWithData(UINT32 Id) {
  const FprRecord* Record = FprFindNode(FprUnlockedRecordList, Id);
  return Record != nullptr && FprDataSize(*Record) != 0 ? Record : nullptr;
}

static bool PublishPayload(const FprRecord& Record, UINT32 ReaderIds) {
  return !EFI_ERROR(FprWriteVariable(FprPayloadVariable, Record.Data, Record.Size)) &&
         !EFI_ERROR(FprWriteVariable(FprIdVariable, &ReaderIds, sizeof ReaderIds));
}

// The match stands whatever fails here; the record operations then find a piece missing and say so.
static VOID OpenSecureStorage(UINT32 ReaderIds) {
  const FprRecord* Payload = FindWithData(FprRecordIdPayload);
  if (Payload != nullptr && FprHoldPayload(Payload->Data, Payload->Size)) {
    const FprRecord* Preferred = FindWithData(FprRecordIdVariablePayload);
    if (Preferred == nullptr || !PublishPayload(*Preferred, ReaderIds)) {
      PublishPayload(*Payload, ReaderIds);
    }
  }
  FprReleaseInfoStorage(&FprInfoStorageBuffer);
  (void)FprLoadInfoStorage(&FprInfoStorageBuffer);
}

static FPR_RESULT FailureWord(EFI_STATUS Status) {
  if (FprConfigFlags.VerifyOverride) {
    return FPR_RESULT_OVERRIDE_FAILED;
  }
  return Status == EFI_ABORTED ? FPR_RESULT_ABORTED : FPR_RESULT_ERROR;
}

FPR_RESULT EFIAPI FprVerify(FprServiceProtocol*, UINT32 A, UINT32 B, UINT8 C, UINT32* Index) {
  FprSelection Selection;
  FprScreen Screen;
  if (EFI_ERROR(FprSelectSensor(Selection)) || EFI_ERROR(FprPrepareScreen(Screen))) {
    return FPR_RESULT_ERROR;
  }
  FprSensorProtocol* Sensor = Selection.FprActiveSensor;
  const FprReader Reader = FprActiveReader(Selection);

  if (FprConfigFlags.VerifyOverride && !FprConfigFlags.KeepVerifyArgs) {
    A = 0xFFFFFFFF;
    C = 0;
  }
  FprFreeRecordList(&FprUnlockedRecordList);
  UINT32 Matched = 0;
  const EFI_STATUS Status =
      Sensor->Verify(Sensor, A, B, VerifyTag, 0, C, &Matched, &FprUnlockedRecordList);
  FprRestoreScreen(Screen);

  // Not EFI_ERROR: a warning is no match.
  if (Status != EFI_SUCCESS) {
    FprUnlocked = false;
    return FailureWord(Status);
  }

  if (Index != nullptr) {
    *Index = Matched;
  }
  FprOpenUnlock(Reader, Matched);
  FprCarryOverChanges();
  if (FprHasSecureStorage(Reader)) {
    OpenSecureStorage(Selection.FprActiveSensorIds);
  }
  (void)FprWriteVariable(FprLoginTypeVariable, &LoginTypeFingerprint, sizeof LoginTypeFingerprint);
  return FPR_RESULT_SUCCESS;
}
