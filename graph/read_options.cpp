/*
 * Converts option values and quantity fields from text to typed values, and separators and
 * encodings back to text. Quantities take two stages: QuantityNumber brings the field into a plain
 * form, then ParseQuantity converts it and checks its range. Rejected input is reported through an
 * empty optional or false, not an exception, and no state is kept between calls.
 */
#include "graph/read_options.h"

#include <charconv>
#include <cmath>

namespace gozinto {

const char* const kReadOptionsUsage =
    "  --separator C                 the character between fields (default ;), tab for a tab\n"
    "  --skip-first-line             the first line is a header row and is not read\n"
    "  --encoding auto|utf-8|windows-1252\n"
    "                                auto (default): a byte-order mark selects, otherwise UTF-8\n"
    "  --weights                     a third field is the edge's quantity: a number from 0 to\n"
    "                                1000000000 such as 4, 2.5, +3 or 1e3, spaces around allowed;\n"
    "                                a decimal comma (1,5) when the separator is not ,\n";

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Folds A to Z only, independent of the locale; bytes of multi-byte characters pass through
// unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

// Checks only signs, blanks and commas, so "abc" passes through here and is turned down by
// ParseQuantity. With ';' as separator, " +1,5 " becomes "1.5"; with ',' the same field gives
// nothing.
std::optional<std::string> QuantityNumber(std::string_view text, char separator) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // from_chars takes no sign of its own; a second sign or a blank after '+' stays an error.
  if (text.empty() || text.front() == '+' || text.front() == '-' || IsBlank(text.front())) return std::nullopt;
  std::string number(text);
  const size_t comma = number.find(',');
  if (comma != std::string::npos) {
    // "1.000,5" and "1,000,5" are ambiguous: only one comma and no point make a decimal comma.
    if (separator == ',' || number.find(',', comma + 1) != std::string::npos ||
        number.find('.') != std::string::npos)
      return std::nullopt;
    number[comma] = '.';
  }
  return number;
}

bool ParseQuantity(std::string_view text, char separator, float& weight) {
  const std::optional<std::string> found = QuantityNumber(text, separator);
  if (!found) return false;
  const std::string& number = *found;
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The number must use up the whole text: "4kg" stops at the k and is refused, as is "1e999",
  // which is out of range for a double.
  if (error != std::errc() || end != number.data() + number.size()) return false;
  // from_chars also accepts "inf" and "nan"; NaN would slip past both comparisons, so finiteness
  // is tested separately. The upper bound itself is allowed.
  if (!std::isfinite(value) || value < 0 || value > 1e9) return false;
  // Assigned only after every check, so a failed call leaves the caller's value alone. Narrowing
  // to float may round: 16777217 becomes 16777216.
  weight = static_cast<float>(value);
  return true;
}

std::optional<char> ParseSeparator(std::string_view text) {
  // The second spelling is two characters, a backslash and a t; a real tab character is accepted
  // by the one-character case below.
  if (text == "tab" || text == "\\t") return '\t';
  // The size is in bytes, so a non-ASCII character in UTF-8 is refused, as is empty text.
  if (text.size() != 1 || text[0] == '\r' || text[0] == '\n') return std::nullopt;
  return text[0];
}

std::optional<TTextEncoding> ParseEncoding(std::string_view text) {
  if (EqualsFolded(text, "auto")) return TTextEncoding::automatic;
  if (EqualsFolded(text, "utf-8") || EqualsFolded(text, "utf8")) return TTextEncoding::utf8;
  if (EqualsFolded(text, "windows-1252") || EqualsFolded(text, "cp1252")) return TTextEncoding::windows1252;
  return std::nullopt;
}

// Gives a form that ParseSeparator reads back to the same character, for each separator it can
// return.
std::string SeparatorName(char separator) { return separator == '\t' ? "tab" : std::string(1, separator); }

const char* EncodingName(TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::utf8: return "utf-8";
    case TTextEncoding::windows1252: return "windows-1252";
    // Leaves the switch for the shared return below, which also covers a value outside the
    // enumeration.
    case TTextEncoding::automatic: break;
  }
  return "auto";
}

}  // namespace gozinto
