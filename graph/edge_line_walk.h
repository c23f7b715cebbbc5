#pragma once
/// @file
/// The one walk over a text's lines that checking a file, reading it and the reading worker
/// take, so that all of them split, skip and refuse lines alike.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "input_file.h"
#include "read_options.h"

namespace gozinto {

/// SplitFields into `fields` (cleared first), whose memory serves line after line.
void SplitFieldsInto(std::string_view line, char separator, std::vector<std::string_view>& fields);

/// A walk reports where it is before every kLinesPerCheckpoint-th line.
inline constexpr size_t kLinesPerCheckpoint = 4096;

/// Walks the lines of `text` in order: `onEdge(fields, weight, line)` for every line with two
/// fields or more (`weight` null without a quantity, `line` 0-based), `onCheckpoint(start)`
/// before every kLinesPerCheckpoint-th line (`start`: where that line begins in `text`; the
/// first line skipped by TReadOptions::skipFirstLine has none). Lines with fewer fields are
/// the report's skipped lines. With TReadOptions::weights a third field that ParseQuantity
/// refuses raises ELvlGraphError; the lines before it have been handed on.
template <class TOnEdge, class TOnCheckpoint>
TReadReport ForEachEdgeLine(std::string_view text, const TReadOptions& options, TOnEdge&& onEdge,
                            TOnCheckpoint&& onCheckpoint) {
  TReadReport report;
  std::vector<std::string_view> fields;
  size_t i = 0;
  for (size_t start = 0, next = 0; start < text.size(); start = next, ++i) {
    const std::string_view line = NextLine(text, start, next);
    if (i == 0 && options.skipFirstLine) continue;
    if (i % kLinesPerCheckpoint == 0) onCheckpoint(start);
    SplitFieldsInto(line, options.separator, fields);
    if (fields.size() < 2) {
      report.skippedLines.push_back(static_cast<int64_t>(i) + 1);
      if (report.skippedTexts.size() < kSkippedTextsKept) report.skippedTexts.emplace_back(line);
      continue;
    }
    float weight = 0;
    const bool hasWeight = options.weights && fields.size() > 2 && !fields[2].empty();
    if (hasWeight && !ParseQuantity(fields[2], options.separator, weight))
      throw ELvlGraphError("Invalid weight \"" + std::string(fields[2]) + "\" in line " + std::to_string(i + 1) +
                           " of \"" + options.fileName + "\"");
    onEdge(fields, hasWeight ? &weight : nullptr, i);
  }
  report.lineCount = static_cast<int64_t>(i);
  return report;
}

/// The watch's part of a walk: raises EReadCancelled when the read is cancelled, otherwise
/// counts the text before `start` as done. A null watch does nothing.
inline void PassCheckpoint(TReadWatch* watch, size_t start) {
  if (!watch) return;
  if (watch->cancelled) throw EReadCancelled();
  watch->done = static_cast<int64_t>(start);
}

}  // namespace gozinto
