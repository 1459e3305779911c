// Start-up: publishes the driver's protocols and registers its two notify functions.
#include "core/config.h"
#include "core/lock.h"
#include "core/ready_to_boot.h"
#include "core/records.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/verify.h"
#include "fpr/image.h"
#include "fpr/neighbours.h"
#include "fpr/service.h"
#include "platform/firmware.h"

static constinit FprServiceProtocol FprServiceInterface = {
    .FirstGuid = {0x30596853, 0x09AA, 0x4D4B, {0xB3, 0x3F, 0x3F, 0x22, 0xCA, 0x85, 0x9D, 0x4E}},
    .SecondGuid = {0x32CBA21F, 0xF308, 0x4CBC, {0x9A, 0xB5, 0xF5, 0xA3, 0x69, 0x9F, 0x04, 0x4A}},
    .Value = 0x27,
    .FprUpdateScratchData = FprUpdateScratchData,
    .FprGetStatus = FprGetStatus,
    .FprVerify = FprVerify,
    .FprLock = FprLock,
    .FprGetRecord = FprGetRecord,
    .FprSetRecord = FprSetRecord,
    .FprDeleteRecord = FprDeleteRecord,
    .FprCommitRecords = FprCommitRecords,
    .FprResetSensor = FprResetSensor,
};

// The content of "TavrinFpVendorControl", which doubles as the marker's interface.
static UINT8 VendorControl[8];
static constexpr UINT8 VendorControlNoMarker = 0x01;

[[nodiscard]] static EFI_STATUS Install(const EFI_GUID& Guid, VOID* Interface) {
  EFI_HANDLE Handle = FprImageHandle;
  return BootServices->InstallProtocolInterface(&Handle, &Guid, EFI_NATIVE_INTERFACE, Interface);
}

static VOID Uninstall(const EFI_GUID& Guid, VOID* Interface) {
  BootServices->UninstallProtocolInterface(FprImageHandle, &Guid, Interface);
}

static bool InstallMarker() {
  (void)FprReadVariable(FprVendorControlVariable, VendorControl, sizeof VendorControl);
  return !(VendorControl[0] & VendorControlNoMarker) &&
         !EFI_ERROR(Install(gFprVendorControlProtocolGuid, VendorControl));
}

[[nodiscard]] static EFI_STATUS WatchReadyToBoot() {
  // Event groups came with UEFI 2.0; an older table ends before CreateEventEx.
  if (SystemTable->Hdr.Revision < EFI_2_00_SYSTEM_TABLE_REVISION) {
    return EFI_UNSUPPORTED;
  }
  EFI_EVENT Event;
  return BootServices->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, FprOnReadyToBoot, nullptr,
                                     &gEfiEventReadyToBootGuid, &Event);
}

// Registers both notify functions, or neither.
[[nodiscard]] static EFI_STATUS WatchEvents() {
  EFI_EVENT Event;
  EFI_STATUS Status = BootServices->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, FprOnPlatformEvent,
                                                nullptr, &Event);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  VOID* Registration;
  Status =
      BootServices->RegisterProtocolNotify(&gFprPlatformEventProtocolGuid, Event, &Registration);
  if (!EFI_ERROR(Status)) {
    Status = WatchReadyToBoot();
  }
  if (EFI_ERROR(Status)) {
    BootServices->CloseEvent(Event);
  }
  return Status;
}

[[nodiscard]] static EFI_STATUS FprDriverEntry() {
  FprLoadConfig();

  EFI_STATUS Status = Install(gFprServiceProtocolGuid, &FprServiceInterface);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  const bool HasImages = !EFI_ERROR(Install(gFprImageProtocolGuid, &FprImageInterface));
  const bool HasMarker = InstallMarker();

  Status = WatchEvents();
  if (EFI_ERROR(Status)) {
    // The firmware is about to unload the image, so nothing may point into it.
    if (HasMarker) {
      Uninstall(gFprVendorControlProtocolGuid, VendorControl);
    }
    if (HasImages) {
      Uninstall(gFprImageProtocolGuid, &FprImageInterface);
    }
    Uninstall(gFprServiceProtocolGuid, &FprServiceInterface);
  }
  return Status;
}

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name that firmware build tools expect.
extern "C" EFI_STATUS EFIAPI _ModuleEntryPoint(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* Table) {
  FprInitFirmware(ImageHandle, Table);
  return FprDriverEntry();
}
