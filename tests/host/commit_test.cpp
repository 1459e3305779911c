#include "tests/host/driver_fixture.h"

using Committing = Driver;

TEST_F(Committing, RekeysThenSavesThenWritesThenDeletesThenSaves) {
  Store(Thumb, Kind3, "doomed");
  Store(Forefinger, Kind2, "old");
  Verify(Thumb);
  Delete(Kind3);
  Set(Kind2, "newer");
  Set(Kind2, "newest");
  Firmware.Calls.clear();
  EXPECT_EQ(Commit(), Success);
  const std::string Load = "GetVariable "s + StorageVariable;
  EXPECT_EQ(Firmware.TakeCalls({"Internal.", "GetVariable", "SetVariable"}),
            (Strings{Load, "Internal.Query 1", "Internal.Delete 1/0-", "Internal.Write 2: 1/32",
                     Load, "SetVariable "s + StorageVariable, "Internal.Write 1: 1/32 1/32",
                     "Internal.Delete 2/0-", Load}));
}

TEST_F(Committing, AListThatTheReaderRefusesIsOfferedAgain) {
  StartOver(Plain);
  Store(Thumb, Kind3, "doomed");
  Verify(Thumb);
  Delete(Kind3);
  Set(Kind2, "one");
  Firmware.Faults = {{"LocateHandleBuffer"}};
  EXPECT_THAT(CommitCalls(Error), IsEmpty());
  Firmware.Faults = {{"Internal.Write"}};
  EXPECT_EQ(CommitCalls(Error), Strings{"Internal.Write 1: 1/3"});
  Set(Kind1, "more");
  Firmware.Faults = {{"Internal.Delete"}};
  EXPECT_EQ(CommitCalls(Error), (Strings{"Internal.Write 1: 1/3 0/4", "Internal.Delete 2/0-"}));
  Heal();
  EXPECT_EQ(CommitCalls(), Strings{"Internal.Delete 2/0-"});
}

TEST_F(Committing, ADeleteThatAWriteFollowsGoesFirstAndIsAcceptedOnce) {
  Store(Thumb, Kind3, "doomed");
  Store(Forefinger, Kind2, "old");
  Store(Thumb, Kind2, "old");
  Delete(Kind3);
  Delete(Kind2);
  Set(Kind2, "new");
  Firmware.Faults = {{"Internal.Delete"}};
  EXPECT_EQ(CommitCalls(Error), Strings{"Internal.Delete 1/0-"});
  // The second delete is that of re-keying.
  Firmware.Faults = {{"Internal.Write"}};
  EXPECT_EQ(CommitCalls(Error), (Strings{"Internal.Delete 1/0-", "Internal.Query 1",
                                         "Internal.Delete 1/0-", "Internal.Write 1: 1/32"}));
  Firmware.Faults = {{"Internal.Delete"}};
  EXPECT_EQ(CommitCalls(Error), (Strings{"Internal.Write 1: 1/32", "Internal.Delete 2/0-"}));
  Heal();
  EXPECT_EQ(CommitCalls(), Strings{"Internal.Delete 2/0-"});
  PowerCycle();
  EXPECT_EQ(Read(Thumb, Kind2), "new");
}

TEST_F(Committing, TheUnlockBelongsToTheReaderThatVerified) {
  for (const bool SameIdentity : {false, true}) {
    StartOver();
    Store(Thumb, Kind2, "secret");
    Verify(Thumb);
    External.Caps = Usable;
    External.Identity = SameIdentity ? Internal.Identity : External.Identity;
    External.Plug();
    Status();
    EXPECT_EQ(Get(Kind2), "secret");
    EXPECT_EQ(Commit(), Success);
    EXPECT_EQ(Set(Kind3, "other"), Success);
    EXPECT_THAT(CommitCalls(Error), IsEmpty());

    External.Unplug();
    EXPECT_EQ(CommitCalls().back(), "Internal.Write 1: 2/32");
    EXPECT_EQ(Read(Thumb, Kind3), "other");
  }

  Delete(Kind2);
  External.Plug();
  EXPECT_THAT(CommitCalls(Error), IsEmpty());
  External.Unplug();
  EXPECT_EQ(Commit(), Success);

  Set(Kind3, "changed");
  Internal.Identity.Data1 ^= 1;
  EXPECT_THAT(CommitCalls(Error), IsEmpty());
}

