// The USB ids that go with each reader driver's identity.
#pragma once

#include "uefi/types.h"

// Reported in SMBIOS when the machine has no reader.
inline constexpr EFI_GUID FprDefaultSensorIdentity = {
    0x781A0CF3, 0x14FA, 0x481F, {0xA3, 0x22, 0x66, 0x6A, 0xAC, 0x26, 0x96, 0x33}};

// The product id in the high half and the vendor id in the low half; 0 for an unknown identity.
UINT32 FprLookUpReaderIds(const EFI_GUID& Identity);
