#pragma once

#include "fpr/service.h"

// Sets the flag in "TavrinScratchData" when the platform's hardware asks for it. Best effort.
FPR_RESULT EFIAPI FprUpdateScratchData(FprServiceProtocol* This);
