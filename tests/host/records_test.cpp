#include "tests/host/driver_fixture.h"

// What holds on every kind of reader.
class AnyReader : public Driver, public testing::WithParamInterface<UINT64> {
  void SetUp() override {
    StartOver(GetParam());
  }
};
INSTANTIATE_TEST_SUITE_P(Records, AnyReader,
                         testing::Values(Usable, Plain, Secure, Secure | Touch, Secure & ~Rekeys,
                                         Secure & ~Sized, Usable | Sealing | Touch),
                         testing::PrintToStringParamName());

TEST_P(AnyReader, ACredentialIsStoredForItsFingerAloneAndCanBeDeleted) {
  Store(Thumb, Kind3, "secret");
  Store(Thumb, Kind3b, "other");
  EXPECT_EQ(Get(Kind3b), Missing);  // Reads go by the last verify.
  PowerCycle();
  EXPECT_EQ(Read(Forefinger, Kind3), Missing);
  EXPECT_EQ(Read(Thumb, Kind3), "secret");

  EXPECT_EQ(Delete(Kind3), Success);
  EXPECT_EQ(Commit(), Success);
  PowerCycle();
  EXPECT_EQ(Read(Thumb, Kind3), Missing);
  EXPECT_EQ(Get(Kind3b), "other");
}

TEST_P(AnyReader, KindOneReadsKindTwoFirst) {
  Store(Thumb, Kind1, "one");
  EXPECT_EQ(Read(Thumb, Kind1), "one");
  EXPECT_EQ(Get(Kind2), Missing);
  Store(Thumb, Kind2, "two");
  EXPECT_EQ(Read(Thumb, Kind1), "two");
  Store(Thumb, {2, 5}, "five");
  EXPECT_EQ(Read(Thumb, {1, 5}), "five");
}

TEST_P(AnyReader, AnUnchangedOrAbsentRecordQueuesNothing) {
  const Bytes Secret = "secret" + Bytes(10, '\0');
  Store(Thumb, Kind2, Secret);
  Verify(Thumb);
  Set(Kind3, "unrelated");
  Commit();
  EXPECT_EQ(Set(Kind2, Secret), Success);
  EXPECT_EQ(Set(Kind2, Secret + '\0'), Success);
  EXPECT_EQ(Delete(Kind3b), Success);
  EXPECT_THAT(CommitCalls(), IsEmpty());
}

TEST_P(AnyReader, TheLastRequestWins) {
  // A and B set, with A stored at first; x deletes; the dot commits.
  for (const std::string Requests :
       {"BA", "B.A", "xA", "xB", "x.A", "Bx", "B.x", "x.Bx", "x.B.x", "xBx", "BxA"}) {
    SCOPED_TRACE(Requests);
    Store(Forefinger, Kind2, "A" + Bytes(15, '\0'));
    Store(Thumb, Kind2, "A" + Bytes(15, '\0'));
    Verify(Thumb);
    for (const char Request : Requests + '.') {
      EXPECT_EQ(Request == '.'   ? Commit()
                : Request == 'x' ? Delete(Kind2)
                                 : Set(Kind2, Request + Bytes(15, '\0')),
                Success);
    }
    EXPECT_EQ(Read(Thumb, Kind2), Requests.back() == 'x' ? Missing : Bytes(1, Requests.back()));
    if (Requests.find('x') != std::string::npos) {
      EXPECT_EQ(Read(Forefinger, Kind2), Missing);
    }
  }

  for (const bool CommitBetween : {false, true}) {
    Set(Kind3, "absent at the verify");
    EXPECT_TRUE(!CommitBetween || Commit() == Success);
    Delete(Kind3);
    Commit();
    EXPECT_EQ(Read(Thumb, Kind3), Missing);
  }
}

TEST_P(AnyReader, AChangeThatCannotBeQueuedIsAnErrorAndCancelsNothing) {
  Store(Thumb, Kind2, "secret");
  Verify(Thumb);
  Fail("AllocatePool");
  EXPECT_EQ(Set(Kind2, "other"), Error);
  EXPECT_EQ(Delete(Kind2), Error);
  Heal();
  EXPECT_EQ(Get(Kind2), "secret");

  Delete(Kind2);
  Firmware.Faults = {{"AllocatePool", EFI_OUT_OF_RESOURCES, 1, 1}};
  EXPECT_EQ(Set(Kind2, "other"), Error);
  EXPECT_EQ(Commit(), Success);
  EXPECT_EQ(Internal.Stored(Thumb, 1), std::nullopt);
}

class PlainReader : public Driver {
  void SetUp() override {
    StartOver(Plain);
  }
};

