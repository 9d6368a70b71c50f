#include <gtest/gtest.h>

#include "text/utf8.h"

namespace {

struct Utf8Case {
  const char* what;
  std::string bytes;
  std::vector<uint32_t> codePoints;
};

TEST(DecodeUtf8, DecodesWellFormedAndDamagedTextLeniently) {
  const Utf8Case cases[] = {
      {"empty", "", {}},
      {"ascii", "Id 7", {'I', 'd', ' ', '7'}},
      {"two bytes", "\xC3\x89", {0xC9}},
      {"three bytes", "\xE1\xBB\x87", {0x1EC7}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"stray continuation", "\x80\xBF", {0x80, 0xBF}},
      {"nul inside", std::string("a\0b", 3), {'a', 0, 'b'}},
      // The payload bits are taken without checking the following bytes are continuations.
      {"non-continuation follower",
       "\xC3"
       "A",
       {(0x03u << 6) | 0x01}},
      {"overlong kept as is", "\xC0\xAF", {0x2F}},
      // Lead bytes F8..FF still ask for four bytes, with three payload bits.
      {"lead FF", "\xFF\x80\x80\x80", {0x7u << 18}},
      // Cut short: the longest form that still fits, with the lead masked for that form.
      {"four-byte lead, three left", "\xF0\x9F\x98", {(0x0u << 12) | (0x1Fu << 6) | 0x18}},
      {"four-byte lead, two left", "\xF4\x81", {(0x14u << 6) | 0x01}},
      {"four-byte lead, alone", "\xF4", {0xF4}},
      {"three-byte lead, two left", "\xE1\xBB", {(0x01u << 6) | 0x3B}},
      {"two-byte lead, alone at end", "ab\xC3", {'a', 'b', 0xC3}},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(text::decode_utf8(c.bytes), c.codePoints) << c.what;
  }
}

}  // namespace
