#include "core/unique_info.h"

#include "fpr/neighbours.h"
#include "platform/firmware.h"
#include "platform/memory.h"

static bool FprUniqueInfoStored;

// NULL unless the platform has a whole block for us.
static const FprPlatformBlock* GetPlatformBlock() {
  FprPlatformInfoProtocol* Service;
  VOID* Block = nullptr;
  UINTN Size = sizeof(FprPlatformBlock);  // A service that reports no size is believed.
  if (EFI_ERROR(FprLocateProtocol(gFprPlatformInfoProtocolGuid, Service)) ||
      EFI_ERROR(Service->GetPlatformData(Service, FprPlatformBlockId, &Block, &Size)) ||
      Size < sizeof(FprPlatformBlock)) {
    return nullptr;
  }
  return static_cast<const FprPlatformBlock*>(Block);
}

VOID FprStoreSystemUniqueInfo() {
  if (FprUniqueInfoStored) {
    return;
  }
  FprUniqueInfoStored = true;

  const FprPlatformBlock* Block = GetPlatformBlock();
  if (Block == nullptr) {
    static constexpr CHAR8 Invalid[] = "INVALID\0INVALID";
    (void)FprWriteVariable(FprUniqueInfoVariable, Invalid, sizeof Invalid);
    return;
  }
  FprUniqueInfo Info = {};
  CopyMem(Info.First, Block->First, sizeof Block->First);
  CopyMem(Info.Second, Block->Second, sizeof Block->Second);
  (void)FprWriteVariable(FprUniqueInfoVariable, &Info, sizeof Info);
  FprWipe(&Info, sizeof Info);
}
