// Base types and status codes of UEFI on x86-64.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define EFIAPI __attribute__((ms_abi))

using VOID = void;
using BOOLEAN = uint8_t;
using UINT8 = uint8_t;
using UINT16 = uint16_t;
using UINT32 = uint32_t;
using UINT64 = uint64_t;
using UINTN = uint64_t;
using CHAR8 = char;
using CHAR16 = char16_t;
static_assert(sizeof(UINTN) == sizeof(VOID*));

using EFI_HANDLE = VOID*;
using EFI_EVENT = VOID*;
using EFI_TPL = UINTN;
using EFI_STATUS = UINTN;

struct EFI_GUID {
  UINT32 Data1;
  UINT16 Data2;
  UINT16 Data3;
  UINT8 Data4[8];

  friend constexpr bool operator==(const EFI_GUID&, const EFI_GUID&) = default;
};
static_assert(sizeof(EFI_GUID) == 16 && offsetof(EFI_GUID, Data4) == 8);

constexpr EFI_STATUS EFI_ERROR_BIT = EFI_STATUS{1} << 63;

constexpr EFI_STATUS EFI_SUCCESS = 0;
constexpr EFI_STATUS EFI_LOAD_ERROR = EFI_ERROR_BIT | 1;
constexpr EFI_STATUS EFI_INVALID_PARAMETER = EFI_ERROR_BIT | 2;
constexpr EFI_STATUS EFI_UNSUPPORTED = EFI_ERROR_BIT | 3;
constexpr EFI_STATUS EFI_BUFFER_TOO_SMALL = EFI_ERROR_BIT | 5;
constexpr EFI_STATUS EFI_NOT_READY = EFI_ERROR_BIT | 6;
constexpr EFI_STATUS EFI_OUT_OF_RESOURCES = EFI_ERROR_BIT | 9;
constexpr EFI_STATUS EFI_NOT_FOUND = EFI_ERROR_BIT | 14;
constexpr EFI_STATUS EFI_NOT_STARTED = EFI_ERROR_BIT | 19;
constexpr EFI_STATUS EFI_ABORTED = EFI_ERROR_BIT | 21;
constexpr EFI_STATUS EFI_SECURITY_VIOLATION = EFI_ERROR_BIT | 26;

// A warning is not an error.
constexpr bool EFI_ERROR(EFI_STATUS Status) {
  return (Status & EFI_ERROR_BIT) != 0;
}
