/*
 * Plays an oscillator bank by itself, chunk by chunk, and collects the sound of one lane. Start
 * registers a note and Stop removes it; Render refreshes the parameters and the active lanes
 * before each chunk and then adds up the audible sources. The settings are plain members that
 * tests change between calls, and each call to the bank gets a context built from their present
 * values.
 */
#pragma once

#include <memory>

#include "engine/core/test_params.h"
#include "engine/voice/oscillator/oscillator_bank.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/wavetable_source.h"
#include "support/measure.h"

namespace test {

/// An oscillator bank driven as a voice group drives it. It starts as one full-scale sine without drift.
struct BankRig {
  struct Output {
    Signal left, right;
  };

  explicit BankRig(double rate = kRate) : sampleRate(rate) {
    // The parameters point into this rig and `osc` refers into them, so a rig is used where it was
    // built and not copied.
    params.data.wavetables = &tables;
    params.voice.globalUniDriftRaw = 0;
    for (kvnode::OscSettings& each : params.osc) each.randomPhaseRaw = 0, each.stereoRaw = 1;
    osc.levelRaw = 10;
    bank.Prepare(rate, 1);
  }

  kvnode::GroupContext Context() const {
    return {.params = params,
            .mod = mod,
            .active = chunk.active,
            .frames = frames,
            .laneSmoothing = 0.3f,
            .groupSmoothing = groupSmoothing,
            .bendRatio = bendRatio,
            .bendMask = bendMask};
  }

  void Start(float hz, int lane = 0) {
    // Has to be read before the lane is added, after which some lane is always active. The first
    // note needs the parameters updated before it starts.
    const bool first = !chunk.active.Any();
    if (first) bank.UpdateParams(Context());
    chunk.active.Add(lane);
    notes[lane].note = 60;
    notes[lane].frequencyHz = hz;
    bank.StartNote(Context(), lane, notes[lane], {.firstInGroup = first, .noteSerial = ++serial});
  }

  void Stop(int lane = 0) {
    chunk.active.Remove(lane);
    bank.StopLane(lane);
    // The sources are shared by the lanes, so they are released only when the last one has
    // stopped.
    if (!chunk.active.Any()) bank.ReleaseSources();
  }

  /// The sum of the three oscillators in one lane.
  Output Render(double seconds, int lane = 0) {
    Output out;
    chunk.frames = frames;
    chunk.velocity.SetSteady(velocity);
    // Renders whole chunks, so the result may be longer than asked: 480 frames in chunks of 64
    // become 512.
    while (static_cast<double>(out.left.size()) < seconds * sampleRate) {
      bank.UpdateParams(Context());
      // Every active lane is kept up to date, though only the requested one is summed.
      for (int each : chunk.active) bank.UpdateLane(Context(), each, notes[each]);
      bank.Render(chunk, runs);
      for (int frame = 0; frame < frames; ++frame) {
        // Both samples start at 0, so a frame without an audible source is silent.
        float &left = out.left.emplace_back(), &right = out.right.emplace_back();
        for (const kvnode::SourceRun& run : runs) {
          if (run.audible) left += run.left[frame][lane], right += run.right[frame][lane];
        }
      }
    }
    return out;
  }

  /// Starts a note and returns the left channel once everything has settled.
  Signal Play(float hz, double seconds = 0.4) {
    Start(hz);
    Render(0.2);
    return Render(seconds).left;
  }

  double sampleRate;
  int frames = kvnode::kMaxVoiceChunk;
  float velocity = 1, bendRatio = 1, groupSmoothing = 0.2f;
  unsigned bendMask = 7;
  std::uint64_t serial = 0;
  OscillatorWavetables tables;
  kvnode::TestParams params;
  kvnode::OscSettings& osc = params.osc[0];
  kvnode::LaneModSums mod;
  kvnode::VoiceChunk chunk;
  std::array<kvnode::LaneNote, kvnode::kGroupLanes> notes;
  std::array<kvnode::SourceRun, kvnode::kVoiceOscillators> runs;
  kvnode::OscillatorBank bank;
};

}  // namespace test
