// The platform's settings, read once at start-up.
#pragma once

#include "uefi/types.h"

struct FprConfig {
  bool QueryEnabled;    // FprGetStatus asks the reader.
  bool PreferInternal;  // The built-in reader wins over an external one.
  bool VerifyOverride;  // FprVerify replaces two of its arguments and its failure word.
  bool KeepVerifyArgs;  // With VerifyOverride: only the failure word.
};

extern FprConfig FprConfigFlags;

VOID FprLoadConfig();
