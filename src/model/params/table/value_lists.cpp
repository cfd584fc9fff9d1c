/*
 * Builds the text lists that parameter rows offer as choices. Each call returns a new list, so
 * WithFirst and FirstOf can change theirs without affecting another row.
 */
#include "model/params/table/value_lists.h"

#include "model/tempo_divisions.h"

namespace param_table {

Texts OffOn() { return {"Off", "On"}; }

Texts StereoModes() { return {"Stereo", "M/S"}; }

Texts BandModes() { return {"Single", "3-Band"}; }

Texts SacredVariants() { return {"Classic", "Fib", "Pi", "Phi", "Tesla"}; }

Texts VoiceModes() { return {"Poly", "Mono", "Legato"}; }

Texts DetuneModes() {
  return {"Standard", "Fibonacci", "Tesla369", "Prime", "Pi", "Lucas", "Wide", "Custom", "DetHarm"};
}

Texts UnisonStacks() {
  return {"Normal",    "Octave", "PowerChord", "Major",       "Minor", "Harmonic",
          "Fibonacci", "Phi",    "Pi",         "Tesla 3-6-9", "Master"};
}

Texts EnvelopeNames() { return {"ENV 1", "ENV 2", "ENV 3", "ENV 4", "ENV 5", "ENV 6"}; }

Texts LoopModes() { return {"Loop", "One-Shot", "Reverse", "Loop Rev", "Loop F-R"}; }

// "Off" takes position 0 and moves the loop modes up by one: "Loop" is 0 in LoopModes but 1 here.
Texts SamplePlayModes() { return WithFirst("Off", LoopModes()); }

Texts LfoSyncDivisionNames() {
  Texts names;
  for (int division = 0; division < kNumTempoDivisions; ++division) names.push_back(TempoDivisionName(division));
  return names;
}

Texts WithFirst(const char* first, Texts rest) {
  rest.insert(rest.begin(), first);
  return rest;
}

// The count must not exceed the list's size, as resize would then append empty texts.
Texts FirstOf(Texts texts, size_t count) {
  texts.resize(count);
  return texts;
}

}  // namespace param_table
