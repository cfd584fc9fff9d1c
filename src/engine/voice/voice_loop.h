#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/voice/filter_controls.h"
#include "engine/voice/lanes.h"
#include "engine/voice/poly_test_voice.h"
#include "engine/voice/voice_shared.h"

struct GrainDots;

namespace kvnode {

/// Left and right of oscillators 1, 2 and 3 and of the noise, in this order, each positioned at the chunk.
using VoiceOutputs = std::array<float*, 2 * kVoiceSourceRows>;

/// Owns an engine's voices and the groups that render them: voice i is lane i % 8 of group i / 8.
///
///   const int groups = loop.BeginChunk(frames);
///   ParallelFor(groups, [&](int i) { loop.RenderGroup(i); });
///   loop.MixChunk(outputs);
class VoiceLoop {
 public:
  /// `params` must outlive the loop.
  VoiceLoop(int voiceCount, const TestParams& params);
  ~VoiceLoop();
  VoiceLoop(const VoiceLoop&) = delete;
  VoiceLoop& operator=(const VoiceLoop&) = delete;

  // Set-up thread, audio stopped.
  /// Prepares every voice and group, which leaves them silent.
  void Prepare(double sampleRate);

  // Audio thread.
  /// The voices stay where they are for the life of the loop.
  std::span<PolyTestVoice> Voices() { return voices_; }

  /// Lists the groups that sound for a chunk of 1 to `kMaxVoiceChunk` frames; returns how many.
  int BeginChunk(int frames);
  /// Updates one of those groups and its lanes for the chunk, then renders it. Any thread; calls for different indices
  /// may run at the same time.
  void RenderGroup(int index);
  /// Adds the groups to the outputs in a fixed order and moves each voice's state on. Returns the rows that received
  /// sound: bit 0 for oscillator 1 to bit 3 for the noise.
  unsigned MixChunk(const VoiceOutputs& outputs);

  /// After every voice was killed: returns note counters, glide memory, random generators and LFOs to their start.
  void ResetForKillAll();

  // Audio thread: settings that the engine passes on to every group. Cheap to repeat.
  void SetOversampling(int factor);  // 1, 2, 4 or 8
  /// Per-sample coefficient of the routes' smoothing; anything outside (0, 1) switches it off.
  void SetModSmoothing(float coefficient);
  /// Puts a locked LFO of every sounding lane at a place of the transport.
  void SyncLfo(int lfo, double phase, int cycle, double cyclesPerSample);

  /// The frequency that the newest ordinary note sounds at, for the filters of the sampler and the noise sample to
  /// track and for displays; 0 before the first note.
  float LastNoteFrequency() const { return shared_.history.displayHz; }
  /// What the newest ordinary note does with one of the filters; the filter's own settings before the first note.
  FilterDisplay FilterDisplayOf(int filter) const;

  // Any thread.
  /// Adds the grains that one oscillator sounds in all voices.
  void CollectGrains(int oscillator, GrainDots& grains) const;

 private:
  std::span<PolyTestVoice> VoicesOf(int group);

  VoiceShared shared_;
  std::vector<std::unique_ptr<VoiceGroup>> groups_;
  std::vector<PolyTestVoice> voices_;
  std::vector<int> soundingGroups_;
  int frames_ = 0;
};

}  // namespace kvnode
