/*
 * Sends a copy of the input through the tank and, beside it, the impulse layer, and mixes the
 * result with the dry sound. Process first turns the settings into ramps with NextControls, which
 * the later stages share. A new pattern or room size can take several chunks: switchFade_ falls,
 * BuildRoom runs at the bottom, and the fade rises again. Prepare has to come before Start, and
 * Start before Process.
 */
#include "engine/effects/reverb/reverb.h"

namespace kvnode {
namespace {

constexpr double kFreezeSeconds = 0.01, kSwitchSeconds = 0.005, kModDepthSeconds = 0.15, kInputFadeSeconds = 0.005;
constexpr float kSwitchBottom = 0.001f;
/// A smaller change of the room is not worth emptying the tank for.
constexpr float kLeastRoomChange = 0.01f;
/// Reflections, diffusers, the shimmer and the first pass through the longest line.
constexpr float kBuildUpSeconds = 1;

float RoomOf(const ReverbSettings& settings) { return Clamp(settings.room, 0.25f, 6); }
float ModRateHzOf(const ReverbSettings& settings) { return Clamp(settings.modRateHz, 0.004f, 8); }

/// The lines come to rest in a freeze, because a modulated read loses treble at every pass.
float ModDepthOf(const ReverbSettings& settings) {
  return settings.hold ? 0 : Clamp01(settings.modDepth) * VoicingOf(settings.algorithm).modulationScale;
}

}  // namespace

void Reverb::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  filter_.Prepare(sampleRate);
  input_.Prepare(sampleRate);
  tank_.Prepare(sampleRate);
  layer_.Prepare(sampleRate);
  output_.Prepare(sampleRate);
  mix_.Prepare(sampleRate, kSlowerFxGlideSeconds);
  freeze_.Prepare(kFreezeSeconds, sampleRate);
  switchFade_.Prepare(kSwitchSeconds, sampleRate);
  modDepth_.Prepare(kModDepthSeconds, sampleRate);
}

float Reverb::TailSeconds(const FxParams& params, const FxContext& context) const {
  const ReverbSettings& settings = params.reverb;
  if (settings.hold) return kEndlessTailSeconds;
  const ReverbDecay decay = ReverbDecay::Of(settings);
  // The slower band counts twice: 3 s low and 1 s high, with no pre-delay, give 2 * 3 + 1 = 7 s.
  // The impulse layer runs beside the tank, so the longer of the two counts, not their sum.
  float seconds = 2 * Max(decay.lowSeconds, decay.highSeconds) + kBuildUpSeconds + Max(settings.preDelayMs, 0) / 1000;
  if (context.impulse && settings.impulseMix > 0)
    seconds = Max(seconds, static_cast<float>(layer_.TailFrames(*context.impulse) / sampleRate_));
  return seconds + static_cast<float>(settings.reverse ? 2 * ReverbReverser::kWindowSeconds : 0);
}

void Reverb::Start(const FxParams& params, const FxContext&, FxStart start) {
  const ReverbSettings& settings = params.reverb;
  filter_.Reset();
  input_.Reset(settings);
  tank_.Reset(settings);
  layer_.Start(settings.impulseMix, start);
  output_.Reset();
  BuildRoom(settings);
  mix_.Start(settings.mix, start);
  inputFade_ = start == FxStart::Instant ? 1 : 0;
  switchFade_.JumpTo(1);
  modDepth_.Reset();
  // Taken here as well, because NextControls leaves the rate alone in a hold and the effect may
  // start in one.
  modRateHz_ = ModRateHzOf(settings);
}

void Reverb::BuildRoom(const ReverbSettings& settings) {
  pattern_ = settings.pattern;
  room_ = RoomOf(settings);
  input_.SetPattern(pattern_);
  tank_.ConfigureLines(pattern_, room_);
  // The rebuilt room starts unfrozen; a hold that is still on glides back in from 0.
  freeze_.JumpTo(0);
}

// Compares with the room as built, not with the last setting, so small steps add up: from 1, a
// change to 1.005 is ignored and one to 1.02 starts a switch. The test runs again after BuildRoom,
// which has made it false, and so the glide turns upwards. Settings that return before the bottom
// fade back up without a rebuild.
ChunkRamp Reverb::FollowRoom(const ReverbSettings& settings, int frames) {
  const auto differs = [&] { return settings.pattern != pattern_ || Abs(RoomOf(settings) - room_) > kLeastRoomChange; };
  if (differs() && switchFade_.Value() < kSwitchBottom) BuildRoom(settings);
  return Glide(switchFade_, differs() ? 0 : 1, frames);
}

ReverbControls Reverb::NextControls(const ReverbSettings& settings, int frames) {
  if (!settings.hold) modRateHz_ = ModRateHzOf(settings);
  // This comes before the freeze glide because BuildRoom sets freeze_ to 0. Within the braces
  // below, the freeze ramp would be taken first and still belong to the old room.
  const ChunkRamp switchFade = FollowRoom(settings, frames);
  return {.freeze = Glide(freeze_, settings.hold, frames),
          .switchFade = switchFade,
          .modDepth = Glide(modDepth_, ModDepthOf(settings), frames).Converted(Clamp01<float>, frames),
          .modCyclesPerFrame = static_cast<float>(modRateHz_ / sampleRate_)};
}

void Reverb::Process(const FxParams& params, const FxContext& context, StereoSpan audio) {
  const ReverbSettings& settings = params.reverb;
  const ReverbControls controls = NextControls(settings, audio.frames);

  StereoChunk wetChunk, layerChunk;
  const StereoSpan wet = wetChunk.CopyOf(audio);
  filter_.Process(settings, wet);
  // An instant start skips this; otherwise the input rises over 5 ms, 240 frames at 48 kHz, so
  // that a sound already under way does not enter with a click.
  if (inputFade_ < 1) {
    const auto step = static_cast<float>(1 / (kInputFadeSeconds * sampleRate_));
    ApplyGain(wet, [&](int) { return inputFade_ = Min(inputFade_ + step, 1); });
  }

  // Copied after the filter and the fade but before input_ works on wet, so the layer gets the
  // sound without pre-delay or diffusion.
  const StereoSpan layer = layerChunk.CopyOf(wet);
  const ChunkRamp layerGain =
      layer_.Process(context.impulse, context.leavingImpulse, settings.impulseMix, controls.freeze, layer);
  input_.Process(settings, controls, wet);
  tank_.Process(settings, controls, wet);
  output_.Process(settings, controls, audio, {wet, tank_.NextLevelCompensation(settings, audio.frames)},
                  {layer, layerGain});
  MixAtEqualPower(mix_.Next(settings.mix, audio.frames), wet, audio);
}

void Reverb::RestartModulation() {
  input_.Lfos().Restart();
  tank_.Lfos().Restart();
  tank_.Shimmer().Restart();
}

void Reverb::Advance(const FxParams& params, const FxContext& context, int count) {
  if (params.reverb.shimmer > 0) tank_.Shimmer().Skip(count);
  // The depth is 0 in a hold, so the LFOs are not moved on then; the shimmer's skip does not
  // depend on it.
  if (ModDepthOf(params.reverb) > ReverbLines::kLeastDepth) CatchUp(params, context, count / sampleRate_);
}

void Reverb::CatchUp(const FxParams& params, const FxContext&, double seconds) {
  const auto cycles = static_cast<float>(ModRateHzOf(params.reverb) * seconds);
  input_.Lfos().Skip(cycles);
  tank_.Lfos().Skip(cycles);
}

}  // namespace kvnode
