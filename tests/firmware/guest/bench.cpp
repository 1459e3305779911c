// Carries out the host's commands. It judges nothing: every answer goes back as it came.
//
// The bench says "ready <stage>" when it starts to listen and answers each command with a line that
// begins with "=". machine.py is the other end.
#include "tests/firmware/guest/bench.h"

#include "fpr/image.h"
#include "fpr/service.h"
#include "platform/firmware.h"
#include "platform/memory.h"
#include "sim/cipher.h"
#include "sim/image_store.h"
#include "sim/platform_services.h"
#include "sim/reader.h"
#include "tests/firmware/guest/link.h"
#include "tests/firmware/guest/spies.h"
#include "uefi/device_path.h"

static constexpr EFI_GUID gEfiUsbIoProtocolGuid = {
    0x2B2F68D6, 0x0CD2, 0x44CF, {0x8E, 0x8B, 0xBB, 0xA2, 0x0B, 0x1B, 0x5B, 0x75}};
static constexpr EFI_GUID gEfiSmbiosTableGuid = {
    0xEB9D2D31, 0x2D88, 0x11D3, {0x9A, 0x16, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};

static constexpr EFI_GRAPHICS_OUTPUT_BLT_OPERATION EfiBltBufferToVideo{2};

static bool ReadyToBootSeen;
static UINT32 Finger;

// Static, so that a credential found on the stack is never the bench's own.
static UINT8 Buffer[256];

static VOID Serve(const CHAR8* Stage);

// For what the bench cannot do without.
template <typename Protocol>
static Protocol* Locate(const EFI_GUID& Guid) {
  Protocol* Interface;
  while (EFI_ERROR(FprLocateProtocol(Guid, Interface))) {
    Serve("without-a-protocol");
  }
  return Interface;
}

static EFI_STATUS Install(EFI_HANDLE Handle, const EFI_GUID& Guid, const VOID* Interface) {
  return BootServices->InstallProtocolInterface(&Handle, &Guid, EFI_NATIVE_INTERFACE,
                                                const_cast<VOID*>(Interface));
}

template <typename Visitor>
static VOID ForEachHandle(const EFI_GUID& Guid, Visitor Visit) {
  UINTN Count;
  EFI_HANDLE* Handles;
  if (!EFI_ERROR(BootServices->LocateHandleBuffer(ByProtocol, &Guid, nullptr, &Count, &Handles))) {
    for (UINTN I = 0; I < Count; ++I) {
      Visit(Handles[I]);
    }
    BootServices->FreePool(Handles);
  }
}

static UINT32 Take32() {
  return static_cast<UINT32>(LinkTakeNumber());
}

static EFI_GUID TakeGuid() {
  EFI_GUID Guid = {};
  LinkTakeBytes(&Guid, sizeof Guid);
  return Guid;
}

template <typename... Numbers>
static VOID Reply(Numbers... Values) {
  LinkPut("=");
  (LinkPutNumber(Values), ...);
}

// The stand-ins

static SimReader Readers[3];
static UINTN ReaderCount;

// A reader's flash lives in a variable that is named by the reader's identity.
static FprVariable FlashOf(const SimReader& Reader) {
  return {u"SimReaderFlash", &Reader.Identity,
          EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS};
}

static VOID OnFlashWrite(SimReader& Reader) {
  (void)FprWriteVariable(FlashOf(Reader), &Reader.Flash, sizeof Reader.Flash);
}

// The host gets a turn in the middle of the verify, to look at the screen and present a finger.
static VOID OnCapture(SimReader& Reader) {
  Serve("capture");
  Reader.Finger = Finger;
}

static VOID ListUsbDevices() {
  auto* ToText = Locate<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>(gEfiDevicePathToTextProtocolGuid);
  Reply();
  ForEachHandle(gEfiUsbIoProtocolGuid, [&](EFI_HANDLE Handle) {
    const auto* Path = static_cast<EFI_DEVICE_PATH_PROTOCOL*>(
        FprOpenProtocol(Handle, gEfiDevicePathProtocolGuid, EFI_OPEN_PROTOCOL_GET_PROTOCOL));
    CHAR16* Text = ToText->ConvertDevicePathToText(Path, true, true);
    LinkPutText(Text);
    LinkPutNumber(reinterpret_cast<UINTN>(Handle));
    BootServices->FreePool(Text);
  });
}

static VOID AddReader() {
  if (ReaderCount == sizeof Readers / sizeof Readers[0]) {
    return Reply(EFI_OUT_OF_RESOURCES);
  }
  auto* Handle = reinterpret_cast<EFI_HANDLE>(LinkTakeNumber());
  SimReader& Reader = Readers[ReaderCount++];
  SimInitReader(Reader);
  Reader.Identity = TakeGuid();
  Reader.ReaderValue = Take32();
  Reader.Caps = LinkTakeNumber();
  Reader.OnCapture = OnCapture;
  Reader.OnFlashWrite = OnFlashWrite;
  (void)FprReadVariable(FlashOf(Reader), &Reader.Flash, sizeof Reader.Flash);
  Reply(Install(Handle, gFprSensorProtocolGuid, static_cast<FprSensorProtocol*>(&Reader)));
}

static VOID InstallService() {
  static constexpr struct {
    const CHAR8* Name;
    const EFI_GUID& Guid;
    const VOID* Interface;
  } Services[] = {
      {"cipher", gFprCryptoProtocolGuid, &SpyCipher},
      {"error-report", gFprErrorReportProtocolGuid, &SimErrorReport},
      {"platform-data", gFprPlatformInfoProtocolGuid, &SimPlatformInfo},
      {"image-store", gFprImageDatabaseProtocolGuid, &SimImageStore},
      {"platform-event", gFprPlatformEventProtocolGuid, nullptr},
  };
  for (const auto& Service : Services) {
    if (LinkTakeIf(Service.Name)) {
      return Reply(Install(nullptr, Service.Guid, Service.Interface));
    }
  }
  Reply(EFI_NOT_FOUND);
}

// The driver

// Answers the result word, the two outputs and the start of the buffer.
static VOID CallService() {
  auto* Service = Locate<FprServiceProtocol>(gFprServiceProtocolGuid);
  const UINT32 Kind = Take32();
  const UINT32 Index = Take32();
  FprWipe(Buffer, sizeof Buffer);
  UINT32 Count = 0;
  UINT32 Matched = 0;
  FPR_RESULT Result = 0xFFFFFFFF;
  if (LinkTakeIf("scratch")) {
    Result = Service->FprUpdateScratchData(Service);
  } else if (LinkTakeIf("status")) {
    Result = Service->FprGetStatus(Service, &Count, &Matched);
  } else if (LinkTakeIf("verify")) {
    Result = Service->FprVerify(Service, 0, 0, 0, &Matched);
  } else if (LinkTakeIf("lock")) {
    Result = Service->FprLock(Service);
  } else if (LinkTakeIf("get")) {
    Result = Service->FprGetRecord(Service, 0, Kind, Index, 0, Buffer, FprSecretSize);
  } else if (LinkTakeIf("set")) {
    const UINT32 Size = LinkTakeBytes(Buffer, sizeof Buffer);
    Result = Service->FprSetRecord(Service, 0, Kind, Index, Buffer, Size);
  } else if (LinkTakeIf("delete")) {
    Result = Service->FprDeleteRecord(Service, 0, Kind, Index);
  } else if (LinkTakeIf("commit")) {
    Result = Service->FprCommitRecords(Service);
  } else if (LinkTakeIf("reset")) {
    Result = Service->FprResetSensor(Service, Index);
  }
  SpyOnDeadStack();
  Reply(Result, Count, Matched);
  LinkPutBytes(Buffer, FprSecretSize);
}

// Draws the image in the middle of the screen, as a platform's screen would.
static VOID ShowImage() {
  auto* Provider = Locate<FprImageProtocol>(gFprImageProtocolGuid);
  auto* Graphics = Locate<EFI_GRAPHICS_OUTPUT_PROTOCOL>(gEfiGraphicsOutputProtocolGuid);
  EFI_IMAGE_INPUT Image = {};
  UINTN Id = 0;
  EFI_STATUS Status = Provider->FprGetPromptImage(Provider, LinkTakeNumber(), &Image, &Id);
  const UINT32 X = (Graphics->Mode->Info->HorizontalResolution - Image.Width) / 2;
  const UINT32 Y = (Graphics->Mode->Info->VerticalResolution - Image.Height) / 2;
  if (!EFI_ERROR(Status)) {
    Status = Graphics->Blt(Graphics, Image.Bitmap, EfiBltBufferToVideo, 0, 0, X, Y, Image.Width,
                           Image.Height, 0);
    BootServices->FreePool(Image.Bitmap);
  }
  Reply(Status, Id, X, Y, Image.Width, Image.Height);
}

// The firmware

static VOID ListHandles() {
  Reply();
  ForEachHandle(TakeGuid(), [](EFI_HANDLE Each) { LinkPutNumber(reinterpret_cast<UINTN>(Each)); });
}

static VOID AccessVariable(bool Write) {
  CHAR16 Name[64];
  LinkTakeText(Name, sizeof Name / sizeof Name[0]);
  const EFI_GUID Vendor = TakeGuid();
  UINT32 Attributes = Take32();
  if (Write) {
    const UINT32 Size = LinkTakeBytes(Buffer, sizeof Buffer);
    return Reply(RuntimeServices->SetVariable(Name, &Vendor, Attributes, Size, Buffer));
  }
  UINTN Size = sizeof Buffer;
  const EFI_STATUS Status = RuntimeServices->GetVariable(Name, &Vendor, &Attributes, &Size, Buffer);
  Reply(Status, Attributes);
  LinkPutBytes(Buffer, EFI_ERROR(Status) ? 0 : Size);
}

// The 32-bit entry point and the table that it points to.
static VOID DumpSmbios() {
  struct [[gnu::packed]] EntryPoint {
    UINT8 Head[22];
    UINT16 TableLength;
    UINT32 TableAddress;
    UINT8 Tail[3];
  };
  Reply();
  if (const auto* Entry =
          static_cast<EntryPoint*>(FprFindConfigurationTable(gEfiSmbiosTableGuid))) {
    LinkPutBytes(Entry, sizeof *Entry);
    LinkPutBytes(reinterpret_cast<VOID*>(UINTN{Entry->TableAddress}), Entry->TableLength);
  }
}

static constexpr struct {
  const CHAR8* Name;
  VOID (*Run)();
} Commands[] = {
    {"usb", ListUsbDevices},
    {"reader", AddReader},
    {"install", InstallService},
    {"finger", [] { Reply(Finger = Take32()); }},
    {"call", CallService},
    {"image", ShowImage},
    {"handles", ListHandles},
    {"get-variable", [] { AccessVariable(false); }},
    {"set-variable", [] { AccessVariable(true); }},
    {"smbios", DumpSmbios},
    {"reports", [] { Reply(SimErrorReportCount); }},
    {"secrets", [] { Reply(SpySecretCount, SpySecretsOnStack); }},
};

static VOID RunCommand() {
  for (const auto& Command : Commands) {
    if (LinkTakeIf(Command.Name)) {
      return Command.Run();
    }
  }
  LinkPut("unknown command");
}

static VOID Serve(const CHAR8* Stage) {
  LinkPut("ready");
  LinkPut(Stage);
  LinkEndLine();
  for (LinkReceive(); !LinkTakeIf("leave"); LinkReceive()) {
    RunCommand();
    LinkEndLine();
  }
}

static VOID EFIAPI ServeLauncher() {
  Serve(ReadyToBootSeen ? "boot-loader" : "pre-boot");
}

static VOID EFIAPI OnReadyToBoot(EFI_EVENT, VOID*) {
  ReadyToBootSeen = true;
}

extern "C" EFI_STATUS EFIAPI BenchEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* Table) {
  FprInitFirmware(ImageHandle, Table);
  SimSeedCipher(__builtin_readcyclecounter());
  SpyOnVariables();

  static constexpr BenchProtocol Bench = {ServeLauncher};
  EFI_EVENT Event;
  const EFI_STATUS Status = BootServices->CreateEventEx(
      EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnReadyToBoot, nullptr, &gEfiEventReadyToBootGuid, &Event);
  return EFI_ERROR(Status) ? Status : Install(ImageHandle, gBenchProtocolGuid, &Bench);
}
