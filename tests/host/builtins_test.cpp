#include <gtest/gtest.h>

#include <string>

// The driver's own routines, under other names because everything else here uses libc's.
#define memcpy OwnMemcpy
#define memset OwnMemset
#include "platform/builtins.cpp"
#undef memcpy
#undef memset

TEST(Builtins, FillAndCopyEveryByteAndNoMore) {
  const std::string Source = "abcdefghijklmnopq";
  for (size_t Size = 0; Size <= Source.size(); ++Size) {
    std::string Buffer(Size + 2, '.');
    OwnMemset(&Buffer[1], 'x', Size);
    EXPECT_EQ(Buffer, '.' + std::string(Size, 'x') + '.');
    OwnMemcpy(&Buffer[1], Source.data(), Size);
    EXPECT_EQ(Buffer, '.' + Source.substr(0, Size) + '.');
  }
}
