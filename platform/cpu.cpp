#include "platform/cpu.h"

UINT8 FprIoRead8(UINT16 Port) {
  UINT8 Value;
  asm volatile("inb %1, %0" : "=a"(Value) : "d"(Port));
  return Value;
}

UINT16 FprIoRead16(UINT16 Port) {
  UINT16 Value;
  asm volatile("inw %1, %0" : "=a"(Value) : "d"(Port));
  return Value;
}

VOID FprIoWrite8(UINT16 Port, UINT8 Value) {
  asm volatile("outb %0, %1" : : "a"(Value), "d"(Port));
}

VOID FprHalt() {
  // The compiler may delete a loop that has no side effect.
  for (;;) {
    asm volatile("hlt");
  }
}
