#include "tests/host/driver_fixture.h"

// The reader's capabilities, and whether the change is a delete.
class FailureSweep : public Driver, public testing::WithParamInterface<std::tuple<UINT64, bool>> {};
INSTANTIATE_TEST_SUITE_P(EveryCall, FailureSweep,
                         testing::Combine(testing::Values(Usable, Plain, Secure, Secure | Touch,
                                                          Secure & ~Sized, Secure & ~Rekeys),
                                          testing::Bool()));

// Fails the first call out of the driver, then in a new run the second, and so on to the last. The
// fake firmware watches for leaks and unwiped frees throughout.
TEST_P(FailureSweep, NoFailureLosesAnotherCredentialOrPassesForSuccess) {
  const auto [Caps, Deleting] = GetParam();
  const Bytes New = "new" + Bytes(13, '\0');
  const Bytes Expected = Deleting ? Missing : "new";

  StartOver(Caps);
  for (const UINT32 Finger : {Forefinger, Thumb}) {
    Store(Finger, Kind2, "old");
    Store(Finger, Kind3, "bystander");
  }
  const auto Variables = Firmware.Variables;
  const SimReaderFlash Flash = Internal.Flash;

  int Run = 0;
  for (bool Struck = true; Struck && !HasFailure(); ++Run) {
    SCOPED_TRACE("failing call " + std::to_string(Run));
    Firmware.Variables = Variables;
    Internal.Flash = Flash;
    PowerCycle();

    Firmware.Faults = {{"", EFI_DEVICE_ERROR, Run, 1}};
    const bool Accepted = Verify(Thumb) == Success &&
                          (Deleting ? Delete(Kind2) : Set(Kind2, New)) == Success &&
                          Commit() == Success;
    if (PowerCycle() == EFI_SUCCESS && Verify(Thumb) == Success) {
      const Bytes Content = Get(Kind2);
      EXPECT_THAT(Content, testing::AnyOf(Missing, Expected, Accepted ? Expected : "old"));
    }
    Struck = Firmware.Faults[0].Times == 0;

    Heal();
    PowerCycle();
    EXPECT_TRUE(Accepted || Struck);
    if (Accepted) {
      EXPECT_EQ(Read(Thumb, Kind2), Expected);
    }
    EXPECT_EQ(Read(Thumb, Kind3), "bystander");
    EXPECT_EQ(Read(Forefinger, Kind3), "bystander");
  }
  EXPECT_GT(Run, 50);
}
