// The screen and the keyboard around a verify.
#pragma once

#include "uefi/graphics.h"

// What FprRestoreScreen has to undo.
struct FprScreen {
  EFI_GRAPHICS_OUTPUT_PROTOCOL* Graphics;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info;  // Of the mode in force; NULL when unknown.
  UINT32 PreviousMode;
};

// Switches to 1024 x 768 if there is such a mode, fills the screen black and drops pending keys.
// Fails, having done nothing, only when there is no graphics output.
[[nodiscard]] EFI_STATUS FprPrepareScreen(FprScreen& Screen);

// Fills the screen again, switches back and resets the text console.
VOID FprRestoreScreen(const FprScreen& Screen);
