#include "tests/host/driver_fixture.h"

class Rekeying : public Driver {
 protected:
  // All three fingers have the old secret, and the thumb has queued a new one.
  void QueueAChange(UINT64 Caps) {
    StartOver(Caps);
    for (const UINT32 Finger : {0U, Forefinger, Thumb}) {
      Store(Finger, Kind2, "old");
    }
    Set(Kind2, "new");
  }

  // Marks the slot of Kind2 with no write queued for it: the read meets the record from before the
  // commit, which is under the old key.
  void MarkWithoutAWrite(UINT64 Caps) {
    StartOver(Caps);
    Store(Thumb, Kind2, "old");
    Store(Thumb, Kind2, "new");
    EXPECT_EQ(Get(Kind2), Missing);
    Set(Kind3, "other");
  }

  // A commit of deletes alone saves the mark, so the next unlock starts with a good record.
  void SaveAMark(UINT64 Caps) {
    MarkWithoutAWrite(Caps);
    Commit();
    Get(Kind2);
    Delete(Kind3);
    Commit();
    ASSERT_EQ(SavedSlot(1)[0], 3);
  }
};

TEST_F(Rekeying, TheOtherFingersFollowAChangeWhereTheReaderSupportsIt) {
  const std::string Query = "Internal.Query 1";
  const std::string Last = "Internal.Write 1: 1/32";
  const std::pair<UINT64, Strings> Cases[] = {
      {Secure,
       {Query, "Internal.Delete 1/0-", "Internal.Write 0: 1/32", "Internal.Write 2: 1/32", Last}},
      {Secure | Touch, {Query, "Internal.Write 0: 1/32", "Internal.Write 2: 1/32", Last}},
      {Secure & ~Rekeys, {Last}},
      {Secure & ~Sized,
       {Query, "Internal.Delete 1/0-", "Internal.Write 0: 1/12", "Internal.Write 2: 1/12",
        "Internal.Write 1: 1/12"}},
  };
  for (const auto& [Caps, Calls] : Cases) {
    QueueAChange(Caps);
    EXPECT_EQ(CommitCalls(), Calls);
    EXPECT_EQ(SavedSlot(1)[0], 1);
    PowerCycle();
    EXPECT_EQ(Read(Forefinger, Kind2), Caps & Rekeys ? "new" : Missing);

    Store(Forefinger, Kind2, "new");
    EXPECT_EQ(Read(Forefinger, Kind2), "new");
    EXPECT_EQ(Read(Thumb, Kind2), "new");
  }
}

TEST_F(Rekeying, OnlyWellFormedTriplesThatPassUnderTheOldKeyAreWrittenBack) {
  // The list is three nodes each for the fingers 0, 1 and 2.
  const struct {
    decltype(Internal.EditQuery) Edit;
    Strings Fingers;
  } Cases[] = {
      {[](Nodes&, UINT32& Word) { Word = 2; }, {"0"}},
      {[](Nodes&, UINT32& Word) { Word = 9; }, {"0", "2"}},
      {[](Nodes& List, UINT32&) { List.pop_back(); }, {"0"}},
      {[](Nodes& List, UINT32&) { List[3].Id = 0x100; }, {"0", "2"}},
      {[](Nodes& List, UINT32&) { List[3].Id = 0x101; }, {"0"}},
      {[](Nodes& List, UINT32&) { List[4].Id = 0x102; }, {"0"}},
      {[](Nodes& List, UINT32&) { List[5].Id = 0xFF; }, {"0"}},
      {[](Nodes& List, UINT32&) { List[2].Id = 0xFE; }, {"0", "2"}},
      {[](Nodes& List, UINT32&) { List[0].Data = "\0abc"s; }, {"0", "2"}},
      {[](Nodes& List, UINT32&) { List[0].Size = 3; }, {"4294967295", "2"}},
      {[](Nodes& List, UINT32&) { List[0].Data.reset(); }, {"4294967295", "2"}},
      {[](Nodes& List, UINT32&) { List[1].Data.reset(); }, {"2"}},
      {[](Nodes& List, UINT32&) { List[2].Data.reset(); }, {"2"}},
      {[](Nodes& List, UINT32&) { List[2].Size = 12; }, {"2"}},
      {[](Nodes& List, UINT32&) { List[2].Data = List[8].Data; }, {"2"}},
  };
  for (const auto& Case : Cases) {
    QueueAChange(Secure | Touch);
    Internal.EditQuery = Case.Edit;
    Strings Expected = {"Internal.Query 1"};
    for (const std::string& Finger : Case.Fingers) {
      Expected.push_back("Internal.Write " + Finger + ": 1/32");
    }
    Expected.push_back("Internal.Write 1: 1/32");
    EXPECT_EQ(CommitCalls(), Expected) << &Case - Cases;
  }
}

