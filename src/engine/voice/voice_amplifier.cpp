/*
 * Turns envelopes, note level and volume modulation into gains, and mixes the voice lanes of each
 * source row down to stereo. `RenderGains` must run before `Mix` in a chunk, because `Mix` reads
 * the source and channel gains it leaves behind. Each source gain carries its own start ramp and
 * envelope crossfade from chunk to chunk. Stereo width comes last, on the summed channels.
 */
#include "engine/voice/voice_amplifier.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "engine/core/test_params.h"
#include "engine/voice/lane_smoothing.h"
#include "engine/voice/voice_envelopes.h"
#include "engine/voice/voice_matrix.h"

namespace kvnode {
namespace {

constexpr double kStartRampSeconds = 0.001;
constexpr double kChoiceFadeSeconds = 0.0026667;
constexpr double kLevelSeconds = 0.008;
constexpr float kAudibleGain = 1e-4f;
constexpr float kVoiceLevel = 0.7f;
constexpr float kVolumeTravelAtUnity = 0.7f;
constexpr float kWidestStereo = 2;

int FadeFrames(double seconds, double sampleRate) {
  constexpr int kShortest = 8;
  // At 48 kHz a ramp of 0.001 s takes 48 frames; at very low rates the minimum of 8 frames holds.
  return std::max(kShortest, static_cast<int>(std::lround(seconds * sampleRate)));
}

/// The gain, relative to the volume knob's own, of the knob moved by `mod`. The knob's law is a square.
Float8 PanLawGain(Float8 mod, float travel) {
  constexpr float kKnobAtZero = 1e-5f;
  // With the knob at zero a relative gain would divide by zero, so here the modulation alone sets
  // the gain: 0 gives 1, and -1 or less gives 0.
  if (travel <= kKnobAtZero) return Max(mod + 1.0f, 0.0f);
  // With a travel of 0.7, a modulation of 0.1 gives (0.8 / 0.7)², about 1.31. From 0.3 upwards the
  // knob is at its end and the gain stays at about 2.04.
  const Float8 ratio = Clamp01(mod + travel) * (1 / travel);
  return ratio * ratio;
}

/// Element i is the sum of the lanes of `vectors[i]`.
Float8 SumLanesOfEight(const std::array<Float8, 8>& vectors) {
  const auto pairs = [](Float8 a, Float8 b) -> Float8 { return _mm256_hadd_ps(a.v, b.v); };
  // Horizontal adds stay within the 128-bit halves of a vector, so after two rounds each half
  // holds sums of four lanes. The permutes below bring the matching halves together for the last
  // addition.
  const Float8 first = pairs(pairs(vectors[0], vectors[1]), pairs(vectors[2], vectors[3]));
  const Float8 second = pairs(pairs(vectors[4], vectors[5]), pairs(vectors[6], vectors[7]));
  return Float8(_mm256_permute2f128_ps(first.v, second.v, 0x20)) + _mm256_permute2f128_ps(first.v, second.v, 0x31);
}

/// Works in eights, so it may write stale values behind `frames`.
void MixChannel(const Float8* in, const LaneSignal& sourceGain, const LaneSignal& channelGain, Mask8 active, int frames,
                float* out) {
  static_assert(kMaxVoiceChunk % 8 == 0);
  for (int first = 0; first < frames; first += 8) {
    std::array<Float8, 8> scaled;
#pragma GCC unroll 8
    // Inactive lanes are replaced by 0 after the product, so whatever they still hold cannot reach
    // the sum.
    for (int i = 0; i < 8; ++i)
      scaled[i] = Select(active, in[first + i] * sourceGain[first + i] * channelGain[first + i], 0.0f);
    SumLanesOfEight(scaled).Store(out + first);
  }
}

}  // namespace

void SourceGain::Prepare(double sampleRate) {
  rampStep_ = 1.0f / static_cast<float>(FadeFrames(kStartRampSeconds, sampleRate));
  choiceFade_.Prepare(FadeFrames(kChoiceFadeSeconds, sampleRate), LaneCrossfade::Law::Straight);
  Reset();
}

void SourceGain::Reset() {
  choiceFade_.Stop();
  // A progress of 1 means that no ramp runs.
  rampProgress_ = 1.0f;
  last_ = 0.0f;
}

void SourceGain::ChooseEnvelope(int envelope, bool fade) {
  if (!fade) {
    choiceFade_.Stop();
  } else if (envelope != envelope_) {
    // Starts from the last rendered gain, so the change of envelope makes no step. An unchanged
    // choice leaves a running fade alone.
    choiceFade_.Start(last_);
  }
  envelope_ = envelope;
}

void SourceGain::StartRamp(int lane, bool fromSilence) {
  rampProgress_[lane] = 0;
  // A lane that is still sounding ramps from its last gain, which avoids a jump when a new note
  // takes it over.
  rampFrom_[lane] = fromSilence ? 0 : last_[lane];
}

void SourceGain::StopLane(int lane) {
  rampProgress_[lane] = 1;
  // Clears the last gain too, so that `OpenLanes` stops reporting the lane without waiting for
  // another render.
  last_[lane] = 0;
}

void SourceGain::Render(const VoiceEnvelopes& envelopes, int frames) {
  signal_.CopyFrom(envelopes[envelope_].Signal(), frames);
  if (Any(rampProgress_ < 1.0f)) ApplyRamp(frames);
  // The crossfade comes after the ramp, and `last_` after both, so that a later ramp or fade
  // starts from the gain that was really used. `frames` must be at least 1.
  choiceFade_.Apply(signal_, frames);
  last_ = signal_[frames - 1];
}

namespace {

bool SameBits(Float8 a, Float8 b) {
  // Compares bits, since a false mismatch only costs a second rendering.
  return std::bit_cast<std::array<std::uint32_t, 8>>(a.v) == std::bit_cast<std::array<std::uint32_t, 8>>(b.v);
}

}  // namespace

bool SourceGain::RampsAs(const SourceGain& other) const {
  // `last_` need not match: without a running crossfade it does not affect the next rendering.
  // Running crossfades rule out sharing, as each has a starting gain of its own.
  return envelope_ == other.envelope_ && !choiceFade_.IsRunning() && !other.choiceFade_.IsRunning() &&
         SameBits(rampProgress_, other.rampProgress_) && SameBits(rampFrom_, other.rampFrom_);
}

void SourceGain::RenderAs(const SourceGain& other, int frames) {
  signal_.CopyFrom(other.signal_, frames);
  // Takes over the progress after the chunk, so `other` must already have been rendered for it.
  rampProgress_ = other.rampProgress_;
  last_ = other.last_;
}

void SourceGain::ApplyRamp(int frames) {
  Float8* gains = signal_.Expand(frames);
  for (int frame = 0; frame < frames; ++frame) {
    // From silence, the ramp waits for a delayed envelope to open.
    const Mask8 runs = (gains[frame] > kAudibleGain) | (rampFrom_ > 0.0f);
    // Uses the progress before its step, so the first frame has exactly the starting gain. Halfway
    // from 0.5 towards an envelope at 0.1 the gain is 0.3.
    gains[frame] = Lerp(rampFrom_, gains[frame], SmoothStep(rampProgress_));
    rampProgress_ = Min(rampProgress_ + Select(runs, rampStep_, 0.0f), 1.0f);
  }
}

void VoiceAmplifier::Prepare(double sampleRate) {
  // At 48 kHz this is 1/384 per frame.
  smoothing_ = static_cast<float>(std::min(1.0, 1 / (sampleRate * kLevelSeconds)));
  for (SourceGain& gain : sourceGains_) gain.Prepare(sampleRate);
}

void VoiceAmplifier::Reset() {
  for (SourceGain& gain : sourceGains_) gain.Reset();
}

void VoiceAmplifier::UpdateParams(const GroupContext& context) {
  const VoiceSettings& settings = context.params.voice;
  for (int row = 0; row < kVoiceSourceRows; ++row)
    sourceGains_[row].ChooseEnvelope(AmpEnvelopeOfRow(context.params, row), context.active.Any());
  volumeIsRouted_ = context.mod.IsRouted(slot::kVolume);
  // A gain of 1 puts the knob at 0.7 and a gain of 0.25 at 0.35; from about 2.04 upwards it is at
  // its end.
  volumeTravel_ = Clamp01(kVolumeTravelAtUnity * Sqrt(Max(settings.masterGain, 0.0f)));
  widthTarget_ = Clamp(settings.stereoUnison, 0, kWidestStereo);
  if (context.snap) width_ = widthTarget_;
}

void VoiceAmplifier::UpdateLane(const GroupContext& context, int lane, const LaneNote& note) {
  const TestParams& params = context.params;
  const float toneLevel =
      note.fixedTone ? Clamp01(params.voice.chakraVolume) * Clamp01(params.notes.fixedNoteLevel) : 1;
  // Sets only the target; `RenderGains` glides towards it.
  levelTarget_[lane] = kVoiceLevel * toneLevel;
}

void VoiceAmplifier::StartNote(const GroupContext& context, int lane, const LaneNote& note,
                               const NoteStartInfo& start) {
  UpdateLane(context, lane, note);
  // A connected note keeps its running gains and lets the level glide. For others the level can
  // jump at once, because the start ramp covers the step.
  if (start.connected) return;
  level_[lane] = levelTarget_[lane];
  for (SourceGain& gain : sourceGains_) gain.StartRamp(lane, start.fresh);
  ramping_ = true;
}

void VoiceAmplifier::StopLane(int lane) {
  for (SourceGain& gain : sourceGains_) gain.StopLane(lane);
}

void VoiceAmplifier::RenderGains(const VoiceEnvelopes& envelopes, const StereoModSignal& volume, int frames) {
  if (ramping_) {
    RenderRampingGains(envelopes, frames);
  } else {
    for (SourceGain& gain : sourceGains_) gain.Render(envelopes, frames);
  }
  // The level has to be rendered before the channel gains, which are built from it.
  GlideLanes(level_, levelTarget_, smoothing_, frames, levelSignal_);
  RenderChannelGain(volume.left, frames, channelGains_[0]);
  RenderChannelGain(volume.right, frames, channelGains_[1]);
}

// Rows that take the same envelope ramp alike at a note's start: each such ramp is worked out once.
void VoiceAmplifier::RenderRampingGains(const VoiceEnvelopes& envelopes, int frames) {
  // All matches are settled before any row renders, because rendering moves the ramps on. If rows
  // 0 and 2 match, row 2 gets the entry 0 and copies row 0.
  std::array<int, kVoiceSourceRows> sameAs;
  std::iota(sameAs.begin(), sameAs.end(), 0);
  for (int row = 1; row < kVoiceSourceRows; ++row) {
    if (!sourceGains_[row].Ramps()) continue;
    for (int earlier = 0; earlier < row && sameAs[row] == row; ++earlier) {
      // Only rows that render for themselves can be copied, so a row never depends on another
      // copy, and its model always comes earlier in the loop below.
      if (sameAs[earlier] == earlier && sourceGains_[row].RampsAs(sourceGains_[earlier])) sameAs[row] = earlier;
    }
  }
  for (int row = 0; row < kVoiceSourceRows; ++row) {
    SourceGain& gain = sourceGains_[row];
    sameAs[row] == row ? gain.Render(envelopes, frames) : gain.RenderAs(sourceGains_[sameAs[row]], frames);
  }
  ramping_ = std::ranges::any_of(sourceGains_, &SourceGain::Ramps);
}

void VoiceAmplifier::RenderChannelGain(const LaneSignal& volume, int frames, LaneSignal& out) const {
  if (!volumeIsRouted_) return out.CopyFrom(levelSignal_, frames);
  const auto gainAt = [&](int frame) { return levelSignal_[frame] * PanLawGain(volume[frame], volumeTravel_); };
  // Two steady inputs give one constant gain, which saves the work per frame.
  if (volume.IsSteady() && levelSignal_.IsSteady()) return out.SetSteady(gainAt(0));
  Float8* gains = out.SetMoving();
  for (int frame = 0; frame < frames; ++frame) gains[frame] = gainAt(frame);
}

LaneSet VoiceAmplifier::OpenLanes() const {
  unsigned open = 0;
  // One source row above the threshold is enough to keep a lane open.
  for (const SourceGain& gain : sourceGains_) open |= (gain.Last() > kAudibleGain).Bits();
  return LaneSet(open);
}

void VoiceAmplifier::Mix(const SourceRuns& sources, const VoiceChunk& chunk, GroupMix& out) {
  const Mask8 active = chunk.active.Mask();
  out.audibleRows = 0;
  for (int row = 0; row < kVoiceSourceRows; ++row) {
    // The channels of a silent row are not written, so readers have to check `audibleRows` first.
    if (!sources[row].audible) continue;
    out.audibleRows |= 1u << row;
    const LaneSignal& gain = sourceGains_[row].Signal();
    MixChannel(sources[row].left.data(), gain, channelGains_[0], active, chunk.frames, out.channels[2 * row].data());
    MixChannel(sources[row].right.data(), gain, channelGains_[1], active, chunk.frames,
               out.channels[2 * row + 1].data());
  }
  // A width of 1 changes nothing, but a glide towards 1 still has to run to its end.
  if (width_ != 1 || widthTarget_ != 1) ApplyWidth(chunk.frames, out);
}

void VoiceAmplifier::ApplyWidth(int frames, GroupMix& mix) {
  // The glide is worked out once, so that every row gets the same widths and `width_` moves only
  // once per frame.
  std::array<float, kMaxVoiceChunk> widths;
  for (int frame = 0; frame < frames; ++frame) {
    if (width_ != widthTarget_) width_ = Approach(width_, widthTarget_, smoothing_);
    widths[frame] = width_;
  }
  for (int row = 0; row < kVoiceSourceRows; ++row) {
    if (!(mix.audibleRows >> row & 1)) continue;
    float* left = mix.channels[2 * row].data();
    float* right = mix.channels[2 * row + 1].data();
    for (int frame = 0; frame < frames; ++frame) {
      const float mid = 0.5f * (left[frame] + right[frame]);
      // Width 0 gives mono. At width 2, a left of 1 and a right of 0 become 1.5 and -0.5, while
      // their sum stays the same.
      const float side = 0.5f * (left[frame] - right[frame]) * widths[frame];
      left[frame] = mid + side;
      right[frame] = mid - side;
    }
  }
}

}  // namespace kvnode
