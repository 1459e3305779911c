#include "tests/host/fake_firmware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/cpu.h"
#include "uefi/device_path.h"
#include "uefi/graphics.h"
#include "uefi/smbios.h"

using std::to_string;

FakeFirmware* TheFirmware;

// Spelled out here and not taken from the driver's headers, so that a slip in those shows.
static const std::map<std::string, std::string>& KnownGuids() {
  static const std::map<std::string, std::string> Guids = {
      {"Service", "13DC32CC-A8DF-425A-B775-F16C14B9C7D1"},
      {"Image", "519DAAF1-1B2D-4543-ACAB-09BE6939E502"},
      {"Marker", "5BDDE699-FACA-403A-AAA3-6E5B132112CC"},
      {"PlatformEvent", "93039971-8545-4B04-B45E-32EB8326040E"},
      {"Sensor", "5EAAD161-4E42-463F-BFA4-8E1FF1F12CEE"},
      {"Cipher", "73E47354-B0C5-4E00-A714-9D0D5A4FDBFD"},
      {"ErrorReport", "AF4CF576-30A9-4412-9B66-AE7E8DB1A75A"},
      {"PlatformInfo", "82B3BC5B-1F92-499A-895F-9EC92C9DD808"},
      {"ImageStore", "96CE4C12-55E4-4A1C-BBF3-73A5055FB364"},
      {"PackageList", "EE30FD26-1524-4CA2-B56D-345830DC9CDB"},
      {"DevicePath", "09576E91-6D3F-11D2-8E39-00A0C969723B"},
      {"PathToText", "8B843E20-8132-4852-90CC-551A4E4A7F1C"},
      {"Graphics", "9042A9DE-23DC-4A38-96FB-7ADED080516A"},
      {"Smbios", "03583FF6-CB36-4940-947E-B9B39F4AFAF7"},
      {"ReadyToBoot", "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"},
      {"HobList", "7739F24C-93D7-11D4-9A3A-0090273FC14D"},
      {"Variables", "54447606-288E-4136-9804-BD4F170D8695"},
      {"TavrinSecurityConfig", "A2C1808F-0D4F-4CC9-A619-D1E641D39D49"},
      {"TavrinScratchData", "67C3208E-4FCB-498F-9729-0760BB4109A7"},
      {"TavrinLoginTypeVar", "58DB3A8B-7E15-4112-BA47-301E1B42058B"},
      {"TavrinFprInfoStorage", "52A88A71-14FB-4D68-9744-B6950843B83D"},
  };
  return Guids;
}

Bytes BytesAt(const void* Data, size_t Size) {
  return Size == 0 ? Bytes() : Bytes(static_cast<const char*>(Data), Size);
}

Bytes FromHex(const std::string& Digits) {
  Bytes Result;
  for (size_t I = 0; (I = Digits.find_first_not_of(" -", I)) != std::string::npos; I += 2) {
    Result += static_cast<char>(std::stoi(Digits.substr(I, 2), nullptr, 16));
  }
  return Result;
}

EFI_GUID ParseGuid(const std::string& Text) {
  Bytes Raw = FromHex(Text);
  std::reverse(&Raw[0], &Raw[4]);
  std::reverse(&Raw[4], &Raw[6]);
  std::reverse(&Raw[6], &Raw[8]);
  EFI_GUID Guid;
  std::memcpy(&Guid, Raw.data(), sizeof Guid);
  return Guid;
}

std::string NameOf(const EFI_GUID& Guid) {
  static const auto Names = [] {
    std::vector<std::pair<EFI_GUID, std::string>> Parsed;
    for (const auto& [Name, Text] : KnownGuids()) {
      Parsed.emplace_back(ParseGuid(Text), Name);
    }
    return Parsed;
  }();
  for (const auto& [Known, Name] : Names) {
    if (Known == Guid) {
      return Name;
    }
  }
  ADD_FAILURE() << "unknown GUID " << std::hex << Guid.Data1;
  return "?";
}

std::string Narrow(const CHAR16* Text) {
  const std::u16string Wide = Text;
  return {Wide.begin(), Wide.end()};
}

// Pool

static EFI_STATUS EFIAPI AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, VOID** Buffer) {
  EXPECT_EQ(Type, 4U);
  EXPECT_NE(Size, 0U);
  return TheFirmware->Call("AllocatePool", [&] {
    *Buffer = TheFirmware->Allocate(Size, true);
    return EFI_SUCCESS;
  });
}