TEST_F(Rekeying, ATwelveByteReadersOtherSizesArePassedOver) {
  const std::pair<UINT32, UINT32> Cases[] = {{32, 11}, {11, 12}};
  for (const auto& Sizes : Cases) {
    QueueAChange(Secure & ~Sized);
    Internal.EditQuery = [&](Nodes& List, UINT32&) {
      std::tie(List[1].Size, List[2].Size) = Sizes;
    };
    EXPECT_EQ(Commit(), Success);
    EXPECT_EQ(Internal.Stored(0, 1), std::nullopt);
    EXPECT_EQ(Read(Forefinger, Kind2), "new");
  }
}

TEST_F(Rekeying, WritesBackNoRecordShorterThanEightBytes) {
  for (const UINT32 Size : {1U, 7U, 8U}) {
    QueueAChange(Secure);
    Internal.EditQuery = [&](Nodes& List, UINT32&) { List[1].Size = List[2].Size = Size; };
    EXPECT_EQ(Commit(), Success);
    EXPECT_EQ(Internal.Stored(0, 1).has_value(), Size == 8) << Size;

    // Nor the verified finger's, which need not be as long as its payload.
    MarkWithoutAWrite(Secure);
    Internal.EditQuery = [&](Nodes& List, UINT32& Word) {
      if (Word != 0) {
        List[2].Size = Size;
      }
    };
    EXPECT_EQ(Commit(), Success);
    EXPECT_EQ(Internal.Stored(Thumb, 1).has_value(), Size == 8) << Size;
  }
}

TEST_F(Rekeying, IsBestEffortForTheOtherFingers) {
  const std::pair<const char*, const char*> Cases[] = {{"Internal.Query", Missing},
                                                       {"Internal.Delete", Missing},
                                                       {"Cipher.Encrypt 32", "new"},
                                                       {"Internal.Write 0", "new"}};
  for (const auto& [Call, LastFingerReads] : Cases) {
    QueueAChange(Secure);
    Firmware.Faults = {{Call, EFI_DEVICE_ERROR, 0, 1}};
    EXPECT_EQ(Commit(), Success) << Call;
    EXPECT_NE(Internal.Stored(0, 1), Internal.Payload(0)) << Call;
    EXPECT_EQ(Read(0, Kind2), Missing) << Call;
    EXPECT_EQ(Read(Thumb, Kind2), "new") << Call;
    EXPECT_EQ(Read(Forefinger, Kind2), LastFingerReads) << Call;
  }
}

TEST_F(Rekeying, DoesNotCostTheVerifiedFingerItsRecord) {
  for (const UINT64 Caps : {Secure, Secure & ~Sized, Secure | Touch}) {
    MarkWithoutAWrite(Caps);
    const Strings Calls = CommitCalls();
    EXPECT_EQ(Calls.front(), "Internal.Query 1");
    EXPECT_EQ(Calls.size(), Caps & Touch ? 3U : 6U);
    PowerCycle();
    EXPECT_EQ(Read(Thumb, Kind2), "new");
  }
}

TEST_F(Rekeying, AMarkThatWasSavedCostsNoOtherFingerItsRecord) {
  SaveAMark(Secure & ~Sized);
  PowerCycle();
  Store(Forefinger, Kind3, "other");
  EXPECT_EQ(Read(Thumb, Kind2), "new");
}

TEST_F(Rekeying, ARecordThatItCannotPutBackIsAnErrorAndCanBeSetAgain) {
  SaveAMark(Secure);
  EXPECT_EQ(Read(Thumb, Kind2), "new");
  Set(Kind3, "other");
  Fail("Internal.Write 1: 1/32");
  EXPECT_EQ(Commit(), Error);
  Heal();
  EXPECT_EQ(Set(Kind2, "new" + Bytes(13, '\0')), Success);
  EXPECT_EQ(Commit(), Success);
  EXPECT_EQ(Read(Thumb, Kind2), "new");
  EXPECT_EQ(Get(Kind3), "other");
}
