#include "core/info_storage.h"

#include "core/cipher.h"
#include "info_storage_key.h"
#include "platform/defer.h"
#include "platform/firmware.h"
#include "platform/memory.h"
#include "platform/pool.h"

static constexpr CHAR8 Signature[] = {'F', 'p', 'r', 'I', 'n', 'f', 'o', ' '};

FprInfoStorage* FprInfoStorageBuffer;

[[nodiscard]] static EFI_STATUS WithStorageKey(decltype(FprEncrypt)& Transform,
                                               FprInfoStorage& Storage) {
  UINT32 FprInfoStorageKey[] = {FprKeyWord0, FprKeyWord1, FprKeyWord2, FprKeyWord3};
  static_assert(sizeof FprInfoStorageKey == FprKeySize);
  FPR_DEFER(FprWipe(FprInfoStorageKey, sizeof FprInfoStorageKey));
  return Transform(&Storage, sizeof Storage, reinterpret_cast<const UINT8*>(FprInfoStorageKey));
}

[[nodiscard]] static EFI_STATUS ReadOrInitialise(FprInfoStorage& Storage) {
  EFI_STATUS Status = FprReadVariable(FprInfoStorageVariable, &Storage, sizeof Storage);
  if (!EFI_ERROR(Status)) {
    Status = WithStorageKey(FprDecrypt, Storage);
    if (EFI_ERROR(Status) || FprEqual(Storage.Signature, Signature, sizeof Signature)) {
      return Status;
    }
  } else if (Status != EFI_NOT_FOUND && Status != EFI_BUFFER_TOO_SMALL) {
    return Status;
  }

  FprWipe(&Storage, sizeof Storage);
  CopyMem(Storage.Signature, Signature, sizeof Signature);
  Storage.Length = sizeof Storage;
  return EFI_SUCCESS;
}

EFI_STATUS FprLoadInfoStorage(FprInfoStorage** Storage) {
  *Storage = static_cast<FprInfoStorage*>(FprAllocateZero(sizeof(FprInfoStorage)));
  if (*Storage == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  const EFI_STATUS Status = ReadOrInitialise(**Storage);
  if (EFI_ERROR(Status)) {
    FprReleaseInfoStorage(Storage);
  }
  return Status;
}

VOID FprReleaseInfoStorage(FprInfoStorage** Storage) {
  FprFreeSecure(*Storage, sizeof(FprInfoStorage));
  *Storage = nullptr;
}

EFI_STATUS FprSaveInfoStorage() {
  if (FprInfoStorageBuffer == nullptr) {
    return EFI_SUCCESS;
  }

  FprInfoStorage Encrypted;
  FPR_DEFER(FprWipe(&Encrypted, sizeof Encrypted));
  CopyMem(&Encrypted, FprInfoStorageBuffer, sizeof Encrypted);
  EFI_STATUS Status = WithStorageKey(FprEncrypt, Encrypted);
  if (EFI_ERROR(Status)) {
    return Status;
  }

  // The cipher is deterministic, so equal slots give equal bytes and the flash is spared a write.
  FprInfoStorage Stored;
  FPR_DEFER(FprWipe(&Stored, sizeof Stored));
  Status = FprReadVariable(FprInfoStorageVariable, &Stored, sizeof Stored);
  if (!EFI_ERROR(Status) && FprEqual(&Stored, &Encrypted, sizeof Stored)) {
    return EFI_SUCCESS;
  }
  // A variable that is merely unreadable may hold good keys, which must outlast a failed write.
  if (Status == EFI_BUFFER_TOO_SMALL) {
    (void)FprDeleteInfoStorage();
  }
  return FprWriteVariable(FprInfoStorageVariable, &Encrypted, sizeof Encrypted);
}

EFI_STATUS FprDeleteInfoStorage() {
  return FprWriteVariable(FprInfoStorageVariable, nullptr, 0);
}
