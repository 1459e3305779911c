#include "core/screen.h"

#include "platform/firmware.h"

static constexpr UINT32 VerifyWidth = 1024;
static constexpr UINT32 VerifyHeight = 768;
static constexpr UINT32 NoMode = 0xFFFFFFFF;
static constexpr UINT32 MaxKeyReads = 100;

// From the pool; NULL when the query fails.
static EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* QueryMode(EFI_GRAPHICS_OUTPUT_PROTOCOL* Graphics,
                                                       UINT32 Mode) {
  UINTN Size = 0;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info = nullptr;
  return EFI_ERROR(Graphics->QueryMode(Graphics, Mode, &Size, &Info)) ? nullptr : Info;
}

static UINT32 FindVerifyMode(EFI_GRAPHICS_OUTPUT_PROTOCOL* Graphics) {
  for (UINT32 Mode = 0; Mode < Graphics->Mode->MaxMode; ++Mode) {
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info = QueryMode(Graphics, Mode);
    if (Info == nullptr) {
      continue;
    }
    const bool Fits =
        Info->HorizontalResolution == VerifyWidth && Info->VerticalResolution == VerifyHeight;
    BootServices->FreePool(Info);
    if (Fits) {
      return Mode;
    }
  }
  return NoMode;
}

static VOID FillBlack(const FprScreen& Screen) {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Black = {};
  Screen.Graphics->Blt(Screen.Graphics, &Black, EfiBltVideoFill, 0, 0, 0, 0,
                       Screen.Info->HorizontalResolution, Screen.Info->VerticalResolution, 0);
}

static VOID DrainKeys() {
  EFI_INPUT_KEY Key;
  for (UINT32 Read = 0; Read < MaxKeyReads; ++Read) {
    if (SystemTable->ConIn->ReadKeyStroke(SystemTable->ConIn, &Key) == EFI_NOT_READY) {
      return;
    }
  }
}

EFI_STATUS FprPrepareScreen(FprScreen& Screen) {
  EFI_GRAPHICS_OUTPUT_PROTOCOL* Graphics;
  const EFI_STATUS Status = FprLocateProtocol(gEfiGraphicsOutputProtocolGuid, Graphics);
  if (EFI_ERROR(Status)) {
    return Status;
  }

  Screen = {.Graphics = Graphics, .PreviousMode = NoMode};
  if (const UINT32 Mode = FindVerifyMode(Graphics); Mode != NoMode) {
    Screen.PreviousMode = Graphics->Mode->Mode;
    Graphics->SetMode(Graphics, Mode);
  }
  Screen.Info = QueryMode(Graphics, Graphics->Mode->Mode);
  if (Screen.Info != nullptr) {
    FillBlack(Screen);
  }
  DrainKeys();
  return EFI_SUCCESS;
}

VOID FprRestoreScreen(const FprScreen& Screen) {
  if (Screen.Info != nullptr) {
    FillBlack(Screen);
    BootServices->FreePool(Screen.Info);
  }
  if (Screen.PreviousMode != NoMode) {
    Screen.Graphics->SetMode(Screen.Graphics, Screen.PreviousMode);
  }

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConOut = SystemTable->ConOut;
  ConOut->EnableCursor(ConOut, false);
  ConOut->OutputString(ConOut, u" ");
  ConOut->ClearScreen(ConOut);
  ConOut->SetCursorPosition(ConOut, 0, 0);
  SystemTable->ConIn->Reset(SystemTable->ConIn, false);
}
