#pragma once

#include "fpr/sensor.h"

// Re-seals the reader's records of every slot that is marked for it, from the key last saved to the
// one in FprInfoStorageBuffer, and clears the marks. So it comes before the save.
//
// Fails, with nothing done, when the saved keys cannot be loaded. From there on it is best effort,
// but sets Lost when the cipher or the reader fails while it puts the verified finger's record
// back.
[[nodiscard]] EFI_STATUS FprRekeyAllSlots(FprSensorProtocol* Sensor, bool& Lost);
