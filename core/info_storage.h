// "TavrinFprInfoStorage": the key slots, encrypted under the key that is built into the image.
#pragma once

#include "fpr/variables.h"

// The decrypted storage of the current unlock, with changes that may not be saved yet; or NULL.
extern FprInfoStorage* FprInfoStorageBuffer;

// Gives the stored slots in a new buffer, or empty ones when the variable is missing, too large or
// not ours. After any other failure Storage is NULL: to carry on with empty slots would let the
// next save destroy every key.
[[nodiscard]] EFI_STATUS FprLoadInfoStorage(FprInfoStorage** Storage);

// Wipes and frees such a buffer, if there is one, and leaves Storage NULL.
VOID FprReleaseInfoStorage(FprInfoStorage** Storage);

// Stores FprInfoStorageBuffer, unless it is NULL or the variable already holds the same.
[[nodiscard]] EFI_STATUS FprSaveInfoStorage();

[[nodiscard]] EFI_STATUS FprDeleteInfoStorage();
