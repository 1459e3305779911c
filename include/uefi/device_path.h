// Device paths, which we only ever turn into text.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gEfiDevicePathProtocolGuid = {
    0x09576E91, 0x6D3F, 0x11D2, {0x8E, 0x39, 0x00, 0xA0, 0xC9, 0x69, 0x72, 0x3B}};
inline constexpr EFI_GUID gEfiDevicePathToTextProtocolGuid = {
    0x8B843E20, 0x8132, 0x4852, {0x90, 0xCC, 0x55, 0x1A, 0x4E, 0x4A, 0x7F, 0x1C}};

struct EFI_DEVICE_PATH_PROTOCOL;

struct EFI_DEVICE_PATH_TO_TEXT_PROTOCOL {
  VOID* ConvertDeviceNodeToText;
  // The text comes from the pool and is the caller's to free.
  CHAR16*(EFIAPI* ConvertDevicePathToText)(const EFI_DEVICE_PATH_PROTOCOL* Path,
                                           BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
};
static_assert(sizeof(EFI_DEVICE_PATH_TO_TEXT_PROTOCOL) == 16);
static_assert(offsetof(EFI_DEVICE_PATH_TO_TEXT_PROTOCOL, ConvertDevicePathToText) == 8);
