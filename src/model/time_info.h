#pragma once

#include <cmath>

/// The host's transport at the first sample of a block. Positions that the host does not give are negative.
struct TimeInfo {
  double tempo = 120;     ///< Quarter notes a minute; always finite and above 0.
  double samplePos = -1;  ///< Samples since the start of the project.
  double ppqPos = -1;     ///< Quarter notes since the start of the project.
  double lastBar = -1;    ///< Start of the current bar, in quarter notes.
  double loopStart = -1, loopEnd = -1;
  int numerator = 4, denominator = 4;
  bool running = false, looping = false;

  /// False during a count-in too, when positions are negative.
  bool HasSongPosition() const { return running && ppqPos >= 0 && std::isfinite(ppqPos); }

  /// The transport `frames` samples later; the same when it is not running.
  TimeInfo After(int frames, double sampleRate) const;
};
