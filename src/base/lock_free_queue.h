#pragma once

#include <array>
#include <atomic>
#include <cstddef>

/// A bounded first-in, first-out queue that any number of threads may push to and pop from. It never allocates or
/// waits. An item whose push is still under way holds back those behind it.
template <class T, std::size_t kCapacity>
class LockFreeQueue {
 public:
  static_assert(kCapacity >= 2 && (kCapacity & (kCapacity - 1)) == 0, "the capacity is a power of two");

  LockFreeQueue() {
    for (std::size_t i = 0; i < kCapacity; ++i) cells_[i].turn.store(i, std::memory_order_relaxed);
  }

  /// False when the queue is full.
  bool Push(const T& item) {
    std::size_t position;
    Cell* cell = Claim(tail_, 0, position);
    if (!cell) return false;
    cell->item = item;
    cell->turn.store(position + 1, std::memory_order_release);
    return true;
  }

  /// False when the queue is empty.
  bool Pop(T& item) {
    std::size_t position;
    Cell* cell = Claim(head_, 1, position);
    if (!cell) return false;
    item = cell->item;
    cell->turn.store(position + kCapacity, std::memory_order_release);
    return true;
  }

  /// The item that `Pop` would give, or null. Only for a queue with a single consumer, on its thread.
  const T* Peek() const {
    const std::size_t position = head_.load(std::memory_order_relaxed);
    const Cell& cell = cells_[position % kCapacity];
    return cell.turn.load(std::memory_order_acquire) == position + 1 ? &cell.item : nullptr;
  }

  bool Empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire); }

 private:
  struct Cell {
    std::atomic<std::size_t> turn;
    T item{};
  };

  /// Takes the cell at `cursor` when its turn is `lead` ahead of the cursor.
  Cell* Claim(std::atomic<std::size_t>& cursor, std::size_t lead, std::size_t& position) {
    position = cursor.load(std::memory_order_relaxed);
    for (;;) {
      Cell& cell = cells_[position % kCapacity];
      const auto ahead = static_cast<std::ptrdiff_t>(cell.turn.load(std::memory_order_acquire) - (position + lead));
      if (ahead < 0) return nullptr;
      if (ahead > 0) {
        position = cursor.load(std::memory_order_relaxed);
      } else if (cursor.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
        return &cell;
      }
    }
  }

  std::atomic<std::size_t> head_{0};
  std::array<Cell, kCapacity> cells_;
  std::atomic<std::size_t> tail_{0};
};
