#include "core/scratch.h"

#include "platform/cpu.h"
#include "platform/firmware.h"

static constexpr UINT16 FlagPort = 0x406;
static constexpr UINT16 FlagPortMask = 0x0001;

static constexpr UINT16 UpperCmosIndexPort = 0x72;
static constexpr UINT16 UpperCmosDataPort = 0x73;
static constexpr UINT8 FlagCmosIndex = 0x3D;
static constexpr UINT8 FlagCmosMask = 0x04;

static bool IsHardwareFlagSet() {
  if (FprIoRead16(FlagPort) & FlagPortMask) {
    return true;
  }
  FprIoWrite8(UpperCmosIndexPort, FlagCmosIndex);
  return FprIoRead8(UpperCmosDataPort) & FlagCmosMask;
}

FPR_RESULT EFIAPI FprUpdateScratchData(FprServiceProtocol*) {
  if (!IsHardwareFlagSet()) {
    return FPR_RESULT_SUCCESS;
  }

  // The variable is the platform's, so it goes back with the attributes and size that it had.
  FprVariable Variable = FprScratchDataVariable;
  FprScratchData Data = {};
  UINTN Size = sizeof Data;
  const EFI_STATUS Status = RuntimeServices->GetVariable(Variable.Name, Variable.Vendor,
                                                         &Variable.Attributes, &Size, &Data);
  if (!EFI_ERROR(Status) && Size > offsetof(FprScratchData, Flag) && Data.Flag == 0) {
    Data.Flag = 1;
    (void)FprWriteVariable(Variable, &Data, Size);
  }
  return FPR_RESULT_SUCCESS;
}