TEST_F(Committing, ChangesForAnotherReaderAreDroppedAndTheRestIsCarriedOut) {
  StartOver(Plain);
  Store(Thumb, Kind3, "doomed");
  const struct {
    std::function<void()> Queue;
    FPR_RESULT Result;
  } Cases[] = {
      {[&] { Set(Kind1, "stale"); }, Error},
      {[&] { Delete(Kind3); }, Error},
      {[&] { Set(Kind1, "stale"), Set(Kind2, "replaced"); }, Error},
      {[&] { Set(Kind2, "replaced"); }, Success},
      {[&] { Set(Kind2, "replaced"), Delete(Kind2); }, Success},
  };
  for (const auto& [Queue, Result] : Cases) {
    External.Flash = {};
    External.Unplug();
    Verify(Thumb);
    Queue();
    External.Plug();
    Verify(Thumb);
    Set(Kind2, "good");
    EXPECT_EQ(CommitCalls(Result), Strings{"External.Write 1: 1/4"});
    EXPECT_THAT(CommitCalls(), IsEmpty());
  }
}

TEST_F(Committing, AWriteIsDroppedWhenItsReaderNowStoresDifferently) {
  for (const UINT64 Caps : {Plain, Secure}) {
    StartOver(Caps);
    Verify(Thumb);
    Set(Kind2, "secret");
    Internal.Caps ^= Sealing;
    Verify(Thumb);
    EXPECT_THAT(CommitCalls(Error), IsEmpty());
  }
}

TEST_F(Committing, ChangesThatAreStillGoodOutliveALockAndAVerify) {
  for (const UINT64 Caps : {Plain, Secure, Secure & ~Sized}) {
    StartOver(Caps);
    Verify(Thumb);
    Set(Kind2, "secret");
    Fail("Internal.Write");
    EXPECT_EQ(Commit(), Error);  // The key is saved by now.
    Heal();
    Lock();
    Verify(Thumb);
    EXPECT_EQ(Commit(), Success);
    EXPECT_EQ(Read(Thumb, Kind2), "secret");
  }
}

TEST_F(Committing, ASealedWriteThatNoLongerUnsealsIsDropped) {
  const struct {
    const char* Why;
    const char* Secret;
    std::function<void()> Then;
  } Cases[] = {
      {"its key was never saved", "new", [&] { Verify(Thumb); }},
      {"the cleared slot was never saved", "", [&] { Verify(Thumb); }},
      {"another finger is verified", "good", [&] { Verify(Forefinger); }},
      {"the storage is released", "new", [&] { Firmware.Signal("ReadyToBoot"); }},
  };
  for (const auto& [Why, Secret, Then] : Cases) {
    SCOPED_TRACE(Why);
    StartOver();
    Store(Forefinger, Kind2, "good");
    Store(Thumb, Kind2, "good");
    EXPECT_EQ(Set(Kind2, Secret), Success);
    Then();
    EXPECT_THAT(CommitCalls(Error), IsEmpty());
    EXPECT_THAT(CommitCalls(), IsEmpty());
    PowerCycle();
    EXPECT_EQ(Read(Thumb, Kind2), "good");
    EXPECT_EQ(Read(Forefinger, Kind2), "good");
  }
}

TEST_F(Committing, DroppingAWriteDoesNotMarkItsSlotForRekeying) {
  Store(Thumb, Kind2, "good");
  Set(Kind2, "stale");
  Verify(Thumb);
  Set(Kind3, "other");
  EXPECT_EQ(CommitCalls(Error),
            (Strings{"Internal.Query 2", "Internal.Delete 2/0-", "Internal.Write 1: 2/32"}));
}

