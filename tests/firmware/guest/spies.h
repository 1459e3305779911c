// What the bench watches while the driver works.
#pragma once

#include "fpr/neighbours.h"

// From now on, sends the host "wrote <name>" for every write to a non-volatile variable.
VOID SpyOnVariables();

// The stand-in cipher, noting every key and the start of every plaintext that it is given.
extern const FprCryptoProtocol SpyCipher;
extern UINT32 SpySecretCount;

// Counts those secrets in the stack below the caller, where the frames of its last call lay.
VOID SpyOnDeadStack();
extern UINT32 SpySecretsOnStack;
