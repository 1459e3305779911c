#include "core/reader_ids.h"

static constexpr struct {
  EFI_GUID Identity;
  UINT16 VendorId;
  UINT16 ProductId;
} FprReaderIdTable[] = {
    {{0x12E7691F, 0x1EEE, 0x4ED4, {0x87, 0x93, 0x69, 0xE2, 0x80, 0x1D, 0x60, 0x2A}},
     0x147E,
     0x2016},
    {FprDefaultSensorIdentity, 0x138A, 0x0017},
    {{0x1AD8350B, 0x9AE0, 0x4FA8, {0x87, 0x5B, 0x14, 0x8A, 0x25, 0xCF, 0x4C, 0xFC}},
     0x138A,
     0x0090},
};

UINT32 FprLookUpReaderIds(const EFI_GUID& Identity) {
  for (const auto& Entry : FprReaderIdTable) {
    if (Entry.Identity == Identity) {
      return UINT32{Entry.ProductId} << 16 | Entry.VendorId;
    }
  }
  return 0;
}
