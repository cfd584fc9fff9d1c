#pragma once

#include <span>

#include "dsp/smoothed.h"
#include "dsp/stereo_span.h"
#include "dsp/xorshift.h"
#include "engine/voice/grains/grain.h"
#include "engine/voice/grains/grain_settings.h"
#include "model/grain_display.h"

namespace kvnode {

/// Plays a source as a cloud of up to 64 grains, for one voice. The sound does not depend on how it is cut into calls.
///
///   engine.SetSources({&source, 1});
///   engine.NoteOn();
///   for each chunk: engine.SetSettings(settings); engine.Render(out);
class GrainEngine {
 public:
  static constexpr int kMaxGrains = GrainDisplay::kSlots;

  // Set-up thread, audio stopped.
  /// Also resets.
  void Prepare(double sampleRate);

  // The thread that renders the voice.
  void Seed(std::uint32_t seed);
  /// Ends all grains and the note.
  void Reset();
  /// Ends the sounding grains. The list and its audio must be there for every `Render` until the next call of this.
  /// The first source is the one that a following position keeps pace with.
  void SetSources(std::span<const TableSampleSource> sources);
  void SetSettings(const GrainSettings& settings) { settings_ = settings.Limited(); }
  /// Sends the position back to its start; the first grain begins with the next sample. Sounding grains play on.
  void NoteOn();
  /// No further grain begins.
  void NoteOff() { spawning_ = false; }

  bool HasSource() const { return !sources_.empty() && sources_.front().IsPlayable(); }
  /// Overwrites `out`, of any length; with silence while there is no source.
  void Render(StereoSpan out);

  // Any thread. The grains that play are published as they stand every 64 samples, rather than as copies of those
  // that a new grain is about to replace: the editor draws where each grain is now, and no list waits for it to empty.
  const GrainDisplay& Display() const { return display_; }

 private:
  float NextUnit() { return static_cast<float>(random_.Next() & 0xFFFFFF) * 0x1p-24f; }
  /// 1, give or take half the spray.
  float NextSprayFactor();

  int RunSpawnClock();
  void SpawnGrain();
  const TableSampleSource& ChooseSource();
  float NoteRate(const TableSampleSource& source) const;
  float ChooseRate(const TableSampleSource& source);
  double Position() const;
  void PlaceGrain(Grain& grain, float wantedLength);
  void PanGrain(Grain& grain);

  void RenderGrains(StereoSpan out);
  void UpdateGain();
  double PlayheadStep() const;
  void PublishDisplay();
  void ResetGrains();

  float sampleRate_ = 48000;
  GrainSettings settings_;
  std::span<const TableSampleSource> sources_;
  Xorshift32 random_;

  bool spawning_ = false;
  /// The clock: samples since the last grain began, and the factor on this interval (0 before it has been drawn).
  float sinceSpawn_ = 0, intervalFactor_ = 0;
  /// How far scanning or following has moved the position, 0..1.
  double playhead_ = 0;

  std::array<Grain, kMaxGrains> grains_;
  std::uint64_t activeSlots_ = 0;
  Smoothed gain_;

  GrainDisplay display_;
  int sinceDisplay_ = 0;
};

}  // namespace kvnode
