#include "tests/firmware/guest/spies.h"

#include "platform/cpu.h"
#include "platform/firmware.h"
#include "platform/memory.h"
#include "sim/cipher.h"
#include "tests/firmware/guest/link.h"

static decltype(EFI_RUNTIME_SERVICES::SetVariable) RealSetVariable;

static EFI_STATUS EFIAPI SetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32 Attributes,
                                     UINTN DataSize, const VOID* Data) {
  if (Attributes & EFI_VARIABLE_NON_VOLATILE) {
    LinkPut("wrote");
    LinkPutText(Name);
    LinkEndLine();
  }
  return RealSetVariable(Name, Vendor, Attributes, DataSize, Data);
}

VOID SpyOnVariables() {
  RealSetVariable = RuntimeServices->SetVariable;
  RuntimeServices->SetVariable = SetVariable;
}

static constexpr UINT32 MaxSecrets = 64;
static UINT8 Secrets[MaxSecrets][FprKeySize];
UINT32 SpySecretCount;
UINT32 SpySecretsOnStack;

static bool IsSecret(const VOID* Bytes) {
  for (UINT32 I = 0; I < SpySecretCount; ++I) {
    if (*static_cast<const UINT8*>(Bytes) == Secrets[I][0] &&
        FprEqual(Bytes, Secrets[I], FprKeySize)) {
      return true;
    }
  }
  return false;
}

static VOID Note(const VOID* Bytes, UINTN Size) {
  if (Size < FprKeySize || IsSecret(Bytes)) {
    return;
  }
  if (SpySecretCount == MaxSecrets) {
    FprHalt();  // Rather than miss one.
  }
  CopyMem(Secrets[SpySecretCount++], Bytes, FprKeySize);
}

template <bool Encrypting>
static EFI_STATUS EFIAPI Transform(FprCryptoProtocol* This, const UINT8* Key, UINT8* Iv,
                                   const VOID* Input, VOID* Output, UINTN Size) {
  const EFI_STATUS Status =
      (Encrypting ? SimCipher.Encrypt : SimCipher.Decrypt)(This, Key, Iv, Input, Output, Size);
  // The stand-in has spoilt the IV, which would hide a driver that does not wipe it.
  CopyMem(Iv, Key, FprKeySize);
  Note(Key, FprKeySize);
  Note(Encrypting ? Input : Output, Size);
  return Status;
}

static EFI_STATUS EFIAPI GetRandomBytes(FprCryptoProtocol* This, VOID* Buffer, UINTN Size) {
  return SimCipher.GetRandomBytes(This, Buffer, Size);
}

constinit const FprCryptoProtocol SpyCipher = {
    .Encrypt = Transform<true>, .Decrypt = Transform<false>, .GetRandomBytes = GetRandomBytes};

VOID SpyCountSecrets(const UINT8* Bytes, UINTN Size) {
  for (UINTN I = 0; I + FprKeySize <= Size; ++I) {
    SpySecretsOnStack += IsSecret(&Bytes[I]);
  }
}
