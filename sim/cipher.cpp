#include "sim/cipher.h"

static UINT64 RandomState;

// Stirs a byte into the state and gives one out.
static UINT8 Stir(UINT64& State, UINT8 Byte) {
  State = (State ^ State >> 29 ^ Byte) * 6364136223846793005 + 1442695040888963407;
  return static_cast<UINT8>(State >> 56);
}

// Adds a key stream to encrypt and subtracts it to decrypt, so that the two cannot be mixed up.
template <int Sign>
static EFI_STATUS EFIAPI Transform(FprCryptoProtocol*, const UINT8* Key, UINT8* Iv,
                                   const VOID* Input, VOID* Output, UINTN Size) {
  UINT64 State = 0;
  for (UINTN I = 0; I < FprKeySize; ++I) {
    Stir(State, Key[I]);
    Iv[I] = Stir(State, Iv[I]);
  }
  for (UINTN I = 0; I < Size; ++I) {
    static_cast<UINT8*>(Output)[I] =
        static_cast<UINT8>(static_cast<const UINT8*>(Input)[I] + Sign * Stir(State, 0));
  }
  return EFI_SUCCESS;
}

static EFI_STATUS EFIAPI GetRandomBytes(FprCryptoProtocol*, VOID* Buffer, UINTN Size) {
  for (UINTN I = 0; I < Size; ++I) {
    static_cast<UINT8*>(Buffer)[I] = Stir(RandomState, 0);
  }
  return EFI_SUCCESS;
}

constinit const FprCryptoProtocol SimCipher = {
    .Encrypt = Transform<+1>, .Decrypt = Transform<-1>, .GetRandomBytes = GetRandomBytes};

VOID SimSeedCipher(UINT64 Seed) {
  RandomState = Seed;
}
