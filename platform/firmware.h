// The firmware's tables, and shorter forms of the calls that we make most.
#pragma once

#include "fpr/variables.h"
#include "uefi/hob.h"
#include "uefi/system_table.h"

extern EFI_HANDLE FprImageHandle;
extern EFI_SYSTEM_TABLE* SystemTable;
extern EFI_BOOT_SERVICES* BootServices;
extern EFI_RUNTIME_SERVICES* RuntimeServices;
extern const EFI_HOB_HANDOFF_INFO_TABLE* HobList;  // NULL when the firmware publishes none.

// Sets the variables above. Comes before anything else.
VOID FprInitFirmware(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* Table);

// NULL when there is no such configuration table.
VOID* FprFindConfigurationTable(const EFI_GUID& Guid);

// Leaves Interface NULL on an error.
template <typename Protocol>
[[nodiscard]] EFI_STATUS FprLocateProtocol(const EFI_GUID& Guid, Protocol*& Interface) {
  VOID* Found = nullptr;
  const EFI_STATUS Status = BootServices->LocateProtocol(&Guid, nullptr, &Found);
  Interface = EFI_ERROR(Status) ? nullptr : static_cast<Protocol*>(Found);
  return Status;
}

// NULL when the handle does not give us the protocol.
VOID* FprOpenProtocol(EFI_HANDLE Handle, const EFI_GUID& Guid, UINT32 Attributes);

// Reads at most Size bytes. What the variable does not fill is zero: all of Data after an error.
[[nodiscard]] EFI_STATUS FprReadVariable(const FprVariable& Variable, VOID* Data, UINTN Size);

// A Size of 0 deletes the variable.
[[nodiscard]] EFI_STATUS FprWriteVariable(const FprVariable& Variable, const VOID* Data,
                                          UINTN Size);
