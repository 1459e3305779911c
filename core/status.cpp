#include "core/status.h"

#include "core/config.h"
#include "core/presence.h"
#include "core/selection.h"
#include "core/unlock.h"
#include "platform/firmware.h"
#include "platform/pool.h"

static constexpr UINT32 MaxQueryCalls = 10;
static constexpr UINTN QueryRetryMicroseconds = 10'000;

bool FprPlatformEventSeen;

// FprQueryCount means nothing after an error.
[[nodiscard]] static EFI_STATUS QueryReader(FprSensorProtocol* Sensor, UINT32& FprQueryCount) {
  for (UINT32 Call = 0; Call < MaxQueryCalls; ++Call) {
    FprRecord* List = nullptr;
    FprQueryCount = FprRecordIdAny;
    const EFI_STATUS Status = Sensor->Query(Sensor, &FprQueryCount, &List);
    if (!EFI_ERROR(Status)) {
      FprFreeRecordList(&List);
    }
    if (Status != EFI_NOT_STARTED) {
      return Status;
    }
    BootServices->Stall(QueryRetryMicroseconds);
  }
  return EFI_NOT_STARTED;
}

static VOID SetOutput(UINT32* Output, UINT32 Value) {
  if (Output != nullptr) {
    *Output = Value;
  }
}

FPR_RESULT EFIAPI FprGetStatus(FprServiceProtocol*, UINT32* Count, UINT32* Index) {
  FprSelection Selection;
  const EFI_STATUS Status = FprSelectSensor(Selection);
  FprSaveSensorPresence(Selection);

  SetOutput(Count, 0);
  if (EFI_ERROR(Status)) {
    return FPR_RESULT_ERROR;
  }
  if (!FprConfigFlags.QueryEnabled) {
    return FPR_RESULT_SUCCESS;
  }

  UINT32 FprQueryCount;
  if (EFI_ERROR(QueryReader(Selection.FprActiveSensor, FprQueryCount))) {
    FprUnlocked = false;
    return FPR_RESULT_SUCCESS;
  }
  SetOutput(Count, FprQueryCount);
  if (!FprUnlocked) {
    return FPR_RESULT_SUCCESS;
  }
  SetOutput(Index, FprMatchedIndex);
  return FPR_RESULT_UNLOCKED;
}

VOID EFIAPI FprOnPlatformEvent(EFI_EVENT, VOID*) {
  FprSelection Selection;
  const EFI_STATUS Status = FprSelectSensor(Selection);
  FprSaveSensorPresence(Selection);

  FprPlatformEventSeen = true;
  if (FprUnlocked && !EFI_ERROR(Status)) {
    Selection.FprActiveSensor->Lock(Selection.FprActiveSensor);
  }
}
