#include "editor/oscillator/osc_wave_display.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "dsp/phase_warp.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/oscillator/osc_links.h"
#include "editor/oscillator/osc_preview.h"
#include "files/library/wavetable_library.h"
#include "model/osc_display.h"
#include "model/osc_sample_set.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/oscillator_preview.h"
#include "model/wavetable/spectral_warp.h"
#include "platform/files.h"
#include "plugin/wavetables/osc_tables.h"

namespace editor {
namespace {

constexpr int kTracePeriodMs = 33;           ///< how often the modulation trace takes a value
constexpr double kLeastGranularMix = 0.001;  ///< of the granular mix, below which no grains sound
/// The points of the cycle that goes through the oscillator's warps and shaper, finer than the curve drawn from it.
constexpr int kPreviewPoints = 512;
/// Whatever changes how the other oscillators bend a display's curve.
constexpr ParamId kCrossModParams[] = {kFmDepth,    kFm1To3,     kFm2To1,    kFm2To3,    kFm3To1,    kFm3To2,
                                       kRingMod,    kRm1x3,      kRm2x3,     kOsc1On,    kOsc2On,    kOsc3On,
                                       kWaveform,   kOsc2Wave,   kOsc3Wave,  kOsc1WtPos, kOsc2WtPos, kOsc3WtPos,
                                       kOsc1Source, kOsc2Source, kOsc3Source};

/// Whatever changes how a modulator sounds through its own warps, morph and shaper.
constexpr std::array<ParamId, 10> ModulatorParams(std::size_t osc) {
  const auto& ids = kOscIds;
  return {ids.warp1Type[osc], ids.warp1Amount[osc], ids.warp2Type[osc], ids.warp2Amount[osc],
          ids.warp3Type[osc], ids.warp3Amount[osc], ids.specMorph[osc], ids.specMorphAmount[osc],
          ids.shape[osc],     ids.shapeAmount[osc]};
}

uint64_t Fold(uint64_t hash, double value) {
  constexpr uint64_t kPrime = 1099511628211ull;
  return (hash ^ std::bit_cast<uint32_t>(static_cast<float>(value))) * kPrime;
}

float Frac(double x) { return static_cast<float>(x - std::floor(x)); }

}  // namespace

float WaveFrames::At(int frame, float phase) const {
  const int count = Count();
  if (count == 0) return 0;
  const float* cycle = samples.data() + static_cast<std::size_t>(std::clamp(frame, 0, count - 1)) * kSize;
  const float at = Frac(phase) * kSize;
  const int i = std::min(static_cast<int>(at), kSize - 1);
  const float share = at - static_cast<float>(i);
  return cycle[i] + (cycle[(i + 1) % kSize] - cycle[i]) * share;
}

OscWaveDisplay::OscWaveDisplay(EditorContext& context, int osc)
    : Widget(context, {}, kOscIds.wave[std::clamp(osc, 0, 2)]), osc_(std::clamp(osc, 0, 2)) {
  SetOpaqueGround(true);
  links_.used = {true, true, true};
}

int OscWaveDisplay::Wave() const {
  const ParamEdits* params = Context().Links().params;
  return params ? params->Index(kOscIds.wave[osc_]) : 0;
}

bool OscWaveDisplay::IsOn() const {
  const ParamEdits* params = Context().Links().params;
  return !params || params->IsOn(kOscIds.on[osc_]);
}

bool OscWaveDisplay::Shows3D() const {
  const ParamEdits* params = Context().Links().params;
  return params && params->IsOn(kOscIds.view3D[static_cast<std::size_t>(osc_)]) && distinctFrames_;
}

void OscWaveDisplay::Tick() {
  if (IsHidden()) return;
  FollowSound();
  const bool traceDue = Context().RedrawDue(*this, kTracePeriodMs);
  if (trace_.Follow(Context(), osc_, kTracePeriodMs, traceDue)) SetDirty();
  if (traceDue) FollowGrains();
}

void OscWaveDisplay::OnVisibilityChanged(bool visible) {
  // Hidden, its curve stood still. Shown in the middle of a tick, as a view laid out anew shows its displays, it would
  // be ticked only after its first frame and show the sound it last showed; so it follows the sound at once. A table
  // that is still being read shows as the empty ground until it comes, as the window thread never waits for a read.
  if (!visible || IsHidden()) return;
  FollowSound();
}

void OscWaveDisplay::FollowSound() {
  FollowSampleLoad();
  FollowTableRead();
  const uint64_t before = hash_;
  Refresh();
  if (hash_ != before) SetDirty();
}

// New grains are fetched while the granular playback of an audible oscillator is shown; once they stop, the last
// ones are taken away.
void OscWaveDisplay::FollowGrains() {
  const PageLinks& links = Context().Links();
  const ParamEdits* params = links.params;
  const bool audible = params && IsOn() && params->Plain(kOscIds.level[osc_]) > 1e-4;
  const bool granular = params && params->Plain(kOscIds.granularMix[osc_]) >= kLeastGranularMix;
  GrainDots grains;
  if (sampleView_ && audible && granular && links.oscGrains) grains = links.oscGrains(osc_);
  if (grains.dots.empty() && grains_.dots.empty()) return;
  if (!grains.dots.empty() && grains.version == grainsVersion_) return;
  grainsVersion_ = grains.version;
  grains_ = std::move(grains);
  SetDirty();
}

void OscWaveDisplay::Refresh() {
  const PageLinks& links = Context().Links();
  const ParamEdits* params = links.params;
  const int wave = Wave();
  const bool ownChanged = wave == kEditorLiveWave && links.tables &&
                          static_cast<std::size_t>(links.tables->OscPreviewVersion(osc_)) != framesVersion_;
  if (wave != framesWave_ || ownChanged) LoadFrames(wave);
  // Modulation moves the picture while something sounds; in silence the knobs' own values stand.
  const bool sounding = Context().Live().EngineAudible();
  const auto offsetOf = [&](ParamId id) {
    const int destination = sounding ? Context().Live().ModDestFor(id) : 0;
    return destination ? Context().Live().Modulation(destination).offset : 0.0f;
  };
  const auto modulated = [&](ParamId id) {
    return params ? std::clamp(params->Plain(id) + offsetOf(id), 0.0, 1.0) : 0.0;
  };
  const auto& ids = kOscIds;
  const double start = params ? params->Plain(ids.wtStart[osc_]) : 0.0;
  const double end = params ? params->Plain(ids.wtEnd[osc_]) : 1.0;
  position_ = start + (end - start) * modulated(ids.wtPos[osc_]);
  // The phase is in degrees, and wraps.
  const double phase =
      params ? OscPhaseForDisplay(static_cast<float>(params->Plain(ids.phase[osc_])), offsetOf(ids.phase[osc_])) : 0.0;
  const int shapeType = params ? params->Index(ids.shape[osc_]) : 0;
  const float shapeAmount = static_cast<float>(modulated(ids.shapeAmount[osc_]));
  const int spectralType = params ? params->Index(ids.specMorph[osc_]) : 0;
  const auto spectralAmount = static_cast<float>(modulated(ids.specMorphAmount[osc_]));
  const double granularMix = params ? params->Plain(ids.granularMix[osc_]) : 0.0;

  // The sample that a sample source plays.
  // A sample source without a sample plays nothing: it shows no table, and no frames of one.
  sampleSource_ = params && IsSampleSource(params->Index(ids.source[osc_]));
  std::shared_ptr<const OscSampleSet> samples;
  if (sampleSource_ && links.voiceSamples.osc) samples = links.voiceSamples.osc(osc_);
  if (samples && samples->Count() == 0) samples.reset();
  distinctFrames_ = sampleSource_ ? samples && samples->Count() > 1 : FindDistinctFrames(nullptr);
  if (setPosDisabled && posDisabled_ != static_cast<int>(!distinctFrames_)) {
    posDisabled_ = !distinctFrames_;
    setPosDisabled(!distinctFrames_);
  }
  if (Shows3D()) {
    const std::uint64_t sourceKey = (framesVersion_ * 7919 + static_cast<std::uint64_t>(framesWave_ + 1) * 31 +
                                     static_cast<std::uint64_t>(frames_.Count())) ^
                                    (samples ? samples->Serial() * 0x9E3779B97F4A7C15ull : 0);
    // The morph belongs to tables; amounts are taken as finely as the eye tells them apart.
    const CycleShaping shaping{shapeType, std::round(shapeAmount * 4096) / 4096, samples ? 0 : spectralType,
                               std::round(spectralAmount * 1024) / 1024};
    surface_.Update([this, s = samples.get()](double at, std::span<float> out) { ReadCycle(s, at, out); }, sourceKey,
                    shaping);
  }

  if (params) {
    const LiveValues& live = Context().Live();
    links_ = ComputeOscLinks([params](ParamId id) { return params->Plain(id); },
                             [params, &live](ParamId id) {
                               if (params->Plain(id) > 1e-9) return true;
                               const int destination = live.ModDestFor(id);
                               return destination != 0 && std::abs(live.Modulation(destination).depth) > 1e-9f;
                             });
  }
  badge_ = OscLinkText(links_, osc_);

  // The three phase-warp stages, each working on the phase that the one before left, and the shaper after them.
  static constexpr std::array kWarpTypes = {ids.warp1Type, ids.warp2Type, ids.warp3Type};
  static constexpr std::array kWarpAmounts = {ids.warp1Amount, ids.warp2Amount, ids.warp3Amount};
  OscillatorPreviewSettings preview;
  preview.shape = {shapeType, shapeAmount};
  std::array<double, kvnode::WarpChain::kStages * 2> warpValues{};
  for (int stage = 0; stage < kvnode::WarpChain::kStages && params; ++stage) {
    const int type = params->Index(kWarpTypes[stage][osc_]);
    const auto amount = static_cast<float>(modulated(kWarpAmounts[stage][osc_]));
    preview.warps[static_cast<std::size_t>(stage)] = {type, amount};
    warpValues[static_cast<std::size_t>(2 * stage)] = type;
    warpValues[static_cast<std::size_t>(2 * stage + 1)] = amount;
  }

  uint64_t hash = 14695981039346656037ull;
  for (const double value : warpValues) hash = Fold(hash, value);
  if (params) {
    for (const ParamId id : kCrossModParams) hash = Fold(hash, params->Plain(id));
    for (std::size_t other = 0; other < 3; ++other)
      if (other != static_cast<std::size_t>(osc_))
        for (const ParamId id : ModulatorParams(other)) hash = Fold(hash, params->Plain(id));
  }
  hash = Fold(hash, static_cast<double>(reinterpret_cast<std::uintptr_t>(samples.get()) % 1000003));
  for (const double value : {double(wave),
                             double(framesWave_),
                             double(framesVersion_),
                             double(frames_.Count()),
                             position_,
                             phase,
                             double(shapeType),
                             double(shapeAmount),
                             double(IsOn()),
                             double(sampleSource_),
                             double(Bounds().Width() + 7 * Bounds().Height()),
                             double(notice_.size()),
                             double(links_.Signature()),
                             double(Shows3D()),
                             double(surface_.Version()),
                             double(sampleZoom_.zoom),
                             double(sampleZoom_.scroll),
                             double(spectralType),
                             double(spectralAmount),
                             params ? params->Plain(ids.sampleStart[osc_]) : 0.0,
                             params ? params->Plain(ids.sampleEnd[osc_]) : 1.0,
                             granularMix})
    hash = Fold(hash, value);
  if (hash == hash_) return;
  hash_ = hash;

  // Between two frames the oscillator crossfades; so does the curve.
  const int count = frames_.Count();
  const double at = std::clamp(position_, 0.0, 1.0) * std::max(count - 1, 0);
  const int lower = static_cast<int>(at);
  const float share = static_cast<float>(at - lower);
  const OscSampleSet::Overview* overview =
      samples ? &samples->OverviewOf(samples->IndexAt(static_cast<float>(position_))) : nullptr;
  // Grains mixed into a table show it as a sound too: its start and end, its zoom and the grains over it.
  sampleView_ = (sampleSource_ || granularMix >= kLeastGranularMix) && !Shows3D();
  // The spectral morph works on the whole cycle: the frame as the position crossfades it, through the spectrum and
  // back.
  const bool spectral = !sampleSource_ && spectralType > 0;
  if (spectral) {
    static FrameTransform transform;
    static std::array<float, kWaveFrameSize> cycle;
    static FrameSpectrumBins plain, morphed;
    for (int i = 0; i < kWaveFrameSize; ++i) {
      const float q = static_cast<float>(i) / kWaveFrameSize;
      cycle[static_cast<std::size_t>(i)] =
          count > 0 ? frames_.At(lower, q) + (frames_.At(lower + 1, q) - frames_.At(lower, q)) * share
                    : (wave < 20 ? BuiltinWaveValue(wave, q) : 0.0f);
    }
    transform.FrameSpectrum(cycle.data(), plain);
    const SpectralWarpSetting setting{static_cast<SpectralWarpKind>(std::clamp(spectralType, 0, 12)),
                                      std::clamp(spectralAmount, 0.0f, 1.0f)};
    ApplySpectralWarp(setting, plain, kWaveFrameSize / 2, morphed);
    transform.InverseFrameSpectrum(morphed, cycle.data());
    spectralCycle_.assign(cycle.begin(), cycle.end());
  }
  if (overview) {
    // The whole sound, or the part of it that the zoom shows; the phase and its warps belong to tables.
    for (int i = 0; i < kPoints; ++i) {
      const float u = static_cast<float>(i) / (kPoints - 1) / sampleZoom_.zoom + sampleZoom_.scroll;
      const float at = std::clamp(u, 0.0f, 1.0f) * (OscSampleSet::kOverviewPoints - 1);
      const auto k = std::min(static_cast<std::size_t>(at), std::size_t{OscSampleSet::kOverviewPoints - 2});
      curve_[static_cast<std::size_t>(i)] =
          (*overview)[k] + ((*overview)[k + 1] - (*overview)[k]) * (at - static_cast<float>(k));
    }
    RenderOscillatorPreview(preview, osc_, curve_, false);
  } else if (sampleSource_) {
    curve_.fill(0);
  } else {
    // One cycle as the oscillator reads it, from the morphed frame where a morph is chosen: the spectral morph is the
    // oscillator's own, worked on the frame's spectrum, so the preview's likeness of it stays off. Then through its
    // warps and its shaper, as the oscillator plays them, and drawn from its phase offset on.
    std::array<float, kPreviewPoints> cycle;
    for (int i = 0; i < kPreviewPoints; ++i) {
      const float p = static_cast<float>(i) / kPreviewPoints;
      float v = 0;
      if (spectral) {
        const float at = p * kWaveFrameSize;
        const int k = std::min(static_cast<int>(at), kWaveFrameSize - 1);
        v = spectralCycle_[static_cast<std::size_t>(k)] +
            (spectralCycle_[static_cast<std::size_t>((k + 1) % kWaveFrameSize)] -
             spectralCycle_[static_cast<std::size_t>(k)]) *
                (at - static_cast<float>(k));
      } else if (count > 0) {
        v = frames_.At(lower, p) + (frames_.At(lower + 1, p) - frames_.At(lower, p)) * share;
      } else if (wave < 20) {
        v = BuiltinWaveValue(wave, p);
      }
      cycle[static_cast<std::size_t>(i)] = v;
    }
    RenderOscillatorPreview(preview, osc_, cycle, true);
    for (int i = 0; i < kPoints; ++i) {
      const double across = static_cast<double>(i) / (kPoints - 1);
      const float at =
          Frac((sampleView_ ? across / sampleZoom_.zoom + sampleZoom_.scroll : across) + phase) * kPreviewPoints;
      const int k = std::min(static_cast<int>(at), kPreviewPoints - 1);
      const float a = cycle[static_cast<std::size_t>(k)], b = cycle[static_cast<std::size_t>((k + 1) % kPreviewPoints)];
      curve_[static_cast<std::size_t>(i)] = a + (b - a) * (at - static_cast<float>(k));
    }
  }
  // A modulator whose table is still loading leaves the curve to be drawn again next frame.
  // Until it comes, no curve is drawn rather than one without its modulation.
  tableAwaited_ = !sampleSource_ && links.wavetables && wave >= kFirstFileWave && framesWave_ != wave;
  if (!sampleSource_ && !ApplyCrossModPreview(links, osc_, curve_)) {
    hash_ = 0;
    tableAwaited_ = true;
  }
  for (float& v : curve_) v = std::clamp(v, -1.0f, 1.0f);

  if (overview && samples->Count() >= 2) {
    // Several samples: which of them the table position picks.
    const int n = samples->Count();
    const int k = std::min(n, static_cast<int>(std::lround((n - 1) * std::clamp(position_, 0.0, 1.0))) + 1);
    title_ = "Sample " + std::to_string(k) + " / " + std::to_string(n);
  } else if (overview && !samples->Name().empty()) {
    title_ = samples->Name();
  } else if (overview && !samples->Files().empty()) {
    title_ = platform::FromPath(platform::ToPath(samples->Files().front()).stem());
  } else if (sampleSource_) {
    title_.clear();  // no sample yet: the hint says how to load one
  } else if (wave == kEditorLiveWave && links.tables && !links.tables->OscTableName(osc_).empty()) {
    title_ = links.tables->OscTableName(osc_);  // the file that the oscillator's own table came from
  } else {
    title_ = links.wavetables ? links.wavetables->NameAt(wave) : BuiltinWaveName(wave);
  }
  if (title_.empty() && !sampleSource_) title_ = "Sine";
  // The frames that the position sweeps, when it sweeps less than the whole table. A single cycle has no frames to
  // sweep (its position slider is disabled), so it shows no range.
  rangeText_.clear();
  if ((start != 0 || end != 1) && count > 1 && !sampleSource_)
    rangeText_ = "Frm " + std::to_string(FrameNumberAt(count, start)) + "-" + std::to_string(FrameNumberAt(count, end));
}

void OscWaveDisplay::StepWave(int direction) {
  const PageLinks& links = Context().Links();
  if (!links.params) return;
  const int count = links.wavetables ? links.wavetables->Count() : kFirstFileWave;
  if (count <= 0) return;
  int wave = Wave();
  for (int tries = 0; tries < count; ++tries) {
    wave = ((wave + direction) % count + count) % count;
    if (IsBuiltinWave(wave)) break;
    if (wave >= kFirstFileWave && links.wavetables) {
      const std::optional<WavetableEntry> entry = links.wavetables->EntryAt(wave);
      if (entry && entry->IsUsable()) break;
    }
  }
  const ParamId id = kOscIds.wave[osc_];
  links.params->Begin(id);
  links.params->SetPlain(id, wave);
  links.params->End(id);
}

void OscWaveDisplay::ShapesChanged() {
  framesWave_ = -1;
  hash_ = 0;
}

}  // namespace editor
