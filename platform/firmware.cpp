#include "platform/firmware.h"

#include "platform/memory.h"

EFI_HANDLE FprImageHandle;
EFI_SYSTEM_TABLE* SystemTable;
EFI_BOOT_SERVICES* BootServices;
EFI_RUNTIME_SERVICES* RuntimeServices;
const EFI_HOB_HANDOFF_INFO_TABLE* HobList;

VOID FprInitFirmware(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* Table) {
  FprImageHandle = ImageHandle;
  SystemTable = Table;
  BootServices = Table->BootServices;
  RuntimeServices = Table->RuntimeServices;
  HobList = static_cast<EFI_HOB_HANDOFF_INFO_TABLE*>(FprFindConfigurationTable(gEfiHobListGuid));
}

VOID* FprFindConfigurationTable(const EFI_GUID& Guid) {
  for (UINTN I = 0; I < SystemTable->NumberOfTableEntries; ++I) {
    if (SystemTable->ConfigurationTable[I].VendorGuid == Guid) {
      return SystemTable->ConfigurationTable[I].VendorTable;
    }
  }
  return nullptr;
}

VOID* FprOpenProtocol(EFI_HANDLE Handle, const EFI_GUID& Guid, UINT32 Attributes) {
  VOID* Interface = nullptr;
  const EFI_STATUS Status =
      BootServices->OpenProtocol(Handle, &Guid, &Interface, FprImageHandle, nullptr, Attributes);
  return EFI_ERROR(Status) ? nullptr : Interface;
}

EFI_STATUS FprReadVariable(const FprVariable& Variable, VOID* Data, UINTN Size) {
  FprWipe(Data, Size);
  UINTN DataSize = Size;
  const EFI_STATUS Status =
      RuntimeServices->GetVariable(Variable.Name, Variable.Vendor, nullptr, &DataSize, Data);
  if (EFI_ERROR(Status)) {
    FprWipe(Data, Size);
  }
  return Status;
}

EFI_STATUS FprWriteVariable(const FprVariable& Variable, const VOID* Data, UINTN Size) {
  return RuntimeServices->SetVariable(Variable.Name, Variable.Vendor, Variable.Attributes, Size,
                                      Data);
}
