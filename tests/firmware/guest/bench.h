// The bench is a resident driver that holds the stand-ins and calls FprDriver as the host tells it
// to. The launcher hands it the machine, once before ReadyToBoot and once as the boot loader.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gBenchProtocolGuid = {
    0x6B1D0A52, 0x93C7, 0x4E18, {0x8F, 0x2B, 0x5A, 0xD4, 0x70, 0x3E, 0xC1, 0x96}};

struct BenchProtocol {
  // Returns when the host says so.
  VOID(EFIAPI* Serve)();
};
