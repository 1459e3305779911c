#include "tests/host/driver_fixture.h"

using StatusQuery = Driver;
using PlatformEvent = Driver;
using ScratchData = Driver;

TEST_F(StatusQuery, GivesTheCountAndWhileUnlockedTheIndex) {
  EXPECT_EQ(Status(), Success);
  EXPECT_EQ(std::pair(StatusCount, StatusIndex), std::pair(3U, Untouched));

  Verify(Forefinger);
  Fail("Internal.Query", EFI_WARN_STALE_DATA);
  EXPECT_EQ(Status(), Unlocked);
  EXPECT_EQ(std::pair(StatusCount, StatusIndex), std::pair(3U, Forefinger));
  EXPECT_EQ(Service()->FprGetStatus(Service(), nullptr, nullptr), Unlocked);

  Internal.Unplug();
  EXPECT_EQ(Status(), Error);
  EXPECT_EQ(std::pair(StatusCount, StatusIndex), std::pair(0U, Untouched));
  Internal.Plug();
  EXPECT_EQ(Status(), Unlocked);
}

TEST_F(StatusQuery, AsksNothingWhenQueriesAreOff) {
  Configure(false, false);
  PowerCycle();
  Verify(Thumb);
  ReaderCalls();
  EXPECT_EQ(Status(), Success);
  EXPECT_EQ(std::pair(StatusCount, StatusIndex), std::pair(0U, Untouched));
  EXPECT_THAT(ReaderCalls(), IsEmpty());
}

TEST_F(StatusQuery, RetriesABusyReaderAndEndsTheUnlockWhenTheQueryFails) {
  const struct {
    FakeFault Fault;
    size_t Queries;
    int Stalls;
    bool Answers;
  } Cases[] = {
      {{"Internal.Query", EFI_NOT_STARTED, 0, 9}, 10, 9, true},
      {{"Internal.Query", EFI_NOT_STARTED}, 10, 10, false},
      {{"Internal.Query", EFI_DEVICE_ERROR}, 1, 0, false},
  };
  for (const auto& [Fault, Queries, Stalls, Answers] : Cases) {
    Verify(Thumb);
    Firmware.Faults = {Fault};
    Firmware.Calls.clear();
    EXPECT_EQ(Status(), Answers ? Unlocked : Success);
    EXPECT_EQ(StatusCount, Answers ? 3U : 0U);
    EXPECT_EQ(std::count(Firmware.Calls.begin(), Firmware.Calls.end(), "Stall 10000"), Stalls);
    EXPECT_EQ(ReaderCalls(), Strings(Queries, "Internal.Query 255"));
    EXPECT_EQ(Commit(), Answers ? Success : NotUnlocked);
  }
}

TEST_F(StatusQuery, FreesAListThatComesWithACountOfZero) {
  Internal.EditQuery = [](Nodes&, UINT32& Word) { Word = 0; };
  EXPECT_EQ(Status(), Success);
  EXPECT_THAT(Firmware.Pool, IsEmpty());
}

TEST_F(PlatformEvent, LocksAnUnlockedReaderButLeavesItsRecordsReadable) {
  Firmware.Signal("PlatformEvent");
  EXPECT_THAT(ReaderCalls(), IsEmpty());

  Store(Thumb, Kind2, "secret");
  Verify(Thumb);
  ReaderCalls();
  Firmware.Signal("PlatformEvent");
  Firmware.Signal("PlatformEvent");
  Internal.Unplug();
  Firmware.Signal("PlatformEvent");
  EXPECT_EQ(ReaderCalls(), Strings(2, "Internal.Lock"));
  EXPECT_EQ(Get(Kind2), "secret");
}

TEST_F(PlatformEvent, MakesEveryLaterCommitEndWithALock) {
  StartOver(Plain);
  Verify(Thumb);
  EXPECT_THAT(CommitCalls(), IsEmpty());
  Firmware.Signal("PlatformEvent");
  EXPECT_EQ(CommitCalls(), Strings{"Internal.Lock"});

  Set(Kind2, "secret");
  Fail("Internal.Lock");
  EXPECT_EQ(CommitCalls(Error), (Strings{"Internal.Write 1: 1/6", "Internal.Lock"}));
  Heal();
  EXPECT_EQ(CommitCalls(), Strings{"Internal.Lock"});
}

TEST_F(ScratchData, TheFlagIsSetOnlyWhenTheHardwareAsksAndTheVariableHasIt) {
  const Strings Cmos = {"Cmos.Select", "Cmos.Read"};
  const struct {
    UINT16 Port;
    UINT8 CmosByte;
    size_t Size;
    char Before;
    char After;
  } Cases[] = {
      {0x0001, 0x00, 49, 0, 1}, {0xFFFE, 0x04, 27, 0, 1}, {0xFFFE, 0xFB, 49, 0, 0},
      {0x0001, 0x00, 49, 2, 2}, {0x0001, 0x00, 26, 0, 0}, {0x0001, 0x00, 50, 0, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(&Case - Cases);
    const auto WithFlag = [&](char Flag) {
      return FakeVariable{3, (Bytes(26, 'a') + Flag + Bytes(23, 'b')).substr(0, Case.Size)};
    };
    Firmware.Port406 = Case.Port;
    Firmware.Cmos3D = Case.CmosByte;
    Firmware.Variables["TavrinScratchData"] = WithFlag(Case.Before);
    EXPECT_EQ(Service()->FprUpdateScratchData(Service()), Success);
    EXPECT_EQ(Firmware.Variables["TavrinScratchData"], WithFlag(Case.After));

    Strings Expected = Case.Port & 1 ? Strings{} : Cmos;
    if (Case.Before != Case.After) {
      Expected.push_back("SetVariable TavrinScratchData");
    }
    EXPECT_EQ(Firmware.TakeCalls({"Cmos", "SetVariable"}), Expected);
  }
}
