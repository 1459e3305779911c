// What a reader driver publishes on the USB handle of each of its readers.
#pragma once

#include "fpr/record.h"
#include "uefi/types.h"

inline constexpr EFI_GUID gFprSensorProtocolGuid = {
    0x5EAAD161, 0x4E42, 0x463F, {0xBF, 0xA4, 0x8E, 0x1F, 0xF1, 0xF1, 0x2C, 0xEE}};

using FprSensorCapabilities = UINT64;
// Without it the reader is ignored.
constexpr FprSensorCapabilities FprCapUsable = 0x01;
// Queued nodes declare their own size rather than FprFixedRecordSize.
constexpr FprSensorCapabilities FprCapSizedRecords = 0x08;
// A commit re-seals the other fingers' records when a slot's key changes.
constexpr FprSensorCapabilities FprCapRekey = 0x10;
// The reader gets sealed records, never a credential.
constexpr FprSensorCapabilities FprCapSecureStorage = 0x20;
// Shows the touch prompt. Such a reader also takes re-keyed records without a delete first.
constexpr FprSensorCapabilities FprCapTouch = 0x40;

// A warning counts as success, except from Verify, where only EFI_SUCCESS is a match.
// clang-format off
struct FprSensorProtocol {
  using Self = FprSensorProtocol;

  EFI_GUID Identity;
  UINT32 ReaderValue;
  UINT32 Padding;
  EFI_STATUS(EFIAPI* GetCapabilities)(Self* This, FprSensorCapabilities* Capabilities);
  EFI_STATUS(EFIAPI* Reset)(Self* This);
  // Word is a record id going in and a number of triples coming out. A triple is a finger's index,
  // its payload and its record. EFI_NOT_STARTED asks for another try.
  EFI_STATUS(EFIAPI* Query)(Self* This, UINT32* Word, FprRecord** List);
  // Tag is always 0x5553 and Reserved always 0. List receives the matched finger's records.
  EFI_STATUS(EFIAPI* Verify)(Self* This, UINT32 A, UINT32 B, UINTN Tag, UINTN Reserved, UINT8 C,
                             UINT32* Matched, FprRecord** List);
  EFI_STATUS(EFIAPI* Lock)(Self* This);
  // Stores the records for the enrolled finger Index.
  EFI_STATUS(EFIAPI* WriteRecords)(Self* This, UINT32 Index, FprRecord* List);
  // Goes by the nodes' ids alone.
  EFI_STATUS(EFIAPI* DeleteRecords)(Self* This, FprRecord* List);
};
// clang-format on
static_assert(sizeof(FprSensorProtocol) == 80);
static_assert(offsetof(FprSensorProtocol, ReaderValue) == 16);
static_assert(offsetof(FprSensorProtocol, GetCapabilities) == 24);
static_assert(offsetof(FprSensorProtocol, Reset) == 32);
static_assert(offsetof(FprSensorProtocol, Query) == 40);
static_assert(offsetof(FprSensorProtocol, Verify) == 48);
static_assert(offsetof(FprSensorProtocol, Lock) == 56);
static_assert(offsetof(FprSensorProtocol, WriteRecords) == 64);
static_assert(offsetof(FprSensorProtocol, DeleteRecords) == 72);
