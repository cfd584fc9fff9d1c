#include "editor/oscillator/osc_wave_display.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/text.h"
#include "dsp/phase_warp.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/oscillator/osc_links.h"
#include "editor/oscillator/osc_preview.h"
#include "editor/oscillator/wave_popup.h"
#include "editor/pages/control_tags.h"
#include "editor/wavebrowser/wave_browser.h"
#include "editor/wavetable/wt_editor.h"
#include "files/library/wavetable_library.h"
#include "files/wavetables/wavetable_file.h"
#include "model/osc_sample_set.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/mip_levels.h"
#include "model/wavetable/spectral_warp.h"
#include "platform/files.h"
#include "plugin/session/job_runner.h"
#include "plugin/undo/undo_history.h"
#include "plugin/wavetables/osc_tables.h"

namespace editor {
namespace {

/// Each oscillator's wave in the palette, which a skin's "OSC n wave" colours replace.
constexpr Col kWaveColours[] = {Col::Osc1, Col::Osc2, Col::Osc3};
constexpr ui::Color kButtonFill = ui::Rgba(0, 0, 0, 140);
constexpr ui::Color kArrowColour = ui::Rgba(220, 230, 240, 230);
/// The harmonics that the drawn frames keep: enough for the shape, few enough to draw smoothly.
constexpr int kDrawnHarmonics = 255;
constexpr int64_t kNoticeMs = 4000;
constexpr int kTracePeriodMs = 33;
constexpr double kLeastGranularMix =
    0.001;  ///< of the granular mix, below which no grains sound  ///< how often the modulation trace takes a value
/// Whatever changes how the other oscillators bend a display's curve.
constexpr ParamId kCrossModParams[] = {kFmDepth,    kFm1To3,     kFm2To1,    kFm2To3,    kFm3To1,    kFm3To2,
                                       kRingMod,    kRm1x3,      kRm2x3,     kOsc1On,    kOsc2On,    kOsc3On,
                                       kWaveform,   kOsc2Wave,   kOsc3Wave,  kOsc1WtPos, kOsc2WtPos, kOsc3WtPos,
                                       kOsc1Source, kOsc2Source, kOsc3Source};
/// The 3D view looks at the frames from above and a little to the side; a drag turns it by this much a pixel.
constexpr float k3DYaw = 0.6f, k3DPitch = 2.241593f, kOrbitPerPixel = 0.008f;
constexpr float kMin3DZoom = 0.4f, kMax3DZoom = 4, k3DZoomStep = 1.1f;
constexpr float kMaxSampleZoom = 16, kSampleZoomStep = 1.2f;

uint64_t Fold(uint64_t hash, double value) {
  constexpr uint64_t kPrime = 1099511628211ull;
  return (hash ^ std::bit_cast<uint32_t>(static_cast<float>(value))) * kPrime;
}

float Frac(double x) { return static_cast<float>(x - std::floor(x)); }

}  // namespace

float ApplyOscShape(int type, float amount, float x) {
  if (amount < 0.001f || type <= 0) return x;
  const float c = std::clamp(amount, 0.0f, 1.0f);
  switch (type) {
    case 1: return std::tanh((9 * c + 1) * x) * c / std::tanh(9 * c + 1) + (1 - c) * x;
    case 2: {
      float h = std::fmod((5 * c + 1) * x + 1, 4.0f);
      if (h < 0) h += 4;
      return c * (h < 2 ? h - 1 : 3 - h) + (1 - c) * x;
    }
    case 3: {
      const float q = std::exp2(12 - 10 * c);
      return c * std::round(q * x) / q + (1 - c) * x;
    }
    case 4: return c * std::sin(std::numbers::pi_v<float> * x + 2 * c * x) + (1 - c) * x;
    default: return x;
  }
}

int FrameNumberAt(int count, double position) {
  if (!std::isfinite(position)) return 1;
  const double nearest = std::round((count - 1) * position);
  return static_cast<int>(std::min<double>(count - 1, std::max(0.0, nearest))) + 1;
}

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
  links_.used = {true, true, true};
  SetRedrawsOnHover(true);
}

int OscWaveDisplay::Wave() const {
  const ParamEdits* params = Context().Links().params;
  return params ? params->Index(kOscIds.wave[osc_]) : 0;
}

bool OscWaveDisplay::IsOn() const {
  const ParamEdits* params = Context().Links().params;
  return !params || params->IsOn(kOscIds.on[osc_]);
}

ui::Rect OscWaveDisplay::PowerButton() const {
  const ui::Rect b = Bounds();
  return {b.left + 3, b.top + 2, b.left + 19, b.top + 18};
}
ui::Rect OscWaveDisplay::PreviousArrow() const {
  const ui::Rect b = Bounds();
  return {b.left + 21, b.top + 2, b.left + 39, b.top + 18};
}
ui::Rect OscWaveDisplay::NextArrow() const {
  const ui::Rect b = Bounds();
  return {b.right - 42, b.top + 2, b.right - 24, b.top + 18};
}
ui::Rect OscWaveDisplay::EditButton() const {
  const ui::Rect b = Bounds();
  return {b.right - 22, b.top + 2, b.right - 4, b.top + 18};
}
ui::Rect OscWaveDisplay::DrawButton() const {
  const ui::Rect b = Bounds();
  return osc_ == 0 ? ui::Rect{b.right - 62, b.top + 2, b.right - 44, b.top + 18} : ui::Rect{};
}
ui::Rect OscWaveDisplay::TitleBox() const {
  const ui::Rect b = Bounds();
  return {b.left + 41, b.top + 2, b.right - (osc_ == 0 ? 64 : 44), b.top + 18};
}
ui::Rect OscWaveDisplay::ViewButton() const {
  const ui::Rect b = Bounds();
  return {b.left + 4, b.bottom - 18, b.left + 34, b.bottom - 4};
}

