// The services that the driver expects of the platform, as far as it calls them.
#pragma once

#include "uefi/types.h"

// The driver only watches for this one to be installed.
inline constexpr EFI_GUID gFprPlatformEventProtocolGuid = {
    0x93039971, 0x8545, 0x4B04, {0xB4, 0x5E, 0x32, 0xEB, 0x83, 0x26, 0x04, 0x0E}};
inline constexpr EFI_GUID gFprCryptoProtocolGuid = {
    0x73E47354, 0xB0C5, 0x4E00, {0xA7, 0x14, 0x9D, 0x0D, 0x5A, 0x4F, 0xDB, 0xFD}};
inline constexpr EFI_GUID gFprErrorReportProtocolGuid = {
    0xAF4CF576, 0x30A9, 0x4412, {0x9B, 0x66, 0xAE, 0x7E, 0x8D, 0xB1, 0xA7, 0x5A}};
inline constexpr EFI_GUID gFprPlatformInfoProtocolGuid = {
    0x82B3BC5B, 0x1F92, 0x499A, {0x89, 0x5F, 0x9E, 0xC9, 0x2C, 0x9D, 0xD8, 0x08}};
inline constexpr EFI_GUID gFprImageDatabaseProtocolGuid = {
    0x96CE4C12, 0x55E4, 0x4A1C, {0xBB, 0xF3, 0x73, 0xA5, 0x05, 0x5F, 0xB3, 0x64}};

// The name under which the image store gets our package.
inline constexpr EFI_GUID FprImagePackageListGuid = {
    0xEE30FD26, 0x1524, 0x4CA2, {0xB5, 0x6D, 0x34, 0x58, 0x30, 0xDC, 0x9C, 0xDB}};

// The size of every key and IV.
constexpr UINTN FprKeySize = 16;

constexpr UINT8 FprPlatformBlockId = 0xC0;

// The start of the platform data block with that id.
struct FprPlatformBlock {
  UINT8 Unused[2];
  UINT8 First[10];
  UINT8 Second[8];
};
static_assert(sizeof(FprPlatformBlock) == 20);
static_assert(offsetof(FprPlatformBlock, First) == 2 && offsetof(FprPlatformBlock, Second) == 12);

// clang-format off

// The cipher must be deterministic and keep the length, whatever the length. It may change Iv.
struct FprCryptoProtocol {
  using Transform = EFI_STATUS(EFIAPI*)(FprCryptoProtocol* This, const UINT8* Key, UINT8* Iv,
                                        const VOID* Input, VOID* Output, UINTN Size);

  UINT64 Unused;
  Transform Encrypt;
  Transform Decrypt;
  EFI_STATUS(EFIAPI* GetRandomBytes)(FprCryptoProtocol* This, VOID* Buffer, UINTN Size);
};
static_assert(sizeof(FprCryptoProtocol) == 32);
static_assert(offsetof(FprCryptoProtocol, Encrypt) == 8);
static_assert(offsetof(FprCryptoProtocol, Decrypt) == 16);
static_assert(offsetof(FprCryptoProtocol, GetRandomBytes) == 24);

struct FprErrorReportProtocol {
  VOID* Unused;
  // Takes no This. Type and Value are a PI status code.
  EFI_STATUS(EFIAPI* ReportError)(UINT32 Type, UINT32 Value, UINT32 Detail1, UINT32 Detail2,
                                  EFI_HANDLE Reporter, const CHAR8* Code, const CHAR16* Message,
                                  VOID* Reserved);
};
static_assert(sizeof(FprErrorReportProtocol) == 16);
static_assert(offsetof(FprErrorReportProtocol, ReportError) == 8);

struct FprPlatformInfoProtocol {
  // The block stays the service's.
  EFI_STATUS(EFIAPI* GetPlatformData)(FprPlatformInfoProtocol* This, UINT8 Id, VOID** Data,
                                      UINTN* Size);
};
static_assert(sizeof(FprPlatformInfoProtocol) == 8);

struct FprImageDatabaseProtocol {
  VOID* Unused1;
  // Array is a UINT32 total length followed by an HII image package; it is gone after the call.
  // Handle is written, and is not NULL, on success only.
  EFI_STATUS(EFIAPI* RegisterImagePackage)(FprImageDatabaseProtocol* This, const EFI_GUID* ListGuid,
                                           VOID* Array, VOID** Handle);
  VOID* Unused2;
  // Form is always 4.
  EFI_STATUS(EFIAPI* GetImage)(FprImageDatabaseProtocol* This, VOID* Handle, UINTN ImageId,
                               UINTN Form, VOID* Out1, VOID* Out2);
};
static_assert(sizeof(FprImageDatabaseProtocol) == 32);
static_assert(offsetof(FprImageDatabaseProtocol, RegisterImagePackage) == 8);
static_assert(offsetof(FprImageDatabaseProtocol, GetImage) == 24);

// clang-format on
