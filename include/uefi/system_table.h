// The system table with its boot and runtime services. Slots that we never call are untyped.
#pragma once

#include "uefi/console.h"
#include "uefi/types.h"

constexpr UINT32 EFI_2_00_SYSTEM_TABLE_REVISION = 0x00020000;

constexpr UINT32 EVT_NOTIFY_SIGNAL = 0x200;
constexpr EFI_TPL TPL_CALLBACK = 8;

constexpr UINT32 EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL = 0x1;
constexpr UINT32 EFI_OPEN_PROTOCOL_GET_PROTOCOL = 0x2;

constexpr UINT32 EFI_VARIABLE_NON_VOLATILE = 0x1;
constexpr UINT32 EFI_VARIABLE_BOOTSERVICE_ACCESS = 0x2;
constexpr UINT32 EFI_VARIABLE_RUNTIME_ACCESS = 0x4;

enum EFI_MEMORY_TYPE : UINT32 { EfiBootServicesData = 4 };
enum EFI_INTERFACE_TYPE : UINT32 { EFI_NATIVE_INTERFACE = 0 };
enum EFI_LOCATE_SEARCH_TYPE : UINT32 { ByProtocol = 2 };

using EFI_EVENT_NOTIFY = VOID(EFIAPI*)(EFI_EVENT Event, VOID* Context);

inline constexpr EFI_GUID gEfiEventReadyToBootGuid = {
    0x7CE88FB3, 0x4BD7, 0x4679, {0x87, 0xA8, 0xA8, 0xD8, 0xDE, 0xE5, 0x0D, 0x2B}};

struct EFI_TABLE_HEADER {
  UINT64 Signature;
  UINT32 Revision;
  UINT32 HeaderSize;
  UINT32 CRC32;
  UINT32 Reserved;
};
static_assert(sizeof(EFI_TABLE_HEADER) == 24 && offsetof(EFI_TABLE_HEADER, Revision) == 8);

// clang-format off
struct EFI_BOOT_SERVICES {
  EFI_TABLE_HEADER Hdr;
  VOID* Unused1[5];
  EFI_STATUS(EFIAPI* AllocatePool)(EFI_MEMORY_TYPE Type, UINTN Size, VOID** Buffer);
  EFI_STATUS(EFIAPI* FreePool)(VOID* Buffer);
  EFI_STATUS(EFIAPI* CreateEvent)(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, VOID* Context,
                                  EFI_EVENT* Event);
  VOID* Unused2[3];
  EFI_STATUS(EFIAPI* CloseEvent)(EFI_EVENT Event);
  VOID* Unused3[1];
  EFI_STATUS(EFIAPI* InstallProtocolInterface)(EFI_HANDLE* Handle, const EFI_GUID* Protocol,
                                               EFI_INTERFACE_TYPE Type, VOID* Interface);
  VOID* Unused4[1];
  EFI_STATUS(EFIAPI* UninstallProtocolInterface)(EFI_HANDLE Handle, const EFI_GUID* Protocol,
                                                 VOID* Interface);
  VOID* Unused5[2];
  EFI_STATUS(EFIAPI* RegisterProtocolNotify)(const EFI_GUID* Protocol, EFI_EVENT Event,
                                             VOID** Registration);
  VOID* Unused6[9];
  EFI_STATUS(EFIAPI* Stall)(UINTN Microseconds);
  VOID* Unused7[3];
  EFI_STATUS(EFIAPI* OpenProtocol)(EFI_HANDLE Handle, const EFI_GUID* Protocol, VOID** Interface,
                                   EFI_HANDLE Agent, EFI_HANDLE Controller, UINT32 Attributes);
  VOID* Unused8[3];
  EFI_STATUS(EFIAPI* LocateHandleBuffer)(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Protocol,
                                         VOID* SearchKey, UINTN* Count, EFI_HANDLE** Handles);
  EFI_STATUS(EFIAPI* LocateProtocol)(const EFI_GUID* Protocol, VOID* Registration,
                                     VOID** Interface);
  VOID* Unused9[5];
  EFI_STATUS(EFIAPI* CreateEventEx)(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify,
                                    const VOID* Context, const EFI_GUID* Group, EFI_EVENT* Event);
};
// clang-format on
static_assert(sizeof(EFI_BOOT_SERVICES) == 376);
static_assert(offsetof(EFI_BOOT_SERVICES, AllocatePool) == 64);
static_assert(offsetof(EFI_BOOT_SERVICES, FreePool) == 72);
static_assert(offsetof(EFI_BOOT_SERVICES, CreateEvent) == 80);
static_assert(offsetof(EFI_BOOT_SERVICES, CloseEvent) == 112);
static_assert(offsetof(EFI_BOOT_SERVICES, InstallProtocolInterface) == 128);
static_assert(offsetof(EFI_BOOT_SERVICES, UninstallProtocolInterface) == 144);
static_assert(offsetof(EFI_BOOT_SERVICES, RegisterProtocolNotify) == 168);
static_assert(offsetof(EFI_BOOT_SERVICES, Stall) == 248);
static_assert(offsetof(EFI_BOOT_SERVICES, OpenProtocol) == 280);
static_assert(offsetof(EFI_BOOT_SERVICES, LocateHandleBuffer) == 312);
static_assert(offsetof(EFI_BOOT_SERVICES, LocateProtocol) == 320);
static_assert(offsetof(EFI_BOOT_SERVICES, CreateEventEx) == 368);