bool OscWaveDisplay::Shows3D() const {
  const ParamEdits* params = Context().Links().params;
  return params && params->IsOn(kOscIds.view3D[static_cast<std::size_t>(osc_)]) && distinctFrames_;
}

ui::Rect OscWaveDisplay::Body() const {
  const ui::Rect b = Bounds();
  return {b.left + 8, b.top + 20, b.right - 8, b.bottom - 6};
}

// The oscillator's own table comes from what the table installer published; a library wave from the library, at a
// mip level with few enough harmonics to draw. A table that is still loading is asked for again at the next frame.
void OscWaveDisplay::LoadFrames(int wave) {
  const PageLinks& links = Context().Links();
  if (wave == kEditorLiveWave) {
    if (!links.tables) return;
    frames_.samples = links.tables->OscPreview(osc_);
    framesVersion_ = static_cast<std::size_t>(links.tables->OscPreviewVersion(osc_));
    framesWave_ = wave;
    return;
  }
  if (!links.wavetables) return;
  // A built-in wave is made at once; while a file is read, nothing is drawn rather than the wave before it.
  const WavetableRef table = wave < kFirstFileWave ? links.wavetables->Load(wave) : links.wavetables->Find(wave);
  if (!table) {
    frames_.samples.clear();
    framesWave_ = -1;
    return;
  }
  int level = 0;
  while (level + 1 < kMipLevels && MipLevelMaxHarmonic(level) > kDrawnHarmonics) ++level;
  const MipLevelView view = table->GetMipLevel(level);
  frames_.samples.assign(static_cast<std::size_t>(std::max(view.frameCount, 0)) * WaveFrames::kSize, 0.0f);
  for (int frame = 0; frame < view.frameCount; ++frame) {
    const float* cycle = view.Frame(frame);
    // A frame shorter than the drawn one is read with the step it has.
    for (int i = 0; i < WaveFrames::kSize; ++i) {
      const float at = static_cast<float>(i) * view.frameSize / WaveFrames::kSize;
      const int k = static_cast<int>(at);
      const float share = at - static_cast<float>(k);
      const float value = cycle[k] + (cycle[k + 1] - cycle[k]) * share;
      frames_.samples[static_cast<std::size_t>(frame) * WaveFrames::kSize + i] = std::isfinite(value) ? value : 0;
    }
  }
  framesWave_ = wave;
}

// A sample source shows its sample's outline, the one that the position picks; a table its frames, crossfaded as the
// oscillator crossfades them.
void OscWaveDisplay::ReadCycle(const OscSampleSet* samples, double position, std::span<float> out) const {
  const std::size_t n = out.size();
  if (samples) {
    const OscSampleSet::Overview& overview = samples->OverviewOf(samples->IndexAt(static_cast<float>(position)));
    for (std::size_t i = 0; i < n; ++i) {
      const float at = static_cast<float>(i) * (OscSampleSet::kOverviewPoints - 1) / static_cast<float>(n);
      const auto k = static_cast<std::size_t>(at);
      out[i] = overview[k] + (overview[k + 1] - overview[k]) * (at - static_cast<float>(k));
    }
    return;
  }
  const int count = frames_.Count();
  const double at = std::clamp(position, 0.0, 1.0) * std::max(count - 1, 0);
  const int lower = static_cast<int>(at);
  const auto share = static_cast<float>(at - lower);
  const int wave = framesWave_;
  for (std::size_t i = 0; i < n; ++i) {
    const float phase = static_cast<float>(i) / static_cast<float>(n);
    if (count == 0) {
      out[i] = wave >= 0 && wave < 20 ? BuiltinWaveValue(wave, phase) : 0.0f;
      continue;
    }
    const float a = frames_.At(lower, phase), b = frames_.At(std::min(lower + 1, count - 1), phase);
    out[i] = a + (b - a) * share;
  }
}

// Frames that differ by less than the eye can see, as in a table of copies of one cycle, count as one.
bool OscWaveDisplay::FindDistinctFrames(const OscSampleSet* samples) const {
  if (samples) return samples->Count() > 1;
  if (frames_.Count() < 2) return false;
  constexpr int kProbe = 24;
  constexpr double kLeastDifference = 0.02;
  std::array<float, kProbe> first{}, other{};
  ReadCycle(nullptr, 0, first);
  double difference = 0;
  for (const double position : {0.34, 0.67, 1.0}) {
    ReadCycle(nullptr, position, other);
    for (int i = 0; i < kProbe; ++i) difference += std::abs(other[i] - first[i]);
  }
  return difference > kLeastDifference;
}

