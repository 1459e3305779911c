#include "core/config.h"

#include "platform/firmware.h"

FprConfig FprConfigFlags;

VOID FprLoadConfig() {
  FprSecurityConfig Config;
  if (EFI_ERROR(FprReadVariable(FprSecurityConfigVariable, &Config, sizeof Config))) {
    FprConfigFlags = {.QueryEnabled = true};
    return;
  }
  FprConfigFlags = {.QueryEnabled = Config.QueryEnabled != 0,
                    .PreferInternal = Config.PreferInternal != 0,
                    .VerifyOverride = Config.VerifyOverride != 0,
                    .KeepVerifyArgs = Config.KeepVerifyArgs != 0};
}
