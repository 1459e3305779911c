#include "core/ready_to_boot.h"

#include "core/info_storage.h"
#include "core/presence.h"
#include "core/selection.h"
#include "core/smbios.h"
#include "core/unlock.h"
#include "platform/firmware.h"
#include "platform/pool.h"

static constexpr UINT32 BootModeMask = 0x3F;

static VOID ReportReaders() {
  EFI_SMBIOS_PROTOCOL* FprSmbios;
  if (EFI_ERROR(FprLocateProtocol(gEfiSmbiosProtocolGuid, FprSmbios))) {
    return;
  }

  FprSelection Selection = FprLastSelection;
  // An operating system that wakes from hibernation is shown the readers that it went to sleep
  // with.
  if (HobList != nullptr && (HobList->BootMode & BootModeMask) == BOOT_ON_S4_RESUME) {
    FprLoadSensorPresence(Selection);
  } else {
    (void)FprSelectSensor(Selection);
    FprSaveSensorPresence(Selection);
  }
  FprReportSmbios(FprSmbios, Selection);
}

VOID EFIAPI FprOnReadyToBoot(EFI_EVENT Event, VOID*) {
  BootServices->CloseEvent(Event);
  ReportReaders();

  FprFreeRecordList(&FprUnlockedRecordList);
  FprUnlockedRecordsWiped = true;
  FprReleasePayload();
  FprReleaseInfoStorage(&FprInfoStorageBuffer);
}
