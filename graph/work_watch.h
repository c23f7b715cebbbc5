#pragma once
/// @file
/// TWorkWatch: long work on another thread (reading a file, the layout steps) watched and
/// cancelled from the GUI thread.

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace gozinto {

/// Work that TWorkWatch::cancelled ended; whatever it worked on is half done and is meant
/// to be thrown away.
class EWorkCancelled : public std::runtime_error {
public:
  EWorkCancelled() : std::runtime_error("cancelled") {}
};

/// Shared by a worker and the thread that watches it. The work sets `total` when the
/// length of its current step is known (0 otherwise) and counts `done` towards it; it polls
/// `cancelled` at coarse steps (every few thousand lines, nodes or switches, once per level
/// of a sweep), so the polling costs nothing measurable.
struct TWorkWatch {
  std::atomic<bool> cancelled{false};  ///< set to end the work
  std::atomic<int64_t> done{0};        ///< units handled so far
  std::atomic<int64_t> total{0};       ///< units in all, 0 when not known

  /// Raises EWorkCancelled when `cancelled` is set.
  void Poll() const {
    if (cancelled.load(std::memory_order_relaxed)) throw EWorkCancelled();
  }
  /// A new step of `units` units (0: length not known), none done yet.
  void Begin(int64_t units) {
    done = 0;
    total = units;
  }
};

/// Polls `watch` when there is one: the form the steps use, since a run without a watch
/// (the GUI thread's) is never cancelled.
inline void PollWork(const TWorkWatch* watch) {
  if (watch) watch->Poll();
}

}  // namespace gozinto
