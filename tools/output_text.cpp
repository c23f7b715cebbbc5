#include "tools/output_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace gozinto {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The well-formed sequence starting at text[i], or its maximal ill-formed prefix: `length`
// bytes, and the code point, or -1 when the bytes are ill-formed.
struct TSequence {
  int32_t codePoint;
  size_t length;
};

TSequence NextSequence(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  int32_t codePoint = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {-1, 1};
  }
  for (size_t k = 1; k < length; ++k) {
    if (i + k >= text.size()) return {-1, k};
    const unsigned char next = byte(i + k);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return {-1, k};
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return {codePoint, length};
}

bool XmlAllows(int32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         c >= 0x10000;
}

// Calls visit(codePoint, bytes) for every sequence of the text, with -1 and U+FFFD's bytes in
// place of an ill-formed one.
template <class TVisit>
void ForEachCodePoint(std::string_view text, TVisit visit) {
  for (size_t i = 0; i < text.size();) {
    const TSequence sequence = NextSequence(text, i);
    visit(sequence.codePoint, sequence.codePoint < 0 ? kReplacement : text.substr(i, sequence.length));
    i += sequence.length;
  }
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](int32_t, std::string_view bytes) { out += bytes; });
  return out;
}

std::string JsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendJsonString(out, text);
  return out;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // Most captions are printable ASCII without quote or backslash: copied whole.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  });
  if (plain) {
    out += text;
    out += '"';
    return;
  }
  ForEachCodePoint(text, [&](int32_t c, std::string_view bytes) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c >= 0 && c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += bytes;
        }
    }
  });
  out += '"';
}

std::string XmlText(std::string_view text) {
  std::string out;
  AppendXmlText(out, text);
  return out;
}

void AppendXmlText(std::string& out, std::string_view text) {
  // Numbers, colours and most captions need no escape: copied whole.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
  });
  if (plain) {
    out += text;
    return;
  }
  out.reserve(out.size() + text.size());
  ForEachCodePoint(text, [&](int32_t c, std::string_view bytes) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c < 0 || XmlAllows(c) ? bytes : kReplacement;
    }
  });
}

std::string ExactNumber(double value) {
  std::string out;
  AppendExactNumber(out, value);
  return out;
}

namespace {

// Appends the shortest form of `value` when it is a multiple of 1/64 below 2^31 in magnitude,
// not zero: its exact decimal form, which no shorter one reads back as at that magnitude.
// Returns false, appending nothing, otherwise, or for a whole number whose exponent form is
// shorter (1e+06), where std::to_chars's choice is left to it.
bool AppendSixtyFourths(std::string& out, double value) {
  if (!(std::fabs(value) < 0x1p31) || value == 0) return false;
  const double scaled = value * 64;
  const auto fixed = static_cast<int64_t>(scaled);
  if (static_cast<double>(fixed) != scaled) return false;
  const uint64_t magnitude = static_cast<uint64_t>(fixed < 0 ? -fixed : fixed);
  uint64_t whole = magnitude >> 6;
  uint64_t millionths = (magnitude & 63) * 15625;  // 1/64 = 0.015625
  char text[32];
  char* const end = text + sizeof text;
  char* at = end;
  if (millionths != 0) {
    int digits = 6;
    while (millionths % 10 == 0) {
      millionths /= 10;
      --digits;
    }
    for (; digits > 0; --digits, millionths /= 10) *--at = static_cast<char>('0' + millionths % 10);
    *--at = '.';
  } else {
    // "d.ddde+XX" against the plain digits; a tie goes to the plain form.
    int length = 0, zeros = 0;
    for (uint64_t rest = whole; rest != 0; rest /= 10, ++length)
      if (zeros == length && rest % 10 == 0) ++zeros;
    const int significant = length - zeros;
    if (significant + (significant > 1 ? 1 : 0) + 4 < length) return false;
  }
  do {
    *--at = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (fixed < 0) *--at = '-';
  out.append(at, end);
  return true;
}

}  // namespace

void AppendExactNumber(std::string& out, double value) {
  // Nearly every number of a drawing is whole or in Qt's fixed-point 64ths of a pixel: those
  // are written without the general shortest-form search.
  if (AppendSixtyFourths(out, value)) return;
  char text[40];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace gozinto
