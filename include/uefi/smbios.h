// The service that builds the SMBIOS table.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gEfiSmbiosProtocolGuid = {
    0x03583FF6, 0xCB36, 0x4940, {0x94, 0x7E, 0xB9, 0xB3, 0x9F, 0x4A, 0xFA, 0xF7}};

// Asks the service to assign a free handle.
constexpr UINT16 SMBIOS_HANDLE_PI_RESERVED = 0xFFFE;

struct [[gnu::packed]] EFI_SMBIOS_TABLE_HEADER {
  UINT8 Type;
  UINT8 Length;
  UINT16 Handle;
};
static_assert(sizeof(EFI_SMBIOS_TABLE_HEADER) == 4);
static_assert(offsetof(EFI_SMBIOS_TABLE_HEADER, Handle) == 2);

// clang-format off
struct EFI_SMBIOS_PROTOCOL {
  // Copies the record, its string set included.
  EFI_STATUS(EFIAPI* Add)(const EFI_SMBIOS_PROTOCOL* This, EFI_HANDLE ProducerHandle,
                          UINT16* SmbiosHandle, EFI_SMBIOS_TABLE_HEADER* Record);
  VOID* Unused[4];
};
// clang-format on
static_assert(sizeof(EFI_SMBIOS_PROTOCOL) == 40 && offsetof(EFI_SMBIOS_PROTOCOL, Add) == 0);
