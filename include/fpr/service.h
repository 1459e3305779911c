// What the driver offers to the rest of the firmware. docs/integration.md describes each operation.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gFprServiceProtocolGuid = {
    0x13DC32CC, 0xA8DF, 0x425A, {0xB7, 0x75, 0xF1, 0x6C, 0x14, 0xB9, 0xC7, 0xD1}};

// A marker on the driver's image handle; its presence is all that it says.
inline constexpr EFI_GUID gFprVendorControlProtocolGuid = {
    0x5BDDE699, 0xFACA, 0x403A, {0xAA, 0xA3, 0x6E, 0x5B, 0x13, 0x21, 0x12, 0xCC}};

// Not an EFI_STATUS: 32 bits wide, and bit 31 marks a failure.
using FPR_RESULT = UINT32;
constexpr FPR_RESULT FPR_RESULT_SUCCESS = 0;
constexpr FPR_RESULT FPR_RESULT_UNLOCKED = 1;
constexpr FPR_RESULT FPR_RESULT_ERROR = 0x80000000;
constexpr FPR_RESULT FPR_RESULT_NOT_UNLOCKED = 0x80000003;
constexpr FPR_RESULT FPR_RESULT_ABORTED = 0x80000004;
constexpr FPR_RESULT FPR_RESULT_OVERRIDE_FAILED = 0x80000005;

// What a kind stands for is up to the callers. Readers with secure storage take kinds 1 to 3.
using FprRecordKind = UINT32;

// clang-format off
struct FprServiceProtocol {
  using Self = FprServiceProtocol;

  EFI_GUID FirstGuid;
  EFI_GUID SecondGuid;
  UINT32 Value;
  UINT32 Padding;
  FPR_RESULT(EFIAPI* FprUpdateScratchData)(Self* This);
  FPR_RESULT(EFIAPI* FprGetStatus)(Self* This, UINT32* Count, UINT32* Index);
  FPR_RESULT(EFIAPI* FprVerify)(Self* This, UINT32 A, UINT32 B, UINT8 C, UINT32* Index);
  FPR_RESULT(EFIAPI* FprLock)(Self* This);
  FPR_RESULT(EFIAPI* FprGetRecord)(Self* This, UINTN Ignored1, FprRecordKind Kind, UINT32 Index,
                                   UINTN Ignored2, VOID* Buffer, UINT32 BufferSize);
  FPR_RESULT(EFIAPI* FprSetRecord)(Self* This, UINTN Ignored, FprRecordKind Kind, UINT32 Index,
                                   const VOID* Buffer, UINT32 BufferSize);
  FPR_RESULT(EFIAPI* FprDeleteRecord)(Self* This, UINTN Ignored, FprRecordKind Kind, UINT32 Index);
  FPR_RESULT(EFIAPI* FprCommitRecords)(Self* This);
  FPR_RESULT(EFIAPI* FprResetSensor)(Self* This, UINT32 External);
};
// clang-format on
static_assert(sizeof(FprServiceProtocol) == 112);
static_assert(offsetof(FprServiceProtocol, SecondGuid) == 16);
static_assert(offsetof(FprServiceProtocol, Value) == 32);
static_assert(offsetof(FprServiceProtocol, FprUpdateScratchData) == 40);
static_assert(offsetof(FprServiceProtocol, FprGetStatus) == 48);
static_assert(offsetof(FprServiceProtocol, FprVerify) == 56);
static_assert(offsetof(FprServiceProtocol, FprLock) == 64);
static_assert(offsetof(FprServiceProtocol, FprGetRecord) == 72);
static_assert(offsetof(FprServiceProtocol, FprSetRecord) == 80);
static_assert(offsetof(FprServiceProtocol, FprDeleteRecord) == 88);
static_assert(offsetof(FprServiceProtocol, FprCommitRecords) == 96);
static_assert(offsetof(FprServiceProtocol, FprResetSensor) == 104);
