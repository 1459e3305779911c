#pragma once

#include "uefi/types.h"

// Reports the readers in SMBIOS and wipes what a verify has released. Runs once. It leaves
// FprUnlocked and the queued changes alone.
VOID EFIAPI FprOnReadyToBoot(EFI_EVENT Event, VOID* Context);
