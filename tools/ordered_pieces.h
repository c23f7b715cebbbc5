#pragma once
// Text made in pieces on several threads and handed on in order: writing a large file keeps
// every core busy, and holds only a few pieces at once, never the whole text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace gozinto {

/// Writes piece `piece` into `text`, which comes empty (with capacity left from earlier
/// pieces). Called on several threads at once for different pieces: it may only read what
/// they share.
using TPieceFormat = std::function<void(int64_t piece, std::string& text)>;
using TPieceSink = std::function<void(std::string_view text)>;

/// Formats the pieces 0 .. count - 1 and hands each to `sink` in that order, skipping empty
/// ones; `sink` is only ever called on the calling thread. `threads` more threads format
/// beside the calling one, which also formats while the next piece to hand on is not ready;
/// with none, or where no thread is to be had, the calling thread does it all. The first
/// exception, from `format` or `sink`, stops the rest and is raised here.
void FormatPiecesInOrder(int64_t count, int32_t threads, const TPieceFormat& format, const TPieceSink& sink);

/// The threads worth starting beside the calling one for `count` pieces: none for a few,
/// else one per further core, at most three.
int32_t PieceThreadsFor(int64_t count);

}  // namespace gozinto
