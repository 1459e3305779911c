// The two library routines that the compiler calls even in freestanding code. They move eight bytes
// at a time because the image package, 1.7 MB, passes through both on the boot path.
#include <stddef.h>
#include <stdint.h>

extern "C" void* memcpy(void* Destination, const void* Source, size_t Size) {
  void* Cursor = Destination;
  size_t Words = Size / 8;
  size_t Bytes = Size % 8;
  asm volatile("rep movsq" : "+D"(Cursor), "+S"(Source), "+c"(Words) : : "memory");
  asm volatile("rep movsb" : "+D"(Cursor), "+S"(Source), "+c"(Bytes) : : "memory");
  return Destination;
}

extern "C" void* memset(void* Destination, int Value, size_t Size) {
  const uint64_t Pattern = static_cast<uint8_t>(Value) * uint64_t{0x0101010101010101};
  void* Cursor = Destination;
  size_t Words = Size / 8;
  size_t Bytes = Size % 8;
  asm volatile("rep stosq" : "+D"(Cursor), "+c"(Words) : "a"(Pattern) : "memory");
  asm volatile("rep stosb" : "+D"(Cursor), "+c"(Bytes) : "a"(Pattern) : "memory");
  return Destination;
}
