/*
 * Brings the audio behind a zone into memory as separate left and right channels, whether it is
 * streamed or already loaded, and cuts or mixes such copies. An empty right channel marks a mono
 * sample; otherwise both channels must be equally long, since the cutting and mixing index them
 * together. The results are copies, so changing them leaves the zone's own audio alone.
 */
#include "plugin/sampler_edit/zone_audio.h"

#include <algorithm>
#include <cmath>

#include "files/audio/audio_file.h"

namespace {

constexpr double kLowestKnownRate = 1000, kAssumedRate = 44100;
constexpr int kReadChunk = 65536;

// The length is checked before anything is allocated. 150000 frames are read as 65536, 65536 and
// 18928; one short read drops the whole sample, so no caller gets a partly filled one.
std::optional<EditedSample> ReadStreamed(const kvnode::StreamedSample& stream, double rate) {
  const std::int64_t frames = stream.FrameCount();
  if (frames < 1 || frames > kMaxDecodedFrames) return std::nullopt;
  EditedSample sample;
  sample.sampleRate = rate;
  sample.left.resize(frames);
  if (stream.ChannelCount() > 1) sample.right.resize(frames);
  for (std::int64_t first = 0; first < frames; first += kReadChunk) {
    const int count = static_cast<int>(std::min<std::int64_t>(kReadChunk, frames - first));
    float* right = sample.right.empty() ? nullptr : sample.right.data() + first;
    if (stream.ReadFrames(first, count, sample.left.data() + first, right) != count) return std::nullopt;
  }
  return sample;
}

}  // namespace

double UsableRate(double sampleRate) {
  return std::isfinite(sampleRate) && sampleRate > kLowestKnownRate ? sampleRate : kAssumedRate;
}

std::optional<EditedSample> WholeSampleOf(const kvnode::Zone& zone) {
  const double rate = UsableRate(zone.sampleRate);
  if (zone.IsStreamed()) return ReadStreamed(*zone.streamSample, rate);
  if (!zone.sample || zone.sample->FrameCount() < 1) return std::nullopt;
  EditedSample sample;
  sample.sampleRate = rate;
  sample.left.assign(zone.sample->Left().begin(), zone.sample->Left().end());
  if (zone.sample->IsStereo()) sample.right.assign(zone.sample->Right().begin(), zone.sample->Right().end());
  return sample;
}

// `end` is clamped against the clamped `first`, so a reversed range comes out empty. Of 1000
// frames, 900 to 1200 gives the last 100.
EditedSample FramesOf(const EditedSample& sample, std::int64_t first, std::int64_t end) {
  first = std::clamp<std::int64_t>(first, 0, sample.Frames());
  end = std::clamp<std::int64_t>(end, first, sample.Frames());
  EditedSample part;
  part.sampleRate = sample.sampleRate;
  part.left.assign(sample.left.begin() + first, sample.left.begin() + end);
  if (sample.IsStereo()) part.right.assign(sample.right.begin() + first, sample.right.begin() + end);
  return part;
}

std::vector<float> MonoMix(const EditedSample& sample) {
  if (!sample.IsStereo()) return sample.left;
  std::vector<float> mono(sample.left.size());
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (sample.left[i] + sample.right[i]);
  return mono;
}

// A source without its own sound leaves the target as it was, rather than resetting it. Keys,
// velocities, tuning and sample are not touched.
void CopyZoneSound(const kvnode::Zone& from, kvnode::Zone& to) {
  if (!from.ownSoundSet) return;
  to.ownSoundSet = true;
  to.attackMs = from.attackMs;
  to.decayMs = from.decayMs;
  to.sustain = from.sustain;
  to.releaseMs = from.releaseMs;
  to.reverse = from.reverse;
  to.oneShot = from.oneShot;
  to.filterType = from.filterType;
  to.cutoffHz = from.cutoffHz;
  to.resonance = from.resonance;
  to.chokeGroup = from.chokeGroup;
  to.offBy = from.offBy;
}