static EFI_STATUS EFIAPI FreePool(VOID* Buffer) {
  const auto Node = TheFirmware->Pool.extract(Buffer);
  if (Node.empty()) {
    ADD_FAILURE() << "freed a block that is not allocated";
    return EFI_INVALID_PARAMETER;
  }
  const auto [Size, MustBeWiped] = Node.mapped();
  EXPECT_TRUE(!MustBeWiped || BytesAt(Buffer, Size) == Bytes(Size, '\0'))
      << "freed a block of " << Size << " bytes unwiped";
  std::free(Buffer);
  return TheFirmware->Call("FreePool");
}

// Events

static EFI_STATUS AddEvent(const std::string& Entry, UINT32 Type, EFI_TPL Tpl, const VOID* Context,
                           const FakeEvent& Content, EFI_EVENT* Event) {
  EXPECT_EQ(Type, 0x200U);
  EXPECT_EQ(Tpl, 8U);
  EXPECT_EQ(Context, nullptr);
  return TheFirmware->Call(Entry, [&] {
    *Event = &TheFirmware->Events.emplace_back(Content);
    return EFI_SUCCESS;
  });
}

static EFI_STATUS EFIAPI CreateEvent(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify,
                                     VOID* Context, EFI_EVENT* Event) {
  return AddEvent("CreateEvent", Type, Tpl, Context, {Notify}, Event);
}

static EFI_STATUS EFIAPI CreateEventEx(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify,
                                       const VOID* Context, const EFI_GUID* Group,
                                       EFI_EVENT* Event) {
  return AddEvent("CreateEventEx", Type, Tpl, Context, {Notify, NameOf(*Group)}, Event);
}

static EFI_STATUS EFIAPI RegisterProtocolNotify(const EFI_GUID* Protocol, EFI_EVENT Event,
                                                VOID** Registration) {
  return TheFirmware->Call("RegisterProtocolNotify", [&] {
    static_cast<FakeEvent*>(Event)->Trigger = NameOf(*Protocol);
    *Registration = Event;
    return EFI_SUCCESS;
  });
}

static EFI_STATUS EFIAPI CloseEvent(EFI_EVENT Event) {
  EXPECT_EQ(TheFirmware->Events.remove_if([&](const FakeEvent& Open) { return &Open == Event; }),
            1U);
  return TheFirmware->Call("CloseEvent");
}

static EFI_STATUS EFIAPI Stall(UINTN Microseconds) {
  return TheFirmware->Call("Stall " + to_string(Microseconds));
}

// Handles and protocols

static EFI_STATUS EFIAPI Install(EFI_HANDLE* Handle, const EFI_GUID* Protocol,
                                 EFI_INTERFACE_TYPE Type, VOID* Interface) {
  EXPECT_EQ(*Handle, TheFirmware->ImageHandle);
  EXPECT_EQ(Type, 0U);
  EXPECT_NE(Interface, nullptr);
  return TheFirmware->Call("Install " + NameOf(*Protocol), [&] {
    EXPECT_TRUE(TheFirmware->Installed.emplace(NameOf(*Protocol), Interface).second);
    return EFI_SUCCESS;
  });
}

static EFI_STATUS EFIAPI Uninstall(EFI_HANDLE Handle, const EFI_GUID* Protocol, VOID* Interface) {
  EXPECT_EQ(Handle, TheFirmware->ImageHandle);
  const auto Node = TheFirmware->Installed.extract(NameOf(*Protocol));
  EXPECT_TRUE(!Node.empty() && Node.mapped() == Interface) << "uninstalled what is not installed";
  return TheFirmware->Call("Uninstall");
}

static EFI_STATUS EFIAPI LocateProtocol(const EFI_GUID* Protocol, VOID* Registration,
                                        VOID** Interface) {
  EXPECT_EQ(Registration, nullptr);
  const std::string Name = NameOf(*Protocol);
  *Interface = &Interface;  // Rubbish, for a driver that would use it after an error.
  return TheFirmware->Call("Locate " + Name, [&] {
    if (!TheFirmware->Services.contains(Name)) {
      return EFI_NOT_FOUND;
    }
    *Interface = TheFirmware->Services[Name];
    return EFI_SUCCESS;
  });
}

