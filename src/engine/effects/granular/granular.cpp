/*
 * Records the input and replaces part of it with a cloud of grains read from that recording.
 * Process records the chunk through Listen, lets RenderGrains fill a wet buffer from planner and
 * cloud, and mixes that with the dry sound. An empty cloudGain_ marks a cloud that is not running,
 * and the next rendering then starts it afresh.
 */
#include "engine/effects/granular/granular.h"

namespace kvnode {
namespace {

constexpr double kGlideSeconds = 0.005;
constexpr int kLeastRecordingFrames = 65536;
constexpr float kSilentLevel = 1e-6f;
constexpr float kLeastTexture = 0.001f;
/// From this much jitter on, the grains are unrelated and add up in power.
constexpr float kIrregularJitter = 0.02f;

GrainWindowType WindowOf(const GranularFxSettings& settings) {
  return GrainWindowFromChoice(static_cast<int>(settings.window));
}

float CloudGain(const GranularFxSettings& settings) {
  // No jitter gives 1, a jitter of 0.01 gives 0.5. At 1 the make-up below comes to 2, at 0 to
  // kHannPowerMakeup.
  const float regularity = settings.density < 0 ? 0 : Clamp01(1 - settings.jitter / kIrregularJitter);
  const float windowMakeUp = kHannPowerMakeup * std::pow(2 / kHannPowerMakeup, regularity);
  return windowMakeUp * GrainWindowGain(WindowOf(settings)) *
         PowDecayGain(Abs(settings.density), settings.sizeMs, regularity, GrainCloud::kMostGrains);
}

}  // namespace

void Granular::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  // As long as the grains reach, and not rounded up to a power of two: the recording wraps by its own length.
  recording_.Prepare(std::max(static_cast<int>(std::ceil(kGranularMemorySeconds * sampleRate)), kLeastRecordingFrames),
                     kAssumedMaxBlockFrames);
  // Must follow the preparation of the recording, whose size it takes.
  planner_.Prepare(sampleRate, recording_.Size());
  cloud_.Prepare(sampleRate);
  mix_.Prepare(sampleRate, kGlideSeconds);
  spread_.Prepare(kGlideSeconds, sampleRate);
  Forget();
}

// A grain can reach any sample that is still in the recording.
float Granular::TailSeconds(const FxParams& params, const FxContext&) const {
  return params.granular.freeze ? kEndlessTailSeconds : static_cast<float>(recording_.Size() / sampleRate_);
}

void Granular::Start(const FxParams& params, const FxContext&, FxStart start) {
  mix_.Start(params.granular.mix, start);
  // Makes the next RenderGrains drop old grains and take its gain without a ramp.
  cloudGain_.reset();
}

void Granular::Listen(const FxParams& params, StereoSpan input) {
  if (params.granular.freeze) return;
  const bool silent = input.Peak() <= kSilentLevel;
  // Silence is still written while older sound remains, as it has to push that out; after that,
  // writing more would change nothing.
  if (silent && HoldsOnlySilence()) return;
  silentFrames_ = silent ? silentFrames_ + input.frames : 0;
  recording_.WriteBlock({input.left, input.right}, input.frames);
}

void Granular::Forget() {
  recording_.Reset();
  // A cleared recording counts as a full length of silence.
  silentFrames_ = recording_.Size();
}

void Granular::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const GranularFxSettings& settings = params.granular;
  // Comes before rendering, because grains may read this chunk, and before the mix overwrites the
  // input.
  Listen(params, audio);

  StereoChunk wetChunk;
  const StereoSpan wet = wetChunk.Span(audio.frames);
  wet.Clear();
  // Texture makes noise even from silence, so the cloud may rest only without it.
  if (HoldsOnlySilence() && settings.texture <= kLeastTexture) {
    cloudGain_.reset();
    Stop();
  } else {
    RenderGrains(settings, wet);
  }
  MixAtEqualPower(mix_.Next(settings.mix, audio.frames), wet, audio);
}

void Granular::RenderGrains(const GranularFxSettings& settings, StereoSpan wet) {
  if (!cloudGain_) {
    cloud_.Reset();
    spread_.Reset();
  }
  cloud_.SetLowPass(settings.lowPassHz);
  const GrainCloud::Voicing voicing = {.window = WindowOf(settings),
                                       .texture = settings.texture > kLeastTexture ? Min(settings.texture, 1) : 0,
                                       .monoShare = Glide(spread_, Clamp01(settings.spread), wet.frames)};

  int rendered = 0;
  for (int next = 0; next < wet.frames; ++next) {
    // If 9 of 64 samples pass first, the old grains are rendered up to frame 9, the new one starts
    // there, and the search resumes at 10 with 54 left.
    next += planner_.AdvanceToNextGrain(settings, wet.frames - next);
    if (next == wet.frames) break;
    cloud_.Render(voicing, recording_, wet, rendered, next);
    rendered = next;
    // The whole chunk is already recorded.
    const int now = recording_.Head() - (settings.freeze ? 0 : wet.frames - next);
    // With all slots taken the grain is dropped, though the planner has already counted it.
    if (cloud_.HasRoom()) cloud_.Add(planner_.Plan(settings), recording_, now);
  }
  cloud_.Render(voicing, recording_, wet, rendered, wet.frames);
  cloud_.Show(recording_, display_);

  const float gain = CloudGain(settings);
  // Ramps from the previous chunk's gain, so a changed density or size does not click.
  ApplyGain(wet, ChunkRamp(cloudGain_.value_or(gain), gain, wet.frames));
  cloudGain_ = gain;
}

}  // namespace kvnode
