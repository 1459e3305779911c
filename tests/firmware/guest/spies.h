// What the bench watches while the driver works.
#pragma once

#include "fpr/neighbours.h"

// From now on, sends the host "wrote <name>" for every write to a non-volatile variable.
VOID SpyOnVariables();

// The stand-in cipher, noting every key and the start of every plaintext that it is given.
extern const FprCryptoProtocol SpyCipher;
extern UINT32 SpySecretCount;

// Adds the number of those secrets in the range to SpySecretsOnStack.
VOID SpyCountSecrets(const UINT8* Bytes, UINTN Size);
extern UINT32 SpySecretsOnStack;

// Searches the stack below the caller, where the frames of its last call lay. It is copied without
// another call, which would overwrite them.
[[gnu::always_inline]] inline VOID SpyOnDeadStack() {
  static UINT8 Stack[4096];
  UINT8* Destination = Stack;
  UINTN Size = sizeof Stack;
  asm volatile("mov %%rsp, %%rsi; sub %%rcx, %%rsi; rep movsb"
               : "+D"(Destination), "+c"(Size)
               :
               : "rsi", "memory");
  SpyCountSecrets(Stack, sizeof Stack);
}
