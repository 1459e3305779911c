// The stand-ins of sim/, wired into the fake firmware's log and faults, with their arguments
// checked.
#pragma once

#include "sim/reader.h"
#include "tests/host/fake_firmware.h"

// A node of a record list. Size need not be that of Data, and no Data is a NULL pointer.
struct Node {
  UINT32 Id;
  UINT32 Size;
  std::optional<Bytes> Data;
};
using Nodes = std::vector<Node>;

// Its calls are logged as "<Name>.Lock", "<Name>.Write <finger>: <id>/<size> ..." and so on. A node
// without data has a "-" after its size.
struct FakeReader : SimReader {
  FakeReader(std::string LogName, const std::string& Path, const std::string& IdentityText,
             UINT32 Value);

  void Plug();
  void Unplug();
  // What the reader's flash holds for a finger.
  std::optional<Bytes> Stored(UINT32 ForFinger, UINT32 Id) const;
  Bytes Payload(UINT32 OfFinger, UINT32 Id = 0x101) const;

  std::string Name;
  FakeDevice Device;
  // Let a test make the reader misbehave: they get what the stand-in was going to return.
  std::function<void(Nodes&)> EditVerify;
  std::function<void(Nodes&, UINT32& Word)> EditQuery;
};

struct FakeNeighbours {
  // Publishes the cipher, the error report, the platform data and an image store.
  FakeNeighbours();

  std::function<void(VOID*& Block, UINTN& Size)> EditPlatformData;
  Bytes ImagePackage;
};

// The stand-in cipher, off the log.
Bytes Encrypted(const Bytes& Plain, const Bytes& Key);
Bytes Decrypted(const Bytes& Secret, const Bytes& Key);