TEST_F(PlainReader, AReadCopiesWhatFitsFromTheFirstNode) {
  Internal.EditVerify = [](Nodes& List) { List = {{1, 4, "abcd"}, {1, 2, "zz"}, {2, 12}}; };
  Verify(Thumb);
  const auto GetInto = [&](UINT32 Kind, UINT32 Size) {
    Bytes Buffer = "......";
    EXPECT_EQ(Service()->FprGetRecord(Service(), 0, Kind, 0, 0, Buffer.data(), Size), Success);
    return Buffer;
  };
  EXPECT_EQ(GetInto(2, 6), "abcd..");
  EXPECT_EQ(GetInto(2, 3), "abc...");
  EXPECT_EQ(GetInto(3, 6), "......");  // A size, but no data.
  EXPECT_EQ(Service()->FprGetRecord(Service(), 0, 2, 0, 0, nullptr, 0), Success);
  EXPECT_EQ(Service()->FprGetRecord(Service(), 0, 2, 0, 0, nullptr, 1), Error);
  EXPECT_EQ(Set(Kind3, "x"), Success);
}

TEST_F(PlainReader, APrefixIsAChangeButTrailingZerosAreNot) {
  const struct {
    Bytes Stored;
    Bytes Requested;
    bool Queued;
  } Cases[] = {
      {"secret", "sec", true},          {"secret", "secrets", true},
      {"secret", "secreT", true},       {"secret", "secret\0\0"s, false},
      {"secret\0\0"s, "secret", false}, {"secret", "", false},
  };
  for (const auto& [Stored, Requested, Queued] : Cases) {
    StartOver(Plain);
    Store(Thumb, Kind2, Stored);
    Verify(Thumb);
    EXPECT_EQ(Set(Kind2, Requested), Success);
    EXPECT_EQ(CommitCalls().size(), Queued ? 1U : 0U) << Requested;
  }
}

TEST_F(PlainReader, NodesKeepTheirOrderAndDeclareTwelveBytesWhereTheReaderWantsThat) {
  const std::pair<UINT64, Strings> Cases[] = {
      {Plain, {"Internal.Write 1: 1/5 1/20 4294967295/0-", "Internal.Delete 2/0-"}},
      {Usable, {"Internal.Write 1: 1/12 1/12 4294967295/12-", "Internal.Delete 2/12-"}},
  };
  for (const auto& [Caps, Calls] : Cases) {
    StartOver(Caps);
    Store(Thumb, Kind3, "doomed");
    Verify(Thumb);
    Delete(Kind3);
    Set(Kind2, "short");
    Set({1, 1}, "twenty bytes of text");
    EXPECT_EQ(Service()->FprSetRecord(Service(), 0, 0, 0, nullptr, 99), Success);
    EXPECT_EQ(CommitCalls(), Calls);
  }
}

TEST_F(PlainReader, TheLastRequestWinsHoweverManyIdsWereCommitted) {
  Fail("Internal.Write", EFI_WARN_STALE_DATA);  // The stand-in has room for only a few.
  Verify(Thumb);
  for (UINT32 Index = 0; Index < 100; ++Index) {
    Set({10, Index}, "x");
  }
  EXPECT_EQ(Commit(), Success);
  Delete({10, 99});
  EXPECT_EQ(CommitCalls(), Strings{"Internal.Delete 108/0-"});
}

using SecureReader = Driver;

TEST_F(SecureReader, AReadNeedsRoomForSixteenBytesAndWritesNoMore) {
  Store(Thumb, Kind2, "secret");
  Verify(Thumb);
  Bytes Buffer(20, '.');
  EXPECT_EQ(Service()->FprGetRecord(Service(), 0, 2, 0, 0, nullptr, 16), Error);
  EXPECT_EQ(Service()->FprGetRecord(Service(), 0, 2, 0, 0, Buffer.data(), 15), Error);
  EXPECT_EQ(Buffer, Bytes(20, '.'));
  EXPECT_EQ(Service()->FprGetRecord(Service(), 0, 2, 0, 0, Buffer.data(), 20), Success);
  EXPECT_EQ(Buffer, "secret" + Bytes(10, '\0') + "....");
}

TEST_F(SecureReader, TheSmallestChangeOfASecretIsStoredUnderANewKey) {
  for (const char* Changed : {"0123456789abcdeF", "1023456789abcdef"}) {
    Store(Thumb, Kind2, "0123456789abcdef");
    const Bytes Key = SavedSlot(1).substr(16, 16);
    Store(Thumb, Kind2, Changed);
    EXPECT_EQ(Read(Thumb, Kind2), Changed);
    EXPECT_NE(SavedSlot(1).substr(16, 16), Key) << Changed;
  }
}