static EFI_STATUS EFIAPI LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Protocol,
                                            VOID* SearchKey, UINTN* Count, EFI_HANDLE** Handles) {
  EXPECT_EQ(Type, 2U);
  EXPECT_EQ(NameOf(*Protocol), "Sensor");
  EXPECT_EQ(SearchKey, nullptr);
  return TheFirmware->Call("LocateHandleBuffer", [&] {
    *Count = TheFirmware->Devices.size();
    if (*Count == 0) {
      return EFI_NOT_FOUND;
    }
    *Handles = static_cast<EFI_HANDLE*>(TheFirmware->Allocate(*Count * sizeof(EFI_HANDLE), false));
    std::copy(TheFirmware->Devices.begin(), TheFirmware->Devices.end(), *Handles);
    return EFI_SUCCESS;
  });
}

static EFI_STATUS EFIAPI OpenProtocol(EFI_HANDLE Handle, const EFI_GUID* Protocol, VOID** Interface,
                                      EFI_HANDLE Agent, EFI_HANDLE Controller, UINT32 Attributes) {
  const std::string Name = NameOf(*Protocol);
  EXPECT_EQ(Name, Attributes == 1 ? "Sensor" : Attributes == 2 ? "DevicePath" : "");
  EXPECT_EQ(Agent, TheFirmware->ImageHandle);
  EXPECT_EQ(Controller, nullptr);
  EXPECT_EQ(std::count(TheFirmware->Devices.begin(), TheFirmware->Devices.end(), Handle), 1);
  return TheFirmware->Call("Open " + Name, [&] {
    auto* Device = static_cast<FakeDevice*>(Handle);
    *Interface = Name == "Sensor" ? Device->Sensor : &Device->Path;
    return EFI_SUCCESS;
  });
}

static CHAR16* EFIAPI PathToText(const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN DisplayOnly,
                                 BOOLEAN AllowShortcuts) {
  EXPECT_TRUE(DisplayOnly == 1 && AllowShortcuts == 1);
  if (EFI_ERROR(TheFirmware->Call("PathToText"))) {
    return nullptr;
  }
  const auto& Text = *reinterpret_cast<const std::string*>(Path);
  auto* Wide = static_cast<CHAR16*>(TheFirmware->Allocate(2 * (Text.size() + 1), false));
  std::copy_n(Text.c_str(), Text.size() + 1, Wide);
  return Wide;
}

// Variables

static std::string CheckedName(const CHAR16* WideName, const EFI_GUID* Vendor) {
  std::string Name = Narrow(WideName);
  EXPECT_EQ(NameOf(*Vendor), KnownGuids().contains(Name) ? Name : "Variables") << Name;
  return Name;
}

static EFI_STATUS EFIAPI GetVariable(const CHAR16* WideName, const EFI_GUID* Vendor,
                                     UINT32* Attributes, UINTN* DataSize, VOID* Data) {
  const std::string Name = CheckedName(WideName, Vendor);
  const UINTN Capacity = *DataSize;
  const EFI_STATUS Status = TheFirmware->Call("GetVariable " + Name, [&] {
    if (!TheFirmware->Variables.contains(Name)) {
      return EFI_NOT_FOUND;
    }
    const FakeVariable& Variable = TheFirmware->Variables[Name];
    *DataSize = Variable.Data.size();
    if (*DataSize > Capacity) {
      return EFI_BUFFER_TOO_SMALL;
    }
    std::memcpy(Data, Variable.Data.data(), *DataSize);
    if (Attributes != nullptr) {
      *Attributes = Variable.Attributes;
    }
    return EFI_SUCCESS;
  });
  if (EFI_ERROR(Status)) {
    std::memset(Data, 0xFF, Capacity);  // Nothing is promised about the buffer then.
  }
  return Status;
}

static EFI_STATUS EFIAPI SetVariable(const CHAR16* WideName, const EFI_GUID* Vendor,
                                     UINT32 Attributes, UINTN DataSize, const VOID* Data) {
  const std::string Name = CheckedName(WideName, Vendor);
  auto& Variables = TheFirmware->Variables;
  if (Variables.contains(Name)) {
    EXPECT_EQ(Attributes, Variables[Name].Attributes) << Name;
  }
  if (DataSize == 0) {
    return TheFirmware->Call("DeleteVariable " + Name, [&] {
      return Variables.erase(Name) != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
    });
  }
  return TheFirmware->Call("SetVariable " + Name, [&] {
    Variables[Name] = {Attributes, BytesAt(Data, DataSize)};
    return EFI_SUCCESS;
  });
}

