// The status query and the platform event.
#pragma once

#include "fpr/service.h"

// Once set, every commit ends by locking the reader.
extern bool FprPlatformEventSeen;

// Count receives the number that the reader reports, or 0. Index is written only with
// FPR_RESULT_UNLOCKED. Either may be NULL. A failed query ends the unlock but answers success.
FPR_RESULT EFIAPI FprGetStatus(FprServiceProtocol* This, UINT32* Count, UINT32* Index);

// Locks the reader, but leaves the records that it has released readable.
VOID EFIAPI FprOnPlatformEvent(EFI_EVENT Event, VOID* Context);
