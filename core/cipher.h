// The platform's cipher service, located when it is first needed.
#pragma once

#include "fpr/neighbours.h"

// Both turn Buffer in place, under a key that is also the IV. An error leaves Buffer unchanged.
[[nodiscard]] EFI_STATUS FprEncrypt(VOID* Buffer, UINTN Size, const UINT8* Key);
[[nodiscard]] EFI_STATUS FprDecrypt(VOID* Buffer, UINTN Size, const UINT8* Key);

// Fills Key with FprKeySize random bytes.
[[nodiscard]] EFI_STATUS FprDrawKey(UINT8* Key);
