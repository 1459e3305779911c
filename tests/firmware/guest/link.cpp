#include "tests/firmware/guest/link.h"

#include "platform/cpu.h"

static constexpr UINT16 DataPort = 0x3E8;
static constexpr UINT16 StatusPort = DataPort + 5;
static constexpr UINT8 CanRead = 0x01;
static constexpr UINT8 CanWrite = 0x20;

static CHAR8 Line[512];
static const CHAR8* Cursor;

static VOID WaitUntil(UINT8 StatusBit) {
  while (!(FprIoRead8(StatusPort) & StatusBit)) {
  }
}

VOID LinkReceive() {
  for (UINTN Length = 0;; Length += Length < sizeof Line - 1) {
    WaitUntil(CanRead);
    Line[Length] = static_cast<CHAR8>(FprIoRead8(DataPort));
    if (Line[Length] == '\n') {
      Cursor = Line;
      return;
    }
  }
}

static bool InWord() {
  return *Cursor > ' ';
}

static VOID EndWord() {
  while (InWord()) {
    ++Cursor;
  }
  Cursor += *Cursor == ' ';
}

static UINT8 TakeDigit() {
  const CHAR8 Digit = *Cursor++;
  return static_cast<UINT8>(Digit <= '9' ? Digit - '0' : Digit - 'a' + 10);
}

bool LinkTakeIf(const CHAR8* Word) {
  const CHAR8* Start = Cursor;
  for (; InWord() && *Cursor == *Word; ++Word) {
    ++Cursor;
  }
  if (InWord() || *Word != '\0') {
    Cursor = Start;
    return false;
  }
  EndWord();
  return true;
}

UINT64 LinkTakeNumber() {
  UINT64 Number = 0;
  while (InWord()) {
    Number = Number << 4 | TakeDigit();
  }
  EndWord();
  return Number;
}

UINT32 LinkTakeBytes(VOID* Buffer, UINTN Capacity) {
  UINT32 Size = 0;
  for (; InWord() && Size < Capacity; ++Size) {
    const UINT8 High = TakeDigit();
    static_cast<UINT8*>(Buffer)[Size] = static_cast<UINT8>(High << 4 | TakeDigit());
  }
  EndWord();
  return Size;
}

VOID LinkTakeText(CHAR16* Buffer, UINTN Capacity) {
  for (; InWord() && Capacity > 1; --Capacity) {
    *Buffer++ = static_cast<UINT8>(*Cursor++);
  }
  *Buffer = u'\0';
  EndWord();
}

static VOID Send(UINTN Character) {
  WaitUntil(CanWrite);
  FprIoWrite8(DataPort, static_cast<UINT8>(Character));
}

static VOID SendHex(UINT64 Number, UINTN Digits) {
  while (Digits-- > 0) {
    Send(u"0123456789abcdef"[Number >> 4 * Digits & 0xF]);
  }
}

template <typename Char>
static VOID SendWord(const Char* Word) {
  for (; *Word != 0; ++Word) {
    Send(static_cast<UINT8>(*Word));
  }
  Send(' ');
}

VOID LinkPut(const CHAR8* Word) {
  SendWord(Word);
}

VOID LinkPutText(const CHAR16* Text) {
  SendWord(Text);
}

VOID LinkPutNumber(UINT64 Number) {
  SendHex(Number, Number >> 32 != 0 ? 16 : 8);
  Send(' ');
}

VOID LinkPutBytes(const VOID* Data, UINTN Size) {
  for (UINTN I = 0; I < Size; ++I) {
    SendHex(static_cast<const UINT8*>(Data)[I], 2);
  }
  Send(' ');
}

VOID LinkEndLine() {
  Send('\n');
}
