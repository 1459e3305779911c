#include "tests/host/driver_fixture.h"

class Verifying : public Driver {
 protected:
  Strings ScreenCalls() {
    PowerCycle();
    EXPECT_EQ(Verify(Thumb), Success);
    return Firmware.TakeCalls({"Screen"});
  }

  std::optional<FakeVariable> Variable(const std::string& Name) {
    const auto Found = Firmware.Variables.find(Name);
    return Found == Firmware.Variables.end() ? std::nullopt : std::optional(Found->second);
  }
};
using Locking = Driver;

TEST_F(Verifying, TheScreenIsPreparedAndPutBackWhateverTheOutcome) {
  for (const UINT32 Finger : {Thumb, Stranger}) {
    Verify(Finger);
    EXPECT_EQ(Firmware.TakeCalls({"Screen", "Keys", "Console", "Internal."}),
              (Strings{"Screen.SetMode 1", "Screen.Fill 1024x768", "Keys.Read",
                       "Internal.Verify 10 20 30", "Screen.Fill 1024x768", "Screen.SetMode 2",
                       "Console.Cursor 0", "Console.Print ' '", "Console.Clear", "Console.Move 0,0",
                       "Keys.Reset 0"}));
  }
}

TEST_F(Verifying, CopesWithWhateverModesThereAre) {
  Firmware.Modes = {{1024, 600}, {1024, 768}, {1280, 768}, {1024, 768}};
  Firmware.Faults = {{"QueryMode 1"}};
  EXPECT_EQ(ScreenCalls(), (Strings{"Screen.SetMode 3", "Screen.Fill 1024x768",
                                    "Screen.Fill 1024x768", "Screen.SetMode 2"}));
  Firmware.Faults = {{"Screen.SetMode"}};
  EXPECT_EQ(ScreenCalls(), (Strings{"Screen.SetMode 1", "Screen.Fill 1280x768",
                                    "Screen.Fill 1280x768", "Screen.SetMode 2"}));
  Firmware.Faults = {{"QueryMode 1", EFI_DEVICE_ERROR, 1}};
  EXPECT_EQ(ScreenCalls(), (Strings{"Screen.SetMode 1", "Screen.SetMode 2"}));
  Firmware.Modes = {{640, 480}, {800, 600}, {1280, 800}};
  EXPECT_EQ(ScreenCalls(), Strings(2, "Screen.Fill 1280x800"));
}

TEST_F(Verifying, DrainsAtMostAHundredKeys) {
  Firmware.PendingKeys = 150;
  Verify(Thumb);
  EXPECT_EQ(Firmware.PendingKeys, 50);
  Firmware.Calls.clear();
  Fail("Keys.Read");
  Verify(Thumb);
  EXPECT_EQ(Firmware.TakeCalls({"Keys.Read"}).size(), 100U);
}

TEST_F(Verifying, AnyAnswerButSuccessEndsTheUnlock) {
  const struct {
    bool Override;
    EFI_STATUS Answer;
    FPR_RESULT Result;
  } Cases[] = {
      {false, EFI_DEVICE_ERROR, Error},     {false, EFI_WARN_STALE_DATA, Error},
      {false, EFI_ABORTED, 0x80000004},     {true, EFI_ABORTED, 0x80000005},
      {true, EFI_DEVICE_ERROR, 0x80000005},
  };
  for (const auto& [Override, Answer, Result] : Cases) {
    Configure(true, false, Override);
    PowerCycle();
    Firmware.Faults = {{"Internal.Verify", Answer, 1}};
    EXPECT_EQ(Verify(Thumb), Success);
    EXPECT_EQ(Verify(Thumb), Result);
    EXPECT_EQ(Commit(), NotUnlocked);
  }
}

