#include "sim/platform_services.h"

UINT32 SimErrorReportCount;

static EFI_STATUS EFIAPI ReportError(UINT32, UINT32, UINT32, UINT32, EFI_HANDLE, const CHAR8*,
                                     const CHAR16*, VOID*) {
  ++SimErrorReportCount;
  return EFI_SUCCESS;
}

constinit const FprErrorReportProtocol SimErrorReport = {.ReportError = ReportError};

static EFI_STATUS EFIAPI GetPlatformData(FprPlatformInfoProtocol*, UINT8 Id, VOID** Data,
                                         UINTN* Size) {
  static CHAR8 Block[] = "--MODEL-1234SERIAL56";
  if (Id != FprPlatformBlockId) {
    return EFI_NOT_FOUND;
  }
  *Data = Block;
  *Size = sizeof Block - 1;
  return EFI_SUCCESS;
}

constinit const FprPlatformInfoProtocol SimPlatformInfo = {GetPlatformData};
