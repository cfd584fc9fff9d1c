/*
 * Plays the grain clouds of one oscillator through one engine per lane. `UpdateLane` stores a
 * lane's modulated settings and `SelectGrainSource` points the engines at a sample set or a table,
 * but the settings reach an engine only in `Render`, which first fits them to the kind of source.
 * `Render` leaves its result in `run_`, from which `AddTo` mixes spans into the output, so
 * selecting and rendering must come before it in a chunk.
 */
#include "engine/voice/oscillator/grain_source.h"

#include "engine/core/test_params.h"
#include "engine/voice/mod_combiners.h"

namespace kvnode {
namespace {

/// A knob that each voice modulates by itself.
struct GrainKnob {
  float OscGrainSettings::*knob;
  float GrainSettings::*setting;
  int firstSlot;
  float low, high, exponent;
};

constexpr GrainKnob kGrainKnobs[] = {
    {&OscGrainSettings::densityRaw, &GrainSettings::density, slot::kGrainDensity, 1, 200, 1},
    {&OscGrainSettings::sizeRaw, &GrainSettings::sizeMs, slot::kGrainSize, 5, 500, 3},
    {&OscGrainSettings::jitterRaw, &GrainSettings::jitter, slot::kGrainJitter, 0, 1, 1},
    {&OscGrainSettings::pitchRaw, &GrainSettings::transpose, slot::kGrainPitch, -24, 24, 1},
    {&OscGrainSettings::stereoRaw, &GrainSettings::spread, slot::kGrainSpread, 0, 1, 1},
    {&OscGrainSettings::scanRaw, &GrainSettings::scanRate, slot::kGrainScan, -2, 2, 1},
    {&OscGrainSettings::shimmerRaw, &GrainSettings::shimmer, slot::kGrainShimmer, 0, 1, 1},
    {&OscGrainSettings::sprayRaw, &GrainSettings::spray, slot::kGrainSpray, 0, 1, 1},
    {&OscGrainSettings::posRaw, &GrainSettings::position, slot::kGrainPosition, 0, 1, 1},
};

// A fractional MIDI note: 440 Hz gives 69 and 880 Hz gives 81, plus the oscillator's own cents.
// The bend counts only if this oscillator's bit in `bendMask` is set.
float PlayedNote(const OscLaneControls::Place& place, const LaneNote& note) {
  const bool bends = (place.context.bendMask >> place.oscillator) & 1;
  const float hz = note.frequencyHz * (bends ? place.context.bendRatio : 1);
  return 69 + 12 * std::log2(hz / 440) + note.osc[place.oscillator].pitchCents / 100;
}

/// The wave position chooses among the layers of a sample, and the frame of a table.
GrainSettings ForSource(GrainSettings settings, OscSource source) {
  settings.follow = GrainsFollow(source);
  if (PlaysSample(source)) return settings;
  settings.rootOverride = -1;
  settings.framePosition = settings.sourceMorph;
  // With `follow`, the wave position also shifts where the grains read: a position of 0.2 and a
  // morph of 0.5 give 0.7.
  if (settings.follow) settings.position += settings.framePosition;
  return settings;
}

}  // namespace

void GrainSource::Prepare(double sampleRate) {
  for (GrainEngine& engine : engines_) engine.Prepare(sampleRate);
}

void GrainSource::Reset(std::uint32_t seed) {
  // Each pass feeds its result into the next, so the lanes are not all handed the same seed.
  for (GrainEngine& engine : engines_) engine.Seed(seed = MixBits(seed + 1));
}

void GrainSource::UpdateLane(const OscLaneControls::Place& place, const LaneNote& note, float wavePosition) {
  const OscSettings& osc = place.context.params.osc[place.oscillator];
  GrainSettings& settings = settings_[place.lane] = GrainSettings::Of(osc.grain);
  // These fields are written over whatever `Of` set. A knob's slots lie side by side, one for each
  // oscillator.
  for (const GrainKnob& row : kGrainKnobs) {
    const float mod = place.context.mod.At(row.firstSlot + place.oscillator, place.lane);
    settings.*row.setting = ModAddCurved(osc.grain.*row.knob, mod, row.low, row.high, row.exponent);
  }
  settings.note = PlayedNote(place, note);
  settings.rootOverride = osc.sample.rootNote;
  settings.regionStart = osc.sample.start;
  settings.regionEnd = osc.sample.end;
  settings.sourceMorph = wavePosition;
}

void GrainSource::Release() {
  if (table_ || samplesSerial_ != 0) SetSources({});
  table_ = nullptr;
  samplesSerial_ = 0;
}

void GrainSource::SelectGrainSource(OscSource source, const Wavetable* table, const OscSampleSet* samples) {
  const bool useSamples = PlaysSample(source) && samples && samples->Count() > 0 && samples->Sources()[0].IsPlayable();
  // Serial 0 stands for no samples. Without that test a null table would match the null `table_`
  // that a sample set leaves behind, and the engines would keep the samples.
  if (useSamples ? samples->Serial() == samplesSerial_ : table == table_ && samplesSerial_ == 0) return;

  Release();
  if (useSamples) {
    samplesSerial_ = samples->Serial();
    SetSources(samples->Sources());
  } else if (table) {
    table_ = table;
    tableSource_ = TableSampleSource::Of(*table);
    SetSources({&tableSource_, 1});
  }
}

void GrainSource::SetSources(std::span<const TableSampleSource> sources) {
  for (GrainEngine& engine : engines_) engine.SetSources(sources);
}

void GrainSource::Render(OscSource source, LaneSet lanes, int frames) {
  // Clears every lane, since those not in `lanes` would otherwise repeat an earlier chunk in
  // `AddTo`.
  std::fill_n(run_.left.begin(), frames, 0.0f);
  std::fill_n(run_.right.begin(), frames, 0.0f);
  for (int lane : lanes) {
    std::array<float, kMaxVoiceChunk> left, right;
    engines_[lane].SetSettings(ForSource(settings_[lane], source));
    engines_[lane].Render({left.data(), right.data(), frames});
    for (int frame = 0; frame < frames; ++frame) {
      run_.left[frame][lane] = left[frame];
      run_.right[frame][lane] = right[frame];
    }
  }
}

void GrainSource::AddTo(FrameSpan span, ChunkRamp<float> dryShare, SourceRun& out) const {
  for (int frame = span.begin; frame < span.end; ++frame) {
    // A dry share of 1 gives the sine of 0 and no grains, a share of 0 gives a quarter cycle and
    // full gain, and 0.5 gives about 0.71.
    const Float8 gain = SinCycles<Float8>(0.25f - 0.25f * dryShare.At(span.Progress(frame)));
    out.left[frame] += gain * run_.left[frame];
    out.right[frame] += gain * run_.right[frame];
  }
}

void GrainSource::CollectGrains(GrainDots& grains) const {
  for (const GrainEngine& engine : engines_) engine.Display().AddTo(grains);
}

}  // namespace kvnode
