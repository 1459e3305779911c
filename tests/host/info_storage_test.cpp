#include "tests/host/driver_fixture.h"

class InfoStorage : public Driver {
 protected:
  Bytes& Saved() {
    return Firmware.Variables.at(StorageVariable).Data;
  }

  Strings StorageWrites() {
    return Firmware.TakeCalls({"SetVariable TavrinFprInfo", "DeleteVariable"});
  }

  const std::string Write = "SetVariable "s + StorageVariable;
};

TEST_F(InfoStorage, IsStoredInItsFixedFormat) {
  const Credential InSlotOrder[] = {Kind1, Kind2, Kind3, Kind3b};
  for (UINT32 Id = 0; Id < 4; ++Id) {
    Store(Thumb, InSlotOrder[Id], "secret " + std::to_string(Id));
    const Bytes Slot = SavedSlot(Id);
    const Bytes Key = Slot.substr(16, 16);
    EXPECT_EQ(Slot.substr(0, 16), "\1" + Bytes(15, '\0'));
    EXPECT_EQ(Decrypted(Slot.substr(32), Key), "secret " + std::to_string(Id) + Bytes(8, '\0'));
    EXPECT_EQ(Internal.Stored(Thumb, Id), Encrypted(Internal.Payload(Thumb), Key));
  }
  EXPECT_NE(SavedSlot(0).substr(16, 16), SavedSlot(1).substr(16, 16));
  EXPECT_EQ(Firmware.Variables[StorageVariable].Attributes, 3U);
  EXPECT_EQ(Saved().size(), 208U);
  EXPECT_EQ(Decrypted(Saved(), StorageKey()).substr(0, 16),
            "FprInfo " + FromHex("D000 000000000000"));
}

TEST_F(InfoStorage, KeepsReservedBytesThatItDoesNotKnow) {
  Store(Thumb, Kind2, "secret");
  Bytes Content = Decrypted(Saved(), StorageKey());
  Content.replace(8, 8, "anything");
  Content.replace(68, 12, "twelve bytes");
  Saved() = Encrypted(Content, StorageKey());

  Store(Thumb, Kind2, "changed");
  Delete(Kind2);
  EXPECT_EQ(Commit(), Success);
  EXPECT_EQ(SavedSlot(1), Bytes(4, '\0') + "twelve bytes" + Bytes(32, '\0'));
  EXPECT_EQ(Decrypted(Saved(), StorageKey()).substr(8, 8), "anything");
}

TEST_F(InfoStorage, TheSameSecretKeepsItsKeyAndCostsNoWrite) {
  Store(Thumb, Kind2, "sixteen bytes or more");
  Firmware.Calls.clear();
  Store(Forefinger, Kind2, "sixteen bytes or so");
  EXPECT_THAT(StorageWrites(), IsEmpty());
  EXPECT_EQ(Read(Thumb, Kind2), "sixteen bytes or");
}

TEST_F(InfoStorage, AForeignOrOversizedVariableIsReplaced) {
  const std::pair<size_t, Strings> Cases[] = {
      {208, {Write}}, {100, {Write}}, {209, {"DeleteVariable "s + StorageVariable, Write}}};
  for (const auto& [Size, Writes] : Cases) {
    StartOver();
    Firmware.Variables[StorageVariable] = {3, Bytes(Size, 'x')};
    Store(Thumb, Kind2, "secret");
    EXPECT_EQ(StorageWrites(), Writes);
    EXPECT_EQ(SavedSlot(0), Bytes(48, '\0'));
    EXPECT_EQ(Read(Thumb, Kind2), "secret");
  }
}

TEST_F(InfoStorage, UnreadableIsNotEmpty) {
  Store(Thumb, Kind2, "secret");
  for (const FakeFault& Fault : {FakeFault{"GetVariable"s + " " + StorageVariable},
                                 {"Cipher.Decrypt 208"},
                                 {"Locate Cipher", EFI_NOT_FOUND}}) {
    SCOPED_TRACE(Fault.Prefix);
    PowerCycle();
    Firmware.Faults = {Fault};
    EXPECT_EQ(Verify(Thumb), Success);
    Heal();
    EXPECT_EQ(Set(Kind3, "other"), Error);
    EXPECT_EQ(Commit(), Success);
    EXPECT_EQ(Read(Thumb, Kind2), "secret");
  }
}

TEST_F(InfoStorage, ACommitStopsWhenItCannotLoadTheOldKeys) {
  Store(Forefinger, Kind2, "old");
  Verify(Thumb);
  Set(Kind2, "new");
  const Bytes Before = Saved();
  Firmware.Faults = {{"GetVariable", EFI_DEVICE_ERROR, 0, 1}};
  EXPECT_THAT(CommitCalls(Error), IsEmpty());
  EXPECT_EQ(Saved(), Before);

  EXPECT_EQ(Commit(), Success);
  EXPECT_EQ(Read(Forefinger, Kind2), "new");
}

TEST_F(InfoStorage, ASaveThatCannotReadJustWrites) {
  Store(Thumb, Kind2, "old");
  Set(Kind2, "new");
  Firmware.Calls.clear();
  Firmware.Faults = {{"GetVariable", EFI_DEVICE_ERROR, 1}};
  EXPECT_EQ(Commit(), Success);
  EXPECT_EQ(StorageWrites(), Strings{Write});
}

TEST_F(InfoStorage, AFailedSaveFailsTheCommitAndKeepsItsList) {
  StartOver(Secure & ~Rekeys);
  Verify(Thumb);
  Set(Kind2, "secret");
  Fail(Write);
  EXPECT_THAT(CommitCalls(Error), IsEmpty());
  Heal();
  EXPECT_EQ(CommitCalls(), Strings{"Internal.Write 1: 1/32"});

  Delete(Kind2);
  Fail(Write);
  EXPECT_EQ(CommitCalls(Error), Strings{"Internal.Delete 1/0-"});
  Heal();
  EXPECT_EQ(CommitCalls(), Strings{"Internal.Delete 1/0-"});
  EXPECT_EQ(SavedSlot(1), Bytes(48, '\0'));
}

TEST_F(InfoStorage, TheCipherIsLookedUpUntilItIsFoundAndMayWarn) {
  Verify(Thumb);
  Fail("Locate Cipher", EFI_NOT_FOUND);
  EXPECT_EQ(Set(Kind2, "secret"), Error);
  Firmware.Faults = {{"Cipher", EFI_WARN_STALE_DATA}};
  Store(Thumb, Kind2, "secret");
  EXPECT_EQ(Read(Thumb, Kind2), "secret");
  EXPECT_EQ(Firmware.TakeCalls({"Locate Cipher"}).size(), 2U);
}
