#include "core/lock.h"

#include "core/info_storage.h"
#include "core/selection.h"
#include "core/unlock.h"

FPR_RESULT EFIAPI FprLock(FprServiceProtocol*) {
  FprSelection Selection;
  if (EFI_ERROR(FprSelectSensor(Selection)) ||
      EFI_ERROR(Selection.FprActiveSensor->Lock(Selection.FprActiveSensor))) {
    return FPR_RESULT_ERROR;
  }
  FprUnlocked = false;
  FprReleaseInfoStorage(&FprInfoStorageBuffer);
  FprReleasePayload();
  return FPR_RESULT_SUCCESS;
}

FPR_RESULT EFIAPI FprResetSensor(FprServiceProtocol*, UINT32 External) {
  FprSelection Selection;
  if (EFI_ERROR(FprSelectSensor(Selection))) {
    return FPR_RESULT_ERROR;
  }
  FprSensorProtocol* Sensor =
      External != 0 ? Selection.FprExternalSensor : Selection.FprInternalSensor;
  if (Sensor == nullptr) {
    return FPR_RESULT_SUCCESS;
  }
  if (EFI_ERROR(Sensor->Reset(Sensor))) {
    return FPR_RESULT_ERROR;
  }
  FprUnlocked = false;

  FprSensorCapabilities Caps = 0;
  if (EFI_ERROR(Sensor->GetCapabilities(Sensor, &Caps)) || !(Caps & FprCapSecureStorage)) {
    return FPR_RESULT_SUCCESS;
  }
  FprReleasePayload();
  const EFI_STATUS Status = FprDeleteInfoStorage();
  return EFI_ERROR(Status) && Status != EFI_NOT_FOUND ? FPR_RESULT_ERROR : FPR_RESULT_SUCCESS;
}
