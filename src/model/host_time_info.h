#pragma once

#include <cmath>

#include "model/tempo_divisions.h"

/// The host's musical time at the start of a sub-block. Positions are in quarter notes.
struct HostTimeInfo {
  double tempo = kDefaultTempoBpm;  ///< As the host gave it; see TempoBpm.
  double position = -1;
  double lastBarStart = -1;
  int numerator = 4;
  int denominator = 4;
  bool running = false;

  double TempoBpm() const { return std::isfinite(tempo) ? TempoOrDefault(tempo) : kDefaultTempoBpm; }
  double BarBeats() const { return BeatsPerBar(numerator, denominator); }
  /// False during a count-in too, when positions are negative.
  bool HasSongPosition() const { return running && position >= 0 && std::isfinite(position); }
};
