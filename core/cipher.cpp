#include "core/cipher.h"

#include "platform/defer.h"
#include "platform/firmware.h"
#include "platform/memory.h"
#include "platform/pool.h"

static FprCryptoProtocol* FprCrypto;

[[nodiscard]] static EFI_STATUS FprLocateCrypto() {
  return FprCrypto != nullptr ? EFI_SUCCESS : FprLocateProtocol(gFprCryptoProtocolGuid, FprCrypto);
}

[[nodiscard]] static EFI_STATUS Transform(
    FprCryptoProtocol::Transform FprCryptoProtocol::*Operation, VOID* Buffer, UINTN Size,
    const UINT8* Key) {
  EFI_STATUS Status = FprLocateCrypto();
  if (EFI_ERROR(Status)) {
    return Status;
  }
  VOID* Output = FprAllocateZero(Size);
  if (Output == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  FPR_DEFER(FprFreeSecure(Output, Size));

  // The service may scribble on the IV, so it gets a copy of the key.
  UINT8 Iv[FprKeySize];
  CopyMem(Iv, Key, sizeof Iv);
  FPR_DEFER(FprWipe(Iv, sizeof Iv));

  Status = (FprCrypto->*Operation)(FprCrypto, Key, Iv, Buffer, Output, Size);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  CopyMem(Buffer, Output, Size);
  return EFI_SUCCESS;
}

EFI_STATUS FprEncrypt(VOID* Buffer, UINTN Size, const UINT8* Key) {
  return Transform(&FprCryptoProtocol::Encrypt, Buffer, Size, Key);
}

EFI_STATUS FprDecrypt(VOID* Buffer, UINTN Size, const UINT8* Key) {
  return Transform(&FprCryptoProtocol::Decrypt, Buffer, Size, Key);
}

EFI_STATUS FprDrawKey(UINT8* Key) {
  const EFI_STATUS Status = FprLocateCrypto();
  return EFI_ERROR(Status) ? Status : FprCrypto->GetRandomBytes(FprCrypto, Key, FprKeySize);
}
