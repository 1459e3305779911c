// Runs as the boot loader and as a SysPrep application. On a fresh variable store it first tells
// the firmware to load the drivers itself from now on.
#include "platform/cpu.h"
#include "platform/firmware.h"
#include "platform/memory.h"
#include "tests/firmware/guest/bench.h"

static constexpr EFI_GUID gEfiGlobalVariableGuid = {
    0x8BE4DF61, 0x93CA, 0x11D2, {0xAA, 0x0D, 0x00, 0xE0, 0x98, 0x03, 0x2B, 0x8C}};

static VOID WriteGlobal(const CHAR16* Name, const VOID* Data, UINTN Size) {
  constexpr UINT32 Attributes =
      EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
  // The host sees a failure as a bench that never answers.
  if (EFI_ERROR(FprWriteVariable({Name, &gEfiGlobalVariableGuid, Attributes}, Data, Size))) {
    FprHalt();
  }
}

// An active load option whose device path is a bare file path.
template <UINT16 Length>
static VOID WriteLoadOption(const CHAR16* Name, const CHAR16 (&File)[Length]) {
  struct [[gnu::packed]] {
    UINT32 Attributes = 1;
    UINT16 PathSize = 4 + 2 * Length + 4;
    CHAR16 Description[2] = u"-";
    UINT16 FileNode[2] = {0x0404, 4 + 2 * Length};
    CHAR16 FileName[Length];
    UINT16 EndNode[2] = {0xFF7F, 4};
  } Option;
  CopyMem(Option.FileName, File, sizeof File);
  WriteGlobal(Name, &Option, sizeof Option);
}

extern "C" EFI_STATUS EFIAPI LauncherEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* Table) {
  FprInitFirmware(ImageHandle, Table);
  BenchProtocol* Bench;
  if (!EFI_ERROR(FprLocateProtocol(gBenchProtocolGuid, Bench))) {
    Bench->Serve();
    return EFI_SUCCESS;
  }

  static constexpr UINT16 Order[] = {0, 1};
  WriteLoadOption(u"Driver0000", u"\\Bench.efi");
  WriteLoadOption(u"Driver0001", u"\\FprDriver.efi");
  WriteGlobal(u"DriverOrder", Order, sizeof Order);
  WriteLoadOption(u"SysPrep0000", u"\\EFI\\BOOT\\BOOTX64.EFI");
  WriteGlobal(u"SysPrepOrder", Order, sizeof Order[0]);

  FprIoWrite8(0xCF9, 0x06);  // The chipset's reset.
  FprHalt();
}
