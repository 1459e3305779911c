// A stand-in image store. It hands the package to the firmware's own HII database and asks that for
// the images, so the package is read by a parser that we did not write.
#pragma once

#include "fpr/neighbours.h"
#include "uefi/graphics.h"

// Bitmap comes from the pool and is the caller's to free.
struct EFI_IMAGE_INPUT {
  UINT32 Flags;
  UINT16 Width;
  UINT16 Height;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Bitmap;
};
static_assert(sizeof(EFI_IMAGE_INPUT) == 16 && offsetof(EFI_IMAGE_INPUT, Width) == 4);

// Its GetImage fills an EFI_IMAGE_INPUT at Out1 and gives the image id as a UINTN at Out2.
extern const FprImageDatabaseProtocol SimImageStore;