// Screen and keyboard

static EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE GraphicsMode;

static EFI_STATUS EFIAPI QueryMode(EFI_GRAPHICS_OUTPUT_PROTOCOL*, UINT32 Mode, UINTN* Size,
                                   EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** Info) {
  return TheFirmware->Call("QueryMode " + to_string(Mode), [&] {
    const auto [Width, Height] = TheFirmware->Modes.at(Mode);
    *Size = sizeof **Info;
    *Info = new (TheFirmware->Allocate(*Size, false))
        EFI_GRAPHICS_OUTPUT_MODE_INFORMATION{0, Width, Height};
    return EFI_SUCCESS;
  });
}

static EFI_STATUS EFIAPI SetMode(EFI_GRAPHICS_OUTPUT_PROTOCOL* This, UINT32 Mode) {
  return TheFirmware->Call("Screen.SetMode " + to_string(Mode), [&] {
    This->Mode->Mode = Mode;
    return EFI_SUCCESS;
  });
}

static EFI_STATUS EFIAPI Blt(EFI_GRAPHICS_OUTPUT_PROTOCOL*, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Pixel,
                             EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, UINTN SourceX,
                             UINTN SourceY, UINTN X, UINTN Y, UINTN Width, UINTN Height,
                             UINTN Delta) {
  EXPECT_EQ(BytesAt(Pixel, 4), Bytes(4, '\0'));
  EXPECT_EQ(Operation | SourceX | SourceY | X | Y | Delta, 0U);
  return TheFirmware->Call("Screen.Fill " + to_string(Width) + "x" + to_string(Height));
}

static EFI_STATUS EFIAPI OutputString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, const CHAR16* Text) {
  return TheFirmware->Call("Console.Print '" + Narrow(Text) + "'");
}

static EFI_STATUS EFIAPI ClearScreen(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*) {
  return TheFirmware->Call("Console.Clear");
}

static EFI_STATUS EFIAPI MoveCursor(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, UINTN Column, UINTN Row) {
  return TheFirmware->Call("Console.Move " + to_string(Column) + "," + to_string(Row));
}

static EFI_STATUS EFIAPI EnableCursor(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*, BOOLEAN Visible) {
  return TheFirmware->Call("Console.Cursor " + to_string(Visible));
}

static EFI_STATUS EFIAPI ResetKeys(EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, BOOLEAN Extended) {
  return TheFirmware->Call("Keys.Reset " + to_string(Extended));
}

static EFI_STATUS EFIAPI ReadKey(EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, EFI_INPUT_KEY* Key) {
  return TheFirmware->Call("Keys.Read", [&] {
    if (TheFirmware->PendingKeys == 0) {
      return EFI_NOT_READY;
    }
    --TheFirmware->PendingKeys;
    *Key = {0, u'x'};
    return EFI_SUCCESS;
  });
}

// SMBIOS

static EFI_STATUS EFIAPI AddSmbios(const EFI_SMBIOS_PROTOCOL*, EFI_HANDLE Producer, UINT16* Handle,
                                   EFI_SMBIOS_TABLE_HEADER* Record) {
  EXPECT_EQ(Producer, nullptr);
  EXPECT_EQ(*Handle, 0xFFFE);
  return TheFirmware->Call("Smbios.Add", [&] {
    *Handle = static_cast<UINT16>(TheFirmware->SmbiosRecords.size());
    TheFirmware->SmbiosRecords.push_back(BytesAt(Record, Record->Length + 2U));
    return EFI_SUCCESS;
  });
}

// In place of platform/cpu.cpp

UINT16 FprIoRead16(UINT16 Port) {
  EXPECT_EQ(Port, 0x406);
  return TheFirmware->Port406;
}

VOID FprIoWrite8(UINT16 Port, UINT8 Value) {
  EXPECT_EQ(Port, 0x72);
  EXPECT_EQ(Value, 0x3D);
  TheFirmware->Call("Cmos.Select");
}

UINT8 FprIoRead8(UINT16 Port) {
  EXPECT_EQ(Port, 0x73);
  TheFirmware->Call("Cmos.Read");
  return TheFirmware->Cmos3D;
}

VOID FprHalt() {
  throw Halted{};
}

