#pragma once
/// @file
/// The input file: one edge per line, fields split at every ';' (no quoting, no trimming),
/// field 1 the target caption, field 2 the source caption, later fields ignored. A UTF-8,
/// UTF-16 LE or UTF-16 BE byte-order mark selects the encoding, otherwise UTF-8. Lines end
/// at CR, LF or CRLF; the file's last line break starts no further line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graph.h"

namespace gozinto {

/// Reads a whole file. Raises ELvlGraphError with `Unable to open file "<name>": <system
/// error text>`.
std::string ReadFileBytes(const std::string& fileName);

/// The file's text as UTF-8: the byte-order mark removed, UTF-16 converted (an unpaired
/// surrogate or a lone last byte becomes U+FFFD), UTF-8 kept byte for byte, valid or not.
std::string DecodeText(std::string bytes);

/// The lines of decoded text, without their line breaks (CR, LF or CRLF); views into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);
/// The fields of a line, split at every `separator`; views into `line`.
std::vector<std::string_view> SplitFields(std::string_view line, char separator = ';');

/// How ReadEdges and ReadGraphFile read.
struct TReadOptions {
  /// A present, non-empty third field is the edge's weight (set after GetEdge, so a repeated
  /// line sets it again). Without this option the third field is ignored.
  bool weights = false;
  /// Names the input in error messages.
  std::string fileName;
};

/// What ReadEdges found.
struct TReadReport {
  /// The number of lines read.
  int64_t lineCount = 0;
  /// 1-based numbers of the lines with fewer than two fields; they add nothing.
  std::vector<int64_t> skippedLines;
};

/// Adds the edges of already decoded text to the graph, in line order: GetEdge by captions
/// with field 2 as source and field 1 as target, creating what is missing. With
/// TReadOptions::weights a third field that is no number raises ELvlGraphError with
/// `Invalid weight "<field>" in line <n> of "<fileName>"`; the lines before it stay added.
TReadReport ReadEdges(TLvlGraph& graph, std::string_view text, const TReadOptions& options = {});

/// ReadFileBytes + DecodeText + ReadEdges. A file that cannot be read raises as in
/// ReadFileBytes and adds nothing.
TReadReport ReadGraphFile(TLvlGraph& graph, const std::string& fileName, TReadOptions options = {});

/// The role colour of every node: yellow without in-edges, green with in-edges but no
/// out-edges, blue with both.
void ColorNodesByRole(TLvlGraph& graph);

}  // namespace gozinto
