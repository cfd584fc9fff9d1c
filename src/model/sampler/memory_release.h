#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace kvnode {

/// Gives big memory back to the system on a thread of its own, at the priority of a load. A big instrument's samples
/// (gigabytes of them) take the system most of a second to take back, page by page, and the thread that lets go of
/// them last is often the window's: a preset that replaces the instrument drops the undo steps that held it.
class MemoryRelease {
 public:
  /// What is smaller is freed where it is let go: the system takes it back at once.
  static constexpr std::size_t kSmallest = std::size_t{256} << 10;

  /// Any thread but the audio thread. Destroys `held` on the release thread, or here once that thread has stopped,
  /// as the program ends. The pages of `memory`, which `held` owns, are given back first a little at a time (see
  /// `platform::GiveBackPages`).
  template <class T>
  static void Later(T held, std::span<float> memory = {}) {
    auto item = std::make_unique<Held<T>>(std::move(held));
    item->memory = memory;
    Queue(std::move(item));
  }

  /// Any thread. Waits until everything given so far is destroyed.
  static void Finish();
  /// Any thread. How many things the release thread has destroyed so far.
  static std::uint64_t ReleasedCount();

 private:
  struct Item {
    virtual ~Item() = default;
    std::span<float> memory;
  };
  template <class T>
  struct Held final : Item {
    explicit Held(T value) : value(std::move(value)) {}
    T value;
  };

  class Thread;

  static void Queue(std::unique_ptr<Item> item);
  static Thread* Instance();
};

}  // namespace kvnode
