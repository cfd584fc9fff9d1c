#include "engine/audioin/lpc_vocoder.h"

#include "engine/audioin/hann_window.h"

namespace kvnode {
namespace {

constexpr double kFrameMs = 32, kHopMs = 8;
constexpr int kLeastOrder = 4;
constexpr std::uint32_t kNoiseSeed = 12648430;
constexpr double kLowestBuzzHz = 50, kHighestBuzzHz = 1500, kFirstBuzzHz = 200, kLeastTrustedHz = 30;

}  // namespace

void LpcVocoder::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  const int length = std::max(64, static_cast<int>(sampleRate * kFrameMs / 1000));
  hop_ = std::max(16, static_cast<int>(sampleRate * kHopMs / 1000));
  input_.Prepare(length);
  window_ = SampledHannWindow(length, length - 1);
  frame_.resize(length);
  buzzPeriod_ = static_cast<float>(sampleRate / kFirstBuzzHz);
  mix_.Prepare(kInputMixSeconds, sampleRate);
  Reset();
}

void LpcVocoder::Reset() {
  input_.Reset();
  previous_ = current_ = {};
  lattice_ = {};
  noise_ = {kNoiseSeed};
  // The frames and the buzz start with the phrase, so that its first frame and pulse do not depend on what came before.
  sinceFrame_ = 0;
  sincePulse_ = 0;
  mix_.Reset();
}

void LpcVocoder::Process(const InputBlock& block) {
  const LpcSettings& settings = block.settings.lpc;
  mix_.SetTarget(settings.mix);
  if (const double hz = block.tracker.PitchHz(); hz >= kLeastTrustedHz && hz <= sampleRate_ / 2)
    buzzPeriod_ = static_cast<float>(sampleRate_ / std::clamp(hz, kLowestBuzzHz, kHighestBuzzHz));

  for (int i = 0; i < block.output.frames; ++i) {
    const float dry = block.MonoInput(i);
    input_.Write(dry);
    if (++sinceFrame_ >= hop_) UpdateModel(settings.order);
    const float wet = RunLattice(Excitation(settings.carrier, 0.5f * (block.output.left[i] + block.output.right[i])));
    const float wetVolume = settings.carrier == LpcCarrier::Synth ? 1 : block.volume[i];
    block.SetMonoOutput(i, Lerp(dry * block.volume[i], wet * wetVolume, mix_.Next()));
  }
}

void LpcVocoder::UpdateModel(int order) {
  const int length = std::ssize(frame_);
  for (int i = 0; i < length; ++i) frame_[i] = input_.Read(length - 1 - i) * window_[i];
  sinceFrame_ = 0;
  previous_ = current_;
  // An unstable frame keeps the last stable model whole, its order too, so that the lattice runs no stage above the
  // reflections that the model has.
  current_ = AnalyseLpcFrame(frame_, std::clamp(order, kLeastOrder, kMaxLpcOrder), sampleRate_).value_or(previous_);
}

float LpcVocoder::Excitation(LpcCarrier carrier, float synth) {
  if (carrier == LpcCarrier::Synth) return synth;
  if (carrier == LpcCarrier::Noise) return static_cast<float>(noise_.Next() & 0x7FFFFFFF) * 0x1p-30f - 1;
  if (++sincePulse_ < buzzPeriod_) return 0;
  // The remainder, and not the difference: after a leap upwards that would still be a period or more.
  sincePulse_ = std::fmod(sincePulse_, buzzPeriod_);
  return Sqrt(buzzPeriod_ / 3);  // As much power as the noise has.
}

float LpcVocoder::RunLattice(float excitation) {
  const float progress = (sinceFrame_ + 1.0f) / hop_;
  float v = excitation * Lerp(previous_.gain, current_.gain, progress);
  for (int stage = std::max(previous_.order, current_.order); stage-- > 0;) {
    const float k = Lerp(previous_.reflections[stage], current_.reflections[stage], progress);
    v -= k * lattice_[stage];
    lattice_[stage + 1] = k * v + lattice_[stage];
  }
  lattice_[0] = v;
  if (!IsFinite(v)) lattice_ = {};
  return lattice_[0];
}

}  // namespace kvnode
