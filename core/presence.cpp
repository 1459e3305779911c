#include "core/presence.h"

#include "platform/firmware.h"
#include "platform/memory.h"

// A variable that cannot be read shows no reader.
static FprPresenceData ReadPresence() {
  FprPresenceData Stored;
  (void)FprReadVariable(FprPresenceVariable, &Stored, sizeof Stored);
  return Stored;
}

VOID FprSaveSensorPresence(const FprSelection& Selection) {
  FprPresenceData Present = {};
  if (Selection.FprInternalSensor != nullptr) {
    Present.Flags |= FprPresenceInternal;
    Present.InternalIdentity = Selection.FprInternalSensor->Identity;
  }
  if (Selection.FprExternalSensor != nullptr) {
    Present.Flags |= FprPresenceExternal;
    Present.ExternalIdentity = Selection.FprExternalSensor->Identity;
  }

  const FprPresenceData Stored = ReadPresence();
  if (!FprEqual(&Present, &Stored, sizeof Present)) {
    (void)FprWriteVariable(FprPresenceVariable, &Present, sizeof Present);
  }
}

VOID FprLoadSensorPresence(FprSelection& Selection) {
  const FprPresenceData Stored = ReadPresence();
  if (Stored.Flags & FprPresenceInternal) {
    Selection.InternalPlaceholder = {.Present = true, .Identity = Stored.InternalIdentity};
  }
  if (Stored.Flags & FprPresenceExternal) {
    Selection.ExternalPlaceholder = {.Present = true, .Identity = Stored.ExternalIdentity};
  }
}
