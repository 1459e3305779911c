#include "fpr/image.h"
#include "tests/host/driver_fixture.h"

class Images : public Driver {
 protected:
  EFI_STATUS GetImage(UINTN Purpose) {
    auto* Provider = static_cast<FprImageProtocol*>(Firmware.Installed.at("Image"));
    char Out1[] = "a";
    char Out2[] = "b";
    return Provider->FprGetPromptImage(Provider, Purpose, Out1, Out2);
  }

  // The image ids that the three purposes ask the store for.
  std::string Ids() {
    for (UINTN Purpose = 0; Purpose < 3; ++Purpose) {
      EXPECT_EQ(GetImage(Purpose), EFI_SUCCESS);
    }
    std::string Digits;
    for (const std::string& Call : Firmware.TakeCalls({"Images.Get"})) {
      Digits += Call.at(11);
    }
    return Digits;
  }
};

TEST_F(Images, ThePromptFollowsTheLastSelection) {
  Internal.Caps = Usable | Touch;
  EXPECT_EQ(Ids(), "134");
  Status();
  EXPECT_EQ(Ids(), "234");
  External.Plug();
  Status();
  EXPECT_EQ(Ids(), "134");

  Firmware.Devices.clear();
  Status();
  EXPECT_EQ(Ids(), "134");
  // With handles but no usable reader, the fallback class's last capabilities count.
  Internal.Caps = 0;
  Internal.Plug();
  Status();
  EXPECT_EQ(Ids(), "234");
}

TEST_F(Images, ThePackageIsRegisteredOnceAndRetriedUntilThen) {
  EXPECT_EQ(GetImage(3), EFI_INVALID_PARAMETER);
  EXPECT_EQ(GetImage(UINTN{1} << 32), EFI_INVALID_PARAMETER);
  EXPECT_THAT(Firmware.Calls, IsEmpty());

  for (const FakeFault& Fault : {FakeFault{"Locate ImageStore", EFI_NOT_FOUND},
                                 {"AllocatePool", EFI_OUT_OF_RESOURCES},
                                 {"Images.Register", EFI_UNSUPPORTED},
                                 {"Images.Get", EFI_DEVICE_ERROR},
                                 {"Images.Get", EFI_WARN_STALE_DATA}}) {
    Firmware.Faults = {Fault};
    EXPECT_EQ(GetImage(1), Fault.Status);
    EXPECT_THAT(Firmware.Pool, IsEmpty());
  }
  EXPECT_EQ(Firmware.TakeCalls({"Locate", "Images"}),
            (Strings{"Locate ImageStore", "Locate ImageStore", "Images.Register", "Images.Register",
                     "Images.Get 3 a b", "Images.Get 3 a b"}));
}

TEST_F(Images, ThePackageHasItsFixedLayout) {
  GetImage(0);
  const Bytes& Package = Neighbours.ImagePackage;
  ASSERT_EQ(Package.size(), 1'688'362U);
  const size_t Gif = 1'687'544;
  const std::pair<size_t, const char*> Landmarks[] = {
      {0, "2AC31900 26C31906 0C000000 00000000"},
      {16, "16 BC02 C900"},
      {422'121, "16 BC02 C900"},
      {844'226, "16 BD02 C800"},
      {1'264'831, "16 BD02 C900"},
      {1'687'539, "18 31030000 474946383961 0800 0600 F7 00 00 000000 000033"},
      {Gif + 13 + 3 * size_t{100}, "6655CC"},
      {Gif + 13 + 3 * size_t{251}, "FFFFFF 000000 000000 000000 000000"},
      {Gif + 781, "21F904010000FC00 2C 0000 0000 0800 0600 00"},
      {Gif + 799, "08 0E 0001081C48B0A0C18308130E0C08 00 3B 00"},
  };
  for (const auto& [Offset, Digits] : Landmarks) {
    EXPECT_EQ(Package.substr(Offset, FromHex(Digits).size()), FromHex(Digits)) << Offset;
  }
}
