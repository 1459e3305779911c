#include "core/smbios.h"

#include "core/config.h"
#include "core/reader_ids.h"
#include "fpr/smbios_records.h"

template <typename Record>
static VOID AddRecord(const EFI_SMBIOS_PROTOCOL* FprSmbios, Record Content) {
  UINT16 Handle = SMBIOS_HANDLE_PI_RESERVED;
  FprSmbios->Add(FprSmbios, nullptr, &Handle, reinterpret_cast<EFI_SMBIOS_TABLE_HEADER*>(&Content));
}

static VOID FprReportSmbiosStatus(const EFI_SMBIOS_PROTOCOL* FprSmbios, bool InternalPresent) {
  const UINT32 StatusBits = (InternalPresent ? FprStatusInternalPresent : 0) |
                            (FprConfigFlags.PreferInternal ? 0 : FprStatusPreferExternal) |
                            (FprConfigFlags.QueryEnabled ? FprStatusQueryEnabled : 0) |
                            (FprConfigFlags.VerifyOverride ? FprStatusVerifyOverride : 0);
  AddRecord(FprSmbios, FprSmbiosStatusRecord{.StatusBits = StatusBits});
}

static VOID FprReportSmbiosSensor(const EFI_SMBIOS_PROTOCOL* FprSmbios,
                                  const FprSensorPlaceholder& Sensor) {
  const auto VendorId = static_cast<UINT16>(FprLookUpReaderIds(Sensor.Identity));
  AddRecord(FprSmbios,
            FprSmbiosSensorRecord{.VendorId = VendorId, .ReaderValue = Sensor.ReaderValue});
}

VOID FprReportSmbios(const EFI_SMBIOS_PROTOCOL* FprSmbios, const FprSelection& Selection) {
  const FprSensorPlaceholder& Internal = Selection.InternalPlaceholder;
  const FprSensorPlaceholder& External = Selection.ExternalPlaceholder;

  AddRecord(FprSmbios, FprSmbiosDriverRecord{});
  FprReportSmbiosStatus(FprSmbios, Internal.Present);
  if (Internal.Present) {
    FprReportSmbiosSensor(FprSmbios, Internal);
  }
  if (External.Present && (!Internal.Present || Internal.Identity != External.Identity)) {
    FprReportSmbiosSensor(FprSmbios, External);
  }
  if (!Internal.Present && !External.Present) {
    FprReportSmbiosSensor(FprSmbios, FprSensorPlaceholder{.Identity = FprDefaultSensorIdentity});
  }
}
