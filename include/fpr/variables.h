// The UEFI variables that the driver reads and writes, and their layouts.
#pragma once

#include "fpr/neighbours.h"
#include "uefi/system_table.h"

inline constexpr EFI_GUID FprVariableGuid = {
    0x54447606, 0x288E, 0x4136, {0x98, 0x04, 0xBD, 0x4F, 0x17, 0x0D, 0x86, 0x95}};
inline constexpr EFI_GUID FprSecurityConfigGuid = {
    0xA2C1808F, 0x0D4F, 0x4CC9, {0xA6, 0x19, 0xD1, 0xE6, 0x41, 0xD3, 0x9D, 0x49}};
inline constexpr EFI_GUID FprScratchDataGuid = {
    0x67C3208E, 0x4FCB, 0x498F, {0x97, 0x29, 0x07, 0x60, 0xBB, 0x41, 0x09, 0xA7}};
inline constexpr EFI_GUID FprLoginTypeGuid = {
    0x58DB3A8B, 0x7E15, 0x4112, {0xBA, 0x47, 0x30, 0x1E, 0x1B, 0x42, 0x05, 0x8B}};
inline constexpr EFI_GUID FprInfoStorageGuid = {
    0x52A88A71, 0x14FB, 0x4D68, {0x97, 0x44, 0xB6, 0x95, 0x08, 0x43, 0xB8, 0x3D}};

struct FprVariable {
  const CHAR16* Name;
  const EFI_GUID* Vendor;
  UINT32 Attributes = 0;
};

// The platform's variables, whose attributes are not ours to choose.
inline constexpr FprVariable FprSecurityConfigVariable = {u"TavrinSecurityConfig",
                                                          &FprSecurityConfigGuid};
inline constexpr FprVariable FprVendorControlVariable = {u"TavrinFpVendorControl",
                                                         &FprVariableGuid};
inline constexpr FprVariable FprScratchDataVariable = {u"TavrinScratchData", &FprScratchDataGuid};

// Ours, kept across boots.
inline constexpr FprVariable FprPresenceVariable = {
    u"TavrinFprData", &FprVariableGuid,
    EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS};
inline constexpr FprVariable FprInfoStorageVariable = {
    u"TavrinFprInfoStorage", &FprInfoStorageGuid,
    EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS};

// Ours, gone at the next reset.
inline constexpr FprVariable FprUniqueInfoVariable = {
    u"TavrinSystemUniqueInformation", &FprVariableGuid, EFI_VARIABLE_BOOTSERVICE_ACCESS};
inline constexpr FprVariable FprPayloadVariable = {u"TavrinFprPayload", &FprVariableGuid,
                                                   EFI_VARIABLE_BOOTSERVICE_ACCESS};
inline constexpr FprVariable FprIdVariable = {u"TavrinFprId", &FprVariableGuid,
                                              EFI_VARIABLE_BOOTSERVICE_ACCESS};
inline constexpr FprVariable FprLoginTypeVariable = {
    u"TavrinLoginTypeVar", &FprLoginTypeGuid,
    EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS};

// "TavrinSecurityConfig". Any byte but zero turns a setting on.
struct FprSecurityConfig {
  UINT8 Unused1[5];
  UINT8 QueryEnabled;
  UINT8 PreferInternal;
  UINT8 VerifyOverride;
  UINT8 KeepVerifyArgs;
  UINT8 Unused2[130];
};
static_assert(sizeof(FprSecurityConfig) == 139);
static_assert(offsetof(FprSecurityConfig, QueryEnabled) == 5);
static_assert(offsetof(FprSecurityConfig, PreferInternal) == 6);
static_assert(offsetof(FprSecurityConfig, VerifyOverride) == 7);
static_assert(offsetof(FprSecurityConfig, KeepVerifyArgs) == 8);

// "TavrinScratchData" at its longest.
struct FprScratchData {
  UINT8 Unused1[26];
  UINT8 Flag;
  UINT8 Unused2[22];
};
static_assert(sizeof(FprScratchData) == 49 && offsetof(FprScratchData, Flag) == 26);

// "TavrinSystemUniqueInformation": the two fields of FprPlatformBlock, each with a zero after it.
struct FprUniqueInfo {
  UINT8 First[11];
  UINT8 Second[9];
};
static_assert(sizeof(FprUniqueInfo) == 20 && offsetof(FprUniqueInfo, Second) == 11);

constexpr UINT8 FprPresenceInternal = 0x01;
constexpr UINT8 FprPresenceExternal = 0x02;

// "TavrinFprData".
struct FprPresenceData {
  UINT8 Flags;
  UINT8 Reserved[3];
  EFI_GUID InternalIdentity;
  EFI_GUID ExternalIdentity;
};
static_assert(sizeof(FprPresenceData) == 36);
static_assert(offsetof(FprPresenceData, InternalIdentity) == 4);
static_assert(offsetof(FprPresenceData, ExternalIdentity) == 20);

// The size of a credential on a reader with secure storage.
constexpr UINT32 FprSecretSize = 16;

// SlotKey and CheckValue are valid.
constexpr UINT32 FprSlotKeyPresent = 0x1;
// The reader may hold records that were sealed under another key.
constexpr UINT32 FprSlotRekeyPending = 0x2;

struct FprKeySlot {
  UINT32 Flags;
  UINT8 Reserved[12];
  UINT8 SlotKey[FprKeySize];
  UINT8 CheckValue[FprSecretSize];  // The credential, encrypted under SlotKey.
};
static_assert(sizeof(FprKeySlot) == 48);
static_assert(offsetof(FprKeySlot, SlotKey) == 16 && offsetof(FprKeySlot, CheckValue) == 32);

constexpr UINT32 FprSlotCount = 4;

// "TavrinFprInfoStorage" once decrypted.
struct FprInfoStorage {
  CHAR8 Signature[8];
  UINT16 Length;
  UINT8 Reserved[6];
  FprKeySlot Slots[FprSlotCount];  // Kind 1, kind 2, kind 3 index 0, kind 3 index 1.
};
static_assert(sizeof(FprInfoStorage) == 208);
static_assert(offsetof(FprInfoStorage, Length) == 8 && offsetof(FprInfoStorage, Slots) == 16);
