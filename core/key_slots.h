// Credentials on readers with secure storage.
//
// A credential lives in its slot of FprInfoStorageBuffer, encrypted under the slot's own random
// key. The reader keeps a sealed record for each finger: that finger's payload under the same key.
// The credential is given out only against a record that decrypts to the verified finger's payload.
//
// Every routine here that returns a status answers EFI_INVALID_PARAMETER when there is no slot.
#pragma once

#include "fpr/service.h"
#include "fpr/variables.h"

// A record is compared over its own length, which the reader chooses. A forged reader could guess
// one that is shorter than this.
constexpr UINT32 FprMinSealedSize = 8;

// Kinds 1 and 2 have a slot each, whatever the index; kind 3 has one for index 0 and one for index
// 1. NULL for any other pair, and while no storage is held.
FprKeySlot* FprFindSlot(FprRecordKind Kind, UINT32 Index);

// Empties the slot.
[[nodiscard]] EFI_STATUS FprClearSlot(FprRecordKind Kind, UINT32 Index);

// Puts Secret, cut or padded to FprSecretSize bytes, into the slot, and the verified finger's
// sealed record into Record. RecordSize must be that of the payload, and FprMinSealedSize or more.
// A new secret gets a new key and marks the slot for re-keying. On an error the slot is unchanged
// and Record holds nothing of the payload.
[[nodiscard]] EFI_STATUS FprSealSlotData(FprRecordKind Kind, UINT32 Index, const VOID* Secret,
                                         UINT32 SecretSize, VOID* Record, UINT32 RecordSize);

// Succeeds if Record is the verified finger's under the slot's key, and answers
// EFI_SECURITY_VIOLATION if it is not. Other errors leave that open. Changes nothing.
[[nodiscard]] EFI_STATUS FprTestSealedRecord(const FprKeySlot& Slot, const VOID* Record,
                                             UINT32 RecordSize);

// Writes the slot's FprSecretSize bytes to Secret if Record passes that test. A record that fails
// it marks the slot for re-keying.
[[nodiscard]] EFI_STATUS FprUnsealSlotData(FprRecordKind Kind, UINT32 Index, VOID* Secret,
                                           UINT32 SecretSize, const VOID* Record,
                                           UINT32 RecordSize);
