#include "app/audio_player.h"

#include <utility>

#include "app/app_settings.h"

namespace app {
namespace {

constexpr int kStopPolls = 50;
constexpr std::chrono::milliseconds kStopPollInterval{10};

void ApplyLinearFade(kvnode::StereoSpan audio, bool fadeOut) {
  for (int i = 0; i < audio.frames; ++i) {
    const float gain = static_cast<float>(fadeOut ? audio.frames - 1 - i : i) / static_cast<float>(audio.frames);
    audio.left[i] *= gain;
    audio.right[i] *= gain;
  }
}

/// By insertion, which keeps the order of simultaneous messages and allocates nothing.
void SortByOffset(MidiOutput& messages) {
  for (MidiMessage* next = messages.begin(); next != messages.end(); ++next)
    std::rotate(std::ranges::upper_bound(messages.begin(), next, next->offset, {}, &MidiMessage::offset), next,
                next + 1);
}

}  // namespace

void AudioPlayer::Prepare(int sampleRate, bool withInput) {
  stopRequested_ = stopAcknowledged_ = false;
  firstBuffer_ = true;
  plugin_.OnReset({static_cast<double>(sampleRate), kSubBlockFrames, withInput});
}

void AudioPlayer::FadeOut() {
  stopRequested_ = true;
  for (int poll = 0; poll < kStopPolls && !stopAcknowledged_; ++poll) std::this_thread::sleep_for(kStopPollInterval);
}

void AudioPlayer::Render(kvnode::StereoSpan input, kvnode::StereoSpan output) {
  if (stopAcknowledged_) return output.Clear();
  const bool stopping = stopRequested_;
  const bool fade = std::exchange(firstBuffer_, false) || stopping;
  if (fade && input.left) ApplyLinearFade(input, stopping);
  for (int start = 0; start < output.frames; start += kSubBlockFrames) RenderSubBlock(input, output, start);
  if (fade) ApplyLinearFade(output, stopping);
  if (stopping) stopAcknowledged_ = true;
}

void AudioPlayer::RenderSubBlock(kvnode::StereoSpan input, kvnode::StereoSpan output, int start) {
  receiver_.Take(midiIn_);
  midiOut_.Clear();
  plugin_.ProcessBlock({.inputLeft = input.left ? input.left + start : nullptr,
                        .inputRight = input.left ? input.right + start : nullptr,
                        .output = output.Slice(start, std::min(kSubBlockFrames, output.frames - start)),
                        .midiIn = midiIn_,
                        .midiOut = &midiOut_});
  SortByOffset(midiOut_);
  sender_.Send(midiOut_);
}

}  // namespace app
