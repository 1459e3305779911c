// "TavrinFprData": which readers the machine had when we last looked.
#pragma once

#include "core/selection.h"

// Has an identity and nothing else. Its operations must not be called.
using FprSensorPlaceholder = FprSensorProtocol;

// Writes the variable if the readers differ from the stored ones. Best effort.
VOID FprSaveSensorPresence(const FprSelection& Selection);

// Puts a placeholder into FprLastSelection for each stored reader. The other class keeps its
// reader.
VOID FprLoadSensorPresence();

// Frees the placeholders, if any, and takes them out of FprLastSelection.
VOID FprReleaseSensorPlaceholders();
