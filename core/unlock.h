// The state that a successful verify opens.
#pragma once

#include "core/selection.h"
#include "fpr/record.h"
#include "fpr/sensor.h"

// What we remember of a reader. Not its interface, which can be gone by the next call.
struct FprReader {
  EFI_GUID Identity;
  FprSensorCapabilities Caps;
  bool External;
};

// The active reader of a selection that succeeded.
FprReader FprActiveReader(const FprSelection& Selection);

// Goes by class and identity; nothing else tells two readers apart.
bool FprIsSameReader(const FprReader& Left, const FprReader& Right);

inline bool FprHasSecureStorage(const FprReader& Reader) {
  return Reader.Caps & FprCapSecureStorage;
}

extern bool FprUnlocked;

// The reader and the finger of the last match. The record operations go by this reader's
// capabilities, whichever reader has become active since.
extern FprReader FprVerifiedReader;
extern UINT32 FprMatchedIndex;

// What the reader returned from the last verify. A commit does not update it.
extern FprRecord* FprUnlockedRecordList;
// Set from ReadyToBoot to the next match, while the empty list says nothing about the reader.
extern bool FprUnlockedRecordsWiped;

// The matched finger's payload on a reader with secure storage; or NULL and 0.
extern UINT8* FprUnlockedPayload;
extern UINT32 FprUnlockedPayloadSize;

// Records a match. An earlier payload is kept only if it is this very finger's.
VOID FprOpenUnlock(const FprReader& Reader, UINT32 MatchedIndex);

// Replaces the payload with a copy of Data. False, with nothing changed, when there is no memory.
[[nodiscard]] bool FprHoldPayload(const VOID* Data, UINT32 Size);

VOID FprReleasePayload();
