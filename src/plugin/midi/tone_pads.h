#pragma once

#include <array>

#include "engine/core/engine.h"
#include "model/chakra_tones.h"

/// The chakra tones. Those that are switched on sound while a key is held or the drone is on.
class TonePads {
 public:
  explicit TonePads(kvnode::Engine& engine);

  // Any thread. A tone outside 0..11 is never on.
  void SetChakraTone(int tone, bool on);
  bool ChakraToneEnabled(int tone) const { return IsTone(tone) && enabled_[tone]; }
  void SwitchAllOff() { enabled_ = {}; }

  // Audio thread.
  /// Starts and ends the tones as the switches and `playing` ask.
  void Update(bool playing, int offset);

 private:
  struct Pad {
    bool sounding = false;
    int steals = 0;  ///< Since the keys went down.
  };

  static bool IsTone(int tone) { return tone >= 0 && tone < kNumChakraTones; }
  void SetSounding(int tone, bool sounding, int offset);

  kvnode::Engine& engine_;
  std::array<Relaxed<bool>, kNumChakraTones> enabled_;
  std::array<Pad, kNumChakraTones> pads_;
};
