#pragma once

#include "core/selection.h"
#include "uefi/smbios.h"

// Adds the driver record, the status record and one record for each reader identity. Best effort.
VOID FprReportSmbios(const EFI_SMBIOS_PROTOCOL* FprSmbios, const FprSelection& Selection);
