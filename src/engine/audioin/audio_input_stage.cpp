/*
 * Handles the host's audio input around the engine's rendering of a sub-block. Before it, the
 * input is copied and analysed into modulation sources and notes, and the compressor gets its key;
 * after it, the current mode works on the output, which is then faded and limited. Both halves
 * share the captured input, the settings and the mode switch, so they have to run in that order
 * with the same number of frames. The requested mode steers analysis and notes, while the switch's
 * current choice steers the sound.
 */
#include "engine/audioin/audio_input_stage.h"

#include "engine/audioin/channel_vocoder.h"
#include "engine/audioin/hard_tune_shifter.h"
#include "engine/audioin/klatt_vowel_filter.h"
#include "engine/audioin/lpc_vocoder.h"
#include "engine/audioin/pv_pitch_shifter.h"
#include "engine/core/engine.h"

namespace kvnode {
namespace {

constexpr double kInputGainSeconds = 0.005, kMasterGainSeconds = 0.008;
constexpr int kExternalCompressorKey = 1;
constexpr float kAudiblePeak = 1e-7f;

}  // namespace

AudioInputStage::AudioInputStage(const ParamValues& values, Engine& engine) : values_(values), engine_(engine) {
  const auto add = [&](InputModeId mode, std::unique_ptr<InputMode> effect) {
    // The vector owns the effect and the table only borrows it. Growth of the vector moves the
    // owning pointers, not the effects, so the borrowed ones stay valid.
    modes_[static_cast<int>(mode)] = effects_.emplace_back(std::move(effect)).get();
  };
  modes_[static_cast<int>(InputModeId::Mix)] = &mix_;
  add(InputModeId::Replace, std::make_unique<InputReplace>());
  add(InputModeId::Vocoder, std::make_unique<ChannelVocoder>());
  add(InputModeId::HardTune, std::make_unique<HardTuneShifter>());
  add(InputModeId::PvShift, std::make_unique<PvPitchShifter>());
  add(InputModeId::LpcVocoder, std::make_unique<LpcVocoder>());
  add(InputModeId::KlattVowel, std::make_unique<KlattVowelFilter>());
}

void AudioInputStage::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  monoFallback_.Prepare(sampleRate);
  analysis_.Prepare(sampleRate);
  notes_.Prepare(sampleRate);
  switch_.Prepare(sampleRate);
  for (InputMode* mode : modes_)
    if (mode) mode->Prepare(sampleRate);
  inputGain_.Prepare(kInputGainSeconds, sampleRate);
  // The master volume glides by the same one-pole law as the input gain; a step of 1 / (rate x 8 ms) would be 0.13 %
  // longer at 48 kHz.
  masterGain_.Prepare(kMasterGainSeconds, sampleRate);
  limiterGain_ = 1;
}

int AudioInputStage::Latency() const {
  // Asks for the requested mode, not the switch's current one, so the answer does not depend on
  // state that the audio thread changes.
  const InputMode* mode = Processor(RequestedInputMode(values_));
  return mode ? mode->Latency() : 0;
}

void AudioInputStage::BeforeRender(const float* left, const float* right, int frames, int droneNote) {
  hasInput_ = left && right;
  // These two are set even when the full mapping below is skipped, because the switch and Listen
  // need them in every sub-block.
  settings_.mode = RequestedInputMode(values_);
  settings_.vocoderReversed = values_.GetBool(kVocReverse);
  switch_.Request({settings_.mode, settings_.vocoderReversed}, lastRendered_.mode == InputModeId::Vocoder);

  // A mode that was switched off still needs its input while it fades.
  const bool wanted =
      settings_.mode != InputModeId::Off || switch_.Current().mode != InputModeId::Off || mix_.Audible();
  if (hasInput_ && wanted) {
    settings_ = MapAudioInputSettings(values_, engine_.Params().modOffset);
    CopyHostInput(left, right, input_.Span(frames));
    monoFallback_.Process(input_.Span(frames));
  }
  Listen(frames, droneNote);

  const bool keyed = hasInput_ && values_.GetInt(kCompKey) == kExternalCompressorKey;
  // The key has its own copy: the input buffer is left unfilled when no mode wants it, and
  // otherwise has been through the mono fallback.
  if (keyed) CopyHostInput(left, right, key_.Span(frames));
  engine_.SetCompressorKey(keyed ? key_.left.data() : nullptr, keyed ? key_.right.data() : nullptr);
}

