#include "tests/host/driver_fixture.h"

class Selection : public Driver {
 protected:
  // The first byte of the presence variable after a selection: 1 internal, 2 external.
  int Classes() {
    Status();
    return Firmware.Variables.at("TavrinFprData").Data[0];
  }

  void PlugTwoExternalReaders() {
    Second.Caps = Plain;
    Firmware.Devices = {&External.Device, &Second.Device, &Internal.Device};
  }

  FakeReader Second{"Second", "PciRoot(0x0)/Pci(0x14,0x0)/USB(0x2,0x0)",
                    "00000000-0000-0000-0000-000000000001", 0};
};

TEST_F(Selection, OnlyTheExactPathIsInternal) {
  const std::string Exact = Internal.Device.Path;
  for (const std::string& Path : {Exact + "/USB(0x1,0x0)", Exact.substr(0, 38), ""s,
                                  "PciRoot(0x0)/Pci(0x14,0x0)/USB(0x6,0x0)"s}) {
    Internal.Device.Path = Path;
    EXPECT_EQ(Classes(), 2) << Path;
  }
  Internal.Device.Path = Exact;
  EXPECT_EQ(Classes(), 1);
  for (const char* Call : {"Open DevicePath", "PathToText"}) {
    Firmware.Faults = {{Call}};
    EXPECT_EQ(Classes(), 2) << Call;
  }
}

TEST_F(Selection, ThePreferredClassWinsAndTheOtherIsTheFallback) {
  const struct {
    bool PreferInternal;
    std::list<FakeDevice*> Devices;
    std::string Active;
  } Cases[] = {
      {false, {&Internal.Device, &External.Device}, "External"},
      {true, {&Internal.Device, &External.Device}, "Internal"},
      {false, {&Internal.Device}, "Internal"},
      {true, {&External.Device}, "External"},
  };
  for (const auto& [PreferInternal, Devices, Active] : Cases) {
    Configure(true, PreferInternal);
    Firmware.Devices = Devices;
    PowerCycle();
    EXPECT_EQ(Lock(), Success);
    EXPECT_EQ(ReaderCalls(), Strings{Active + ".Lock"});
  }
}

TEST_F(Selection, ALaterInternalReaderReplacesAnEarlierOne) {
  External.Device.Path = Internal.Device.Path;
  External.Plug();
  EXPECT_EQ(Lock(), Success);
  EXPECT_EQ(ReaderCalls(), Strings{"External.Lock"});
}

TEST_F(Selection, AnUnusableReaderIsNeitherChosenNorCounted) {
  PlugTwoExternalReaders();
  Second.Caps = Sealing;
  EXPECT_EQ(Lock(), Success);
  Second.Caps = Plain;
  Fail("Capabilities Second");
  EXPECT_EQ(Lock(), Success);
  EXPECT_EQ(ReaderCalls(), Strings(2, "External.Lock"));

  for (const char* Call :
       {"Capabilities", "Open Sensor", "LocateHandleBuffer", "Locate PathToText"}) {
    Firmware.Faults = {{Call}};
    EXPECT_EQ(Lock(), Error) << Call;
  }
  EXPECT_THAT(ReaderCalls(), IsEmpty());
}

TEST_F(Selection, ASecondExternalReaderIsReportedOnceABoot) {
  PlugTwoExternalReaders();
  EXPECT_EQ(Status(), Error);
  EXPECT_EQ(Verify(Thumb), Error);
  EXPECT_EQ(Firmware.TakeCalls({"ReportError", "Console", "Capabilities Internal"}),
            Strings{"ReportError 1010 "
                    "1820: More than one external fingerprint reader is attached.\r\n"
                    "      Power off and remove all but the reader that you set\r\n"
                    "      up within your main operating system.\r\n"});
  EXPECT_EQ(Classes(), 2);
}

TEST_F(Selection, AReportThatIsNotTakenIsPrintedAndHalts) {
  PlugTwoExternalReaders();
  for (const char* Call : {"Locate ErrorReport", "ReportError"}) {
    PowerCycle();
    Firmware.Faults = {{Call}};
    EXPECT_THROW(Status(), Halted);
    EXPECT_EQ(
        Firmware.TakeCalls({"Console"}),
        (Strings{
            "Console.Clear", "Console.Cursor 0",
            "Console.Print '1820: More than one external fingerprint reader is attached.\r\n'",
            "Console.Print '      Power off and remove all but the reader that you set  \r\n'",
            "Console.Print '      up within your main operating system.                 \r\n'"}));
  }
}

