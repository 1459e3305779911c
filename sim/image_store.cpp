#include "sim/image_store.h"

#include "platform/firmware.h"
#include "platform/memory.h"
#include "platform/pool.h"

static constexpr EFI_GUID gEfiHiiDatabaseProtocolGuid = {
    0xEF9FC172, 0xA1B2, 0x4693, {0xB3, 0x27, 0x6D, 0x32, 0xFC, 0x41, 0x60, 0x42}};
static constexpr EFI_GUID gEfiHiiImageProtocolGuid = {
    0x31A6406A, 0x6BDF, 0x4E46, {0xB2, 0xA2, 0xEB, 0xAA, 0x89, 0xC4, 0x09, 0x20}};

struct EFI_HII_PACKAGE_LIST_HEADER {
  EFI_GUID PackageListGuid;
  UINT32 PackageLength;
};
static_assert(sizeof(EFI_HII_PACKAGE_LIST_HEADER) == 20);

// Of these two, only the slots up to the one that we call.
// clang-format off
struct EFI_HII_DATABASE_PROTOCOL {
  EFI_STATUS(EFIAPI* NewPackageList)(EFI_HII_DATABASE_PROTOCOL* This, const VOID* PackageList,
                                     EFI_HANDLE DriverHandle, VOID** Handle);
};
struct EFI_HII_IMAGE_PROTOCOL {
  VOID* NewImage;
  EFI_STATUS(EFIAPI* GetImage)(EFI_HII_IMAGE_PROTOCOL* This, VOID* PackageList, UINT16 ImageId,
                               EFI_IMAGE_INPUT* Image);
};
// clang-format on
static_assert(offsetof(EFI_HII_DATABASE_PROTOCOL, NewPackageList) == 0);
static_assert(offsetof(EFI_HII_IMAGE_PROTOCOL, GetImage) == 8);

static EFI_STATUS EFIAPI RegisterImagePackage(FprImageDatabaseProtocol*, const EFI_GUID* ListGuid,
                                              VOID* Array, VOID** Handle) {
  EFI_HII_DATABASE_PROTOCOL* Database;
  EFI_STATUS Status = FprLocateProtocol(gEfiHiiDatabaseProtocolGuid, Database);
  if (EFI_ERROR(Status)) {
    return Status;
  }

  // A package list is a header, the packages and an end package.
  static constexpr UINT32 EndPackage = 0xDF000004;
  const auto* Words = static_cast<const UINT32*>(Array);
  const UINT32 PackageSize = Words[0] - UINT32{sizeof Words[0]};
  const EFI_HII_PACKAGE_LIST_HEADER Header = {
      *ListGuid, PackageSize + UINT32{sizeof Header + sizeof EndPackage}};
  auto* List = static_cast<UINT8*>(FprAllocateZero(Header.PackageLength));
  if (List == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  CopyMem(List, &Header, sizeof Header);
  CopyMem(List + sizeof Header, &Words[1], PackageSize);
  CopyMem(List + sizeof Header + PackageSize, &EndPackage, sizeof EndPackage);

  Status = Database->NewPackageList(Database, List, nullptr, Handle);
  BootServices->FreePool(List);
  return Status;
}

static EFI_STATUS EFIAPI GetImage(FprImageDatabaseProtocol*, VOID* Handle, UINTN ImageId, UINTN,
                                  VOID* Out1, VOID* Out2) {
  EFI_HII_IMAGE_PROTOCOL* Images;
  const EFI_STATUS Status = FprLocateProtocol(gEfiHiiImageProtocolGuid, Images);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  *static_cast<UINTN*>(Out2) = ImageId;
  return Images->GetImage(Images, Handle, static_cast<UINT16>(ImageId),
                          static_cast<EFI_IMAGE_INPUT*>(Out1));
}

constinit const FprImageDatabaseProtocol SimImageStore = {
    .RegisterImagePackage = RegisterImagePackage, .GetImage = GetImage};
