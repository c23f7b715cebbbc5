#pragma once
/// @file
/// TCaptionOrdinals: a number for every distinct caption of a text, in order of first
/// appearance, so that a reader can keep what it found for a caption in a plain array.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace gozinto {

/// Numbers the distinct byte strings it is given 0, 1, 2, ... in the order they first come.
/// Strings are told apart byte for byte (no case folding) and kept as views: their memory
/// must outlive this object. The hash a caller passes must be `hash(caption)` for the
/// function given at construction, so that equal strings hash alike.
///
/// Open addressing with linear probing, at most three quarters full; a slot is 16 bytes: the
/// key's address with the top 16 bits of its hash above it, its size and its number, so a
/// probe reads the key itself only when size and those bits match.
class TCaptionOrdinals {
public:
  using THash = uint64_t (*)(std::string_view);
  /// What Intern returns for a caption it gives no number: one of 4 GiB or more, one at an
  /// address beyond 48 bits, and every caption new once 2^32 - 1 numbers are given out.
  static constexpr uint32_t kNone = UINT32_MAX;

  /// Room for `expected` captions before the table grows.
  TCaptionOrdinals(size_t expected, THash hash);

  /// The number of `caption`, whose hash is `hash`; a new one is Count() before the call.
  uint32_t Intern(std::string_view caption, uint64_t hash);
  /// The numbers given out so far.
  size_t Count() const { return count_; }

  /// Fetches the slot Intern(_, hash) starts at.
  void PrefetchSlot(uint64_t hash) const { __builtin_prefetch(&slots_[hash & (capacity_ - 1)]); }
  /// Fetches the key Intern(_, hash) compares first, judged by the slot it starts at: best
  /// once that slot has arrived.
  void PrefetchKey(uint64_t hash) const;

private:
  struct TSlot {
    uint64_t keyAndTag;
    uint32_t size;
    uint32_t number;  // the ordinal + 1; 0 in an empty slot
  };
  struct TFree {
    void operator()(TSlot* slots) const;
  };

  void Rehash(size_t capacity);
  // The first empty slot of `hash`'s probe sequence.
  size_t EmptySlot(uint64_t hash) const;

  THash hash_;
  std::unique_ptr<TSlot[], TFree> slots_;
  size_t capacity_ = 0;
  uint32_t count_ = 0;
};

}  // namespace gozinto
