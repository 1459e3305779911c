#include "tests/host/driver_fixture.h"

#include <dlfcn.h>

#include "platform/firmware.h"

Bytes StorageKey() {
  return FromHex("000102030405060708090a0b0c0d0e0f");
}

void Driver::SetUp() {
  StartOver();
}

void Driver::TearDown() {
  PowerOff();
}

void Driver::PowerOff() {
  if (Module == nullptr) {
    return;
  }
  // Without SMBIOS, ReadyToBoot does nothing but let go of memory.
  const auto Faults = std::exchange(Firmware.Faults, {{"Locate Smbios"}});
  Firmware.Signal("ReadyToBoot");
  Firmware.Faults = Faults;

  // After it the driver may hold the queued changes and nothing else.
  auto Leaked = Firmware.Pool;
  for (const char* List : {"FprPendingWriteList", "FprPendingDeleteList"}) {
    for (auto* Each = *static_cast<FprRecord**>(dlsym(Module, List)); Each; Each = Each->Next) {
      Leaked.erase(Each);
      Leaked.erase(Each->Data);
    }
  }
  for (const auto& [Buffer, Block] : Leaked) {
    ADD_FAILURE() << "leaked " << Block.Size << " bytes";
  }
  for (const auto& [Buffer, Block] : std::exchange(Firmware.Pool, {})) {
    std::free(Buffer);
  }

  dlclose(std::exchange(Module, nullptr));
  ASSERT_EQ(dlopen(FPR_DRIVER_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "its state would last";
}

EFI_STATUS Driver::PowerCycle() {
  PowerOff();
  EFI_SYSTEM_TABLE* Table = Firmware.PowerOn();
  FprInitFirmware(nullptr, Table);  // The stand-ins have their own copy of platform/.

  Module = dlopen(FPR_DRIVER_MODULE, RTLD_NOW);
  if (Module == nullptr) {
    throw std::runtime_error(dlerror());
  }
  using Entry = EFI_STATUS(EFIAPI*)(EFI_HANDLE, EFI_SYSTEM_TABLE*);
  const EFI_STATUS Result =
      reinterpret_cast<Entry>(dlsym(Module, "_ModuleEntryPoint"))(Firmware.ImageHandle, Table);
  EXPECT_THAT(Firmware.TakeCalls({"AllocatePool"}), IsEmpty()) << "start-up allocates";
  return Result;
}

void Driver::StartOver(UINT64 Caps) {
  Heal();
  Firmware.Variables.clear();
  for (FakeReader* Reader : {&Internal, &External}) {
    Reader->Caps = Caps;
    Reader->Flash = {};
    Reader->EditVerify = nullptr;
    Reader->EditQuery = nullptr;
  }
  Firmware.Devices = {&Internal.Device};
  ASSERT_EQ(PowerCycle(), EFI_SUCCESS);
}

void Driver::Configure(bool Query, bool PreferInternal, bool Override, bool KeepArgs) {
  Bytes Data(139, '\0');
  Data.replace(5, 4, {Query, PreferInternal, Override, KeepArgs});
  Firmware.Variables["TavrinSecurityConfig"] = {7, Data};
}

FprServiceProtocol* Driver::Service() {
  return static_cast<FprServiceProtocol*>(Firmware.Installed.at("Service"));
}

FPR_RESULT Driver::Status() {
  StatusCount = StatusIndex = Untouched;
  return Service()->FprGetStatus(Service(), &StatusCount, &StatusIndex);
}

FPR_RESULT Driver::Verify(UINT32 Finger) {
  Internal.Finger = External.Finger = Finger;
  UINT32 Index = Untouched;
  const FPR_RESULT Result = Service()->FprVerify(Service(), 10, 20, 30, &Index);
  EXPECT_EQ(Index, Result == Success ? Finger : Untouched);
  return Result;
}

FPR_RESULT Driver::Lock() {
  return Service()->FprLock(Service());
}

FPR_RESULT Driver::Set(Credential Which, const Bytes& Content) {
  const std::vector<char> Exact(Content.begin(), Content.end());  // No terminator to overrun into.
  return Service()->FprSetRecord(Service(), Untouched, Which.Kind, Which.Index, Exact.data(),
                                 static_cast<UINT32>(Exact.size()));
}

FPR_RESULT Driver::Delete(Credential Which) {
  return Service()->FprDeleteRecord(Service(), Untouched, Which.Kind, Which.Index);
}

FPR_RESULT Driver::Commit() {
  return Service()->FprCommitRecords(Service());
}

FPR_RESULT Driver::Reset(UINT32 IsExternal) {
  return Service()->FprResetSensor(Service(), IsExternal);
}

Bytes Driver::Get(Credential Which) {
  Bytes Buffer(64, '\0');
  const FPR_RESULT Result = Service()->FprGetRecord(Service(), Untouched, Which.Kind, Which.Index,
                                                    Untouched, Buffer.data(), 64);
  Buffer.erase(Buffer.find_last_not_of('\0') + 1);
  if (Result == Success) {
    return Buffer;
  }
  EXPECT_EQ(Buffer, "") << "a failed read left something in the buffer";
  return Missing;
}

void Driver::Store(UINT32 Finger, Credential Which, const Bytes& Content) {
  ASSERT_EQ(Verify(Finger), Success);
  ASSERT_EQ(Set(Which, Content), Success);
  ASSERT_EQ(Commit(), Success);
}

Bytes Driver::Read(UINT32 Finger, Credential Which) {
  EXPECT_EQ(Verify(Finger), Success);
  return Get(Which);
}

void Driver::Fail(const std::string& Prefix, EFI_STATUS With) {
  Firmware.Faults.push_back({Prefix, With});
}

void Driver::Heal() {
  Firmware.Faults.clear();
}

Strings Driver::ReaderCalls() {
  return Firmware.TakeCalls({"Internal.", "External."});
}

Strings Driver::CommitCalls(FPR_RESULT Expected) {
  Firmware.Calls.clear();
  EXPECT_EQ(Commit(), Expected);
  return ReaderCalls();
}

Bytes Driver::SavedSlot(size_t Number) {
  return Decrypted(Firmware.Variables.at(StorageVariable).Data, StorageKey())
      .substr(16 + 48 * Number, 48);
}
