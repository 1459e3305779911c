// A strict stand-in for UEFI firmware. It logs every call, can make any of them fail, and fails the
// running test on a wrong handle, GUID or argument, a bad free, or a block that is freed unwiped.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "uefi/system_table.h"

using Bytes = std::string;
using Strings = std::vector<std::string>;

constexpr EFI_STATUS EFI_DEVICE_ERROR = EFI_ERROR_BIT | 7;
constexpr EFI_STATUS EFI_WARN_STALE_DATA = 5;

Bytes BytesAt(const void* Data, size_t Size);
Bytes FromHex(const std::string& Digits);  // Blanks are skipped.
EFI_GUID ParseGuid(const std::string& Text);
// Fails the test unless the GUID is one that the driver has business with.
std::string NameOf(const EFI_GUID& Guid);
std::string Narrow(const CHAR16* Text);

// Thrown in place of the halt.
struct Halted {};

struct FakeVariable {
  UINT32 Attributes;
  Bytes Data;
  bool operator==(const FakeVariable&) const = default;
};

// A USB handle with a reader on it.
struct FakeDevice {
  void* Sensor;
  std::string Path;
};

struct FakeEvent {
  EFI_EVENT_NOTIFY Notify;
  std::string Trigger;
};

// Makes the calls whose log entry starts with Prefix answer Status. An error replaces the call; a
// warning only replaces its status. So does an error from a call that gives something back to the
// firmware, since the driver could do nothing about it.
struct FakeFault {
  std::string Prefix;
  EFI_STATUS Status = EFI_DEVICE_ERROR;
  int Skip = 0;    // Matching calls to let through first.
  int Times = -1;  // Negative: until Faults is cleared.
};

struct FakeFirmware {
  FakeFirmware();
  ~FakeFirmware();

  // The machine, for a test to set up and look at.
  UINT32 Revision = 0x00020046;
  std::optional<UINT32> BootMode = 0;  // Without one there is no HOB list.
  std::map<std::string, FakeVariable> Variables;
  std::map<std::string, void*> Services;
  std::list<FakeDevice*> Devices;
  std::vector<std::pair<UINT32, UINT32>> Modes = {{800, 600}, {1024, 768}, {1280, 800}};
  UINT32 InitialMode = 2;
  int PendingKeys = 0;
  UINT16 Port406 = 0;
  UINT8 Cmos3D = 0;

  // What the driver has done in this boot.
  Strings Calls;
  std::map<std::string, void*> Installed;
  std::list<FakeEvent> Events;
  std::vector<Bytes> SmbiosRecords;
  struct Block {
    size_t Size;
    bool MustBeWiped;
  };
  std::map<void*, Block> Pool;

  std::vector<FakeFault> Faults;
  // Each runs once, at the start of the next call whose log entry starts with its key.
  std::map<std::string, std::function<void()>> Interruptions;

  EFI_HANDLE ImageHandle = this;

  // Loses the volatile variables and the last boot's state.
  EFI_SYSTEM_TABLE* PowerOn();
  // "ReadyToBoot" or "PlatformEvent".
  void Signal(const std::string& Trigger);
  // Gives dirty memory.
  void* Allocate(size_t Size, bool MustBeWiped);
  // Logs a call and carries it out, subject to Interruptions and Faults.
  EFI_STATUS Call(
      const std::string& Entry,
      const std::function<EFI_STATUS()>& Body = [] { return EFI_SUCCESS; });
  // The logged calls that start with one of the prefixes. Empties the log.
  Strings TakeCalls(const Strings& Prefixes);
};

// The one that exists at present.
extern FakeFirmware* TheFirmware;