void OscWaveDisplay::Tick() {
  if (IsHidden()) return;
  FollowSampleLoad();
  if (noticeUntilMs_ && Context().GetScene().NowMs() > noticeUntilMs_) {
    noticeUntilMs_ = 0;
    notice_.clear();
    SetDirty();
  }
  const uint64_t before = hash_;
  Refresh();
  if (hash_ != before) SetDirty();
  if (Context().RedrawDue(*this, kTracePeriodMs)) {
    // While nothing sounds the modulation stands still, and so does its trace, until its route changes.
    if (!Context().Live().EngineAudible()) {
      if (trace_.FollowDestination(Context(), osc_)) SetDirty();
    } else if (const bool traced = trace_.Destination() >= 0; trace_.Update(Context(), osc_) || traced) {
      SetDirty();
    }
    FollowGrains();
  }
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

void OscWaveDisplay::DrawGrains(ui::Canvas& canvas) const {
  if (grains_.dots.empty()) return;
  const ui::Rect b = Bounds();
  const auto [start, end] = SampleRange();
  const float mid = (b.top + b.bottom) / 2;
  const ui::Color colour = Pal(kWaveColours[osc_]);
  const auto clip = canvas.Clip(b);
  for (const GrainDot& grain : grains_.dots) {
    const float r = std::sin(std::numbers::pi_v<float> * std::clamp(grain.phase, 0.0f, 1.0f));
    const float x = XOfSample(std::clamp(static_cast<double>(grain.position), 0.0, 1.0) * (end - start) + start);
    const float size = 6 * r + 2.5f;
    if (!std::isfinite(x) || x + 2.2f * size < b.left || x - 2.2f * size > b.right) continue;
    const ui::Point at{x, mid + 0.3f * b.Height() * std::clamp(grain.pan, -1.0f, 1.0f)};
    canvas.FillCircle(at, size * 2.2f, colour.WithAlpha(static_cast<int>(26 * r + 16)));
    canvas.FillCircle(at, size * 0.7f, colour.WithAlpha(static_cast<int>(130 * r + 90)));
  }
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
  const auto modulated = [&](ParamId id) {
    if (!params) return 0.0;
    const int destination = sounding ? Context().Live().ModDestFor(id) : 0;
    const double offset = destination ? Context().Live().Modulation(destination).offset : 0.0;
    return std::clamp(params->Plain(id) + offset, 0.0, 1.0);
  };
  const auto& ids = kOscIds;
  const double start = params ? params->Plain(ids.wtStart[osc_]) : 0.0;
  const double end = params ? params->Plain(ids.wtEnd[osc_]) : 1.0;
  position_ = start + (end - start) * modulated(ids.wtPos[osc_]);
  const double phase = modulated(ids.phase[osc_]);
  const int shapeType = params ? params->Index(ids.shape[osc_]) : 0;
  const float shapeAmount = static_cast<float>(modulated(ids.shapeAmount[osc_]));
  const int spectralType = params ? params->Index(ids.specMorph[osc_]) : 0;
  const auto spectralAmount = static_cast<float>(modulated(ids.specMorphAmount[osc_]));
  const double granularMix = params ? params->Plain(ids.granularMix[osc_]) : 0.0;

  // The sample that a sample source plays.
  std::shared_ptr<const OscSampleSet> samples;
  if (params && IsSampleSource(params->Index(ids.source[osc_])) && links.voiceSamples.osc)
    samples = links.voiceSamples.osc(osc_);
  if (samples && samples->Count() == 0) samples.reset();
  distinctFrames_ = FindDistinctFrames(samples.get());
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

  // The three phase-warp stages, each working on the phase that the one before left.
  static constexpr std::array kWarpTypes = {ids.warp1Type, ids.warp2Type, ids.warp3Type};
  static constexpr std::array kWarpAmounts = {ids.warp1Amount, ids.warp2Amount, ids.warp3Amount};
  kvnode::WarpChain warps;
  std::array<double, kvnode::WarpChain::kStages * 2> warpValues{};
  for (int stage = 0; stage < kvnode::WarpChain::kStages && params; ++stage) {
    const int type = params->Index(kWarpTypes[stage][osc_]);
    const auto amount = static_cast<float>(modulated(kWarpAmounts[stage][osc_]));
    warps.SetStage(stage, kvnode::WarpTypeFromInt(type), amount);
    warpValues[static_cast<std::size_t>(2 * stage)] = type;
    warpValues[static_cast<std::size_t>(2 * stage + 1)] = amount;
  }

  uint64_t hash = 14695981039346656037ull;
  for (const double value : warpValues) hash = Fold(hash, value);
  if (params)
    for (const ParamId id : kCrossModParams) hash = Fold(hash, params->Plain(id));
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
  playsSample_ = overview != nullptr;
  // Grains mixed into a table show it as a sound too: its start and end, its zoom and the grains over it.
  sampleView_ = (overview || granularMix >= kLeastGranularMix) && !Shows3D();
  // The spectral morph works on the whole cycle: the frame as the position crossfades it, through the spectrum and
  // back.
  const bool spectral = !overview && spectralType > 0;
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
  for (int i = 0; i < kPoints; ++i) {
    if (overview) {
      // The whole sound, or the part of it that the zoom shows; the phase and its warps belong to tables.
      const float u = static_cast<float>(i) / (kPoints - 1) / sampleZoom_.zoom + sampleZoom_.scroll;
      const float at = std::clamp(u, 0.0f, 1.0f) * (OscSampleSet::kOverviewPoints - 1);
      const auto k = std::min(static_cast<std::size_t>(at), std::size_t{OscSampleSet::kOverviewPoints - 2});
      const float v = (*overview)[k] + ((*overview)[k + 1] - (*overview)[k]) * (at - static_cast<float>(k));
      curve_[static_cast<std::size_t>(i)] = ApplyOscShape(shapeType, shapeAmount, v);
      continue;
    }
    const double across = static_cast<double>(i) / (kPoints - 1);
    float p = Frac((sampleView_ ? across / sampleZoom_.zoom + sampleZoom_.scroll : across) + phase);
    float gain = 1;
    if (warps.AnyStageActive()) {
      gain = warps.WindowGain(p);
      p = Frac(warps.Apply(p));
    }
    float v = 0;
    if (spectral) {
      const float at = p * kWaveFrameSize;
      const int k = std::min(static_cast<int>(at), kWaveFrameSize - 1);
      v = spectralCycle_[static_cast<std::size_t>(k)] +
          (spectralCycle_[static_cast<std::size_t>((k + 1) % kWaveFrameSize)] -
           spectralCycle_[static_cast<std::size_t>(k)]) *
              (at - static_cast<float>(k));
    } else if (count > 0)
      v = frames_.At(lower, p) + (frames_.At(lower + 1, p) - frames_.At(lower, p)) * share;
    else if (wave < 20)
      v = BuiltinWaveValue(wave, p);
    curve_[static_cast<std::size_t>(i)] = ApplyOscShape(shapeType, shapeAmount, v * gain);
  }
  // A modulator whose table is still loading leaves the curve to be drawn again next frame.
  if (!overview && !ApplyCrossModPreview(links, osc_, curve_)) hash_ = 0;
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
  } else if (wave == kEditorLiveWave && links.tables && !links.tables->OscTableName(osc_).empty()) {
    title_ = links.tables->OscTableName(osc_);  // the file that the oscillator's own table came from
  } else {
    title_ = links.wavetables ? links.wavetables->NameAt(wave) : BuiltinWaveName(wave);
  }
  if (title_.empty()) title_ = "Sine";
  // The frames that the position sweeps, when it sweeps less than the whole table.
  rangeText_.clear();
  if ((start != 0 || end != 1) && count > 1)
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

void OscWaveDisplay::OpenBrowser() {
  if (auto* browser = dynamic_cast<WaveBrowser*>(Context().GetScene().Root().FindByTag(TagOf(ControlTag::WaveBrowser))))
    browser->Open(osc_, Bounds());
}

void OscWaveDisplay::OnMouseDown(const ui::MouseEvent& event) {
  const PageLinks& links = Context().Links();
  if (onSelectOsc) onSelectOsc(osc_);
  if (!pendingAudio_.empty()) {
    const std::string path = std::exchange(pendingAudio_, {});
    SetDirty();
    if (event.button == ui::Button::Right) return;
    const int row = ChoiceRowAt(event.pos.y);
    if (row >= 0 && row <= 2 && ConvertAudio(path, row)) return;
    if (row < 0 || row == 3) ImportSamples({path});
    return;
  }
  if (event.button != ui::Button::Left || !links.params) return;
  const ui::Point at = event.pos;
  if (ViewButton().Contains(at)) {
    // A single frame has nothing to stand behind it: the button only redraws.
    if (distinctFrames_) {
      const ParamId id = kOscIds.view3D[static_cast<std::size_t>(osc_)];
      links.params->Begin(id);
      links.params->SetPlain(id, links.params->IsOn(id) ? 0 : 1);
      links.params->End(id);
    }
    SetDirty();
  } else if (EditButton().Contains(at)) {
    ui::Control* found = Context().GetScene().Root().FindByTag(static_cast<int>(ControlTag::WavetableEditor));
    if (auto* editor = dynamic_cast<KVWtEditor*>(found)) editor->Open(osc_);
  } else if (PowerButton().Contains(at)) {
    const ParamId id = kOscIds.on[osc_];
    links.params->Begin(id);
    links.params->SetPlain(id, IsOn() ? 0 : 1);
    links.params->End(id);
  } else if (!playsSample_ && PreviousArrow().Contains(at)) {
    StepWave(-1);
  } else if (!playsSample_ && NextArrow().Contains(at)) {
    StepWave(+1);
  } else if (DrawButton().Contains(at)) {
    if (auto* popup = dynamic_cast<WavePopup*>(Context().GetScene().Root().FindByTag(TagOf(ControlTag::WavePopup))))
      popup->Show();
  } else if (Shows3D() && at.y > Bounds().top + 20 && !HintBox().Contains(at)) {
    orbiting_ = true;
  } else if (sampleView_ && at.y > Bounds().top + 20 && !HintBox().Contains(at)) {
    // The nearer marker within 10 px, the start one on a tie; else a zoomed view pans.
    const auto [start, end] = SampleRange();
    const float ds = std::abs(at.x - XOfSample(start));
    const float de = std::abs(at.x - XOfSample(end));
    if (ds < 10 && ds <= de)
      markerDrag_ = 1;
    else if (de < 10)
      markerDrag_ = 2;
    else
      panning_ = sampleZoom_.zoom > 1.001f;
  } else {
    OpenBrowser();
  }
}

ui::Rect OscWaveDisplay::HintBox() const {
  const ui::Rect b = Bounds();
  const float mid = (b.left + b.right) / 2;
  return {mid - 64, b.bottom - 14, mid + 64, b.bottom - 2};
}

float OscWaveDisplay::XOfSample(double u) const {
  const ui::Rect b = Bounds();
  return static_cast<float>((u - sampleZoom_.scroll) * sampleZoom_.zoom * (b.Width() - 16)) + b.left + 8;
}

std::pair<double, double> OscWaveDisplay::SampleRange() const {
  const ParamEdits* params = Context().Links().params;
  if (!params) return {0.0, 1.0};
  return {params->Plain(kOscIds.sampleStart[osc_]), params->Plain(kOscIds.sampleEnd[osc_])};
}

float OscWaveDisplay::SampleAtX(float x) const {
  const ui::Rect b = Bounds();
  return std::clamp((x - (b.left + 8)) / std::max(b.Width() - 16, 1.0f), 0.0f, 1.0f) / sampleZoom_.zoom +
         sampleZoom_.scroll;
}

void OscWaveDisplay::ClampSampleView() {
  sampleZoom_.zoom = std::clamp(sampleZoom_.zoom, 1.0f, kMaxSampleZoom);
  sampleZoom_.scroll = std::clamp(sampleZoom_.scroll, 0.0f, 1 - 1 / sampleZoom_.zoom);
  hash_ = 0;
  SetDirty();
}

void OscWaveDisplay::OnDoubleClick(const ui::MouseEvent& event) {
  const bool onButtons =
      !Body().Contains(event.pos) || ViewButton().Contains(event.pos) || HintBox().Contains(event.pos);
  if (onButtons || (!Shows3D() && !sampleView_)) return OnMouseDown(event);
  if (Shows3D()) {
    view3D_ = {};
    return SetDirty();
  }
  sampleZoom_ = {};
  ClampSampleView();
}

void OscWaveDisplay::OnMouseDrag(const ui::MouseEvent& event) {
  const PageLinks& links = Context().Links();
  if (orbiting_ && Shows3D()) {
    view3D_.yaw += kOrbitPerPixel * event.delta.x;
    view3D_.pitch -= kOrbitPerPixel * event.delta.y;
    return SetDirty();
  }
  if (panning_) {
    sampleZoom_.scroll -= event.delta.x / std::max(Bounds().Width() - 16, 1.0f) / sampleZoom_.zoom;
    return ClampSampleView();
  }
  if (!markerDrag_ || !links.params) return;
  // The markers never cross: each stops 0.005 short of the other.
  const std::size_t n = static_cast<std::size_t>(osc_);
  const ParamId id = markerDrag_ == 1 ? kOscIds.sampleStart[n] : kOscIds.sampleEnd[n];
  const double at = std::clamp(static_cast<double>(SampleAtX(event.pos.x)), 0.0, 1.0);
  const double value = markerDrag_ == 1 ? std::min(links.params->Plain(kOscIds.sampleEnd[n]) - 0.005, at)
                                        : std::max(links.params->Plain(kOscIds.sampleStart[n]) + 0.005, at);
  if (!markerGesture_) links.params->Begin(id);
  markerGesture_ = true;
  links.params->SetPlain(id, std::clamp(value, 0.0, 1.0));
  SetDirty();
}

void OscWaveDisplay::OnMouseUp(const ui::MouseEvent&) {
  const PageLinks& links = Context().Links();
  if (markerGesture_ && links.params)
    links.params->End(markerDrag_ == 1 ? kOscIds.sampleStart[osc_] : kOscIds.sampleEnd[osc_]);
  markerGesture_ = false;
  markerDrag_ = 0;
  orbiting_ = panning_ = false;
}

void OscWaveDisplay::OnMouseOver(const ui::MouseEvent& event) {
  Widget::OnMouseOver(event);
  if (pendingAudio_.empty()) return;
  const int row = ChoiceRowAt(event.pos.y);
  if (row != choiceHover_) SetDirty();
  choiceHover_ = row;
}

int OscWaveDisplay::ChoiceRowAt(float y) const {
  const ui::Rect b = Bounds();
  if (y < b.top || y > b.bottom || b.Height() <= 0) return -1;
  return std::clamp(static_cast<int>((y - b.top) / (b.Height() / 4)), 0, 3);
}

bool OscWaveDisplay::OnWheel(const ui::WheelEvent& event) {
  if (sampleView_) {
    // The sample position under the pointer stays where it is.
    const ui::Rect b = Bounds();
    const float at = SampleAtX(event.pos.x);
    const float share = std::clamp((event.pos.x - (b.left + 8)) / std::max(b.Width() - 16, 1.0f), 0.0f, 1.0f);
    sampleZoom_.zoom = std::clamp(sampleZoom_.zoom * std::pow(kSampleZoomStep, event.delta), 1.0f, kMaxSampleZoom);
    sampleZoom_.scroll = at - share / sampleZoom_.zoom;
    ClampSampleView();
    return true;
  }
  if (!Shows3D()) return false;
  view3D_.zoom = std::clamp(view3D_.zoom * std::pow(k3DZoomStep, event.delta), kMin3DZoom, kMax3DZoom);
  SetDirty();
  return true;
}

namespace {

/// The kinds of file that an oscillator takes.
enum class DroppedKind { Other, Wavetable, Audio };

DroppedKind KindOfDrop(const std::string& path) {
  const std::string lower = ToLower(path);
  const std::size_t dot = lower.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : lower.substr(dot);
  if (extension == ".wt") return DroppedKind::Wavetable;
  if (extension == ".wav")
    return lower.ends_with("_wt.wav") || IsTaggedWavetableWav(path) ? DroppedKind::Wavetable : DroppedKind::Audio;
  return extension == ".mp3" || extension == ".flac" ? DroppedKind::Audio : DroppedKind::Other;
}

bool IsFollowSource(int source) { return source == 4 || source == 5; }

}  // namespace

// A wavetable becomes the oscillator's own table and plays from its first frame; a wavetable file that cannot be read
// changes nothing, while a tagged WAV that fails as a table is tried as a sample.
bool OscWaveDisplay::ImportWavetable(const std::string& path, bool keepFollow) {
  return TakeTable(Context().Links().tables->LoadWavetableFile(osc_, path), keepFollow);
}

// The analysis may fail, as for a sound without a pitch; the oscillator then plays what it played and says why.
bool OscWaveDisplay::ConvertAudio(const std::string& path, int row) {
  const PageLinks& links = Context().Links();
  if (!links.tables) return false;
  static constexpr WavetableConversion kConversions[] = {WavetableConversion::Wavetable, WavetableConversion::Vocode,
                                                         WavetableConversion::PitchSplice};
  const Outcome made = links.tables->ConvertAudioToWavetable(osc_, path, kConversions[std::clamp(row, 0, 2)]);
  if (!made) ShowNotice("The sound could not be made into a wavetable: " + made.GetError().message);
  return made ? TakeTable(made, true) : true;
}

bool OscWaveDisplay::TakeTable(const Outcome& installed, bool keepFollow) {
  const PageLinks& links = Context().Links();
  if (!installed) {
    ShowNotice(installed.GetError().message);
    return false;
  }
  if (links.params) {
    const std::optional<UseCount::Use> quiet = links.history ? std::optional(links.history->Suppress()) : std::nullopt;
    const auto n = static_cast<std::size_t>(osc_);
    if (links.params->Plain(kOscIds.wtPos[n]) != 0) links.params->SetPlain(kOscIds.wtPos[n], 0);
    if (!keepFollow && links.params->Index(kOscIds.source[n]) != 0) links.params->SetPlain(kOscIds.source[n], 0);
  }
  awaitedSamples_ = {};  // the table comes after the samples, and stays
  ShowNotice({});
  return true;
}

// The samples load in the background. The oscillator switches to them once they are in, following a granular source;
// files that cannot be read leave it playing what it played.
void OscWaveDisplay::ImportSamples(std::vector<std::string> paths) {
  const PageLinks& links = Context().Links();
  if (!links.voiceSamples.loadOsc || !links.voiceSamples.osc || paths.empty()) return;
  awaitedSamples_ = {true, links.voiceSamples.osc(osc_).get()};
  links.voiceSamples.loadOsc(osc_, std::move(paths));
  ShowNotice("Loading sample\u2026");
}

void OscWaveDisplay::FollowSampleLoad() {
  const PageLinks& links = Context().Links();
  if (!awaitedSamples_.waiting || !links.voiceSamples.osc) return;
  const bool arrived = links.voiceSamples.osc(osc_).get() != awaitedSamples_.before;
  if (!arrived && links.jobs && links.jobs->AnyPending()) return;
  awaitedSamples_ = {};
  if (!arrived) return ShowNotice("The sample could not be read; the oscillator plays as before");
  ShowNotice({});
  if (!links.params) return;
  const ParamId source = kOscIds.source[static_cast<std::size_t>(osc_)];
  const int to = IsFollowSource(links.params->Index(source)) ? 5 : 1;
  if (links.params->Index(source) != to) links.params->SetPlain(source, to);
}

void OscWaveDisplay::ShowNotice(std::string text) {
  notice_ = std::move(text);
  noticeUntilMs_ = notice_.empty() ? 0 : Context().GetScene().NowMs() + kNoticeMs;
  SetDirty();
}

void OscWaveDisplay::OnDrop(std::span<const std::string> paths, ui::Point) {
  const PageLinks& links = Context().Links();
  if (!links.tables || paths.empty()) return;
  pendingAudio_.clear();
  SetDirty();
  if (paths.size() == 1 && links.openDroppedFile && links.openDroppedFile(paths.front())) return ShowNotice({});
  std::vector<std::string> wavetables, audio;
  for (const std::string& path : paths) {
    const DroppedKind kind = path.empty() ? DroppedKind::Other : KindOfDrop(path);
    if (kind == DroppedKind::Other) continue;
    (kind == DroppedKind::Wavetable && ToLower(path).ends_with(".wt") ? wavetables : audio).push_back(path);
  }
  if (wavetables.empty() && audio.empty())
    return ShowNotice("Drop a wavetable (.wt, .wav) or a sample (.wav, .flac, .mp3)");
  // One file: a wavetable if it is one; a sound waits for the choice of how it is taken.
  if (wavetables.size() + audio.size() == 1) {
    const std::string& path = wavetables.empty() ? audio.front() : wavetables.front();
    if (KindOfDrop(path) == DroppedKind::Wavetable) {
      if (ImportWavetable(path, true) || !wavetables.empty()) return;
      return ImportSamples({path});
    }
    pendingAudio_ = path;
    choiceHover_ = 1;
    return SetDirty();
  }
  // Several: the audio files become the samples that the table position chooses among; .wt files alone, a table.
  if (!audio.empty()) return ImportSamples(std::move(audio));
  ImportWavetable(wavetables.front(), false);
}

void OscWaveDisplay::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const ui::Color colour = Pal(kWaveColours[osc_]);
  canvas.FillRoundRect(b, 8, Skin(SkinRole::Display, ui::Rgb(10, 10, 10)));
  canvas.StrokeRoundRect(b, 8, Skin(SkinRole::Frame, ui::Rgba(120, 120, 120, 120)), 1);
  const ui::Rect title = TitleBox();
  if (IsHovered() && title.Contains(GetScene().Input().MousePos()))
    canvas.FillRoundRect(title, 4, ui::Rgba(255, 255, 255, 20));
  canvas.Text(title_, title, {12, ui::Rgba(220, 230, 255, 200), ui::Align::Centre});
  if (const ui::Rect draw = DrawButton(); !draw.IsEmpty()) {
    canvas.FillRoundRect(draw, 4, kButtonFill);
    const ui::Point c = draw.Centre();
    std::array<ui::Point, 9> squiggle;
    for (int i = 0; i < 9; ++i)
      squiggle[static_cast<std::size_t>(i)] = {c.x - 5 + 1.25f * i, c.y - 3.5f * std::sin(i * 0.785f)};
    canvas.Polyline(squiggle, ui::Rgb(120, 238, 205), ui::Pen::Round(1.5f));
  }

  // Arrows, power and edit buttons.
  for (const auto& [box, left] : {std::pair{PreviousArrow(), true}, std::pair{NextArrow(), false}}) {
    if (playsSample_) break;  // a sample is not stepped through the library
    canvas.FillRoundRect(box, 4, kButtonFill);
    const ui::Point c = box.Centre();
    if (left)
      canvas.FillTriangle({c.x - 4, c.y}, {c.x + 3, c.y - 5}, {c.x + 3, c.y + 5}, kArrowColour);
    else
      canvas.FillTriangle({c.x + 4, c.y}, {c.x - 3, c.y - 5}, {c.x - 3, c.y + 5}, kArrowColour);
  }
  const ui::Rect edit = EditButton();
  canvas.FillRoundRect(edit, 4, kButtonFill);
  const ui::Point e = edit.Centre();
  canvas.Line({e.x - 4, e.y + 4}, {e.x + 4, e.y - 4}, ui::Rgba(220, 230, 240, 220), ui::Pen(2.4f));
  canvas.FillCircle({e.x - 4.5f, e.y + 4.5f}, 1.5f, ui::Rgb(255, 230, 120));

  const ui::Rect body = Body();
  if (body.Width() >= 4 && body.Height() >= 4) {
    const auto clip = canvas.Clip(body);
    const float mid = (body.top + body.bottom) / 2, half = body.Height() * 0.45f;
    canvas.Line({body.left, mid}, {body.right, mid}, ui::Rgba(255, 255, 255, 24), 1);
    if (Shows3D() && surface_.Values().size() == std::size_t{WaveSurface::kRows} * WaveSurface::kColumns) {
      GLWaterfall::Inputs inputs;
      inputs.frames = std::span<const float, GLWaterfall::kFrames * GLWaterfall::kSamples>(surface_.Values().data(),
                                                                                           surface_.Values().size());
      inputs.framesVersion = surface_.Version();
      inputs.waveColor = colour;
      inputs.view = {k3DYaw + view3D_.yaw, k3DPitch + view3D_.pitch, view3D_.zoom,
                     static_cast<float>(std::clamp(position_, 0.0, 1.0))};
      waterfall_.Draw(canvas, body, inputs);
    } else {
      std::array<ui::Point, kPoints> points;
      for (int i = 0; i < kPoints; ++i)
        points[static_cast<std::size_t>(i)] = {body.left + body.Width() * i / (kPoints - 1),
                                               mid - curve_[static_cast<std::size_t>(i)] * half};
      canvas.Polyline(points, colour, ui::Pen::Round(1.6f));
      if (sampleView_) DrawSampleMarkers(canvas);
    }
    if (sampleView_) DrawGrains(canvas);
    // Clear of the start marker's tab where it rests at the start of the sound.
    const float captionIndent = sampleView_ && XOfSample(SampleRange().first) < b.left + 20 ? 10.0f : 0.0f;
    trace_.Draw(canvas, {b.left + 8, b.top + 20, b.right - 8, b.bottom - 32}, captionIndent);
    {
      // "3D" while the frames stand one behind the other, "2D" otherwise, dimmed when there is only one frame.
      const ui::Rect view = ViewButton();
      const bool on = Shows3D(), several = distinctFrames_;
      canvas.FillRoundRect(view, 3, ui::Rgba(0, 0, 0, 235));
      canvas.Text(on ? "3D" : "2D", view,
                  {11, on        ? ui::Rgb(235, 235, 235)
                       : several ? ui::Rgba(180, 180, 180, 200)
                                 : ui::Rgba(130, 130, 130, 120)});
    }
    // Where the display is narrow the badges stand over the hint, and a notice over everything.
    const ui::Rect hint{b.left + 34, b.bottom - 16, b.right - 60, b.bottom - 2};
    if (notice_.empty())
      canvas.Text("Drop WAV \u2022 click: library", hint, {8.5f, ui::Rgba(165, 180, 205, 150), ui::Align::Centre});
    if (distinctFrames_ && !sampleView_ && !playsSample_) {
      const std::string counter =
          std::to_string(FrameNumberAt(frames_.Count(), position_)) + " / " + std::to_string(frames_.Count());
      const ui::Rect box{b.right - 50, b.bottom - 18, b.right - 4, b.bottom - 4};
      canvas.FillRoundRect(box, 3, ui::Rgba(0, 0, 0, 235));
      canvas.Text(counter, box, {10, ui::Rgb(220, 230, 240), ui::Align::Centre});
    }
    if (!rangeText_.empty()) {
      const ui::Rect box{b.right - 122, b.bottom - 18, b.right - 54, b.bottom - 4};
      canvas.FillRoundRect(box, 3, ui::Rgba(0, 0, 0, 235));
      canvas.Text(rangeText_, box, {10, ui::Rgb(255, 190, 90), ui::Align::Centre});
    }
  }

  // The power button, and the cover of an oscillator that is off.
  const bool on = IsOn();
  if (!on) {
    canvas.FillRoundRect({b.left + 1, b.top + 19, b.right - 1, b.bottom - 1}, 4, ui::Rgba(6, 8, 12, 205));
    canvas.Text("OFF", {b.left + 1, b.top + 19, b.right - 1, b.bottom - 1}, {13, ui::Rgba(170, 176, 190, 190)});
  }
  if (on && !links_.used[osc_])
    canvas.FillRoundRect({b.left + 1, b.top + 19, b.right - 1, b.bottom - 1}, 4, ui::Rgba(6, 8, 12, 185));
  if (on && !badge_.empty()) {
    constexpr float kBadgeText = 9.5f;
    const float width = ui::TextWidth(badge_, kBadgeText) + 12;
    const ui::Rect box{b.right - 7 - width, b.top + 24, b.right - 7, b.top + 39};
    canvas.FillRoundRect(box, 4, ui::Rgba(8, 12, 16, 210));
    canvas.StrokeRoundRect(box, 4, ui::Rgba(120, 238, 205, 160), 1);
    canvas.Text(badge_, box, {kBadgeText, ui::Rgb(120, 238, 205), ui::Align::Centre});
  }
  const ui::Rect power = PowerButton();
  canvas.FillRoundRect(power, 4, kButtonFill);
  const ui::Color symbol = on ? ui::Rgb(120, 238, 205) : ui::Rgba(150, 150, 160, 210);
  const ui::Point p = power.Centre();
  const float radius = power.Height() * 0.27f;
  canvas.StrokeArc(p, radius, -std::numbers::pi_v<float> / 2 + 0.52f, 1.5f * std::numbers::pi_v<float> - 0.52f, symbol,
                   ui::Pen(1.6f));
  canvas.Line({p.x, p.y - radius - 1.5f}, {p.x, p.y}, symbol, ui::Pen(1.6f));
  // Over the covers of an oscillator that is off or unheard: a drop on it still says why it failed.
  if (!notice_.empty() && body.Width() >= 4 && body.Height() >= 4) DrawNotice(canvas);
  if (!pendingAudio_.empty()) DrawImportChoice(canvas);
}

