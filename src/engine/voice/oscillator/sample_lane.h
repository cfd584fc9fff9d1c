#pragma once

#include "engine/voice/oscillator/lane_reader.h"
#include "engine/voice/oscillator/osc_sample_loop.h"
#include "model/table_sample_source.h"

namespace kvnode {

/// What the lanes of one sample oscillator share in a chunk.
struct SampleChunk {
  std::span<const TableSampleSource> sources;
  OscSampleLoop loop;
  /// The pitch at which a sample plays at its own speed.
  float rootHz = 440;
  /// By how much frequency modulation can speed the reading up.
  float modulationReach = 1;
  /// Of the fade from one playback to the next, per sample.
  float fadeStep = 1;
};

/// The sample playback of one oscillator of one voice. It takes pitches and gains from the voice's unison stack, and
/// has phases of its own, which must be precise over minutes. Audio thread.
class SampleLane {
 public:
  void Seed(std::uint32_t seed);
  /// Starts all copies at a phase. Unless the lane is `fresh`, what it was playing fades out.
  void Start(const PlayWindow& window, double phase, bool fresh);
  /// Keeps every copy at its place in the sample.
  void ChangeLoop(const OscSampleLoop& from, const OscSampleLoop& to);

  /// Each chunk: `BeginChunk`, then either `Skip` or `Render` for its spans in order.
  void BeginChunk(int sample, const UnisonStack& stack, const OscLaneSettings& settings, bool modulated);
  void Skip(const SampleChunk& chunk, const UnisonStack& stack, int frames);
  /// Writes one lane of `out`.
  void Render(const SampleChunk& chunk, const UnisonStack& stack, const PhaseInputs& inputs, FrameSpan span, int lane,
              SourceRun& out);

 private:
  using PerCopy = std::array<double, kMaxUnisonCopies>;

  /// One run through one sample.
  struct Playback {
    static constexpr int kNotStarted = -1;

    int sample = kNotStarted;
    PlayWindow window;
    int count = 1;
    /// The right channel has phases of its own.
    bool split = false;
    PerCopy left{}, right{};

    /// Null when there is nothing to play.
    const TableSampleSource* SourceIn(const SampleChunk& chunk) const;
    /// The change of phase over one cycle of the oscillator.
    double PhasePerCycle(const SampleChunk& chunk, const TableSampleSource& source) const;
  };

  class SpanRender;

  void FadeFromCurrent();

  Playback current_, outgoing_;
  /// Of `current_` against `outgoing_`.
  float fade_ = 1;
  /// The phase by which each copy is ahead of the one before.
  double fan_ = 0;
  Int8 jitterState_ = 1;
};

}  // namespace kvnode