void AudioInputStage::Listen(int frames, int droneNote) {
  // A missing input counts as Off, so the sources decay and the tracked note is released.
  const InputModeId mode = hasInput_ ? settings_.mode : InputModeId::Off;
  AudioInFeatures& sources = engine_.Params().performance.audioIn;
  if (mode == InputModeId::Off) {
    analysis_.Decay(frames, sources);
  } else {
    // The buffer is sure to be filled here, as an input with a mode other than Off is what
    // BeforeRender counts as wanted.
    analysis_.Analyse(settings_.tracker, input_.Span(frames), sources);
  }
  const bool asCarrier = mode == InputModeId::Vocoder && !settings_.vocoderReversed;
  if (asCarrier || mode == InputModeId::PitchTrack) {
    notes_.Follow(analysis_, asCarrier, droneNote, frames, engine_);
  } else {
    notes_.Release(engine_);
  }
}

bool AudioInputStage::AfterRender(StereoSpan output) {
  const InputModeSwitch::Choice choice = switch_.Current();
  if (!DryCompatible(choice.mode) || !hasInput_) mix_.JumpTo(choice.mode == InputModeId::Mix ? 1 : 0);
  // Off and PitchTrack have no processor and make no sound, but a mix that is still audible has to
  // be rendered until it has faded.
  const bool makesSound = hasInput_ && Processor(choice.mode);
  const bool rendered = makesSound || (hasInput_ && mix_.Audible());
  const bool limited = rendered || (hasInput_ && switch_.Fading());

  if (rendered) {
    RenderMode(choice, output);
  } else {
    // The next mode starts at the gains set then, under its fade from silence: one that glided from the last mode's
    // volume would be heard, a volume turned down 24 dB meanwhile as a burst 19 dB too loud for 10 ms.
    inputGain_.Reset();
    masterGain_.Reset();
  }
  // Has to follow RenderMode, which compares the new choice with the previous one to decide on a
  // reset.
  lastRendered_ = rendered ? choice : InputModeSwitch::Choice();
  switch_.ApplyFade(output);
  if (limited) {
    Limit(output);
  } else {
    limiterGain_ = 1;
  }

  // Goes by makesSound, so the fading rest of the mix alone does not count as sounding.
  const bool sounding = makesSound && output.Peak() > kAudiblePeak;
  engine_.SetInputSounding(sounding);
  return sounding;
}

void AudioInputStage::RenderMode(InputModeSwitch::Choice choice, StereoSpan output) {
  std::array<float, kMaxSubBlock> volume;
  inputGain_.SetTarget(settings_.inputGain);
  masterGain_.SetTarget(Max(engine_.Params().voice.masterGain, 0));
  for (int i = 0; i < output.frames; ++i) {
    const float gain = inputGain_.Next();
    // Scales the captured input in place, so this may run only once per sub-block.
    input_.left[i] *= gain;
    input_.right[i] *= gain;
    volume[i] = masterGain_.Next();
  }

  const InputBlock block = {.settings = settings_,
                            .tracker = analysis_.Tracker(),
                            .input = input_.Span(output.frames),
                            .output = output,
                            .volume = volume.data(),
                            .vocoderReversed = choice.vocoderReversed,
                            .playerHoldsKeys = notes_.PlayerHoldsKeys(engine_)};
  InputMode* mode = Processor(choice.mode);
  // Without a processor, only the rest of the mix can have led here.
  if (!mode) return mix_.FadeOut(block);

  const bool turned = choice.mode == InputModeId::Vocoder && choice.vocoderReversed != lastRendered_.vocoderReversed;
  // The flag is taken first, so that short-circuit evaluation cannot skip the call when the mode
  // has changed too.
  if (engine_.TakeNoteStartFlag() || choice.mode != lastRendered_.mode || turned) mode->Reset();
  if (output.frames > 0) mode->Process(block);
  // A NaN or infinity would stay in recursive filters, so the sub-block is silenced, the
  // synthesizer's part included, and the mode starts afresh.
  if (IsFinite(output.Peak())) return;
  output.Clear();
  mode->Reset();
}

// The input joins after the master's limiter, so it has one of its own with the same ceiling. Its release takes
// the time that is set at any rate, which a prepared stage always has.
void AudioInputStage::Limit(StereoSpan output) {
  const float release = OnePoleCoefficient(Max(settings_.limiterReleaseSeconds, 0.0001f), sampleRate_);
  for (int i = 0; i < output.frames; ++i) {
    const float peak = Max(Abs(output.left[i]), Abs(output.right[i]));
    limiterGain_ = Approach(limiterGain_, 1, release);
    // Recovery comes first and the cut is immediate, so no sample passes the ceiling: with a
    // ceiling of 1, a peak of 2 sets the gain to 0.5. One gain for both channels keeps the stereo
    // balance.
    if (peak * limiterGain_ > settings_.limiterCeiling) limiterGain_ = settings_.limiterCeiling / peak;
    output.left[i] *= limiterGain_;
    output.right[i] *= limiterGain_;
  }
}

}  // namespace kvnode
