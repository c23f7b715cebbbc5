#pragma once
// Text for the output formats: captions and file names written exactly, in the escapes JSON and
// XML need. GUI-free, so that the fuzz targets check the very functions the export writes with.

#include <string>
#include <string_view>

namespace gozinto {

/// The text as valid UTF-8: every well-formed sequence kept byte for byte (U+FEFF and the
/// non-characters included), each maximal ill-formed subsequence replaced by one U+FFFD.
std::string ValidUtf8(std::string_view text);

/// A JSON string literal, quotes included, of ValidUtf8(text): `"` and `\` escaped, the
/// characters below U+0020 as `\n`, `\r`, `\t` or `\u00XX`, everything else as it is.
std::string JsonString(std::string_view text);
/// Appends JsonString(text) to `out`.
void AppendJsonString(std::string& out, std::string_view text);

/// ValidUtf8(text) escaped for XML 1.0 element content and attribute values alike: `& < > " '`
/// as entities, tab, line feed and carriage return as character references (so that parsers
/// neither fold nor normalise them), and the code points XML 1.0 cannot carry at all (the
/// other characters below U+0020, U+FFFE, U+FFFF) as U+FFFD.
std::string XmlText(std::string_view text);
/// Appends XmlText(text) to `out`.
void AppendXmlText(std::string& out, std::string_view text);

/// The shortest decimal form that reads back as exactly this double ("12", "0.5", "1e+21").
std::string ExactNumber(double value);
/// Appends ExactNumber(value) to `out`.
void AppendExactNumber(std::string& out, double value);

}  // namespace gozinto