TEST_F(Verifying, TheOverrideReplacesTwoArgumentsUnlessTheyAreKept) {
  for (const auto& [Override, Keep] : {std::pair(true, false), {true, true}, {false, true}}) {
    Configure(true, false, Override, Keep);
    PowerCycle();
    EXPECT_EQ(Service()->FprVerify(Service(), 1, 2, 3, nullptr), Success);
    EXPECT_EQ(ReaderCalls(),
              Strings{Keep ? "Internal.Verify 1 2 3" : "Internal.Verify 4294967295 2 0"});
  }
}

TEST_F(Verifying, WithoutAReaderOrAScreenAnEarlierUnlockStands) {
  Store(Thumb, Kind2, "secret");
  Verify(Thumb);
  for (const char* Call : {"Locate Graphics", "LocateHandleBuffer"}) {
    Firmware.Calls.clear();
    Firmware.Faults = {{Call}};
    EXPECT_EQ(Verify(Forefinger), Error);
    EXPECT_THAT(Firmware.TakeCalls({"Screen", "Keys", "Console", "Internal."}), IsEmpty());
    EXPECT_EQ(Get(Kind2), "secret");
  }
}

TEST_F(Verifying, PublishesThePreferredPayloadOrFallsBackToTheFingers) {
  const Bytes Preferred = Internal.Payload(Thumb, 0x102);
  const Bytes Fallback = Internal.Payload(Thumb, 0x101);
  const struct {
    UINT64 Caps;
    std::function<void(Nodes&)> Edit;  // The list is 0x101, 0x102.
    FakeFault Fault;
    std::optional<Bytes> Payload;
  } Cases[] = {
      {Secure, nullptr, {"nothing"}, Preferred},
      {Secure,
       [](Nodes& List) {
         List.push_back({0x102, 1, "x"});
       },
       {"nothing"},
       Preferred},
      {Secure, [](Nodes& List) { List.pop_back(); }, {"nothing"}, Fallback},
      {Secure, [](Nodes& List) { List[1].Data.reset(); }, {"nothing"}, Fallback},
      {Secure, nullptr, {"SetVariable TavrinFprPayload", EFI_DEVICE_ERROR, 0, 1}, Fallback},
      {Secure, nullptr, {"SetVariable TavrinFprId", EFI_DEVICE_ERROR, 0, 1}, Fallback},
      {Secure, nullptr, {"SetVariable TavrinFprPayload"}, std::nullopt},
      {Secure, [](Nodes& List) { List.erase(List.begin()); }, {"nothing"}, std::nullopt},
      {Secure, [](Nodes& List) { List[0].Data.reset(); }, {"nothing"}, std::nullopt},
      {Plain,
       [](Nodes& List) {
         List.push_back({0x101, 1, "x"});
       },
       {"nothing"},
       std::nullopt},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(&Case - Cases);
    StartOver(Case.Caps);
    Internal.EditVerify = Case.Edit;
    Firmware.Faults = {Case.Fault};
    EXPECT_EQ(Verify(Thumb), Success);
    if (Case.Payload) {
      EXPECT_EQ(Variable("TavrinFprPayload"), (FakeVariable{2, *Case.Payload}));
      EXPECT_EQ(Variable("TavrinFprId"), (FakeVariable{2, FromHex("7E14 1620")}));
    } else {
      EXPECT_FALSE(Variable("TavrinFprPayload") || Variable("TavrinFprId"));
    }
    EXPECT_EQ(Variable("TavrinLoginTypeVar"), (FakeVariable{6, FromHex("0400")}));
  }
}

TEST_F(Verifying, PublishesTheUsbIdsThatGoWithTheIdentity) {
  External.Plug();
  const std::pair<const char*, const char*> Cases[] = {
      {"781A0CF3-14FA-481F-A322-666AAC269633", "8A13 1700"},
      {"1AD8350B-9AE0-4FA8-875B-148A25CF4CFC", "8A13 9000"},
      {"1AD8350B-9AE0-4FA8-875B-148A25CF4CFD", "0000 0000"},
  };
  for (const auto& [Identity, Ids] : Cases) {
    External.Identity = ParseGuid(Identity);
    Verify(Thumb);
    EXPECT_EQ(Firmware.Variables["TavrinFprId"].Data, FromHex(Ids));
  }
}

