// Captions and file names as the output formats carry them.

#include "tools/output_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace gozinto;

TEST(OutputText, ValidUtf8KeepsEveryWellFormedSequence) {
  struct Case {
    std::string in, out;
  };
  // Each byte that cannot belong to a well-formed sequence gets its own U+FFFD: after ED only 80
  // to 9F may follow, so ED A0 80 gives three. E2 82 is the valid start of a longer sequence and
  // gives one for both bytes. The literals before "Car" are split because C and a are hex digits
  // that the escape would swallow.
  const Case cases[] = {
      {"Car", "Car"},
      {"\xEF\xBB\xBF" "Car", "\xEF\xBB\xBF" "Car"},                       // U+FEFF stays
      {"\xEF\xBF\xBE\xF4\x8F\xBF\xBF", "\xEF\xBF\xBE\xF4\x8F\xBF\xBF"},   // U+FFFE, U+10FFFF
      {std::string("N\0l", 3), std::string("N\0l", 3)},
      {"bad\xFF", "bad\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                            // overlong '/'
      {"\xED\xA0\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},          // a surrogate
      {"\xE2\x82", "\xEF\xBF\xBD"},                                        // cut short: one U+FFFD
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ValidUtf8(c.in), c.out);
  }
}

TEST(OutputText, JsonAndXmlEscapes) {
  struct Case {
    std::string in, json, xml;
  };
  // XML 1.0 has no way to write control characters below U+0020 other than tab, line feed and
  // carriage return, nor U+FFFE and U+FFFF, so they become U+FFFD there while JSON keeps them. The
  // three allowed ones are written as references, which a parser does not turn into blanks inside
  // an attribute.
  const Case cases[] = {
      {"a\"b\\c", R"("a\"b\\c")", "a&quot;b\\c"},
      {"<x>&'", R"("<x>&'")", "&lt;x&gt;&amp;&apos;"},
      {std::string("\0\x01\x1F", 3), R"("\u0000\u0001\u001f")", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\t\n\r", R"("\t\n\r")", "&#9;&#10;&#13;"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD\"",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xEF\xBB\xBF" "Car", "\"\xEF\xBB\xBF" "Car\"", "\xEF\xBB\xBF" "Car"},
      {"\x7F\xC2\x80", "\"\x7F\xC2\x80\"", "\x7F\xC2\x80"},  // allowed by both
      {"x\xFF", "\"x\xEF\xBF\xBD\"", "x\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(JsonString(c.in), c.json);
    EXPECT_EQ(XmlText(c.in), c.xml);
  }
}

TEST(OutputText, NumbersReadBackExactly) {
  // 16777217 is 2^24 + 1, which a float cannot hold, and 1000001 needs more than six digits:
  // rounding through either would show.
  for (double value : {0.0, 12.0, 0.5, 1000001.0, 2000001.15625, 1234567.5, 16777217.0, 1e21, 0.1}) {
    const std::string text = ExactNumber(value);
    EXPECT_EQ(std::stod(text), value) << text;
  }
  EXPECT_EQ(ExactNumber(1000001), "1000001");
  EXPECT_EQ(ExactNumber(2000001.15625), "2000001.15625");
}

// Whole numbers and 64ths take a path of their own: it must write what std::to_chars writes,
// the exponent forms of round numbers and both zeros included.
TEST(OutputText, NumbersAsToCharsWritesThem) {
  const auto toChars = [](double value) {
    char text[40];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
  };
  // std::to_chars takes the shorter form, and the plain one on a tie: 10000 stays, 100000 becomes
  // 1e+05, 120000 stays again and 12000000 becomes 1.2e+07.
  std::vector<double> values = {0.0,       -0.0,       1,          -1,         10,          100,        1000,
                                10000,     100000,     120000,     1000000,    -1000000,    12000000,   123000000,
                                1e9,       2147483647, 2147483648, -2147483648, 0x1p31 - 1. / 64, 1. / 64, -1. / 64,
                                0.5,       0.25,       0.0625,     1e-7,       0.1,         1.0e21,     3.0000001};
  std::mt19937_64 random(17);
  for (int i = 0; i < 20000; ++i) {
    // Runs from -2^37 to 2^37 - 1, so that divided by 64 the values spread over -2^31 to just
    // below 2^31.
    const int64_t fixed = static_cast<int64_t>(random() % (uint64_t{1} << 38)) - (int64_t{1} << 37);
    const int shift = static_cast<int>(random() % 40);
    values.push_back(static_cast<double>(fixed) / 64);
    // The shift varies the size of the number, and the power of ten adds the trailing zeros that
    // bring out exponent forms.
    values.push_back(static_cast<double>(fixed >> shift) * std::pow(10.0, static_cast<int>(random() % 8)));
  }
  for (const double value : values) EXPECT_EQ(ExactNumber(value), toChars(value)) << value;
}

}  // namespace
