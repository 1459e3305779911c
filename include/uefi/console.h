// The text console.
#pragma once

#include "uefi/types.h"

struct EFI_INPUT_KEY {
  UINT16 ScanCode;
  CHAR16 UnicodeChar;
};
static_assert(sizeof(EFI_INPUT_KEY) == 4 && offsetof(EFI_INPUT_KEY, UnicodeChar) == 2);

struct EFI_SIMPLE_TEXT_INPUT_PROTOCOL {
  EFI_STATUS(EFIAPI* Reset)(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This, BOOLEAN ExtendedVerification);
  EFI_STATUS(EFIAPI* ReadKeyStroke)(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This, EFI_INPUT_KEY* Key);
  EFI_EVENT WaitForKey;
};
static_assert(sizeof(EFI_SIMPLE_TEXT_INPUT_PROTOCOL) == 24);
static_assert(offsetof(EFI_SIMPLE_TEXT_INPUT_PROTOCOL, ReadKeyStroke) == 8);

struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
  using Self = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

  VOID* Reset;
  EFI_STATUS(EFIAPI* OutputString)(Self* This, const CHAR16* String);
  VOID* Unused[4];
  EFI_STATUS(EFIAPI* ClearScreen)(Self* This);
  EFI_STATUS(EFIAPI* SetCursorPosition)(Self* This, UINTN Column, UINTN Row);
  EFI_STATUS(EFIAPI* EnableCursor)(Self* This, BOOLEAN Visible);
  VOID* Mode;
};
static_assert(sizeof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL) == 80);
static_assert(offsetof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL, OutputString) == 8);
static_assert(offsetof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL, ClearScreen) == 48);
static_assert(offsetof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL, SetCursorPosition) == 56);
static_assert(offsetof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL, EnableCursor) == 64);