// Why a drop failed, on as many lines as it takes (three at most), across the bottom of the display.
void OscWaveDisplay::DrawNotice(ui::Canvas& canvas) const {
  constexpr float kSize = 8.5f, kLine = 11;
  constexpr std::size_t kMostLines = 3;
  const ui::Rect b = Bounds();
  const float width = b.Width() - 24;
  std::vector<std::string> lines = ui::WrapText(notice_, width, kSize);
  if (lines.size() > kMostLines) {
    lines.resize(kMostLines);
    lines.back() = ui::Ellipsized(lines.back() + " \u2026", width, kSize);
  }
  const float top = b.bottom - 3 - kLine * static_cast<float>(lines.size());
  canvas.FillRoundRect({b.left + 8, top - 2, b.right - 8, b.bottom - 2}, 3, ui::Rgba(0, 0, 0, 215));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float y = top + kLine * static_cast<float>(i);
    canvas.Text(lines[i], {b.left + 8, y, b.right - 8, y + kLine}, {kSize, ui::Rgb(255, 150, 120), ui::Align::Centre});
  }
}

// The parts before the start and after the end are shaded; each marker is a line with a tab hanging from the top.
void OscWaveDisplay::DrawSampleMarkers(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const float top = b.top + 20, bottom = b.bottom - 2;
  const auto [start, end] = SampleRange();
  const float xs = std::clamp(XOfSample(start), b.left + 8, b.right - 8);
  const float xe = std::clamp(XOfSample(end), b.left + 8, b.right - 8);
  if (xs > b.left + 9) canvas.FillRect({b.left + 8, top, xs, bottom}, ui::Rgba(0, 0, 0, 185));
  if (xe < b.right - 9) canvas.FillRect({xe, top, b.right - 8, bottom}, ui::Rgba(0, 0, 0, 185));
  for (const float x : {xs, xe}) {
    if (x < b.left + 7 || x > b.right - 7) continue;
    canvas.Line({x, top}, {x, bottom}, ui::Rgb(90, 220, 210), ui::Pen(1.6f));
    canvas.FillRect({x - 4, top, x + 4, top + 10}, ui::Rgb(90, 220, 210));
  }
  if (sampleZoom_.zoom > 1.001f) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1fx", sampleZoom_.zoom);
    canvas.Text(text, {b.right - 68, b.top + 21, b.right - 34, b.top + 33},
                {10, ui::Rgba(210, 255, 235, 200), ui::Align::Right});
  }
}

