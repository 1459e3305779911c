// "TavrinFprData": which readers the machine had when we last looked.
#pragma once

#include "core/selection.h"

// Writes the variable if the readers differ from the stored ones. Best effort.
VOID FprSaveSensorPresence(const FprSelection& Selection);

// Puts a placeholder with the value 0 into Selection for each stored reader. The other class keeps
// its own.
VOID FprLoadSensorPresence(FprSelection& Selection);
