#include "tests/host/fake_neighbours.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/pool.h"
#include "sim/cipher.h"
#include "sim/platform_services.h"

using std::to_string;

static FakeNeighbours* TheNeighbours;

// Reader

static const SimReader& Real() {
  static SimReader Reader;
  SimInitReader(Reader);
  return Reader;
}

static FakeReader& Fake(FprSensorProtocol* This) {
  return *static_cast<FakeReader*>(This);
}

// Reads every byte that a reader may read, so that a short buffer is caught.
static Nodes ToNodes(const FprRecord* List) {
  Nodes Result;
  for (; List != nullptr; List = List->Next) {
    Result.push_back({List->Id, List->Size});
    if (List->Data != nullptr) {
      Result.back().Data = BytesAt(List->Data, List->Size);
    }
  }
  return Result;
}

static std::string Describe(const FprRecord* List) {
  std::string Text;
  for (const Node& Each : ToNodes(List)) {
    Text += " " + to_string(Each.Id) + "/" + to_string(Each.Size) + (Each.Data ? "" : "-");
  }
  return Text;
}

static void EditList(FprRecord** List, const std::function<void(Nodes&)>& Edit) {
  Nodes Content = ToNodes(*List);
  FprFreeRecordList(List);
  Edit(Content);
  for (const auto& [Id, Size, Data] : Content) {
    *List = new (TheFirmware->Allocate(sizeof(FprRecord), true)) FprRecord{nullptr, Id, Size};
    if (Data) {
      (*List)->Data = std::memcpy(TheFirmware->Allocate(Size, true), Data->data(), Size);
    }
    List = &(*List)->Next;
  }
}

static EFI_STATUS EFIAPI GetCapabilities(FprSensorProtocol* This, FprSensorCapabilities* Caps) {
  EXPECT_EQ(*Caps, 0U);
  return TheFirmware->Call("Capabilities " + Fake(This).Name,
                           [&] { return Real().GetCapabilities(This, Caps); });
}

static EFI_STATUS EFIAPI Reset(FprSensorProtocol* This) {
  return TheFirmware->Call(Fake(This).Name + ".Reset", [&] { return Real().Reset(This); });
}

static EFI_STATUS EFIAPI Query(FprSensorProtocol* This, UINT32* Word, FprRecord** List) {
  EXPECT_EQ(*List, nullptr);
  const EFI_STATUS Status = TheFirmware->Call(Fake(This).Name + ".Query " + to_string(*Word),
                                              [&] { return Real().Query(This, Word, List); });
  if (EFI_ERROR(Status)) {
    *Word = 77;  // Nothing is promised about it then.
  } else if (Fake(This).EditQuery) {
    EditList(List, [&](Nodes& Content) { Fake(This).EditQuery(Content, *Word); });
  }
  return Status;
}

static EFI_STATUS EFIAPI Verify(FprSensorProtocol* This, UINT32 A, UINT32 B, UINTN Tag,
                                UINTN Reserved, UINT8 C, UINT32* Matched, FprRecord** List) {
  EXPECT_EQ(Tag, 0x5553U);
  EXPECT_EQ(Reserved, 0U);
  EXPECT_EQ(*List, nullptr);
  const EFI_STATUS Status = TheFirmware->Call(
      Fake(This).Name + ".Verify " + to_string(A) + " " + to_string(B) + " " + to_string(C),
      [&] { return Real().Verify(This, A, B, Tag, Reserved, C, Matched, List); });
  if (!EFI_ERROR(Status) && Fake(This).EditVerify) {
    EditList(List, Fake(This).EditVerify);
  }
  return Status;
}

static EFI_STATUS EFIAPI Lock(FprSensorProtocol* This) {
  return TheFirmware->Call(Fake(This).Name + ".Lock", [&] { return Real().Lock(This); });
}

static EFI_STATUS EFIAPI WriteRecords(FprSensorProtocol* This, UINT32 Finger, FprRecord* List) {
  return TheFirmware->Call(Fake(This).Name + ".Write " + to_string(Finger) + ":" + Describe(List),
                           [&] { return Real().WriteRecords(This, Finger, List); });
}

static EFI_STATUS EFIAPI DeleteRecords(FprSensorProtocol* This, FprRecord* List) {
  return TheFirmware->Call(Fake(This).Name + ".Delete" + Describe(List),
                           [&] { return Real().DeleteRecords(This, List); });
}

FakeReader::FakeReader(std::string LogName, const std::string& Path,
                       const std::string& IdentityText, UINT32 Value)
    : SimReader{{ParseGuid(IdentityText), Value, 0, ::GetCapabilities, ::Reset, ::Query, ::Verify,
                 ::Lock, ::WriteRecords, ::DeleteRecords}},
      Name(std::move(LogName)),
      Device{static_cast<FprSensorProtocol*>(this), Path} {}

void FakeReader::Plug() {
  Unplug();
  TheFirmware->Devices.push_back(&Device);
}

void FakeReader::Unplug() {
  TheFirmware->Devices.remove(&Device);
}

std::optional<Bytes> FakeReader::Stored(UINT32 ForFinger, UINT32 Id) const {
  for (const SimRecord& Record : Flash.Records[ForFinger]) {
    if (Record.Used && Record.Id == Id) {
      return BytesAt(Record.Data, Record.Size);
    }
  }
  return std::nullopt;
}

