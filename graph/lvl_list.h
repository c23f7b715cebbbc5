#pragma once
/// @file
/// The ordered reference list every part of the model uses.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "error.h"

namespace gozinto {

/// An ordered list of references (pointers) with 0-based, checked index access: appending
/// adds at the end, removing closes the gap and keeps the order of the rest. The order is
/// significant to the layout.
template <class T>
class TLvlList {
public:
  /// The number of entries.
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  /// Whether the list has no entry.
  bool Empty() const { return items_.empty(); }

  /// The entry at `index`; raises `List index (<index>) out of bounds` outside 0 .. Count - 1.
  T operator[](int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(items_.size())) RaiseListIndexError(index);
    return items_[static_cast<size_t>(index)];
  }

  /// Appends `item` at the end.
  void Add(T item) { items_.push_back(item); }

  /// The position of the first occurrence of `item`, -1 when there is none.
  int32_t IndexOf(T item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
  }

  /// Removes the one occurrence of an item the list holds at most once; false when it is
  /// not there. Searching from the back finds it at once in the common case of removing
  /// recent entries first.
  bool Remove(T item) {
    auto it = std::find(items_.rbegin(), items_.rend(), item);
    if (it == items_.rend()) return false;
    items_.erase(std::next(it).base());
    return true;
  }

  /// Takes the item at `from` out and inserts it at `to`; the items between shift toward
  /// `from`. Raises the list-index error for a position outside the list.
  void Move(int32_t from, int32_t to) {
    if (from < 0 || from >= Count()) RaiseListIndexError(from);
    if (to < 0 || to >= Count()) RaiseListIndexError(to);
    if (from < to)
      std::rotate(items_.begin() + from, items_.begin() + from + 1, items_.begin() + to + 1);
    else if (from > to)
      std::rotate(items_.begin() + to, items_.begin() + from, items_.begin() + from + 1);
  }

  /// Removes the entry at `index`; raises the list-index error outside the list.
  void Delete(int32_t index) {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    items_.erase(items_.begin() + index);
  }

  /// The last entry; raises the list-index error on an empty list.
  T Last() const { return (*this)[Count() - 1]; }

  /// @{
  /// Iteration in list order, for range-for loops. Changing the list invalidates iterators.
  typename std::vector<T>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T>::const_iterator end() const { return items_.end(); }
  /// @}
  /// The entries in list order.
  const std::vector<T>& Items() const { return items_; }

  /// Replaces the whole content in one step (for writing back a computed order).
  void Assign(std::vector<T> items) { items_ = std::move(items); }
  /// Removes every entry.
  void Clear() { items_.clear(); }

private:
  std::vector<T> items_;
};

}  // namespace gozinto
