#include "tests/host/driver_fixture.h"

using Start = Driver;

TEST_F(Start, TheServiceInterfaceBeginsWithItsFixedContent) {
  EXPECT_EQ(Service()->FirstGuid, ParseGuid("30596853-09AA-4D4B-B33F-3F22CA859D4E"));
  EXPECT_EQ(Service()->SecondGuid, ParseGuid("32CBA21F-F308-4CBC-9AB5-F5A3699F044A"));
  EXPECT_EQ(BytesAt(Service(), 40).substr(32), FromHex("27000000 00000000"));
}

TEST_F(Start, SettingsAreReadFromAVariableOfAnyLengthThatFits) {
  const auto Settings = [](const char* Flags, size_t Size) {
    Bytes Data = Bytes(5, '\xFF') + FromHex(Flags);
    Data.resize(Size, '\xFF');
    return Data;
  };
  const struct {
    std::optional<Bytes> Data;
    char StatusBits;  // As SMBIOS shows them, with a built-in reader.
  } Cases[] = {
      {std::nullopt, 0x7},
      {Settings("00 01 80 00", 139), 0x9},
      {Settings("00 01 80 00", 140), 0x7},
      {Settings("01 01", 7), 0x5},
      {Settings("", 5), 0x3},
  };
  for (const auto& [Data, StatusBits] : Cases) {
    if (Data) {
      Firmware.Variables["TavrinSecurityConfig"] = {7, *Data};
    }
    PowerCycle();
    Firmware.Signal("ReadyToBoot");
    EXPECT_EQ(Firmware.SmbiosRecords.at(1)[13], StatusBits) << Data.value_or("").size();
  }
}

TEST_F(Start, OnlyBitZeroOfAReadableVendorControlSuppressesTheMarker) {
  EXPECT_TRUE(Firmware.Installed.contains("Marker"));
  const std::pair<const char*, bool> Cases[] = {
      {"01", false}, {"03 00000000000000", false}, {"FE FF", true}, {"01 0000000000000000", true}};
  for (const auto& [Data, HasMarker] : Cases) {
    Firmware.Variables["TavrinFpVendorControl"] = {7, FromHex(Data)};
    EXPECT_EQ(PowerCycle(), EFI_SUCCESS);
    EXPECT_EQ(Firmware.Installed.contains("Marker"), HasMarker) << Data;
  }
}

TEST_F(Start, AFailedStartLeavesNothingBehind) {
  for (const char* Optional : {"nothing", "Install Image", "Install Marker"}) {
    Firmware.Faults = {{Optional}};
    EXPECT_EQ(PowerCycle(), EFI_SUCCESS);
    for (const char* Fatal :
         {"Install Service", "CreateEvent", "RegisterProtocolNotify", "CreateEventEx"}) {
      SCOPED_TRACE(Optional + " and "s + Fatal);
      Firmware.Faults = {{Optional}, {Fatal, EFI_OUT_OF_RESOURCES}};
      EXPECT_EQ(PowerCycle(), EFI_OUT_OF_RESOURCES);
      EXPECT_THAT(Firmware.Installed, IsEmpty());
      EXPECT_THAT(Firmware.Events, IsEmpty());
    }
  }
}

TEST_F(Start, NeedsUefi2) {
  Firmware.Revision = 0x0001000A;
  EXPECT_EQ(PowerCycle(), EFI_UNSUPPORTED);
  EXPECT_THAT(Firmware.Installed, IsEmpty());
  EXPECT_THAT(Firmware.Events, IsEmpty());

  Firmware.Revision = 0x00020000;
  EXPECT_EQ(PowerCycle(), EFI_SUCCESS);
}
