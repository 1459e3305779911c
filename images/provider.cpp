// Hands out the prompt images by way of the platform's image store.
#include "core/selection.h"
#include "fpr/image.h"
#include "fpr/neighbours.h"
#include "platform/firmware.h"
#include "platform/memory.h"
#include "platform/pool.h"

// A UINT32 total length followed by an HII image package. pack.py makes it; package.S links it in.
extern "C" const UINT8 FprPromptImages[];

// The image ids in that package, by FprImagePurpose.
static constexpr struct {
  UINT16 FprSwipeImageIds[3];
  UINT16 FprTouchImageIds[3];
} FprImageIdTable = {{1, 3, 4}, {2, 3, 4}};

static constexpr UINTN ImageForm = 4;

static FprImageDatabaseProtocol* FprImageDatabase;
static VOID* FprImagePackageHandle;

// Locates the store and registers the package, as far as an earlier call has not.
[[nodiscard]] static EFI_STATUS RegisterPackage() {
  if (FprImageDatabase == nullptr) {
    const EFI_STATUS Status = FprLocateProtocol(gFprImageDatabaseProtocolGuid, FprImageDatabase);
    if (EFI_ERROR(Status)) {
      return Status;
    }
  }
  if (FprImagePackageHandle != nullptr) {
    return EFI_SUCCESS;
  }

  // The store takes a writable array, and ours is read-only.
  UINT32 Size;
  CopyMem(&Size, FprPromptImages, sizeof Size);
  VOID* Copy = FprAllocateCopy(FprPromptImages, Size);
  if (Copy == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  const EFI_STATUS Status = FprImageDatabase->RegisterImagePackage(
      FprImageDatabase, &FprImagePackageListGuid, Copy, &FprImagePackageHandle);
  FprFreeSecure(Copy, Size);
  return Status;
}

static EFI_STATUS EFIAPI FprGetPromptImage(FprImageProtocol*, UINTN Purpose, VOID* Out1,
                                           VOID* Out2) {
  if (Purpose > FprImageFailure) {
    return EFI_INVALID_PARAMETER;
  }
  const EFI_STATUS Status = RegisterPackage();
  if (EFI_ERROR(Status)) {
    return Status;
  }
  const UINT16* Ids = FprLastSelection.FprActiveSensorCaps & FprCapTouch
                          ? FprImageIdTable.FprTouchImageIds
                          : FprImageIdTable.FprSwipeImageIds;
  return FprImageDatabase->GetImage(FprImageDatabase, FprImagePackageHandle, Ids[Purpose],
                                    ImageForm, Out1, Out2);
}

constinit FprImageProtocol FprImageInterface = {FprGetPromptImage};