Bytes FakeReader::Payload(UINT32 OfFinger, UINT32 Id) const {
  const SimPayload Content = SimMakePayload(*this, OfFinger, Id);
  return BytesAt(&Content, sizeof Content);
}

// Cipher

template <FprCryptoProtocol::Transform FprCryptoProtocol::*Operation>
static EFI_STATUS EFIAPI Transform(FprCryptoProtocol* This, const UINT8* Key, UINT8* Iv,
                                   const VOID* Input, VOID* Output, UINTN Size) {
  EXPECT_EQ(This, TheFirmware->Services["Cipher"]);
  EXPECT_TRUE(Key != Iv && BytesAt(Key, 16) == BytesAt(Iv, 16)) << "the IV is no copy of the key";
  EXPECT_EQ(BytesAt(Output, Size), Bytes(Size, '\0'));
  // A call that fails has written its output all the same.
  (SimCipher.*Operation)(This, Key, Iv, Input, Output, Size);
  const char* Name = Operation == &FprCryptoProtocol::Encrypt ? "Encrypt " : "Decrypt ";
  return TheFirmware->Call(std::string("Cipher.") + Name + to_string(Size));
}

static EFI_STATUS EFIAPI GetRandomBytes(FprCryptoProtocol* This, VOID* Buffer, UINTN Size) {
  EXPECT_EQ(Size, 16U);
  return TheFirmware->Call("Cipher.Random",
                           [&] { return SimCipher.GetRandomBytes(This, Buffer, Size); });
}

static Bytes Transformed(FprCryptoProtocol::Transform Operation, const Bytes& Input,
                         const Bytes& Key) {
  Bytes Output = Input;
  Bytes Iv = Key;
  Operation(nullptr, reinterpret_cast<const UINT8*>(Key.data()),
            reinterpret_cast<UINT8*>(Iv.data()), Input.data(), Output.data(), Input.size());
  return Output;
}

Bytes Encrypted(const Bytes& Plain, const Bytes& Key) {
  return Transformed(SimCipher.Encrypt, Plain, Key);
}

Bytes Decrypted(const Bytes& Secret, const Bytes& Key) {
  return Transformed(SimCipher.Decrypt, Secret, Key);
}

// Platform services

static EFI_STATUS EFIAPI ReportError(UINT32 Type, UINT32 Value, UINT32 Detail1, UINT32 Detail2,
                                     EFI_HANDLE Reporter, const CHAR8* Code, const CHAR16* Message,
                                     VOID* Reserved) {
  EXPECT_EQ(std::tuple(Type, Value, Detail1, Detail2),
            std::tuple(0x90000002U, 0x01801820U, 2U, 0x24U));
  EXPECT_EQ(Reporter, TheFirmware->ImageHandle);
  EXPECT_EQ(Reserved, nullptr);
  return TheFirmware->Call(std::string("ReportError ") + Code + " " + Narrow(Message));
}

static EFI_STATUS EFIAPI GetPlatformData(FprPlatformInfoProtocol* This, UINT8 Id, VOID** Data,
                                         UINTN* Size) {
  EXPECT_EQ(Id, 0xC0);
  return TheFirmware->Call("GetPlatformData", [&] {
    if (!TheNeighbours->EditPlatformData) {
      return SimPlatformInfo.GetPlatformData(This, Id, Data, Size);
    }
    TheNeighbours->EditPlatformData(*Data, *Size);
    return EFI_SUCCESS;
  });
}

// The stand-in image store needs an HII database, so this one only keeps the package.

static EFI_STATUS EFIAPI RegisterImagePackage(FprImageDatabaseProtocol*, const EFI_GUID* ListGuid,
                                              VOID* Array, VOID** Handle) {
  EXPECT_EQ(NameOf(*ListGuid), "PackageList");
  return TheFirmware->Call("Images.Register", [&] {
    TheNeighbours->ImagePackage = BytesAt(Array, TheFirmware->Pool.at(Array).Size);
    *Handle = &TheNeighbours->ImagePackage;
    return EFI_SUCCESS;
  });
}

static EFI_STATUS EFIAPI GetImage(FprImageDatabaseProtocol*, VOID* Handle, UINTN ImageId,
                                  UINTN Form, VOID* Out1, VOID* Out2) {
  EXPECT_EQ(Handle, &TheNeighbours->ImagePackage);
  EXPECT_EQ(Form, 4U);
  return TheFirmware->Call("Images.Get " + to_string(ImageId) + " " + static_cast<char*>(Out1) +
                           " " + static_cast<char*>(Out2));
}

FakeNeighbours::FakeNeighbours() {
  static FprCryptoProtocol Cipher = {0, Transform<&FprCryptoProtocol::Encrypt>,
                                     Transform<&FprCryptoProtocol::Decrypt>, GetRandomBytes};
  static FprErrorReportProtocol ErrorReport = {.ReportError = ReportError};
  static FprPlatformInfoProtocol PlatformInfo = {GetPlatformData};
  static FprImageDatabaseProtocol ImageStore = {.RegisterImagePackage = RegisterImagePackage,
                                                .GetImage = GetImage};
  TheFirmware->Services.insert({{"Cipher", &Cipher},
                                {"ErrorReport", &ErrorReport},
                                {"PlatformInfo", &PlatformInfo},
                                {"ImageStore", &ImageStore}});
  TheNeighbours = this;
}
