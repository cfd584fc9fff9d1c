/*
 * Renders one unison stack over a chunk by working out the phases of each copy in advance and
 * reading eight samples at once. For each copy, a `StackBlock` fills in the phases, warps them if
 * needed, mixes the frame layers with four-tap interpolation, and adds the result to left and
 * right sums under ramped gains. Only after the last copy are the sums written to the lane. The
 * progress values are set once and shared by all reads, while the phases are scratch space that
 * each read fills anew.
 */
#include "engine/voice/oscillator/block_reader.h"

#include <new>

namespace kvnode {
namespace {

// A vector here is eight consecutive samples.
constexpr int kMostVectors = kMaxVoiceChunk / kLanes;
using Vectors = std::array<Float8, kMostVectors>;

/// Phases at which to read, and how far through the chunk each lies.
/// Left unset where no vector is: a chunk's points are all written before they are read, and a chunk of this is
/// set up for every stack read, where clearing it would cost as much as the rest of the set-up.
struct ReadPoints {
  // Only this many vectors are mixed, but `AddLayers` shifts the phases of all of them, so every
  // phase must hold some value.
  int count = 0;
  std::array<Int8, kMostVectors> phase;
  Vectors progress;
};

/// Adds frames of one size. They share their indices, so their taps are mixed first and interpolated only once.
template <int kLayers, bool kMoving>
void AddLayers(const FrameLayer* layers, const ReadPoints& points, bool cubic, Vectors& sum) {
  // The bits above the shift number the point, those below are the fraction. A shift of 21 leaves
  // 11 bits, for a frame of 2048 points.
  const int shift = layers[0].indexShift;
  alignas(Int8) std::uint32_t indices[kMaxVoiceChunk];
#pragma GCC unroll 8
  for (int vector = 0; vector < kMostVectors; ++vector)
    (points.phase[vector] >> shift).Store(indices + vector * kLanes);

  const float* firstTap[kLayers];
  Float8 weight[kLayers], weightChange[kLayers];
#pragma GCC unroll 4
  for (int layer = 0; layer < kLayers; ++layer) {
    // The four taps run from one point before the index to two after it. A frame therefore needs
    // one readable point before its start and two past its end.
    firstTap[layer] = layers[layer].frame - 1;
    weight[layer] = layers[layer].weight.from;
    weightChange[layer] = layers[layer].weight.to - layers[layer].weight.from;
  }

  for (int vector = 0; vector < points.count; ++vector) {
    const std::uint32_t* index = indices + vector * kLanes;
    Float8 rows[4];
#pragma GCC unroll 4
    for (int row = 0; row < 4; ++row) {
      // A row holds the taps of sample `row` in its low half and of sample `row + 4` in its high
      // half. The progress is spread the same way, so each half is weighted for its own sample.
      const Float8 progress = _mm256_permutevar_ps(points.progress[vector].v, Int8(row).v);
#pragma GCC unroll 4
      for (int layer = 0; layer < kLayers; ++layer) {
        const Float8 taps = _mm256_loadu2_m128(firstTap[layer] + index[row + 4], firstTap[layer] + index[row]);
        const Float8 share = kMoving ? MulAdd(weightChange[layer], progress, weight[layer]) : weight[layer];
        rows[row] = layer == 0 ? taps * share : MulAdd(taps, share, rows[row]);
      }
    }
    // Shifting the index out leaves the fraction between two points, scaled up to a whole cycle.
    const Float8 fraction = ToCycles(points.phase[vector] << (32 - shift));
    sum[vector] += InterpolateTaps(TransposeTaps(rows[0], rows[1], rows[2], rows[3]), fraction, cubic);
  }
}

// Takes runs of four, two and one: seven layers of one size go as 4 + 2 + 1. Only the last layer
// of a run is compared with the first, so layers of one size must stand next to each other.
template <bool kMoving>
void AddAllLayers(const FrameMix& mix, const ReadPoints& points, bool cubic, Vectors& sum) {
  const FrameLayer* const end = mix.Layers().end();
  for (const FrameLayer* layer = mix.Layers().begin(); layer != end;) {
    const auto sameSize = [&](int count) {
      return end - layer >= count && layer[count - 1].indexShift == layer->indexShift;
    };
    if (sameSize(4)) {
      AddLayers<4, kMoving>(layer, points, cubic, sum);
      layer += 4;
    } else if (sameSize(2)) {
      AddLayers<2, kMoving>(layer, points, cubic, sum);
      layer += 2;
    } else {
      AddLayers<1, kMoving>(layer++, points, cubic, sum);
    }
  }
}

void ReadMix(const FrameMix& mix, const ReadPoints& points, bool cubic, Vectors& samples) {
#pragma GCC unroll 8
  // The layers are added up, so all vectors start at 0, including those past the count, which
  // `Accumulate` may add.
  for (Float8& vector : samples) vector = 0.0f;
  if (mix.IsMoving())
    AddAllLayers<true>(mix, points, cubic, samples);
  else
    AddAllLayers<false>(mix, points, cubic, samples);
}

class StackBlock {
 public:
  StackBlock(const StackPlan& stack, const ReadStyle& style, int frames) : stack_(stack), style_(style) {
#pragma GCC unroll 8
    for (int vector = 0; vector < kMostVectors; ++vector) left_[vector] = right_[vector] = _mm256_setzero_ps();
    points_.count = (frames + kLanes - 1) / kLanes;
    for (int vector = 0; vector < points_.count; ++vector) {
      const Float8 framesDone = Float8::LaneIndex() + static_cast<float>(vector * kLanes + 1);
      // In a chunk of 12 frames the second vector counts 9 to 16. Frame 12 reaches 1, and the
      // limit holds the four unused lanes there.
      points_.progress[vector] = Min(framesDone * FrameSpan::Whole(frames).progressPerFrame, 1.0f);
    }
  }

