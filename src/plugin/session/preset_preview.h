#pragma once

#include <chrono>

class MidiInput;

/// The note that the preset browser plays once a preset it loaded is ready to be heard. Main thread.
class PresetPreview {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PresetPreview(MidiInput& midi) : midi_(midi) {}

  /// Ends a preview note that sounds, and arms another, of 0..127 and for 100 ms to 10 s.
  void Queue(int note, int durationMs);
  /// Disarms, and ends a note that sounds.
  void Stop();
  /// Idle tick. While `busy` (a load waits or runs) the armed note waits; it plays once all has been quiet for 60 ms.
  void Tick(bool busy, Clock::time_point now = Clock::now());

  bool IsSounding() const { return sounding_; }
  int MessagesSent() const { return sent_; }

 private:
  static constexpr std::chrono::milliseconds kQuietBeforeNote{60};
  static constexpr int kVelocity = 100;

  void Send(bool on);

  MidiInput& midi_;
  bool armed_ = false, sounding_ = false;
  int note_ = 60, soundingNote_ = 60;
  std::chrono::milliseconds duration_{0}, soundingDuration_{0};
  Clock::time_point quietSince_{}, startedAt_{};
  bool quiet_ = false;
  int sent_ = 0;
};
