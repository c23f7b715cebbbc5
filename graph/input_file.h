#pragma once
/// @file
/// The input file: one edge per line, fields split at every separator (';' unless the
/// reading options say otherwise; no quoting, no trimming), field 1 the target caption,
/// field 2 the source caption, later fields ignored. A UTF-8, UTF-16 LE or UTF-16 BE
/// byte-order mark selects the encoding, otherwise UTF-8. Lines end at CR, LF or CRLF; the
/// file's last line break starts no further line.

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "graph.h"
#include "read_notices.h"
#include "read_options.h"
#include "work_watch.h"

namespace gozinto {

/// Reads a whole file. Raises ELvlGraphError with `Unable to open file "<name>": <system
/// error text>`.
std::string ReadFileBytes(const std::string& fileName);

/// The file's text as UTF-8: the byte-order mark removed, UTF-16 converted (an unpaired
/// surrogate or a lone last byte becomes U+FFFD), UTF-8 kept byte for byte, valid or not.
std::string DecodeText(std::string bytes);
/// As DecodeText for TTextEncoding::automatic; `utf8` honours only a UTF-8 byte-order mark,
/// `windows1252` converts every byte. Sets `readAsUtf8` (when given) to whether the result
/// holds the bytes as they were, UTF-8 or not.
std::string DecodeText(std::string bytes, TTextEncoding encoding, bool* readAsUtf8 = nullptr);
/// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
/// U+10FFFF).
bool IsValidUtf8(std::string_view text);

/// The line of `text` that starts at `start`, without its line break, and in `next` where
/// the line after it starts (beyond text.size() after a last line without a break). Walks
/// the lines of SplitLines without building the list.
std::string_view NextLine(std::string_view text, size_t start, size_t& next);
/// The lines of decoded text, without their line breaks (CR, LF or CRLF); views into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);
/// The fields of a line, split at every `separator`; views into `line`.
std::vector<std::string_view> SplitFields(std::string_view line, char separator = ';');

/// What ReadEdges found.
struct TReadReport {
  /// The number of lines read.
  int64_t lineCount = 0;
  /// 1-based numbers of the lines with fewer than two fields; they add nothing.
  std::vector<int64_t> skippedLines;
  /// The text of the first kSkippedTextsKept skipped lines, in the order of skippedLines.
  std::vector<std::string> skippedTexts;
  /// What ReadGraphBytes noticed about the text; ReadEdges leaves it empty.
  TReadNotices notices;
};

/// How many skipped lines' texts a report keeps (a file of empty lines has millions).
inline constexpr size_t kSkippedTextsKept = 1000;

/// Adds the edges of already decoded text to the graph, in line order: GetEdge by captions
/// with field 2 as source and field 1 as target, creating what is missing. With
/// TReadOptions::weights a third field that ParseQuantity refuses raises ELvlGraphError with
/// `Invalid weight "<field>" in line <n> of "<fileName>"`; the lines before it stay added.
TReadReport ReadEdges(TLvlGraph& graph, std::string_view text, const TReadOptions& options = {});

/// A file's text, decoded, before it is added to a graph.
struct TCheckedText {
  /// The decoded text.
  std::string text;
  /// Whether `text` holds the file's bytes as they were (UTF-8, valid or not).
  bool readAsUtf8 = false;
};

/// Watches a read from another thread: `done` counts the characters of the text behind the
/// lines handled so far, of `total`; a set `cancelled` ends the read with EReadCancelled at
/// the next few thousand lines.
using TReadWatch = TWorkWatch;

/// A read that TReadWatch::cancelled ended; the graph holds the lines before it.
using EReadCancelled = EWorkCancelled;

/// ReadFileBytes + DecodeText, then every line checked as ReadEdges would read it: raises
/// exactly the errors ReadGraphFile raises, without touching any graph, so that a viewer
/// replaces the graph it shows only with a file that reads.
TCheckedText CheckGraphFile(const std::string& fileName, TReadOptions options, TReadWatch* watch = nullptr);
/// What a reader hands on of every line it adds, in line order: the edge the line gave, the
/// line's third field as it stands (empty when there is none) and its 0-based number; for
/// those who read more of a line than the graph keeps, without reading the text again.
using TLineEdgeHook = std::function<void(const TLvlGraphEdge& edge, std::string_view third, size_t line)>;

/// ReadEdges of checked text (its quantities then raise nothing) + FindReadNotices; `onLine`,
/// when set, follows every line added.
TReadReport ReadCheckedText(TLvlGraph& graph, const TCheckedText& checked, const TReadOptions& options,
                            TReadWatch* watch = nullptr, const TLineEdgeHook& onLine = {});

/// DecodeText + ReadEdges + FindReadNotices on the bytes of a whole file.
TReadReport ReadGraphBytes(TLvlGraph& graph, std::string bytes, const TReadOptions& options);

/// ReadFileBytes + ReadGraphBytes, `fileName` naming the input in messages. A file that
/// cannot be read raises as in ReadFileBytes and adds nothing.
TReadReport ReadGraphFile(TLvlGraph& graph, const std::string& fileName, TReadOptions options = {});

/// The role colour of every node: yellow without in-edges, green with in-edges but no
/// out-edges, blue with both.
void ColorNodesByRole(TLvlGraph& graph);

}  // namespace gozinto