  void AddCopy(const CopyPlan& copy) {
    Vectors samples;
    ReadChannel(copy, copy.phase, copy.step, samples);
    Accumulate(samples, copy.leftGain, left_);
    // Without stereo, the samples just read serve the right side too, under its own gain.
    if (stack_.stereo) ReadChannel(copy, copy.rightPhase, copy.rightStep, samples);
    Accumulate(samples, copy.rightGain, right_);
  }

  void WriteLane(int frames, int lane, SourceRun& out) const {
    for (int frame = 0; frame < frames; ++frame) {
      out.left[frame][lane] = Sample(left_, frame);
      out.right[frame][lane] = Sample(right_, frame);
    }
  }

 private:
  static float Sample(const Vectors& vectors, int frame) { return reinterpret_cast<const float*>(&vectors)[frame]; }

  void ReadChannel(const CopyPlan& copy, FixedPhase start, FixedPhase ownStep, Vectors& samples) {
    const FixedPhase step = ownStep + stack_.offsetStep;
    const Int8 stride = static_cast<std::int32_t>(step * kLanes);
    // Lane k of vector v gets the start plus (8v + k) steps. Integer overflow is the wrap at the
    // end of a cycle, so no range check is needed.
    Int8 phase = Int8::LaneIndex() * static_cast<std::int32_t>(step) + static_cast<std::int32_t>(start + stack_.offset);
#pragma GCC unroll 8
    // `ReadWarped` overwrites these phases, so the right channel cannot reuse what the left one
    // set.
    for (int vector = 0; vector < kMostVectors; ++vector, phase += stride) points_.phase[vector] = phase;
    if (style_.warp.AnyStageActive())
      ReadWarped(copy, samples);
    else
      ReadMix(copy.mix, points_, style_.cubic, samples);
  }

  // Reads at the warped phases and, for vectors that touch a seam, adds a second read with a gain
  // of its own.
  void ReadWarped(const CopyPlan& copy, Vectors& samples) {
    std::array<WarpedPhases, kMostVectors> warped;
    for (int vector = 0; vector < points_.count; ++vector) {
      const Float8 phase = ToCycles(points_.phase[vector]), progress = points_.progress[vector];
      // Built in place: a copy would wait for the result, and keep the vectors from overlapping.
      new (&warped[vector])
          WarpedPhases(style_.warp.ApplyWithSeam(phase, progress, copy.warpDepth, stack_.cornerIncrement));
    }

    // Only the vectors that touch a seam are read a second time. The phases of the vectors beyond the seams are read
    // with them, and so are cleared.
    ReadPoints seams;
    seams.phase = {};
    for (int vector = 0; vector < points_.count; ++vector) {
      points_.phase[vector] = ToFixedPhase(warped[vector].phase);
      if (!warped[vector].hasSeam) continue;
      // Packed without gaps and in order: seams in vectors 1 and 5 land in 0 and 1. Each takes its
      // progress along, so that moving layer weights match those of the first read.
      seams.phase[seams.count] = ToFixedPhase(warped[vector].seamPhase);
      seams.progress[seams.count++] = points_.progress[vector];
    }
    Vectors seamSamples;
    ReadMix(copy.mix, points_, style_.cubic, samples);
    if (seams.count > 0) ReadMix(copy.mix, seams, style_.cubic, seamSamples);

    for (int vector = 0, seam = 0; vector < points_.count; ++vector) {
      // The gain comes before the seam is added, as it belongs to the first read alone. The seam
      // counter follows the packing order above.
      samples[vector] *= warped[vector].gain;
      if (warped[vector].hasSeam) samples[vector] += seamSamples[seam++] * warped[vector].seamGain;
    }
  }

  void Accumulate(const Vectors& samples, ChunkRamp<float> gain, Vectors& sum) const {
    // A steady gain needs no progress, so the loop can have a fixed length; the vectors past the
    // count hold 0. The ramp below must stop at the count, where the progress values end.
    if (gain.from == gain.to) {
#pragma GCC unroll 8
      for (int vector = 0; vector < kMostVectors; ++vector) sum[vector] += samples[vector] * gain.to;
      return;
    }
    for (int vector = 0; vector < points_.count; ++vector)
      sum[vector] += samples[vector] * gain.At(points_.progress[vector]);
  }

  const StackPlan& stack_;
  const ReadStyle& style_;
  ReadPoints points_;
  Vectors left_, right_;
};

}  // namespace

void ReadStackBlock(const StackPlan& stack, const ReadStyle& style, int frames, int lane, SourceRun& out) {
  StackBlock block(stack, style, frames);
  for (const CopyPlan& copy : stack.Copies()) block.AddCopy(copy);
  block.WriteLane(frames, lane, out);
}

}  // namespace kvnode
