#include "core/unlock.h"

#include "platform/pool.h"

bool FprUnlocked;
FprReader FprVerifiedReader;
UINT32 FprMatchedIndex;
FprRecord* FprUnlockedRecordList;
bool FprUnlockedRecordsWiped;
UINT8* FprUnlockedPayload;
UINT32 FprUnlockedPayloadSize;

FprReader FprActiveReader(const FprSelection& Selection) {
  return {.Identity = Selection.FprActiveSensor->Identity,
          .Caps = Selection.FprActiveSensorCaps,
          .External = Selection.FprActiveSensor == Selection.FprExternalSensor};
}

bool FprIsSameReader(const FprReader& Left, const FprReader& Right) {
  return Left.External == Right.External && Left.Identity == Right.Identity;
}

VOID FprOpenUnlock(const FprReader& Reader, UINT32 MatchedIndex) {
  if (MatchedIndex != FprMatchedIndex || !FprIsSameReader(Reader, FprVerifiedReader)) {
    FprReleasePayload();
  }
  FprVerifiedReader = Reader;
  FprMatchedIndex = MatchedIndex;
  FprUnlockedRecordsWiped = false;
  FprUnlocked = true;
}

bool FprHoldPayload(const VOID* Data, UINT32 Size) {
  auto* Copy = static_cast<UINT8*>(FprAllocateCopy(Data, Size));
  if (Copy == nullptr) {
    return false;
  }
  FprReleasePayload();
  FprUnlockedPayload = Copy;
  FprUnlockedPayloadSize = Size;
  return true;
}

VOID FprReleasePayload() {
  FprFreeSecure(FprUnlockedPayload, FprUnlockedPayloadSize);
  FprUnlockedPayload = nullptr;
  FprUnlockedPayloadSize = 0;
}
