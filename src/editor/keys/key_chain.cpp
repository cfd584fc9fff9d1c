/*
 * Passes key presses and undo steps to the handlers that controls have set, with one slot for each
 * hook and a last one for undo. Setting a slot replaces its contents, gives it a new serial and
 * returns a Hold that carries the same serial. The Hold points back at the chain, so the chain
 * must outlive it.
 */
#include "editor/keys/key_chain.h"

#include <utility>

namespace editor {

KeyChain::Hold& KeyChain::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    Release();
    chain_ = std::exchange(other.chain_, nullptr);
    slot_ = other.slot_;
    serial_ = other.serial_;
  }
  return *this;
}

void KeyChain::Hold::Release() {
  if (KeyChain* chain = std::exchange(chain_, nullptr)) chain->Clear(slot_, serial_);
}

KeyChain::Hold KeyChain::Set(KeyHook hook, Handler handler) {
  return Claim(static_cast<int>(hook), {.keys = std::move(handler)});
}

KeyChain::Hold KeyChain::SetUndo(UndoHandler handler) { return Claim(kUndoSlot, {.undo = std::move(handler)}); }

KeyChain::Hold KeyChain::Claim(int slot, Slot contents) {
  contents.serial = ++serial_;
  slots_[static_cast<size_t>(slot)] = std::move(contents);
  return {this, slot, serial_};
}

void KeyChain::Clear(int slot, uint64_t serial) {
  Slot& held = slots_[static_cast<size_t>(slot)];
  // If A sets a hook with serial 1 and B sets it again with 2, the end of A's Hold leaves B's
  // handler in place.
  if (held.serial == serial) held = {};
}

bool KeyChain::Offer(const ui::KeyEvent& event) const {
  for (int slot = 0; slot < kHooks; ++slot)
    if (const Handler& keys = slots_[static_cast<size_t>(slot)].keys; keys && keys(event)) return true;
  return false;
}

bool KeyChain::Undo(bool redo) const {
  const UndoHandler& undo = slots_[static_cast<size_t>(kUndoSlot)].undo;
  return undo && undo(redo);
}

}  // namespace editor
