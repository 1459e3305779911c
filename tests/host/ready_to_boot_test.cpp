#include "tests/host/driver_fixture.h"

class ReadyToBoot : public Driver {
 protected:
  // The driver record, the status record and a record for each "vendor id, reader value".
  static std::vector<Bytes> Records(const std::string& StatusBits, const Strings& Readers) {
    std::vector<Bytes> Result = {
        FromHex("8C 13 FEFF") + "TAVRIN" + FromHex("0B 04 01 B2 00 4D 53 20 00 0000"),
        FromHex("8C 13 FEFF") + "TAVRIN" + FromHex("0B 05 01" + StatusBits + "000000 0000 0000")};
    for (const std::string& Reader : Readers) {
      Result.push_back(FromHex("8C 17 FEFF") + "TAVRIN" +
                       FromHex("0B 06 01" + Reader + "00000000 0000"));
    }
    return Result;
  }

  std::vector<Bytes> Boot() {
    PowerCycle();
    Firmware.Signal("ReadyToBoot");
    EXPECT_THAT(Firmware.Pool, IsEmpty());
    return Firmware.SmbiosRecords;
  }
};

TEST_F(ReadyToBoot, ReportsEachReaderIdentityOnceOrElseTheDefault) {
  External.Plug();
  EXPECT_EQ(Boot(), Records("07", {"7E14 44332211", "8A13 88776655"}));
  External.Identity = Internal.Identity;
  EXPECT_EQ(Boot(), Records("07", {"7E14 44332211"}));
  Internal.Unplug();
  External.Identity.Data4[7] ^= 1;
  EXPECT_EQ(Boot(), Records("06", {"0000 88776655"}));
  External.Unplug();
  EXPECT_EQ(Boot(), Records("06", {"8A13 00000000"}));

  Firmware.Signal("ReadyToBoot");
  EXPECT_EQ(Firmware.SmbiosRecords.size(), 3U);
}

TEST_F(ReadyToBoot, AResumeFromHibernationReportsTheStoredReaders) {
  External.Plug();
  Boot();
  Firmware.Devices.clear();
  for (const UINT32 Mode : {0x05U, 0x45U}) {
    Firmware.BootMode = Mode;
    EXPECT_EQ(Boot(), Records("07", {"7E14 00000000", "8A13 00000000"}));
    EXPECT_THAT(Firmware.TakeCalls({"SetVariable", "LocateHandleBuffer", "AllocatePool"}),
                IsEmpty());
  }

  const FakeVariable Stored = Firmware.Variables["TavrinFprData"];
  for (const std::optional<UINT32> Mode : {std::optional(0x11U), {0x06U}, {}}) {
    Firmware.Variables["TavrinFprData"] = Stored;
    Firmware.BootMode = Mode;
    EXPECT_EQ(Boot(), Records("06", {"8A13 00000000"}));
    EXPECT_EQ(Firmware.Variables["TavrinFprData"].Data, Bytes(36, '\0'));
  }
}

TEST_F(ReadyToBoot, AResumeKeepsASelectedReaderOfAClassThatIsNotStored) {
  Firmware.Variables["TavrinFprData"] = {7, FromHex("FE")};
  Firmware.BootMode = 5;
  PowerCycle();
  Lock();
  // The reader goes, and its interface is put to another use.
  Internal.Unplug();
  Internal.Identity = {};
  Internal.ReaderValue = Untouched;
  Firmware.Signal("ReadyToBoot");
  EXPECT_EQ(Firmware.SmbiosRecords, Records("07", {"7E14 44332211", "0000 00000000"}));

  Firmware.Variables["TavrinFprData"] = {7, FromHex("00")};
  External.Plug();
  PowerCycle();
  Verify(Thumb);
  External.Unplug();
  External.Identity = {};
  External.ReaderValue = Untouched;
  Firmware.Signal("ReadyToBoot");
  EXPECT_EQ(Firmware.SmbiosRecords, Records("06", {"8A13 88776655"}));
}

TEST_F(ReadyToBoot, ForgetsTheReadersOfAnEarlierSelection) {
  External.Plug();
  Status();
  Firmware.Devices.clear();
  Firmware.Signal("ReadyToBoot");
  EXPECT_EQ(Firmware.SmbiosRecords, Records("06", {"8A13 00000000"}));
}

TEST_F(ReadyToBoot, WipesTheUnlockEvenWithoutSmbiosOrItsReader) {
  Store(Thumb, Kind2, "secret");
  Verify(Thumb);
  Internal.Unplug();
  Firmware.Services.erase("Smbios");
  Firmware.Calls.clear();
  Firmware.Signal("ReadyToBoot");
  EXPECT_EQ(Firmware.TakeCalls({"Locate", "GetVariable", "SetVariable"}), Strings{"Locate Smbios"});
  EXPECT_THAT(Firmware.Pool, IsEmpty());
  EXPECT_EQ(Get(Kind2), Missing);
  EXPECT_EQ(Set(Kind2, "other"), Error);
}

TEST_F(ReadyToBoot, ADeleteCannotTellWhatExistsUntilTheNextVerify) {
  for (const UINT64 Caps : {Plain, Secure}) {
    StartOver(Caps);
    Store(Thumb, Kind2, "secret");
    Verify(Thumb);
    Firmware.Signal("ReadyToBoot");
    EXPECT_EQ(Delete(Kind2), Error);
    EXPECT_THAT(CommitCalls(), IsEmpty());

    Verify(Forefinger);  // Has no record at all.
    EXPECT_EQ(Delete(Kind2), Success);
    Lock();
    Verify(Stranger);  // ReadyToBoot does not come again to free the list.
  }
}

TEST_F(ReadyToBoot, LeavesThePlainQueueAndTheUnlockedFlagAlone) {
  StartOver(Plain);
  Verify(Thumb);
  Set(Kind2, "secret");
  Firmware.Signal("ReadyToBoot");
  EXPECT_EQ(Status(), Unlocked);
  EXPECT_EQ(CommitCalls(), Strings{"Internal.Write 1: 1/6"});
  EXPECT_THAT(Firmware.Pool, IsEmpty());
}
