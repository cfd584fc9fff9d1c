#include "files/instruments/sf2_reader.h"

#include <cmath>

#include "files/audio/pcm_format.h"
#include "files/instruments/sf2_tables.h"

namespace {

using enum Sf2Generator;
using kvnode::Zone;

constexpr int kInstantTimecents = -12000, kOpenFilterCents = 13500, kWholeRange = 127 << 8;
constexpr int kCoarseFrames = 32768;
/// Fonts are made for hardware that attenuates by only this share of what they ask.
constexpr float kAttenuationShare = 0.4f;
constexpr float kFullFallCentibels = 1000;
constexpr PcmFormat kSampleFormat = {.channels = 1, .sampleBytes = 2};

struct Range {
  int low, high;
};

/// An instrument's zone as one zone of a preset uses it.
struct Layer {
  const Sf2Zone& preset;
  const Sf2Zone& own;

  /// A preset's amounts are added to the instrument's.
  int Sum(Sf2Generator generator, int fallback = 0) const {
    return own.Get(generator, fallback) + preset.Get(generator);
  }
  float Ms(Sf2Generator generator) const {
    return 1000 * std::exp2(std::clamp(Sum(generator, kInstantTimecents), kInstantTimecents, 8000) / 1200.0f);
  }
  float Hz(Sf2Generator generator, int fallback = 0) const {
    return 8.176f * std::exp2(std::min(Sum(generator, fallback), kOpenFilterCents) / 1200.0f);
  }
  std::int64_t Offset(Sf2Generator fine, Sf2Generator coarse) const {
    return own.Get(fine) + std::int64_t{kCoarseFrames} * own.Get(coarse);
  }
  Range Overlap(Sf2Generator generator) const {
    const int a = preset.Get(generator, kWholeRange), b = own.Get(generator, kWholeRange);
    return {std::max(a & 0xFF, b & 0xFF), std::min(a >> 8 & 0xFF, b >> 8 & 0xFF)};
  }
};

/// A font's decay is the time of a fall to nothing, and its sustain the thousandths of that fall that are made.
kvnode::ZoneEnvelope ReadEnvelope(const Layer& layer, Sf2Generator delay) {
  const auto stage = [delay](int index) { return static_cast<Sf2Generator>(static_cast<int>(delay) + index); };
  const float fall = std::clamp(layer.Sum(stage(4)) / kFullFallCentibels, 0.0f, 1.0f);
  return {layer.Ms(stage(0)),        layer.Ms(stage(1)), layer.Ms(stage(2)),
          layer.Ms(stage(3)) * fall, 1 - fall,           layer.Ms(stage(5))};
}

void SetPlayRange(const Layer& layer, const Sf2Sample& sample, Zone& zone) {
  const std::int64_t frames = zone.FrameCount();
  const auto inside = [frames](std::int64_t frame) {
    return static_cast<int>(std::clamp<std::int64_t>(frame, 0, frames));
  };
  zone.sampleStart = inside(layer.Offset(StartOffset, StartCoarseOffset));
  zone.sampleEnd = inside(frames + layer.Offset(EndOffset, EndCoarseOffset));
  zone.loopMode = 0;
  if (layer.own.Get(SampleModes) % 2 == 0) return;
  zone.loopStart = inside(sample.loopStart - sample.start + layer.Offset(LoopStartOffset, LoopStartCoarseOffset));
  zone.loopEnd = inside(sample.loopEnd - sample.start + layer.Offset(LoopEndOffset, LoopEndCoarseOffset));
  EnableLoop(zone, {}, false);
}

void SetLevel(const Layer& layer, Zone& zone) {
  zone.gain = kvnode::ZoneGainFromDb(-0.1f * kAttenuationShare * std::max(layer.Sum(Attenuation), 0));
  zone.pan = layer.Sum(Pan) / 500.0f;
  zone.ampVelocityTrackPercent = 100;
  const kvnode::ZoneEnvelope envelope = ReadEnvelope(layer, VolEnvDelay);
  zone.envDelayMs = envelope.delayMs;
  zone.attackMs = envelope.attackMs;
  zone.holdMs = envelope.holdMs;
  zone.decayMs = envelope.decayMs;
  zone.sustain = envelope.sustain > 0 ? std::pow(10.0f, (envelope.sustain - 1) * kFullFallCentibels / 200) : 0;
  zone.releaseMs = envelope.releaseMs;
}

void SetModulation(const Layer& layer, Zone& zone) {
  if (layer.Sum(FilterCutoff, kOpenFilterCents) < kOpenFilterCents || layer.Sum(ModEnvToCutoff) < 0) {
    zone.filterType = 1;
    zone.cutoffHz = layer.Hz(FilterCutoff, kOpenFilterCents);
    zone.resonance = ResonanceFromDb(layer.Sum(FilterQ) / 10.0f);
  }
  for (auto [envelope, depth] :
       {std::pair{&zone.pitchEnvelope, ModEnvToPitch}, {&zone.filterEnvelope, ModEnvToCutoff}}) {
    if (layer.Sum(depth) == 0) continue;
    *envelope = ReadEnvelope(layer, ModEnvDelay);
    envelope->depthCents = layer.Sum(depth);
  }
  const auto setLfo = [&](kvnode::ZoneLfo& lfo, Sf2Generator frequency, Sf2Generator delay) {
    if (lfo == kvnode::ZoneLfo()) return;
    lfo.rateHz = layer.Hz(frequency);
    lfo.delayMs = layer.Ms(delay);
    lfo.wave = kvnode::ZoneLfoWave::Triangle;
  };
  zone.lfos[0].pitchCents = layer.Sum(VibLfoToPitch);
  setLfo(zone.lfos[0], VibLfoFrequency, VibLfoDelay);
  zone.lfos[1].pitchCents = layer.Sum(ModLfoToPitch);
  zone.lfos[1].cutoffCents = layer.Sum(ModLfoToCutoff);
  zone.lfos[1].volumeDb = layer.Sum(ModLfoToVolume) / 10.0f;
  setLfo(zone.lfos[1], ModLfoFrequency, ModLfoDelay);
}

class PresetReader {
 public:
  PresetReader(const ByteSource& file, const Sf2Tables& font, const InstrumentSources& sources)
      : file_(file), font_(font), sources_(sources), builder_(sources), framesLeft_(2 * font.sampleData.size) {}

