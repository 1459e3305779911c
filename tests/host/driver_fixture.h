// A machine with the driver in it, driven through the installed protocols as a caller would.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fpr/service.h"
#include "tests/host/fake_neighbours.h"

using namespace std::string_literals;
using testing::IsEmpty;

// Literal values, so that a slip in the driver's headers shows.
constexpr FPR_RESULT Success = 0;
constexpr FPR_RESULT Unlocked = 1;
constexpr FPR_RESULT Error = 0x80000000;
constexpr FPR_RESULT NotUnlocked = 0x80000003;

constexpr UINT64 Usable = 0x01, Sized = 0x08, Rekeys = 0x10, Sealing = 0x20, Touch = 0x40;
constexpr UINT64 Plain = Usable | Sized;
constexpr UINT64 Secure = Usable | Sized | Rekeys | Sealing;

constexpr UINT32 Thumb = 1, Forefinger = 2, Stranger = 9;

struct Credential {
  UINT32 Kind;
  UINT32 Index;
};
constexpr Credential Kind1 = {1, 0};   // Id 0
constexpr Credential Kind2 = {2, 0};   // Id 1
constexpr Credential Kind3 = {3, 0};   // Id 2
constexpr Credential Kind3b = {3, 1};  // Id 3

// What Get and Read give when the operation fails.
constexpr char Missing[] = "<error>";

inline constexpr char StorageVariable[] = "TavrinFprInfoStorage";
// FPR_INFO_STORAGE_KEY of the host build.
Bytes StorageKey();

class Driver : public testing::Test {
 protected:
  // Starts with a secure built-in reader and nothing stored, booted.
  void SetUp() override;
  void TearDown() override;

  // Switches off, checking for leaks, and loads the driver afresh. Gives the entry's status.
  EFI_STATUS PowerCycle();
  // The same with nothing stored, no faults and only a built-in reader with these capabilities.
  void StartOver(UINT64 Caps = Secure);
  // Bytes 5 to 8 of the settings, for the next boot.
  void Configure(bool Query, bool PreferInternal, bool Override = false, bool KeepArgs = false);

  FprServiceProtocol* Service();
  FPR_RESULT Status();  // Into StatusCount and StatusIndex.
  FPR_RESULT Verify(UINT32 Finger);
  FPR_RESULT Lock();
  FPR_RESULT Set(Credential Which, const Bytes& Content);
  FPR_RESULT Delete(Credential Which);
  FPR_RESULT Commit();
  FPR_RESULT Reset(UINT32 IsExternal);
  // The content without its trailing zeros, or Missing.
  Bytes Get(Credential Which);

  // Verify, set and commit, all of which must succeed.
  void Store(UINT32 Finger, Credential Which, const Bytes& Content);
  // Verify and get.
  Bytes Read(UINT32 Finger, Credential Which);

  void Fail(const std::string& Prefix, EFI_STATUS With = EFI_DEVICE_ERROR);
  void Heal();
  // Both readers' calls, other than GetCapabilities, since the log was last emptied.
  Strings ReaderCalls();
  // Commits, expecting that result, and gives the readers' calls during it.
  Strings CommitCalls(FPR_RESULT Expected = Success);
  // A slot's 48 bytes as the variable has them.
  Bytes SavedSlot(size_t Number);

  FakeFirmware Firmware;
  FakeNeighbours Neighbours;
  FakeReader Internal{"Internal", "PciRoot(0x0)/Pci(0x14,0x0)/USB(0x5,0x0)",
                      "12E7691F-1EEE-4ED4-8793-69E2801D602A", 0x11223344};
  FakeReader External{"External", "PciRoot(0x0)/Pci(0x14,0x0)/USB(0x1,0x0)",
                      "1AD8350B-9AE0-4FA8-875B-148A25CF4CFC", 0x55667788};
  UINT32 StatusCount = 0;
  UINT32 StatusIndex = 0;
  static constexpr UINT32 Untouched = 0xDEADBEEF;

 private:
  void PowerOff();

  void* Module = nullptr;
};