TEST_F(Verifying, AnEarlierPayloadServesOnlyTheSameFingerOfTheSameReader) {
  const auto DropPayloads = [](Nodes& List) { List.erase(List.begin(), List.begin() + 2); };
  External.EditVerify = DropPayloads;
  for (const auto& [Finger, OtherReader] : {std::pair(Forefinger, false), {Thumb, true}}) {
    Internal.EditVerify = nullptr;
    Store(Thumb, Kind2, "secret");
    Internal.EditVerify = DropPayloads;
    EXPECT_EQ(Read(Thumb, Kind2), "secret");

    if (OtherReader) {
      External.Plug();
    }
    const Bytes Slot = SavedSlot(1);
    EXPECT_EQ(Verify(Finger), Success);
    EXPECT_EQ(Set(Kind2, "other"), Error);
    EXPECT_THAT(CommitCalls(), IsEmpty());
    // An empty write needs no payload, and its commit saves all the slots.
    EXPECT_EQ(Set(Kind3, ""), Success);
    EXPECT_EQ(Commit(), Success);
    EXPECT_EQ(SavedSlot(1), Slot);
  }
}

TEST_F(Locking, EndsTheUnlockAndWipesTheKeysWhicheverReaderIsActive) {
  Internal.EditVerify = [](Nodes& List) { List.pop_back(); };
  Verify(Thumb);
  External.Caps = Plain;
  External.Plug();
  EXPECT_EQ(Lock(), Success);
  EXPECT_EQ(Firmware.Pool.size(), 2U);  // The reader's list: one node and its data.

  char Buffer[16];
  EXPECT_EQ(Service()->FprGetRecord(Service(), 0, 2, 0, 0, Buffer, 16), NotUnlocked);
  EXPECT_EQ(Set(Kind2, "secret"), NotUnlocked);
  EXPECT_EQ(Delete(Kind2), NotUnlocked);
  EXPECT_THAT(CommitCalls(NotUnlocked), IsEmpty());
  EXPECT_EQ(Lock(), Success);
}

TEST_F(Locking, AFailedLockOrResetChangesNothing) {
  Store(Thumb, Kind2, "secret");
  Verify(Thumb);
  for (const char* Call : {"Internal.", "LocateHandleBuffer"}) {
    Firmware.Faults = {{Call}};
    EXPECT_EQ(Lock(), Error);
    EXPECT_EQ(Reset(0), Error);
    EXPECT_EQ(Get(Kind2), "secret");
  }
  Heal();
  EXPECT_EQ(Reset(1), Success);  // There is no external reader.
  EXPECT_EQ(Get(Kind2), "secret");
}

TEST_F(Locking, AResetDeletesTheKeysOnlyOfASecureReader) {
  Store(Thumb, Kind2, "secret");
  Configure(true, true);
  PowerCycle();
  External.Caps = Plain;
  External.Plug();
  Verify(Thumb);
  ReaderCalls();
  EXPECT_EQ(Reset(0x100), Success);
  EXPECT_EQ(ReaderCalls(), Strings{"External.Reset"});
  EXPECT_EQ(Commit(), NotUnlocked);

  Firmware.Faults = {{"Capabilities Internal", EFI_DEVICE_ERROR, 1}};
  EXPECT_EQ(Reset(0), Success);
  EXPECT_TRUE(Firmware.Variables.contains(StorageVariable));

  Firmware.Faults = {{"DeleteVariable"}};
  Verify(Thumb);
  const size_t Held = Firmware.Pool.size();
  EXPECT_EQ(Reset(0), Error);
  EXPECT_EQ(Commit(), NotUnlocked);
  EXPECT_EQ(Firmware.Pool.size(), Held - 1);  // The payload.

  Heal();
  EXPECT_EQ(Reset(0), Success);
  EXPECT_FALSE(Firmware.Variables.contains(StorageVariable));
  EXPECT_EQ(Reset(0), Success);
}
