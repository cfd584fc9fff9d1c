/*
 * Plays the noise sample in each lane at a speed made of the note's pitch, the bend and a smoothed
 * transposition. UpdateParams chooses the sample, mode and region and restarts active lanes when
 * the material changes; UpdateLane works out the speeds and the sample copy to read; Render
 * advances the playheads and blends over restarts. A null sample_ means there is nothing to play,
 * and lane updates then do nothing. Render needs a sample, which the noise generator checks before
 * it calls.
 */
#include "engine/voice/noise/noise_sample_player.h"

#include <algorithm>
#include <cmath>

#include "dsp/smoothed.h"
#include "engine/core/test_params.h"
#include "model/noise_sample.h"

namespace kvnode {
namespace {

constexpr double kTranspositionSeconds = 0.008, kDeclickSeconds = 0.0013333;
constexpr int kShortestDeclick = 8;
constexpr float kWidestTransposition = 96;
constexpr double kSlowestRateRatio = 0.01, kFastestRateRatio = 16;
constexpr double kShortestRegion = 0.001;
constexpr int kMiddleC = 60;
constexpr float kCentsPerSemitone = 100;

/// A change of speed within about a semitone keeps the copy and kernel, so that a vibrato does not switch them.
constexpr float kQualityHoldRatio = 1.06f;

// The start stays the shortest region before the sample's end, so that an end raised to that length past the start
// never lies beyond the sample.
NoiseRegion RegionOf(const NoiseSettings& settings, const NoiseSampleBuf& sample) {
  // The two settings may come in either order: 0.8 and 0.2 give the region from 0.2 to 0.8. If
  // both are 1, it runs from 0.999 to 1.
  const double first = Clamp01(settings.sampleStart), second = Clamp01(settings.sampleEnd);
  const double start = std::min({first, second, 1 - kShortestRegion});
  const double end = std::max({first, second, start + kShortestRegion});
  const double lastFrame = sample.FrameCount() - 1;
  return {start * lastFrame, end * lastFrame, lastFrame};
}

}  // namespace

void NoiseSamplePlayer::Prepare(double sampleRate) {
  NoiseSampleReader::Prepare();
  sampleRate_ = sampleRate;
  transpositionCoefficient_ = OnePoleCoefficient(kTranspositionSeconds, sampleRate);
  // At 44100 Hz this is 59 samples. The lower bound also keeps the length, a divisor in
  // RenderLane, above zero.
  declickLength_ = std::max(kShortestDeclick, static_cast<int>(std::lround(kDeclickSeconds * sampleRate)));
  Reset();
}

void NoiseSamplePlayer::Reset() {
  sample_ = nullptr;
  // The fixed seed makes the random starts repeat in the same order after each reset.
  randomState_ = 0x9E3779B9;
  lanes_ = {};
}

void NoiseSamplePlayer::UpdateParams(const GroupContext& context) {
  const NoiseSettings& settings = context.params.noise;
  const NoiseSampleBuf* sample = context.params.data.noiseSample;
  const auto mode =
      static_cast<NoisePlayMode>(std::clamp(settings.sampleMode, 0, static_cast<int>(NoisePlayMode::PingPong)));
  // With fewer than two frames the last frame would be 0 or less, and the region would have no
  // length.
  if (settings.type != kNoiseTypeSample || mode == NoisePlayMode::Off || !sample || sample->FrameCount() < 2) {
    sample_ = nullptr;
    return;
  }

  const NoiseRegion region = RegionOf(settings, *sample);
  // The last frame is compared too, so that a sample of another length at the same address also
  // starts over.
  const bool startsOver = sample != sample_ || mode != mode_ || region.lastFrame != region_.lastFrame;
  const bool wasPlaying = HasSample();
  sample_ = sample;
  mode_ = mode;
  region_ = region;
  randomStart_ = settings.sampleRandomStart;
  for (int lane : context.active) {
    // Restart reads the mode, region and random-start setting, so they have to be stored before
    // this loop.
    if (startsOver) Restart(lanes_[lane], true);
    // Nothing was rendered from a sample before this, so the lane's last value is stale and must
    // not be faded from.
    if (!wasPlaying) lanes_[lane].declickFrom = {};
    lanes_[lane].playhead.FollowRegion(region);
  }
}

void NoiseSamplePlayer::UpdateLane(const GroupContext& context, int index, const LaneNote& note) {
  if (!sample_) return;
  const NoiseSettings& settings = context.params.noise;
  Lane& lane = lanes_[index];

  const float trackedCents =
      note.tuningCents + note.glideCents + static_cast<float>(note.note - kMiddleC) * kCentsPerSemitone;
  // Key tracking blends from middle C's tuning to the note's own pitch: with all tunings and the
  // glide at 0, note 72 at half tracking gives 600 cents, a ratio of about 1.414.
  const float cents = Lerp(note.middleCTuningCents, trackedCents, Clamp01(settings.sampleKeytrack));
  // A 96 kHz sample at an output rate of 48 kHz advances two frames per sample.
  const double rateRatio = std::clamp(sample_->SampleRate() / sampleRate_, kSlowestRateRatio, kFastestRateRatio);
  lane.noteSpeed = static_cast<float>(rateRatio) * context.bendRatio * SemitonesToRatio(cents / kCentsPerSemitone);

  const float semitones = settings.sampleTune + (note.octaveCents + note.masterTuneCents) / kCentsPerSemitone;
  lane.transpositionTarget = SemitonesToRatio(Clamp(semitones, -kWidestTransposition, kWidestTransposition));
  // Restart leaves the quality speed at 0. A new note thus begins at its transposition, while
  // later changes glide in RenderLane.
  if (lane.qualitySpeed == 0) lane.transposition = lane.transpositionTarget;

  const float speed = lane.noteSpeed * lane.transposition;
  // A choice made at speed 1 holds from about 0.943 to 1.06. After a restart the stored speed is
  // 0, so the first test passes and a copy is chosen.
  if (speed > lane.qualitySpeed * kQualityHoldRatio || speed * kQualityHoldRatio < lane.qualitySpeed) {
    lane.quality = ChooseNoiseLevel(speed, sample_->LevelCount());
    lane.qualitySpeed = speed;
  }
}

void NoiseSamplePlayer::StartNote(const GroupContext& context, int lane, const LaneNote& note, bool fresh) {
  UpdateParams(context);
  if (!sample_) return;
  // This comes before UpdateLane, which relies on the cleared quality speed. A lane that is not
  // fresh fades over from its last output.
  Restart(lanes_[lane], !fresh);
  UpdateLane(context, lane, note);
}

void NoiseSamplePlayer::Restart(Lane& lane, bool declick) {
  float offset = 0;
  if (randomStart_) {
    randomState_ = randomState_ * 1664525 + 1013904223;
    // The offset stays below 1: a state of 0x80000000, for example, gives 0.5.
    offset = static_cast<float>(randomState_ >> 8) * 0x1p-24f;
  }
  lane.playhead.Start(mode_, region_, offset);
  lane.qualitySpeed = 0;
  lane.declickFrom = declick ? lane.last : NoiseFrame{};
  // The fade also runs without a declick, and then rises from silence.
  lane.declickLeft = declickLength_;
}

void NoiseSamplePlayer::Render(LaneSet lanes, int frames, SourceRun& out) {
  // All eight lanes are cleared because RenderLane writes only its own, and finished or silent
  // lanes are skipped.
  std::fill_n(out.left.begin(), frames, 0.0f);
  std::fill_n(out.right.begin(), frames, 0.0f);
  for (int lane : lanes) {
    if (!lanes_[lane].playhead.IsFinished()) RenderLane(lane, frames, out);
  }
}

void NoiseSamplePlayer::RenderLane(int index, int frames, SourceRun& out) {
  Lane& lane = lanes_[index];
  const NoiseSampleReader reader(*sample_, lane.quality);
  for (int frame = 0; frame < frames; ++frame) {
    if (lane.transposition != lane.transpositionTarget)
      lane.transposition = Approach(lane.transposition, lane.transpositionTarget, transpositionCoefficient_, 0);
    NoiseFrame value = lane.playhead.Next(reader, lane.noteSpeed * lane.transposition);
    if (lane.declickLeft > 0) {
      // The share is taken before the count drops, so the first sample is wholly the old value and
      // the last keeps 1/declickLength_ of it.
      const float held = static_cast<float>(lane.declickLeft--) / static_cast<float>(declickLength_);
      value = {Lerp(value.left, lane.declickFrom.left, held), Lerp(value.right, lane.declickFrom.right, held)};
    }
    out.left[frame][index] = value.left;
    out.right[frame][index] = value.right;
    // Storing the blended value lets a restart in the middle of a fade carry on from what was last
    // put out.
    lane.last = value;
  }
}

}  // namespace kvnode
