// A stand-in cipher service. NOT SECURE: neither its cipher nor its random bytes protect anything.
//
// It has just the properties that the driver relies on: it is deterministic, keeps the length, and
// decrypts a prefix of a ciphertext to the same prefix of the plaintext. It also overwrites the IV,
// as a real one may.
#pragma once

#include "fpr/neighbours.h"

extern const FprCryptoProtocol SimCipher;

// Without this, every boot would draw the same keys.
VOID SimSeedCipher(UINT64 Seed);
