#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "ui/events.h"

namespace editor {

/// Those that may take a key before the computer-keyboard piano, in the order that they are asked. A text field
/// being typed into, as the instrument browser's search or a wavetable layer's name, needs none: it takes every key
/// before the editor hears of it.
enum class KeyHook : uint8_t {
  LiveChop,  ///< the sample view's tap keys, without Ctrl or Alt
  Count
};

/// The editor's keys before they reach the piano and the undo shortcuts. A control that takes keys sets its hook for
/// as long as it holds the returned `Hold`, and answers whether it used the key. Editor thread.
class KeyChain {
 public:
  using Handler = std::function<bool(const ui::KeyEvent& event)>;
  /// Undo (false) or redo (true) of a history that takes the place of the sound's, as the open wavetable editor's.
  using UndoHandler = std::function<bool(bool redo)>;

  /// Clears its hook when it ends, unless the hook was set again since.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept { *this = std::move(other); }
    Hold& operator=(Hold&& other) noexcept;
    ~Hold() { Release(); }
    void Release();

   private:
    friend class KeyChain;
    Hold(KeyChain* chain, int slot, uint64_t serial) : chain_(chain), slot_(slot), serial_(serial) {}
    KeyChain* chain_ = nullptr;
    int slot_ = 0;
    uint64_t serial_ = 0;
  };

  [[nodiscard]] Hold Set(KeyHook hook, Handler handler);
  [[nodiscard]] Hold SetUndo(UndoHandler handler);

  /// Offers a key press to each hook in order; true once one used it.
  bool Offer(const ui::KeyEvent& event) const;
  /// True when a history other than the sound's took the step.
  bool Undo(bool redo) const;

 private:
  static constexpr int kHooks = static_cast<int>(KeyHook::Count);
  static constexpr int kUndoSlot = kHooks;
  struct Slot {
    Handler keys;
    UndoHandler undo;
    uint64_t serial = 0;
  };
  Hold Claim(int slot, Slot contents);
  void Clear(int slot, uint64_t serial);

  std::array<Slot, kHooks + 1> slots_;
  uint64_t serial_ = 0;
};

}  // namespace editor
