#pragma once
/// @file
/// What a reader notices about a file that it read without complaint, yet that was probably
/// meant differently. Notices never change what was read; a viewer offers to read again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "read_options.h"

namespace gozinto {

class TLvlGraph;

/// What a read noticed that may be wrong, without changing what was read.
struct TReadNotices {
  /// No line holds the separator, but lines hold this other one (',', ';' or a tab; the one
  /// most lines hold).
  std::optional<char> separatorGuess;
  /// The bytes were read as UTF-8 and are not valid UTF-8.
  bool notUtf8 = false;
  /// The first line looks like a header row: its two captions occur in no other line,
  /// while the other lines share captions among themselves.
  bool headerGuess = false;
  /// Groups of captions that differ only in leading or trailing spaces or tabs (and ASCII
  /// case), each group in node order; at most kSpaceVariantsKept groups.
  std::vector<std::vector<std::string>> spaceVariants;

  /// Whether there is anything to tell.
  bool Any() const { return separatorGuess || notUtf8 || headerGuess || !spaceVariants.empty(); }
};

/// The most groups of space variants a read reports.
inline constexpr size_t kSpaceVariantsKept = 20;

/// The notices about `text` (already decoded) that ReadEdges has just read into the
/// otherwise empty `graph` with `options`; notUtf8 is left to the caller, which knows the bytes.
TReadNotices FindReadNotices(const TLvlGraph& graph, std::string_view text, const TReadOptions& options);

}  // namespace gozinto
