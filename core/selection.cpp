#include "core/selection.h"

#include "core/config.h"
#include "core/reader_error.h"
#include "core/reader_ids.h"
#include "core/unique_info.h"
#include "platform/defer.h"
#include "platform/firmware.h"
#include "uefi/device_path.h"

static constexpr CHAR16 FprInternalReaderPath[] = u"PciRoot(0x0)/Pci(0x14,0x0)/USB(0x5,0x0)";

FprSelection FprLastSelection;

static bool IsInternal(EFI_HANDLE Handle, const EFI_DEVICE_PATH_TO_TEXT_PROTOCOL& ToText) {
  const auto* Path = static_cast<EFI_DEVICE_PATH_PROTOCOL*>(
      FprOpenProtocol(Handle, gEfiDevicePathProtocolGuid, EFI_OPEN_PROTOCOL_GET_PROTOCOL));
  CHAR16* Text = Path != nullptr ? ToText.ConvertDevicePathToText(Path, true, true) : nullptr;
  if (Text == nullptr) {
    return false;
  }
  FPR_DEFER(BootServices->FreePool(Text));

  for (UINTN I = 0; Text[I] == FprInternalReaderPath[I]; ++I) {
    if (Text[I] == u'\0') {
      return true;
    }
  }
  return false;
}

// Files the handle's reader under its class, if it is usable. False for a second external reader.
static bool AddReader(FprSelection& Selection, EFI_HANDLE Handle,
                      const EFI_DEVICE_PATH_TO_TEXT_PROTOCOL& ToText) {
  auto* Sensor = static_cast<FprSensorProtocol*>(
      FprOpenProtocol(Handle, gFprSensorProtocolGuid, EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL));
  FprSensorCapabilities Caps = 0;
  if (Sensor == nullptr || EFI_ERROR(Sensor->GetCapabilities(Sensor, &Caps)) ||
      !(Caps & FprCapUsable)) {
    return true;
  }

  const UINT32 Ids = FprLookUpReaderIds(Sensor->Identity);
  const FprSensorPlaceholder Placeholder = {true, Sensor->Identity, Sensor->ReaderValue};
  if (IsInternal(Handle, ToText)) {
    Selection.FprInternalSensor = Sensor;
    Selection.FprInternalSensorCaps = Caps;
    Selection.FprInternalSensorIds = Ids;
    Selection.InternalPlaceholder = Placeholder;
    return true;
  }
  if (Selection.FprExternalSensor != nullptr) {
    return false;
  }
  Selection.FprExternalSensor = Sensor;
  Selection.FprExternalSensorCaps = Caps;
  Selection.FprExternalSensorIds = Ids;
  Selection.ExternalPlaceholder = Placeholder;
  return true;
}

// With no reader at all this still takes on the capabilities last seen in the fallback class, and
// the prompt image follows them.
static VOID ChooseActive(FprSelection& Selection) {
  const bool Internal = FprConfigFlags.PreferInternal ? Selection.FprInternalSensor != nullptr
                                                      : Selection.FprExternalSensor == nullptr;
  if (Internal) {
    Selection.FprActiveSensor = Selection.FprInternalSensor;
    Selection.FprActiveSensorCaps = Selection.FprInternalSensorCaps;
    Selection.FprActiveSensorIds = Selection.FprInternalSensorIds;
  } else {
    Selection.FprActiveSensor = Selection.FprExternalSensor;
    Selection.FprActiveSensorCaps = Selection.FprExternalSensorCaps;
    Selection.FprActiveSensorIds = Selection.FprExternalSensorIds;
  }
}

EFI_STATUS FprSelectSensor(FprSelection& Selection) {
  Selection = FprLastSelection;
  Selection.FprActiveSensor = nullptr;
  Selection.FprInternalSensor = nullptr;
  Selection.FprExternalSensor = nullptr;
  Selection.InternalPlaceholder.Present = false;
  Selection.ExternalPlaceholder.Present = false;
  FPR_DEFER(FprLastSelection = Selection);

  EFI_DEVICE_PATH_TO_TEXT_PROTOCOL* ToText;
  EFI_STATUS Status = FprLocateProtocol(gEfiDevicePathToTextProtocolGuid, ToText);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  FprStoreSystemUniqueInfo();

  UINTN Count = 0;
  EFI_HANDLE* Handles = nullptr;
  Status = BootServices->LocateHandleBuffer(ByProtocol, &gFprSensorProtocolGuid, nullptr, &Count,
                                            &Handles);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  bool Accepted = true;
  for (UINTN I = 0; I < Count && Accepted; ++I) {
    Accepted = AddReader(Selection, Handles[I], *ToText);
  }
  BootServices->FreePool(Handles);
  if (!Accepted) {
    FprShowMultipleReaderError();
    return EFI_UNSUPPORTED;
  }

  ChooseActive(Selection);
  return Selection.FprActiveSensor != nullptr ? EFI_SUCCESS : EFI_LOAD_ERROR;
}