// clang-format off
struct EFI_RUNTIME_SERVICES {
  EFI_TABLE_HEADER Hdr;
  VOID* Unused1[6];
  EFI_STATUS(EFIAPI* GetVariable)(const CHAR16* Name, const EFI_GUID* Vendor, UINT32* Attributes,
                                  UINTN* DataSize, VOID* Data);
  VOID* Unused2[1];
  EFI_STATUS(EFIAPI* SetVariable)(const CHAR16* Name, const EFI_GUID* Vendor, UINT32 Attributes,
                                  UINTN DataSize, const VOID* Data);
  VOID* Unused3[5];
};
// clang-format on
static_assert(sizeof(EFI_RUNTIME_SERVICES) == 136);
static_assert(offsetof(EFI_RUNTIME_SERVICES, GetVariable) == 72);
static_assert(offsetof(EFI_RUNTIME_SERVICES, SetVariable) == 88);

struct EFI_CONFIGURATION_TABLE {
  EFI_GUID VendorGuid;
  VOID* VendorTable;
};
static_assert(sizeof(EFI_CONFIGURATION_TABLE) == 24);
static_assert(offsetof(EFI_CONFIGURATION_TABLE, VendorTable) == 16);

struct EFI_SYSTEM_TABLE {
  EFI_TABLE_HEADER Hdr;
  VOID* Unused1[3];
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* ConIn;
  VOID* Unused2[1];
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConOut;
  VOID* Unused3[2];
  EFI_RUNTIME_SERVICES* RuntimeServices;
  EFI_BOOT_SERVICES* BootServices;
  UINTN NumberOfTableEntries;
  EFI_CONFIGURATION_TABLE* ConfigurationTable;
};
static_assert(sizeof(EFI_SYSTEM_TABLE) == 120);
static_assert(offsetof(EFI_SYSTEM_TABLE, ConIn) == 48);
static_assert(offsetof(EFI_SYSTEM_TABLE, ConOut) == 64);
static_assert(offsetof(EFI_SYSTEM_TABLE, RuntimeServices) == 88);
static_assert(offsetof(EFI_SYSTEM_TABLE, BootServices) == 96);
static_assert(offsetof(EFI_SYSTEM_TABLE, NumberOfTableEntries) == 104);
static_assert(offsetof(EFI_SYSTEM_TABLE, ConfigurationTable) == 112);
