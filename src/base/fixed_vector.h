#pragma once

#include <algorithm>
#include <array>

/// A list of at most `kCapacity` items that never allocates.
template <class T, int kCapacity>
class FixedVector {
 public:
  static constexpr int kMaxSize = kCapacity;

  /// False when the list is full.
  bool Add(const T& item) {
    if (Full()) return false;
    items_[size_++] = item;
    return true;
  }
  /// Removes an item and keeps the order of the others.
  void RemoveAt(int index) {
    std::move(begin() + index + 1, end(), begin() + index);
    --size_;
  }
  template <class Predicate>
  void RemoveIf(Predicate predicate) {
    size_ = static_cast<int>(std::remove_if(begin(), end(), predicate) - begin());
  }
  void Clear() { size_ = 0; }
  bool Full() const { return size_ == kCapacity; }
  bool operator==(const FixedVector& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

  // Named as in the standard containers, for their algorithms and for spans.
  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](int index) { return items_[index]; }
  const T& operator[](int index) const { return items_[index]; }
  T& back() { return items_[size_ - 1]; }
  const T& back() const { return items_[size_ - 1]; }
  T* begin() { return items_.data(); }
  T* end() { return items_.data() + size_; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }

 private:
  std::array<T, kCapacity> items_{};
  int size_ = 0;
};
