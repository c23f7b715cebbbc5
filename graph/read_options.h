#pragma once
/// @file
/// How the input file is read: the options the viewer and gozinto-export share, and the one
/// parser of their values, so that both programs read a file exactly alike.

#include <optional>
#include <string>
#include <string_view>

namespace gozinto {

/// How bytes without a UTF-16 byte-order mark become text.
enum class TTextEncoding {
  /// A UTF-8, UTF-16 LE or UTF-16 BE byte-order mark selects, otherwise the bytes are UTF-8.
  automatic,
  /// The bytes are UTF-8 (a UTF-8 byte-order mark is dropped), kept as they are.
  utf8,
  /// Every byte is one Windows-1252 character, converted to UTF-8.
  windows1252,
};

/// How ReadEdges and ReadGraphFile read. The defaults read as the viewer always has.
struct TReadOptions {
  /// A present, non-empty third field is the edge's quantity, read by ParseQuantity (set
  /// after GetEdge, so a repeated line sets it again). Without this option the third field
  /// is ignored.
  bool weights = false;
  /// Splits a line into fields; never CR or LF.
  char separator = ';';
  /// The first line is a header row: counted, neither read nor skipped.
  bool skipFirstLine = false;
  /// How the bytes are decoded.
  TTextEncoding encoding = TTextEncoding::automatic;
  /// Names the input in error messages.
  std::string fileName{};
};

/// A quantity as spreadsheets write it: a finite decimal number from 0 to 10⁹ with '.' as
/// decimal point (an exponent allowed), with spaces or tabs around it and a leading '+';
/// with a `separator` other than ',' a single ',' instead of '.' is the decimal point. False
/// for anything else, `weight` then unchanged.
bool ParseQuantity(std::string_view text, char separator, float& weight);

/// The number a quantity field holds, in the plain form `[digits][.digits][e...]`: blanks
/// around it, a leading '+' and a decimal comma taken off as ParseQuantity takes them;
/// nothing when the field's form is not one ParseQuantity accepts. Its value is not checked,
/// so exact arithmetic can read the same text the reader read.
std::optional<std::string> QuantityNumber(std::string_view text, char separator);

/// The value of --separator: one character other than CR and LF, or `tab` / `\t` for the
/// tab. Empty when the text is none of these.
std::optional<char> ParseSeparator(std::string_view text);
/// The value of --encoding: `auto`, `utf-8` (or `utf8`), `windows-1252` (or `cp1252`),
/// ASCII case ignored. Empty for anything else.
std::optional<TTextEncoding> ParseEncoding(std::string_view text);
/// The separator as a user writes it on the command line (`tab` for the tab).
std::string SeparatorName(char separator);
/// The encoding's name as --encoding takes it.
const char* EncodingName(TTextEncoding encoding);

/// The lines of a usage text that describe the shared options, one per option, each
/// indented by two spaces and ending in a line break.
extern const char* const kReadOptionsUsage;

}  // namespace gozinto
