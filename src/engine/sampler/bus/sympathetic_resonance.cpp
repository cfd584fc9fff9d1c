/*
 * Models up to four ringing strings as delay lines with damped feedback, fed by the bus audio.
 * `Process` first has `FollowKeys` match the strings to the held keys, then reads, damps and
 * refills each line, and adds the gathered echoes to the audio at the end, so no string hears
 * another's echo from the same call. The lines share `writeIndex_`, which moves on only after
 * every string has run. A call may bring at most `kMaxSubBlock` frames.
 */
#include "engine/sampler/bus/sympathetic_resonance.h"

#include "base/fixed_vector.h"
#include "dsp/scalar.h"
#include "engine/core/sub_block.h"

namespace kvnode {
namespace {

constexpr int kHighestKey = 96;
constexpr int kShortestPeriod = 8;
constexpr float kInputGain = 0.04f, kOutputGain = 0.7f;

/// Rises from 0 at key 40: higher strings are duller and shorter.
float Height(int key, float most) { return Clamp(static_cast<float>(key - 40) / 80, 0, most); }

}  // namespace

void SympatheticResonance::Reset() {
  // Freeing the key is enough, because `Tune` clears the lines and filters before a string is used
  // again.
  for (String& string : strings_) string.key = kNoKey;
}

void SympatheticResonance::String::Tune(int newKey, float sampleRate) {
  key = newKey;
  const float hz = 440 * SemitonesToRatio(static_cast<float>(key - 69));
  // Key 69 is 440 Hz, so 109 samples at 48000 Hz. The upper bound keeps the delay shorter than the
  // line.
  period = std::clamp(static_cast<int>(std::lround(sampleRate / hz)), kShortestPeriod, kLineLength - 1);
  // The exponent keeps the damping per second alike at other rates: key 80 has 0.65 at 48000 Hz
  // and its square root, about 0.81, at 96000 Hz.
  damping = Min(std::pow(Height(key, 0.55f) + 0.15f, 48000 / sampleRate), 0.9999f);
  lowPass = {};
  for (auto& line : lines) line.fill(0);
}

void SympatheticResonance::FollowKeys(const std::bitset<kSamplerKeys>& heldKeys, float sampleRate) {
  FixedVector<int, kStrings> keys;
  for (int key = 0; key <= kHighestKey && !keys.Full(); ++key)
    if (heldKeys[key]) keys.Add(key);
  // Strings are freed before new keys are tuned. With at most four keys wanted, the search for a
  // free string below then always finds one, and keys still held keep their ringing lines.
  for (String& string : strings_)
    if (std::ranges::find(keys, string.key) == keys.end()) string.key = kNoKey;
  for (const int key : keys)
    if (std::ranges::find(strings_, key, &String::key) == strings_.end())
      std::ranges::find(strings_, kNoKey, &String::key)->Tune(key, sampleRate);
}

void SympatheticResonance::Process(const std::bitset<kSamplerKeys>& heldKeys, float amount, float sampleRate,
                                   StereoSpan audio) {
  FollowKeys(heldKeys, sampleRate);
  float echoes[2][kMaxSubBlock] = {};
  for (String& string : strings_) {
    if (string.key == kNoKey) continue;
    // Stays below 1 for amounts up to 1, so the strings die away: at amount 1 it is 0.98 up to key
    // 40 and 0.854 at key 96.
    const float feedback = 0.8f + 0.18f * amount * (1 - Height(string.key, 0.7f));
    for (int side = 0; side < 2; ++side) {
      auto& line = string.lines[side];
      float& lowPass = string.lowPass[side];
      for (int i = 0; i < audio.frames; ++i) {
        // The mask wraps the index because the length is a power of two, negative values included:
        // -109 becomes 8083.
        const float echo = line[(writeIndex_ + i - string.period) & (kLineLength - 1)];
        lowPass = Lerp(echo, lowPass, string.damping);
        line[(writeIndex_ + i) & (kLineLength - 1)] = lowPass * feedback + kInputGain * amount * audio.Channel(side)[i];
        echoes[side][i] += kOutputGain * amount * echo;
      }
    }
  }
  audio.Add({echoes[0], echoes[1], audio.frames});
  writeIndex_ = (writeIndex_ + audio.frames) & (kLineLength - 1);
}

}  // namespace kvnode
