// The two operations that end an unlock. Neither touches the queued changes.
#pragma once

#include "fpr/service.h"

// Locks the active reader, then wipes the payload and the key slots. A failure changes nothing.
FPR_RESULT EFIAPI FprLock(FprServiceProtocol* This);

// Resets the external reader, or for 0 the internal one; succeeds when there is no such reader.
// Resetting a reader with secure storage also deletes the stored key slots.
FPR_RESULT EFIAPI FprResetSensor(FprServiceProtocol* This, UINT32 External);
