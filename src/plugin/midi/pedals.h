#pragma once

#include "engine/core/engine.h"

/// The three pedals as the player holds them. The engine lifts its own whenever it ends all notes. Audio thread.
class Pedals {
 public:
  explicit Pedals(kvnode::Engine& engine) : engine_(engine) {}

  void SetSustain(bool down, int offset) { engine_.PostSustain(sustain_ = down, offset); }
  void SetSostenuto(bool down, int offset) { engine_.PostSostenuto(sostenuto_ = down, offset); }
  void SetSoft(bool down, int offset) { engine_.PostSoftPedal(soft_ = down, offset); }

  void LiftAll(int offset) {
    SetSustain(false, offset);
    SetSostenuto(false, offset);
    SetSoft(false, offset);
  }

  /// Tells the engine again of those that are down.
  void PressHeld(int offset) {
    if (sustain_) SetSustain(true, offset);
    if (sostenuto_) SetSostenuto(true, offset);
    if (soft_) SetSoft(true, offset);
  }

  void Forget() { sustain_ = sostenuto_ = soft_ = false; }

 private:
  kvnode::Engine& engine_;
  bool sustain_ = false, sostenuto_ = false, soft_ = false;
};