TEST_F(SecureReader, OnlyKindsOneToThreeHaveSlots) {
  Verify(Thumb);
  for (const Credential Which : {Credential{0, 0}, {3, 2}, {4, 0}}) {
    EXPECT_EQ(Set(Which, "secret"), Error);
    EXPECT_EQ(Set(Which, ""), Error);
  }
  EXPECT_THAT(CommitCalls(), IsEmpty());

  Store(Thumb, {1, 7}, "secret");
  EXPECT_EQ(Internal.Stored(Thumb, 7),
            Encrypted(Internal.Payload(Thumb), SavedSlot(0).substr(16, 16)));
}

TEST_F(SecureReader, ARecordThatIsNotTheVerifiedFingersNeitherReadsNorDeletes) {
  Store(Forefinger, Kind2, "secret");
  Store(Thumb, Kind2, "secret");
  const Bytes Good = *Internal.Stored(Thumb, 1);
  const Node Cases[] = {
      {1, 32, Internal.Stored(Forefinger, 1)},
      {1, 32, Good.substr(0, 31) + static_cast<char>(~Good[31])},
      {1, 33, Good + 'x'},
      {1, 0},
      {1, 32},
  };
  for (const Node& Bad : Cases) {
    Internal.EditVerify = [&](Nodes& List) { List.insert(List.begin(), Bad); };
    EXPECT_EQ(Read(Thumb, Kind2), Missing);
    EXPECT_EQ(Delete(Kind2), Success);
    EXPECT_THAT(CommitCalls(), IsEmpty());
  }
}

TEST_F(SecureReader, FewerThanEightBytesNeitherUnsealNorSeal) {
  for (const UINT32 Size : {1U, 7U, 8U}) {
    SCOPED_TRACE(Size);
    StartOver();
    Store(Thumb, Kind2, "secret");
    const Bytes Slot = SavedSlot(1);

    // A forged reader whose guess is right, with a whole payload and then with a short one.
    const Node Guess = {1, Size, Internal.Stored(Thumb, 1)};
    External.Plug();
    for (const UINT32 PayloadSize : {32U, Size}) {
      External.EditVerify = [&](Nodes& List) {
        List = {{0x101, PayloadSize, Internal.Payload(Thumb)}, Guess};
      };
      EXPECT_EQ(Read(Thumb, Kind2), Size < 8 ? Missing : "secret");
    }

    EXPECT_EQ(Set(Kind2, "other"), Size < 8 ? Error : Success);
    Set(Kind3, "");  // Has the slots saved.
    EXPECT_EQ(Commit(), Success);
    EXPECT_EQ(SavedSlot(1).substr(16) == Slot.substr(16), Size < 8);
  }
}

TEST_F(SecureReader, ADeleteThatCannotTestItsRecordIsAnError) {
  Store(Thumb, Kind2, "secret");
  // Statuses that the driver itself uses for an absent or foreign record.
  for (const EFI_STATUS Answer : {EFI_NOT_FOUND, EFI_SECURITY_VIOLATION}) {
    for (const char* Call : {"Cipher.Decrypt 32", "Cipher.Decrypt 16", "Cipher.Decrypt 208"}) {
      Firmware.Faults = {{Call, Answer}};
      Verify(Thumb);
      EXPECT_EQ(Delete(Kind2), Error) << Call;
    }
  }
  Heal();
  PowerCycle();
  Internal.EditVerify = [](Nodes& List) { List.erase(List.begin()); };
  Verify(Thumb);
  EXPECT_EQ(Delete(Kind2), Error);
  EXPECT_THAT(CommitCalls(), IsEmpty());
}

TEST_F(SecureReader, ARefusedSealLeavesTheSlotAsItWas) {
  Store(Thumb, Kind2, "secret");
  Verify(Thumb);
  for (const char* Call : {"Cipher.Random", "Cipher.Encrypt 16", "Cipher.Encrypt 32"}) {
    Firmware.Faults = {{Call}};
    EXPECT_EQ(Set(Kind2, "other"), Error) << Call;
    EXPECT_EQ(Get(Kind2), "secret");
  }
}

TEST_F(SecureReader, AnEmptyWriteClearsTheSlot) {
  Store(Thumb, Kind2, "secret");
  Verify(Thumb);
  EXPECT_EQ(Set(Kind2, ""), Success);
  EXPECT_EQ(Get(Kind2), Missing);
  EXPECT_EQ(CommitCalls(), Strings{"Internal.Write 1: 1/0-"});
  EXPECT_EQ(SavedSlot(1), Bytes(48, '\0'));
}
