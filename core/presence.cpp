#include "core/presence.h"

#include "platform/firmware.h"
#include "platform/memory.h"
#include "platform/pool.h"

static FprSensorPlaceholder* InternalPlaceholder;
static FprSensorPlaceholder* ExternalPlaceholder;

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

static FprSensorPlaceholder* NewPlaceholder(const EFI_GUID& Identity) {
  const FprSensorPlaceholder Placeholder = {.Identity = Identity};
  return static_cast<FprSensorPlaceholder*>(FprAllocateCopy(&Placeholder, sizeof Placeholder));
}

VOID FprLoadSensorPresence() {
  const FprPresenceData Stored = ReadPresence();
  if (Stored.Flags & FprPresenceInternal) {
    InternalPlaceholder = NewPlaceholder(Stored.InternalIdentity);
    FprLastSelection.FprInternalSensor = InternalPlaceholder;
  }
  if (Stored.Flags & FprPresenceExternal) {
    ExternalPlaceholder = NewPlaceholder(Stored.ExternalIdentity);
    FprLastSelection.FprExternalSensor = ExternalPlaceholder;
  }
}

static VOID ReleasePlaceholder(FprSensorPlaceholder*& Placeholder, FprSensorProtocol*& Selected) {
  if (Selected == Placeholder) {
    Selected = nullptr;
  }
  FprFreeSecure(Placeholder, sizeof *Placeholder);
  Placeholder = nullptr;
}

VOID FprReleaseSensorPlaceholders() {
  ReleasePlaceholder(InternalPlaceholder, FprLastSelection.FprInternalSensor);
  ReleasePlaceholder(ExternalPlaceholder, FprLastSelection.FprExternalSensor);
}
