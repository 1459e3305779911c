// Finding the readers and choosing the active one.
#pragma once

#include "fpr/sensor.h"

// Stands for a reader in the SMBIOS report, by which time its interface may be gone.
struct FprSensorPlaceholder {
  bool Present;
  EFI_GUID Identity;
  UINT32 ReaderValue;
};

// What one selection found. A pointer is NULL when there is no such reader; the capabilities and
// USB ids of a class outlast its reader.
struct FprSelection {
  FprSensorProtocol* FprActiveSensor;
  FprSensorCapabilities FprActiveSensorCaps;
  UINT32 FprActiveSensorIds;

  FprSensorProtocol* FprInternalSensor;
  FprSensorCapabilities FprInternalSensorCaps;
  UINT32 FprInternalSensorIds;
  FprSensorPlaceholder InternalPlaceholder;

  FprSensorProtocol* FprExternalSensor;
  FprSensorCapabilities FprExternalSensorCaps;
  UINT32 FprExternalSensorIds;
  FprSensorPlaceholder ExternalPlaceholder;
};

// Its pointers must not be followed: the readers may be gone, and a notify function can replace it
// in the middle of an operation. Each operation keeps the result of its own selection.
extern FprSelection FprLastSelection;

// Looks at the readers afresh. Succeeds when one of them is active; otherwise Selection holds what
// was found so far. A second external reader is error 1820, which may not return.
[[nodiscard]] EFI_STATUS FprSelectSensor(FprSelection& Selection);
