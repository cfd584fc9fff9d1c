#pragma once

#include "engine/core/engine.h"
#include "plugin/midi/key_state.h"

/// Holds the note that was played last, beside whatever else is played, until it is toggled off.
class Drone {
 public:
  static constexpr int kNone = -1;

  explicit Drone(kvnode::Engine& engine) : engine_(engine) {}

  // Any thread.
  void Toggle() { toggleRequest_ = true; }
  bool IsOn() const { return note_ != kNone; }
  int Note() const { return note_; }
  /// The key to show as held for it.
  int Key() const { return key_; }

  // Audio thread.
  void Update(const LastNoteReadout& lastNote, double seconds);
  /// For when the engine has ended every note by itself.
  void Forget();
  /// For a reset of the engine that keeps what switches hold: the note sounds again at `Resume`, after the reset.
  void Suspend() { suspended_ = IsOn(); }
  void Resume();

 private:
  void Start(const LastNoteReadout& lastNote);
  void Sound();
  void RestartIfStolen(double seconds);

  kvnode::Engine& engine_;
  Relaxed<bool> toggleRequest_;
  Relaxed<int> note_{kNone}, key_{kNone};
  float velocity_ = 0;
  bool suspended_ = false;
  int recentSteals_ = 0;
  double secondsSinceSteal_ = 0;
};