TEST_F(Selection, UniqueInformationComesFromAWholeBlockOnly) {
  const Bytes Valid = "MODEL-1234\0SERIAL56\0"s;
  const Bytes Invalid = "INVALID\0INVALID\0"s;
  char Whole[] = "..MODEL-1234SERIAL56";
  char Short[19] = {};
  const struct {
    const char* Failing;
    decltype(Neighbours.EditPlatformData) Answer;
    Bytes Expected;
  } Cases[] = {
      {"nothing", nullptr, Valid},
      {"Locate PlatformInfo", nullptr, Invalid},
      {"GetPlatformData", nullptr, Invalid},
      {"no size", [&](VOID*& Block, UINTN&) { Block = Whole; }, Valid},
      {"no block", [&](VOID*&, UINTN& Size) { Size = 20; }, Invalid},
      {"short", [&](VOID*& Block, UINTN& Size) { Block = Short, Size = sizeof Short; }, Invalid},
  };
  for (const auto& [Failing, Answer, Expected] : Cases) {
    PowerCycle();
    Firmware.Faults = {{Failing}};
    Neighbours.EditPlatformData = Answer;
    Lock();
    EXPECT_EQ(Firmware.Variables["TavrinSystemUniqueInformation"], (FakeVariable{2, Expected}))
        << Failing;
  }
}

TEST_F(Selection, UniqueInformationIsTriedOnceABoot) {
  Fail("SetVariable");
  EXPECT_EQ(Lock(), Success);
  EXPECT_EQ(Lock(), Success);
  EXPECT_EQ(Firmware.TakeCalls({"GetPlatformData", "SetVariable"}),
            (Strings{"GetPlatformData", "SetVariable TavrinSystemUniqueInformation"}));
}

TEST_F(Selection, PresenceIsWrittenOnlyWhenItChanges) {
  const Strings Write = {"SetVariable TavrinFprData"};
  Internal.Unplug();
  Status();
  EXPECT_THAT(Firmware.TakeCalls(Write), IsEmpty());

  Internal.Plug();
  External.Plug();
  Status();
  Status();
  EXPECT_EQ(Firmware.TakeCalls(Write), Write);
  EXPECT_EQ(Firmware.Variables["TavrinFprData"],
            (FakeVariable{7, FromHex("03000000 1F69E712 EE1E D44E 879369E2801D602A"
                                     "0B35D81A E09A A84F 875B148A25CF4CFC")}));

  External.Identity.Data4[7] ^= 1;
  Status();
  EXPECT_EQ(Firmware.TakeCalls(Write), Write);

  Firmware.Variables["TavrinFprData"].Data += "more";
  Status();
  EXPECT_EQ(Firmware.Variables["TavrinFprData"].Data.size(), 36U);

  Firmware.Devices.clear();
  Firmware.Signal("PlatformEvent");
  EXPECT_EQ(Firmware.Variables["TavrinFprData"].Data, Bytes(36, '\0'));
}

// The notify function runs a selection of its own, which here finds nothing.
TEST_F(Selection, AnOperationKeepsItsReaderWhenANotifyFunctionInterrupts) {
  const auto InterruptAt = [&](const char* Call) {
    Firmware.Interruptions[Call] = [&] {
      Internal.Unplug();
      Firmware.Signal("PlatformEvent");
      Internal.Plug();
    };
  };
  Firmware.Faults = {{"Internal.Query", EFI_NOT_STARTED, 0, 1}};
  InterruptAt("Stall");
  EXPECT_EQ(Status(), Success);
  EXPECT_EQ(StatusCount, 3U);

  InterruptAt("Screen.SetMode");
  EXPECT_EQ(Verify(Thumb), Success);
  EXPECT_EQ(Set(Kind2, "secret"), Success);
  InterruptAt("Internal.Query");
  EXPECT_EQ(Commit(), Success);
  EXPECT_THAT(Firmware.Interruptions, IsEmpty());
  EXPECT_EQ(Read(Thumb, Kind2), "secret");
}

TEST_F(Selection, AnInterruptedSelectionDoesNotCountAReaderTwice) {
  External.Plug();
  Firmware.Interruptions["Capabilities External"] = [&] { Firmware.Signal("PlatformEvent"); };
  EXPECT_EQ(Lock(), Success);
  EXPECT_EQ(Firmware.TakeCalls({"ReportError", "External."}), Strings{"External.Lock"});
}
