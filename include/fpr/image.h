// The prompt images that the driver offers to the platform's screens.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gFprImageProtocolGuid = {
    0x519DAAF1, 0x1B2D, 0x4543, {0xAC, 0xAB, 0x09, 0xBE, 0x69, 0x39, 0xE5, 0x02}};

enum FprImagePurpose : UINTN { FprImagePrompt = 0, FprImageSuccess = 1, FprImageFailure = 2 };

// clang-format off
struct FprImageProtocol {
  // Out1 and Out2 go to the platform's image store untouched, and the status is the store's.
  EFI_STATUS(EFIAPI* FprGetPromptImage)(FprImageProtocol* This, UINTN Purpose, VOID* Out1,
                                        VOID* Out2);
};
// clang-format on
static_assert(sizeof(FprImageProtocol) == 8);

// The driver's own instance, for its entry to install. Callers locate it by its GUID.
extern FprImageProtocol FprImageInterface;
