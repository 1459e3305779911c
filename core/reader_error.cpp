#include "core/reader_error.h"

#include "fpr/neighbours.h"
#include "platform/cpu.h"
#include "platform/firmware.h"

static constexpr UINT32 ErrorType = 0x90000002;   // An error code, unrecovered.
static constexpr UINT32 ErrorValue = 0x01801820;  // Peripheral, subclass 0x80, operation 0x1820.

static constexpr CHAR16 Message[] =
    u"1820: More than one external fingerprint reader is attached.\r\n"
    u"      Power off and remove all but the reader that you set\r\n"
    u"      up within your main operating system.\r\n";

static constexpr CHAR16 ConsoleLines[][63] = {
    u"1820: More than one external fingerprint reader is attached.\r\n",
    u"      Power off and remove all but the reader that you set  \r\n",
    u"      up within your main operating system.                 \r\n",
};

static bool FprMultipleReaderErrorShown;

VOID FprShowMultipleReaderError() {
  if (FprMultipleReaderErrorShown) {
    return;
  }
  FprMultipleReaderErrorShown = true;

  FprErrorReportProtocol* Service;
  if (!EFI_ERROR(FprLocateProtocol(gFprErrorReportProtocolGuid, Service)) &&
      !EFI_ERROR(Service->ReportError(ErrorType, ErrorValue, 2, 0x24, FprImageHandle, "1010",
                                      Message, nullptr))) {
    return;
  }

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConOut = SystemTable->ConOut;
  ConOut->ClearScreen(ConOut);
  ConOut->EnableCursor(ConOut, false);
  for (const CHAR16* Line : ConsoleLines) {
    ConOut->OutputString(ConOut, Line);
  }
  FprHalt();
}
