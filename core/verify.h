#pragma once

#include "fpr/service.h"

// Has the active reader capture and match a finger; the only way to unlock. A, B and C are for the
// reader. Index, which may be NULL, receives the finger's enrolled index on success. A failure of
// the reader ends an earlier unlock; a failure before the reader is asked does not.
FPR_RESULT EFIAPI FprVerify(FprServiceProtocol* This, UINT32 A, UINT32 B, UINT8 C, UINT32* Index);
