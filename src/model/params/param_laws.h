#pragma once

// Conversions of parameter values that the sound and the displays must agree on. Any thread.

/// The linear gain of "Volume": unity at its default of 7.
float VolumeToGain(double volume);

/// Moves a frequency to the nearest octave of the tone that "Solfeggio Lock" selects (1 to 9), within 20 Hz to 20 kHz.
/// Any other `lock` leaves it alone.
float SnapToSolfeggio(float hz, int lock);

/// One of the resonance settings that "Phi Q Ladder" allows, with the Q it produces.
struct LadderRung {
  float resonance;
  float q;
};

/// The rung nearest to a resonance on ladder 1 (Phi) or 2 (Fibonacci), the lower one on a tie. Null for any other.
const LadderRung* NearestLadderRung(float resonance, int ladder);

/// The resonance of that rung, or `resonance` itself when no ladder is selected.
float SnapToPhiLadder(float resonance, int ladder);
