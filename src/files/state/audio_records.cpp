/*
 * Writes and reads the audio that a saved sound carries: sample files, noise, oscillator samples,
 * the room's impulse and wavetables. The writers decide by size what is stored and say so in a
 * flag or a frame count, with the audio itself as plain floats, the left channel before the right.
 * The readers take the fields in the same order and step over audio that is longer than they
 * accept, so that the next record still starts at the right byte. Oscillator samples differ in
 * that all oscillators draw on one byte budget, and one gap costs an oscillator its whole set.
 */
#include "files/state/audio_records.h"

#include "model/wavetable/frame_spectrum.h"

namespace stored {
namespace {

constexpr double kHighestRate = 768000, kUsualRate = 44100;
constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kMaxNoiseBytes = 12 * kMiB, kMaxOscSampleBytes = 6 * kMiB, kOscSampleBudgetBytes = 12 * kMiB;
// Reading accepts more than writing produces: 6 MiB is at most 1572864 mono frames.
constexpr std::size_t kMostOscSampleFramesRead = 8000000;
constexpr std::size_t kEditorTableSamples = kMaxSavedWaveFrames * kWaveFrameSize;

// The values are stored as a byte, so their order is part of the format. `kShortFrames` is read
// but not written here.
enum EditorTableKind : u8 { kNoEditorTable, kShortFrames, kFullFrames };

// `Audio` is any record with the vectors `left` and `right`.

template <class Audio>
int ChannelsOf(const Audio& audio) {
  // A right channel of another length counts as none, so the sample is treated as mono and both
  // channels can share one frame count.
  return !audio.right.empty() && audio.right.size() == audio.left.size() ? 2 : 1;
}

template <class Audio>
std::size_t BytesOf(const Audio& audio) {
  return ChannelsOf(audio) * audio.left.size() * sizeof(float);
}

template <class Audio>
void WriteChannels(ByteWriter& out, const Audio& audio, std::size_t frames) {
  // The frame count isn't written here: the caller must have stored the same number, cut in the
  // same way.
  out.WriteArray<float>(AtMost(audio.left, frames));
  if (ChannelsOf(audio) == 2) out.WriteArray<float>(AtMost(audio.right, frames));
}

template <class Audio>
void ReadChannels(ByteReader& in, Audio& audio, u32 channels, std::int64_t frames, std::int64_t maxFrames) {
  // The product is taken in 64 bits, since a 32-bit count times 8 bytes would overflow. 100 stereo
  // frames skip 800 bytes, and both channels stay empty, which callers take as no audio.
  if (frames > maxFrames) return in.Skip(frames * (channels == 2 ? 2 : 1) * std::int64_t{sizeof(float)});
  audio.left = ReadSamples(in, frames);
  if (channels == 2) audio.right = ReadSamples(in, frames);
}

/// A rate below 1 Hz plays nothing that can be heard: like one past the highest, it is taken for damage.
double ReadRate(ByteReader& in) {
  const double rate = in.Read<double>();
  // A rate that is not a number fails both comparisons and so gets the usual rate too.
  return rate >= 1 && rate <= kHighestRate ? rate : kUsualRate;
}

void WriteSampleBuffer(ByteWriter& out, const SampleBuffer& sample, std::size_t& usedBytes) {
  const std::size_t bytes = BytesOf(sample);
  // A sample that doesn't fit uses up nothing, so a smaller one after it may still be kept. With
  // samples of 5, 5, 5 and 2 MiB the first two make 10, the third would make 15 and is left out,
  // and the fourth brings the total to exactly 12.
  const bool present = bytes > 0 && bytes <= kMaxOscSampleBytes && usedBytes + bytes <= kOscSampleBudgetBytes;
  out.Write<u8>(present);
  if (!present) return;
  usedBytes += bytes;
  out.Write<u8>(ChannelsOf(sample));
  out.Write<double>(sample.sampleRate);
  out.Write<i32>(sample.rootNote);
  out.Write<u32>(sample.left.size());
  WriteChannels(out, sample, sample.left.size());
}

/// Without frames when it was left out.
SampleBuffer ReadAudioSlotRecord(ByteReader& in) {
  SampleBuffer sample;
  if (!ReadFlag(in)) return sample;
  const int channels = in.Read<u8>();
  sample.sampleRate = ReadRate(in);
  // Held to the range of MIDI notes.
  sample.rootNote = std::clamp(in.Read<i32>(), 0, 127);
  ReadChannels(in, sample, channels, in.Read<u32>(), kMostOscSampleFramesRead);
  return sample;
}

/// The same periods in frames of the full size.
std::vector<float> ExpandShortFrames(const std::vector<float>& shortFrames) {
  // The input must be whole frames of `kLfoTableSize` samples, and the full size a multiple of it.
  constexpr int kStretch = kWaveFrameSize / kLfoTableSize, kNyquistBin = kLfoTableSize / 2;
  std::vector<float> table(shortFrames.size() * kStretch);
  // Each sample is followed by zeros up to the next one. That divides the level of the wanted
  // spectrum by `kStretch`, which the factor makes up for.
  for (std::size_t i = 0; i < shortFrames.size(); ++i) table[i * kStretch] = shortFrames[i] * kStretch;
  const auto transform = std::make_unique<FrameTransform>();
  FrameSpectrumBins bins;
  for (std::size_t start = 0; start < table.size(); start += kWaveFrameSize) {
    transform->FrameSpectrum(&table[start], bins);
    // The inserted zeros repeat the short frame's spectrum further up. Clearing the bins above its
    // Nyquist bin leaves the smooth curve through the old samples. The Nyquist bin itself is
    // shared by the wanted spectrum and its first mirror image, so half of it stays.
    for (auto* part : {&bins.re, &bins.im}) {
      (*part)[kNyquistBin] /= 2;
      std::fill(part->begin() + kNyquistBin + 1, part->end(), 0.0f);
    }
    transform->InverseFrameSpectrum(bins, &table[start]);
  }
  // Finite input can still overflow in the scaling and the transforms.
  SilenceNonFinite(table);
  return table;
}

}  // namespace

void WriteStoredSample(ByteWriter& out, const StoredSample& sample, std::size_t maxFrames) {
  WritePath(out, sample.path);
  // `WriteChannels` cuts by the same limit, so the count matches the floats that follow.
  out.Write<u32>(std::min(sample.left.size(), maxFrames));
  out.Write<u32>(ChannelsOf(sample));
  out.Write<double>(sample.sampleRate);
  WriteChannels(out, sample, maxFrames);
}

StoredSample ReadStoredSample(ByteReader& in, std::size_t maxFrames, ChannelCountCheck check) {
  StoredSample sample;
  sample.path = ReadPath(in);
  const u32 frames = in.Read<u32>(), channels = in.Read<u32>();
  const double rate = ReadRate(in);
  if (frames > 0 && channels != 1 && channels != 2) {
    // Returns before any audio is consumed, because the next block starts right here. The path is
    // kept.
    if (check == ChannelCountCheck::Empties) return sample;
    in.Fail();
  }
  ReadChannels(in, sample, channels, frames, maxFrames);
  // Without audio the sample keeps its default rate, whatever the record says.
  if (!sample.left.empty()) sample.sampleRate = rate;
  return sample;
}

void WriteNoiseSample(ByteWriter& out, const StoredSample& noise) {
  WriteText<u16>(out, noise.path);
  // Noise is stored whole or not at all, never cut. Past the limit, 1572864 stereo frames, the
  // count is 0 and only the path remains.
  const std::size_t frames = BytesOf(noise) <= kMaxNoiseBytes ? noise.left.size() : 0;
  out.Write<u32>(frames);
  if (frames == 0) return;
  out.Write<u8>(ChannelsOf(noise));
  out.Write<double>(noise.sampleRate);
  WriteChannels(out, noise, frames);
}

StoredSample ReadNoiseSample(ByteReader& in, StateVersion version) {
  StoredSample noise;
  noise.path = ReadText<u16>(in);
  // Before "X6" the record ended after the path, so a count read here would be taken from the next
  // record.
  const u32 frames = version >= "X6" ? in.Read<u32>() : 0;
  if (frames == 0) return noise;
  const int channels = in.Read<u8>();
  noise.sampleRate = ReadRate(in);
  ReadChannels(in, noise, channels, frames, std::numeric_limits<int>::max());
  return noise;
}

void WriteOscSamples(ByteWriter& out, std::span<const SavedOscillator> oscs) {
  std::size_t usedBytes = 0;
  const SampleBuffer none;
  for (const SavedOscillator& osc : oscs) {
    // An oscillator without samples is written as one absent sample. So there is a first record in
    // any case, and the count of the further ones below can't wrap around.
    const auto samples = osc.samples.empty() ? std::span(&none, 1) : AtMost(osc.samples, OscSampleSet::kMaxSamples);
    WriteSampleBuffer(out, samples.front(), usedBytes);
    out.Write<u32>(samples.size() - 1);
    for (const SampleBuffer& layer : samples.subspan(1)) WriteSampleBuffer(out, layer, usedBytes);
  }
}

void ReadOscSamples(ByteReader& in, std::span<SavedOscillator> oscs) {
  for (SavedOscillator& osc : oscs) {
    // Samples are appended, so the list must be empty on entry.
    osc.samples.push_back(ReadAudioSlotRecord(in));
    for (int left = ReadCount<u32>(in, OscSampleSet::kMaxSamples - 1); left > 0; --left)
      osc.samples.push_back(ReadAudioSlotRecord(in));
    const bool matchesFiles = osc.sampleFiles.size() < 2 || osc.sampleFiles.size() == osc.samples.size();
    // With two or more files, sample and file belong together by position, so the numbers must
    // agree. If one of three samples was left out for its size, the other two are dropped as well.
    if (!matchesFiles || std::ranges::count(osc.samples, 0, &SampleBuffer::FrameCount) > 0) osc.samples.clear();
  }
}

void WriteImpulse(ByteWriter& out, const ImpulseResponse* impulse) {
  // A null, empty or overlong impulse is stored as a single zero byte.
  const bool present = impulse && !impulse->left.empty() && impulse->left.size() <= ImpulseResponse::kMaxFrames;
  out.Write<u8>(present);
  if (!present) return;
  out.Write<u8>(2);
  out.Write<double>(impulse->sampleRate);
  out.Write<u32>(impulse->left.size());
  out.WriteArray<float>(impulse->left);
  // A mono room is kept as two equal channels rather than lost; the record always holds two.
  out.WriteArray<float>(ChannelsOf(*impulse) == 2 ? impulse->right : impulse->left);
}

std::shared_ptr<const ImpulseResponse> ReadImpulse(ByteReader& in) {
  if (!ReadFlag(in)) return nullptr;
  auto impulse = std::make_shared<ImpulseResponse>();
  const int channels = in.Read<u8>();
  impulse->sampleRate = ReadRate(in);
  ReadChannels(in, *impulse, channels, in.Read<u32>(), ImpulseResponse::kMaxFrames);
  // Undoes the doubling of a mono room when it was written. A stereo room with two equal channels
  // becomes mono as well, with the same sound.
  if (impulse->right == impulse->left) impulse->right.clear();
  // Audio that was stepped over for its length leaves no frames, and so gives no room.
  return impulse->left.empty() ? nullptr : impulse;
}

void WriteOscTable(ByteWriter& out, const std::vector<float>& table) {
  // The division drops an incomplete frame at the end.
  const std::size_t frames = std::min<std::size_t>(table.size() / kWaveFrameSize, kMaxSavedWaveFrames);
  out.Write<u8>(frames > 0);
  out.Write<u32>(frames);
  out.WriteArray<float>(AtMost(table, frames * kWaveFrameSize));
}

std::vector<float> ReadOscTable(ByteReader& in) {
  const bool present = ReadFlag(in);
  // The count is stored even when the flag is 0, so it must be read before the flag is tested.
  const std::int64_t samples = std::int64_t{in.Read<u32>()} * kWaveFrameSize;
  if (present && samples <= kMaxSavedWaveFrames * kWaveFrameSize) return ReadSamples(in, samples);
  if (present) in.Skip(samples * std::int64_t{sizeof(float)});
  return {};
}

void WriteEditorTable(ByteWriter& out, const std::vector<float>& table) {
  // Only a table of exactly the full size is kept, as the record holds no length.
  const bool present = table.size() == kEditorTableSamples;
  out.Write<u8>(present ? kFullFrames : kNoEditorTable);
  if (present) out.WriteArray<float>(table);
}

std::vector<float> ReadEditorTable(ByteReader& in) {
  const int kind = ReadCount<u8>(in, kFullFrames);
  if (kind == kShortFrames) return ExpandShortFrames(ReadSamples(in, kMaxSavedWaveFrames * kLfoTableSize));
  return ReadSamples(in, kind == kFullFrames ? kEditorTableSamples : 0);
}

}  // namespace stored