  Result<LoadedInstrument> Read(const Sf2ZoneList& preset) {
    // Every layer counts as a region, played or not, so that a region names the same one on every machine.
    std::vector<Layer> layers;
    for (const Sf2Zone& presetZone : preset.zones) {
      if (presetZone.Index(Instrument) >= font_.instruments.size()) continue;
      for (const Sf2Zone& own : font_.instruments[presetZone.Index(Instrument)].zones) {
        if (layers.size() == kMostRegions) return Error{"The SoundFont preset has too many zones."};
        layers.push_back({presetZone, own});
      }
    }
    PlanReads(layers);
    for (int region = 0; region < std::ssize(layers) && !sources_.cancelled(); ++region)
      AddLayer(layers[region], region);
    return builder_.Finish();
  }

 private:
  /// What a sample holds, once it is read; or nothing, when it is not to be read.
  struct Block {
    bool read = false;
    kvnode::SampleBlockRef audio;
  };
  using Span = std::pair<std::int64_t, std::int64_t>;

  /// Null for a layer that plays nothing: outside every key or velocity, or naming no sample of the file.
  const Sf2Sample* SampleOf(const Layer& layer) const {
    const Range keys = layer.Overlap(KeyRange), velocities = layer.Overlap(VelocityRange);
    const std::size_t index = layer.own.Index(SampleId);
    if (keys.low > keys.high || velocities.low > velocities.high || index >= font_.samples.size()) return nullptr;
    return &font_.samples[index];
  }

