// The graphics output.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gEfiGraphicsOutputProtocolGuid = {
    0x9042A9DE, 0x23DC, 0x4A38, {0x96, 0xFB, 0x7A, 0xDE, 0xD0, 0x80, 0x51, 0x6A}};

struct EFI_GRAPHICS_OUTPUT_MODE_INFORMATION {
  UINT32 Version;
  UINT32 HorizontalResolution;
  UINT32 VerticalResolution;
  UINT32 Unused[6];
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION) == 36);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION, HorizontalResolution) == 4);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION, VerticalResolution) == 8);

struct EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE {
  UINT32 MaxMode;
  UINT32 Mode;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info;
  UINT64 Unused[3];
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE) == 40);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE, Mode) == 4);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE, Info) == 8);

struct EFI_GRAPHICS_OUTPUT_BLT_PIXEL {
  UINT8 Blue;
  UINT8 Green;
  UINT8 Red;
  UINT8 Reserved;
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL) == 4);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL, Red) == 2);

enum EFI_GRAPHICS_OUTPUT_BLT_OPERATION : UINT32 { EfiBltVideoFill = 0 };

// clang-format off
struct EFI_GRAPHICS_OUTPUT_PROTOCOL {
  using Self = EFI_GRAPHICS_OUTPUT_PROTOCOL;

  // Info comes from the pool and is the caller's to free.
  EFI_STATUS(EFIAPI* QueryMode)(Self* This, UINT32 ModeNumber, UINTN* SizeOfInfo,
                                EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** Info);
  EFI_STATUS(EFIAPI* SetMode)(Self* This, UINT32 ModeNumber);
  EFI_STATUS(EFIAPI* Blt)(Self* This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Buffer,
                          EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, UINTN SourceX, UINTN SourceY,
                          UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height,
                          UINTN Delta);
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE* Mode;
};
// clang-format on
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_PROTOCOL) == 32);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL, SetMode) == 8);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL, Blt) == 16);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL, Mode) == 24);
