// A stand-in reader driver with three enrolled fingers. It stores, queries and deletes records for
// real; only the capture is make-believe.
#pragma once

#include "fpr/sensor.h"

constexpr UINT32 SimFingerCount = 3;

struct SimRecord {
  bool Used;
  UINT32 Id;
  UINT32 Size;
  UINT8 Data[64];
};

// What outlasts a power cycle.
struct SimReaderFlash {
  SimRecord Records[SimFingerCount][6];
};

struct SimReader : FprSensorProtocol {
  FprSensorCapabilities Caps;
  SimReaderFlash Flash;
  // The finger on the sensor. One that is not below SimFingerCount is a stranger's.
  UINT32 Finger;
  // Optional: called when the reader waits for a finger, and when Flash has changed.
  VOID (*OnCapture)(SimReader& Reader);
  VOID (*OnFlashWrite)(SimReader& Reader);
};

struct SimPayload {
  UINT8 Bytes[32];
};

// The content of a payload record. It differs with the reader value, the finger and the id.
SimPayload SimMakePayload(const SimReader& Reader, UINT32 Finger, UINT32 Id);

// Fills in the reader's operations.
VOID SimInitReader(SimReader& Reader);