TEST_F(Committing, AStaleWriteThatWasReplacedIsNoError) {
  for (const bool ByDelete : {false, true}) {
    Store(Thumb, Kind2, "good");
    Set(Kind2, "stale");
    Verify(Thumb);
    EXPECT_EQ(ByDelete ? Delete(Kind2) : Set(Kind2, "good"), Success);
    EXPECT_EQ(CommitCalls(), Strings{ByDelete ? "Internal.Delete 1/0-" : "Internal.Write 1: 1/32"});
  }
}

TEST_F(Committing, AWriteThatCannotBeTestedStaysQueued) {
  Store(Forefinger, Kind2, "secret");
  Verify(Thumb);
  Set(Kind2, "secret");
  Verify(Thumb);
  Fail("Cipher.Decrypt 32", EFI_SECURITY_VIOLATION);
  EXPECT_THAT(CommitCalls(Error), IsEmpty());
  Heal();
  EXPECT_EQ(CommitCalls(), Strings{"Internal.Write 1: 1/32"});
}

TEST_F(Committing, ADeleteTakesTheSecretOutOfTheVariableWhateverBecameOfItsUnlock) {
  const std::function<void()> Cases[] = {
      [&] { Lock(), Verify(Thumb); },
      [&] { Firmware.Signal("ReadyToBoot"); },
      [&] {
        Fail("GetVariable");
        Verify(Thumb);
        EXPECT_EQ(Commit(), Error);
        Heal();
      },
  };
  for (const auto& Then : Cases) {
    StartOver();
    Store(Thumb, Kind3, "bystander");
    Store(Thumb, Kind2, "secret");
    Delete(Kind2);
    Then();
    EXPECT_EQ(CommitCalls(), Strings{"Internal.Delete 1/0-"});
    EXPECT_EQ(SavedSlot(1), Bytes(48, '\0'));
    PowerCycle();
    EXPECT_EQ(Read(Thumb, Kind3), "bystander");
  }
}

TEST_F(Committing, ADeleteStandsWhenTheWriteBehindItIsDropped) {
  const struct {
    std::function<void()> Then;
    Strings Calls;
  } Cases[] = {
      {[&] { Lock(), Verify(Thumb); }, {"Internal.Delete 1/0-"}},
      {[&] { Firmware.Signal("ReadyToBoot"); }, {"Internal.Delete 1/0-"}},
      {[&] {
         Fail("SetVariable");
         EXPECT_EQ(Commit(), Error);  // The reader has the delete by now.
         Heal();
         Verify(Thumb);
       },
       {}},
  };
  for (const auto& [Then, Calls] : Cases) {
    StartOver();
    Store(Thumb, Kind2, "old");
    Delete(Kind2);
    Set(Kind2, "new");
    Then();
    EXPECT_EQ(CommitCalls(Error), Calls);
    EXPECT_EQ(SavedSlot(1), Bytes(48, '\0'));
    EXPECT_EQ(Commit(), Success);
  }
}

TEST_F(Committing, ADroppedWriteDoesNotBringADeleteAheadOfAnEarlierWrite) {
  StartOver(Plain);
  Verify(Thumb);
  Set(Kind2, "doomed");
  Delete(Kind2);
  External.Plug();
  Verify(Thumb);
  Set(Kind2, "stale");
  External.Unplug();
  Verify(Thumb);
  EXPECT_EQ(CommitCalls(Error), (Strings{"Internal.Write 1: 1/6", "Internal.Delete 1/0-"}));
}

TEST_F(Committing, ADeleteClearsTheSlotOfAnEarlierWrite) {
  Store(Thumb, Kind2, "secret");
  Set(Kind2, "secret");
  Delete(Kind2);
  Verify(Thumb);
  EXPECT_EQ(CommitCalls(), (Strings{"Internal.Write 1: 1/32", "Internal.Delete 1/0-"}));
  EXPECT_EQ(SavedSlot(1), Bytes(48, '\0'));
}

TEST_F(Committing, ADeleteSparesASlotThatALaterWriteOfAnotherIdHasTaken) {
  Store(Thumb, {2, 5}, "old");
  Delete({2, 5});
  Set(Kind2, "new");
  EXPECT_EQ(CommitCalls().back(), "Internal.Delete 6/0-");
  EXPECT_EQ(Read(Thumb, Kind2), "new");
}