  /// The frames of the file that the sample spans, as far as the file has them.
  Span SpanOf(const Sf2Sample& sample) const {
    return {sample.start, std::min<std::int64_t>(sample.end, font_.sampleData.size / kSampleFormat.sampleBytes)};
  }

  /// Decides, before any is read, which of the samples that the layers play are read, each span once: the total
  /// that the load counts towards.
  void PlanReads(const std::vector<Layer>& layers) {
    int reads = 0;
    for (const Layer& layer : layers) {
      const Sf2Sample* sample = SampleOf(layer);
      if (!sample) continue;
      const Span span = SpanOf(*sample);
      Block& block = blocks_[span];
      const std::int64_t frames = span.second - span.first;
      if (block.read || !sample->inFile || frames < 1 || frames > std::min(framesLeft_, kMaxDecodedFrames)) continue;
      framesLeft_ -= frames;
      block.read = true;
      ++reads;
    }
    builder_.ExpectSamples(reads);
  }

  void AddLayer(const Layer& layer, int region) {
    const Sf2Sample* found = SampleOf(layer);
    if (!found) return;
    const Sf2Sample& sample = *found;
    const Range keys = layer.Overlap(KeyRange), velocities = layer.Overlap(VelocityRange);
    Zone zone = {.sample = Audio(sample), .name = sample.name, .lowKey = keys.low, .highKey = keys.high};
    if (!zone.sample) return;
    if (sample.sampleRate > 0) zone.sampleRate = sample.sampleRate;
    SetVelocityRange(zone, velocities.low, velocities.high);
    zone.rootKey = layer.own.Get(RootKey, -1) >= 0 ? layer.own.Get(RootKey) : sample.rootKey;
    zone.tuneCents = 100.0f * layer.Sum(CoarseTune) + layer.Sum(FineTune) + sample.correctionCents;
    zone.pitchKeyTrackCents = layer.Sum(ScaleTuning, 100);
    zone.chokeGroup = zone.offBy = layer.own.Get(ExclusiveClass);
    zone.offFast = true;
    SetPlayRange(layer, sample, zone);
    SetLevel(layer, zone);
    SetModulation(layer, zone);
    builder_.AddZone(std::move(zone), region);
  }

  /// Null for a sample that is not in the file, or that the plan leaves unread.
  kvnode::SampleBlockRef Audio(const Sf2Sample& sample) {
    const Span span = SpanOf(sample);
    Block& block = blocks_.at(span);
    if (block.audio || !block.read) return block.audio;
    const std::int64_t frames = span.second - span.first;
    const Bytes bytes = file_.Read(font_.sampleData.offset + span.first * kSampleFormat.sampleBytes,
                                   frames * kSampleFormat.sampleBytes);
    std::vector<float> audio(frames);
    DecodePcm(kSampleFormat, bytes, audio.data(), nullptr);
    block.audio = std::make_shared<const kvnode::SampleBlock>(std::move(audio));
    builder_.CountOwnSample();
    return block.audio;
  }

  const ByteSource& file_;
  const Sf2Tables& font_;
  const InstrumentSources& sources_;
  InstrumentBuilder builder_;
  std::map<Span, Block> blocks_;
  /// Samples may overlap, but not so that a small file fills the memory: four times its frames at most.
  std::int64_t framesLeft_;
};

}  // namespace

Result<LoadedInstrument> ReadSf2(const ByteSource& file, int preset, const InstrumentSources& sources) {
  const Result<Sf2Tables> font = ReadSf2Tables(file);
  if (!font) return font.GetError();
  if (preset < 0 || preset >= std::ssize(font->presets)) preset = 0;
  Result<LoadedInstrument> loaded = PresetReader(file, *font, sources).Read(font->presets[preset]);
  if (!loaded) return loaded;
  for (const Sf2ZoneList& each : font->presets) loaded->subInstruments.push_back(each.name);
  return loaded;
}
