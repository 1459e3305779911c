// A caller of the driver: fetches a disk password with a fingerprint.
#include "fpr/service.h"
#include "uefi/system_table.h"

constexpr FprRecordKind DiskPassword = 3;

// Password is the caller's to wipe once it has been used.
bool GetDiskPassword(EFI_BOOT_SERVICES* BootServices, UINT8 (&Password)[16]) {
  VOID* Interface;
  if (EFI_ERROR(BootServices->LocateProtocol(&gFprServiceProtocolGuid, nullptr, &Interface))) {
    return false;
  }
  auto* Fpr = static_cast<FprServiceProtocol*>(Interface);

  // The three numbers are for the reader driver; use what yours expects.
  if (Fpr->FprVerify(Fpr, 0, 0, 0, nullptr) != FPR_RESULT_SUCCESS) {
    return false;
  }

  // A plain reader writes only as many bytes as its record has.
  for (UINT8& Byte : Password) {
    Byte = 0;
  }
  const FPR_RESULT Read = Fpr->FprGetRecord(Fpr, 0, DiskPassword, 0, 0, Password, sizeof Password);

  // After a failed lock, any other component could still read the password.
  const FPR_RESULT Locked = Fpr->FprLock(Fpr);
  return Read == FPR_RESULT_SUCCESS && Locked == FPR_RESULT_SUCCESS;
}
