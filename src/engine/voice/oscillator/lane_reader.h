#pragma once

#include "dsp/one_pole.h"
#include "engine/voice/oscillator/block_reader.h"

namespace kvnode {

/// For each frame and lane of a chunk: if the first oscillator's cycle ends before the next frame, the share of a
/// sample by which it does so; else a negative number.
using SyncWraps = std::array<Float8, kMaxVoiceChunk>;

/// Whatever moves an oscillator's phases from one sample to the next.
struct PhaseInputs {
  /// Phase modulation in cycles, one vector a frame; null for none.
  const Float8* modLeft = nullptr;
  const Float8* modRight = nullptr;
  ChunkRamp<float> feedback;
  float feedbackDcPole = 0;
  /// Restarts the copies of `syncedLanes`; null for no hard sync.
  const SyncWraps* master = nullptr;
  LaneSet syncedLanes;
  /// Receives the wraps of the first copy; null if nobody follows them.
  SyncWraps* wraps = nullptr;
};

/// Renders the stacks of all lanes together, one sample of one copy at a time. This is the general way, which takes
/// phase modulation, feedback, hard sync and jitter. Audio thread.
class LaneReader {
 public:
  void Seed(std::uint32_t seed);
  void ClearLane(int lane);

  /// Starts a chunk: `Take` each stack, `Render` the spans in order, then `GiveBack` each stack's phases.
  void Begin();
  void Take(int lane, const StackPlan& stack);
  /// Lanes that were not taken are silent.
  void Render(FrameSpan span, const ReadStyle& style, const PhaseInputs& inputs, SourceRun& out);
  void GiveBack(int lane, StackPlan& stack) const;

 private:
  struct Layer {
    std::array<const float*, kGroupLanes> firstTap;
    Int8 indexShift;
    ChunkRamp<Float8> weight;
  };

  /// What one channel of a copy remembers.
  struct History {
    DcBlocker<Float8> feedback;
    Float8 olderFeedback{};
    /// The second half of the correction that smooths a sync jump.
    Float8 syncCarry{};
  };

  struct Channel {
    Int8 phase, step;
    ChunkRamp<Float8> gain;
  };

  /// The same copy of every lane.
  struct Row {
    Channel left, right;
    Int8 rightRestart;
    Float8 warpDepth;
    int layerCount = 0;
    std::array<Layer, FrameMix::kCapacity> layers;
  };

  struct Moment;

  void AddRow();
  void RenderFrame(const Moment& now, SourceRun& out);
  Float8 RenderChannel(const Moment& now, const Row& row, Channel& channel, History& history, Int8 offset, Int8 step,
                       const Int8* restart) const;
  Float8 ReadWarped(const Moment& now, const Row& row, Int8 phase) const;
  static Float8 ReadMix(const Moment& now, const Row& row, Int8 phase);

  int rowCount_ = 0;
  std::array<Row, kMaxUnisonCopies> rows_;
  std::array<History, kMaxUnisonCopies> leftHistory_, rightHistory_;
  Int8 offset_{}, offsetStep_{};
  Float8 cornerIncrement_{}, jitterOctaves_{};
  Int8 jitterState_ = 1;
  LaneSet stereoLanes_;
  bool trueStereo_ = false;
};

}  // namespace kvnode
