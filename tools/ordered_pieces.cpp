#include "tools/ordered_pieces.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace gozinto {

namespace {

// The pieces under way: piece k is formatted into slot k % slots, taken only once piece
// k - slots has been handed on, so at most that many texts exist at once.
class TPieceRing {
public:
  TPieceRing(int64_t count, int32_t threads, const TPieceFormat& format)
      : count_(count), format_(format), slots_(2 * static_cast<size_t>(threads) + 2) {
    try {
      for (int32_t i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for: the calling thread takes up the rest.
    }
  }

  ~TPieceRing() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  TPieceRing(const TPieceRing&) = delete;
  TPieceRing& operator=(const TPieceRing&) = delete;

  void HandOn(const TPieceSink& sink) {
    std::string text;
    for (int64_t k = 0; k < count_; ++k) {
      std::unique_lock lock(mutex_);
      TSlot& slot = SlotOf(k);
      while (!slot.ready) {
        if (error_) std::rethrow_exception(error_);
        if (CanTake())
          FormatNext(lock);
        else
          changed_.wait(lock);
      }
      // The slot keeps the text handed on before, for its capacity.
      text.swap(slot.text);
      slot.ready = false;
      lock.unlock();
      if (!text.empty()) sink(text);
      lock.lock();
      ++handedOn_;
      changed_.notify_all();
    }
  }

private:
  struct TSlot {
    std::string text;
    bool ready = false;
  };

  TSlot& SlotOf(int64_t piece) { return slots_[static_cast<size_t>(piece) % slots_.size()]; }

  // With the lock held: whether a piece is left whose slot is free.
  bool CanTake() const {
    return !stop_ && taken_ < count_ && taken_ < handedOn_ + static_cast<int64_t>(slots_.size());
  }

  // With the lock held: takes the next piece and formats it with the lock released.
  void FormatNext(std::unique_lock<std::mutex>& lock) {
    const int64_t piece = taken_++;
    TSlot& slot = SlotOf(piece);
    std::string text = std::move(slot.text);
    lock.unlock();
    text.clear();
    format_(piece, text);
    lock.lock();
    slot.text = std::move(text);
    slot.ready = true;
    changed_.notify_all();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    try {
      for (;;) {
        changed_.wait(lock, [this] { return stop_ || taken_ >= count_ || CanTake(); });
        if (stop_ || taken_ >= count_) return;
        FormatNext(lock);
      }
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      if (!error_) error_ = std::current_exception();
      stop_ = true;
      changed_.notify_all();
    }
  }

  const int64_t count_;
  const TPieceFormat& format_;
  std::vector<TSlot> slots_;
  std::vector<std::thread> workers_;

  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t taken_ = 0;
  int64_t handedOn_ = 0;
  bool stop_ = false;
  std::exception_ptr error_;
};

}  // namespace

void FormatPiecesInOrder(int64_t count, int32_t threads, const TPieceFormat& format, const TPieceSink& sink) {
  if (threads <= 0 || count <= 1) {
    std::string text;
    for (int64_t k = 0; k < count; ++k) {
      text.clear();
      format(k, text);
      if (!text.empty()) sink(text);
    }
    return;
  }
  TPieceRing ring(count, threads, format);
  ring.HandOn(sink);
}

int32_t PieceThreadsFor(int64_t count) {
  constexpr int64_t kFewPieces = 4;
  if (count < kFewPieces) return 0;
  const auto cores = static_cast<int32_t>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 3);
}

}  // namespace gozinto