void OscWaveDisplay::DrawImportChoice(ui::Canvas& canvas) const {
  static constexpr const char* kRows[] = {"WAVETABLE", "VOCODE", "PITCH SPLICE", "NORMAL"};
  const ui::Rect b = Bounds();
  const ui::Color colour = Pal(kWaveColours[osc_]);
  canvas.FillRoundRect(b, 8, ui::Rgba(10, 12, 20, 205));
  canvas.StrokeRoundRect(b, 8, colour, 1.2f);
  const float row = b.Height() / 4;
  for (int i = 0; i < 4; ++i) {
    const ui::Rect strip{b.left, b.top + row * i, b.right, b.top + row * (i + 1)};
    if (i == choiceHover_) {
      const float width = std::min(230.0f, b.Width() - 14), height = row * 0.74f;
      const ui::Point c = strip.Centre();
      const ui::Rect box{c.x - width / 2, c.y - height / 2, c.x + width / 2, c.y + height / 2};
      canvas.FillRoundRect(box, 5, colour.WithAlpha(55));
      canvas.StrokeRoundRect(box, 5, colour, 1);
    }
    canvas.Text(kRows[i], strip,
                i == choiceHover_ ? ui::TextStyle{20, ui::kWhite} : ui::TextStyle{14, ui::Rgba(205, 210, 210, 200)});
  }
}

}  // namespace editor
