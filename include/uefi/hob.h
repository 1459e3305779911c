// The first hand-off block, which tells how this boot began.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gEfiHobListGuid = {
    0x7739F24C, 0x93D7, 0x11D4, {0x9A, 0x3A, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};

constexpr UINT32 BOOT_ON_S4_RESUME = 5;

struct EFI_HOB_HANDOFF_INFO_TABLE {
  UINT64 Header;
  UINT32 Version;
  UINT32 BootMode;
  UINT64 Unused[5];
};
static_assert(sizeof(EFI_HOB_HANDOFF_INFO_TABLE) == 56);
static_assert(offsetof(EFI_HOB_HANDOFF_INFO_TABLE, BootMode) == 12);
