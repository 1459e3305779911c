// The three OEM SMBIOS records. The initialisers are their fixed content.
#pragma once

#include "uefi/smbios.h"

struct [[gnu::packed]] FprSmbiosOemHeader {
  UINT8 Type = 140;
  UINT8 Length;  // Of the record without its string set.
  UINT16 Handle = SMBIOS_HANDLE_PI_RESERVED;
  CHAR8 Signature[6] = {'T', 'A', 'V', 'R', 'I', 'N'};
  UINT8 Fixed1 = 0x0B;
  UINT8 SubType;
  UINT8 Fixed2 = 0x01;
};
static_assert(sizeof(FprSmbiosOemHeader) == 13);
static_assert(offsetof(FprSmbiosOemHeader, Signature) == sizeof(EFI_SMBIOS_TABLE_HEADER));
static_assert(offsetof(FprSmbiosOemHeader, SubType) == 11);

struct [[gnu::packed]] FprSmbiosDriverRecord {
  FprSmbiosOemHeader Header = {.Length = 0x13, .SubType = 4};
  UINT8 Fixed[6] = {0xB2, 0x00, 0x4D, 0x53, 0x20, 0x00};
  UINT8 Strings[2] = {};
};
static_assert(sizeof(FprSmbiosDriverRecord) == 21);
static_assert(offsetof(FprSmbiosDriverRecord, Strings) == 0x13);

constexpr UINT32 FprStatusInternalPresent = 0x1;
constexpr UINT32 FprStatusPreferExternal = 0x2;
constexpr UINT32 FprStatusQueryEnabled = 0x4;
constexpr UINT32 FprStatusVerifyOverride = 0x8;

struct [[gnu::packed]] FprSmbiosStatusRecord {
  FprSmbiosOemHeader Header = {.Length = 0x13, .SubType = 5};
  UINT32 StatusBits;
  UINT16 Fixed = 0;
  UINT8 Strings[2] = {};
};
static_assert(sizeof(FprSmbiosStatusRecord) == 21);
static_assert(offsetof(FprSmbiosStatusRecord, StatusBits) == 13);
static_assert(offsetof(FprSmbiosStatusRecord, Strings) == 0x13);

struct [[gnu::packed]] FprSmbiosSensorRecord {
  FprSmbiosOemHeader Header = {.Length = 0x17, .SubType = 6};
  UINT16 VendorId;
  UINT32 ReaderValue;
  UINT32 Fixed = 0;
  UINT8 Strings[2] = {};
};
static_assert(sizeof(FprSmbiosSensorRecord) == 25);
static_assert(offsetof(FprSmbiosSensorRecord, VendorId) == 13);
static_assert(offsetof(FprSmbiosSensorRecord, ReaderValue) == 15);
static_assert(offsetof(FprSmbiosSensorRecord, Strings) == 0x17);