FakeFirmware::FakeFirmware() {
  static EFI_DEVICE_PATH_TO_TEXT_PROTOCOL ToText = {.ConvertDevicePathToText = PathToText};
  static EFI_GRAPHICS_OUTPUT_PROTOCOL Graphics = {QueryMode, SetMode, Blt, &GraphicsMode};
  static EFI_SMBIOS_PROTOCOL Smbios = {AddSmbios};
  Services = {{"PathToText", &ToText}, {"Graphics", &Graphics}, {"Smbios", &Smbios}};
  TheFirmware = this;
}

FakeFirmware::~FakeFirmware() {
  TheFirmware = nullptr;
}

EFI_SYSTEM_TABLE* FakeFirmware::PowerOn() {
  static EFI_BOOT_SERVICES Boot = {.AllocatePool = AllocatePool,
                                   .FreePool = FreePool,
                                   .CreateEvent = CreateEvent,
                                   .CloseEvent = CloseEvent,
                                   .InstallProtocolInterface = Install,
                                   .UninstallProtocolInterface = Uninstall,
                                   .RegisterProtocolNotify = RegisterProtocolNotify,
                                   .Stall = Stall,
                                   .OpenProtocol = OpenProtocol,
                                   .LocateHandleBuffer = LocateHandleBuffer,
                                   .LocateProtocol = LocateProtocol,
                                   .CreateEventEx = CreateEventEx};
  static EFI_RUNTIME_SERVICES Runtime = {.GetVariable = GetVariable, .SetVariable = SetVariable};
  static EFI_SIMPLE_TEXT_INPUT_PROTOCOL ConIn = {ResetKeys, ReadKey};
  static EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL ConOut = {.OutputString = OutputString,
                                                   .ClearScreen = ClearScreen,
                                                   .SetCursorPosition = MoveCursor,
                                                   .EnableCursor = EnableCursor};
  alignas(8) static UINT32 Hob[14];
  static EFI_CONFIGURATION_TABLE Tables[] = {{}, {ParseGuid(KnownGuids().at("HobList")), Hob}};
  static EFI_SYSTEM_TABLE System = {.ConIn = &ConIn,
                                    .ConOut = &ConOut,
                                    .RuntimeServices = &Runtime,
                                    .BootServices = &Boot,
                                    .ConfigurationTable = Tables};
  System.Hdr.Revision = Revision;
  System.NumberOfTableEntries = BootMode ? 2 : 1;
  Hob[3] = BootMode.value_or(5);
  GraphicsMode = {.MaxMode = static_cast<UINT32>(Modes.size()), .Mode = InitialMode};

  std::erase_if(Variables, [](const auto& Entry) { return !(Entry.second.Attributes & 1); });
  Calls.clear();
  Installed.clear();
  Events.clear();
  SmbiosRecords.clear();
  return &System;
}

void FakeFirmware::Signal(const std::string& Trigger) {
  const auto Event = std::find_if(Events.begin(), Events.end(),
                                  [&](const FakeEvent& Open) { return Open.Trigger == Trigger; });
  if (Event != Events.end()) {
    Event->Notify(&*Event, nullptr);
  }
}

void* FakeFirmware::Allocate(size_t Size, bool MustBeWiped) {
  void* Buffer = std::memset(std::malloc(Size), 0xA5, Size);
  Pool[Buffer] = {Size, MustBeWiped};
  return Buffer;
}

EFI_STATUS FakeFirmware::Call(const std::string& Entry, const std::function<EFI_STATUS()>& Body) {
  Calls.push_back(Entry);
  for (const auto& [Prefix, Action] : Interruptions) {
    if (Entry.starts_with(Prefix)) {
      Interruptions.extract(Prefix).mapped()();
      break;
    }
  }
  for (FakeFault& Fault : Faults) {
    if (Fault.Times != 0 && Entry.starts_with(Fault.Prefix) && Fault.Skip-- <= 0) {
      --Fault.Times;
      if (!EFI_ERROR(Fault.Status)) {
        Body();
      }
      return Fault.Status;
    }
  }
  return Body();
}

Strings FakeFirmware::TakeCalls(const Strings& Prefixes) {
  Strings Taken = std::exchange(Calls, {});
  std::erase_if(Taken, [&](const std::string& Entry) {
    return std::none_of(Prefixes.begin(), Prefixes.end(),
                        [&](const std::string& Prefix) { return Entry.starts_with(Prefix); });
  });
  return Taken;
}
