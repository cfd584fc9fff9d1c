/*
 * Three displays paint a distortion curve, a filter response and a band spectrum, each from state
 * that its Tick prepares. Tick reads the parameters, meters or band levels, reduces what would be
 * seen to a hash, and asks for a repaint only when that hash changes. Draw then works from the
 * stored snapshot, so a repaint for another reason shows the same settings. Quantising the hash
 * inputs is what saves repaints, and those quantities must follow what the Draw methods paint. The
 * curve and spectrum also start afresh from silence when they become visible again.
 */
#include "editor/fxdisplays/drive_displays.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "editor/links/param_edits.h"
#include "editor/pacing/animation_pacing.h"
#include "engine/effects/drive/clip_curves.h"
#include "engine/effects/fx_meters.h"
#include "model/engine_readouts.h"
#include "model/params/param_ids.h"

namespace editor {
namespace {

using ui::Point;

constexpr int kCurvePoints = 96, kPlotPoints = 96;
constexpr float kQuantiserLevels = 4096, kAudibleLevel = 0.0025f;
constexpr float kSpanLowHz = 60, kSpanHighHz = 18000;
// Shares of the plot height lost per draw: from the top, the fast trail reaches the floor in 50
// draws and the slow one in about 286.
constexpr float kFastFallPerDraw = 0.02f, kSlowFallPerDraw = 0.0035f;
// A step this long after the last one follows a rest, not a slowed pace: it moves the trails by one draw.
constexpr int64_t kLongestStepGapMs = 500;

ui::Rect Inner(const ui::Rect& bounds) { return bounds.Inset(1, 1); }

ui::Rect PlotOf(const ui::Rect& inner) { return {inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2}; }

void DrawFrame(const Widget& widget, ui::Canvas& canvas, const ui::Paint& fill) {
  const ui::Rect inner = Inner(widget.Bounds());
  canvas.FillRoundRect(inner, 3, fill);
  canvas.StrokeRoundRect(inner, 3, widget.Skin(SkinRole::Frame, ui::Rgb(60, 62, 70)), 1);
}

ui::Color DarkDisplay(const Widget& widget) { return widget.Skin(SkinRole::Display, ui::Rgb(18, 20, 24)); }

// Position on a logarithmic axis, 0 at `low` and 1 at `high`: 100 Hz between 20 and 20000 Hz lies
// at (2 - 1.301) / 3 = 0.233. It needs frequencies above zero, and values outside the range fall
// outside 0..1.
float LogShare(float hz, float low, float high) {
  return (std::log10(hz) - std::log10(low)) / (std::log10(high) - std::log10(low));
}

void DecadeLines(ui::Canvas& canvas, const ui::Rect& plot, float low, float high) {
  for (const float hz : {100.0f, 1000.0f, 10000.0f}) {
    const float x = plot.left + LogShare(hz, low, high) * plot.Width();
    canvas.Line({x, plot.top}, {x, plot.bottom}, ui::Argb(60, 60, 62, 70), 0.5f);
  }
}

/// A value as it sounds, with the modulation that the engine applies to it now.
float LiveValue(EditorContext& context, ParamId id) {
  const ParamEdits* params = context.Links().params;
  if (!params) return 0;
  const LiveValues& live = context.Live();
  // Destination 0 means that the parameter has none. The offset is added to the normalized value
  // and clamped before conversion, so 0.9 with an offset of 0.25 gives the plain value of 1.0.
  if (const int destination = live.ModDestFor(id))
    if (const float offset = live.Modulation(destination).offset; offset != 0)
      return static_cast<float>(context.Params().ToPlain(id, std::clamp(params->Normalized(id) + offset, 0.0, 1.0)));
  return static_cast<float>(params->Plain(id));
}

/// The modulation offset of a value, in steps of 1/`steps` of its travel.
float OffsetSteps(EditorContext& context, ParamId id, float steps) {
  const LiveValues& live = context.Live();
  const int destination = live.ModDestFor(id);
  // Rounding hides small wobbles from the hashes: with 24 steps, an offset of 0.1 becomes 2, as
  // does anything from about 0.063 to 0.104.
  return destination ? std::round(live.Modulation(destination).offset * steps) : 0;
}

bool AnimationDue(Widget& widget) {
  // Sound is tested first, so in silence the pacing hook is not asked.
  return widget.Context().Live().EngineAudible() && widget.Context().Hooks().AnimTickDue(widget, kLiveDisplayPeriodMs);
}

template <typename Hash>
void Mix32(Hash& hash, uint32_t value) {
  // Mixes by exclusive or and multiplication, so the order of the values counts as well as the
  // values.
  hash = (hash ^ value) * 16777619u;
}

}  // namespace

float DistFilterMagnitude(int type, float cutoffHz, float resonance, float blend, float hz, double sampleRate) {
  // Any type outside 1..3 leaves the signal flat at unity.
  if (type <= 0 || type > 3) return 1;
  const double rate = sampleRate > 100 ? sampleRate : 48000;
  // Resonance 0 gives a q of 0.7071, without a peak, and resonance 1 gives about 20.
  const double q = 19.3 * resonance * resonance + 0.7071;
  // The tangent goes to infinity at half the sample rate, so the cutoff is held to 0.45 of the
  // rate and the probed frequency to 0.49. The lower bounds keep the division below from a zero.
  const double g0 = std::tan(std::numbers::pi * std::max(std::min<double>(cutoffHz, 0.45 * rate), 0.001) / rate);
  const double w = std::tan(std::numbers::pi * std::min<double>(hz, 0.49 * rate) / rate) / std::max(g0, 1e-6);
  // w is the frequency relative to the cutoff, 1 when they meet. There d equals 1 / q, so types 1
  // and 2 reach a gain of q at the cutoff and type 3 exactly 1.
  const double k = w / q, d = std::max(std::sqrt((1 - w * w) * (1 - w * w) + k * k), 1e-6);
  // Type 1 passes what lies below the cutoff, type 2 what lies above it, and the remaining type a
  // band around it.
  const double h = type == 1 ? 1 / d : type == 2 ? w * w / d : k / d;
  // Blend mixes the filtered magnitude with unity; at 0 the filter has no effect. The floor keeps
  // a later logarithm finite.
  return static_cast<float>(std::max(blend * h + (1 - blend), 0.0001));
}

void BandTrails::Step(const Source& linearLevel, int draws) {
  // At least one draw is counted, so the trails fall even when the caller reports none.
  const auto frames = static_cast<float>(std::max(draws, 1));
  for (int i = 0; i < kBands; ++i) {
    const float m = linearLevel ? linearLevel(i) : 0;
    // Maps -60..0 dB to 0..1: a level of 0.1 is -20 dB and gives 0.667. The floor of 0.0001 is -80
    // dB, which clamps to 0, as does a missing source.
    const float v = std::clamp((20 * std::log10(std::max(m, 0.0001f)) + 60) / 60, 0.0f, 1.0f);
    // A louder level lifts both trails at once, and only the fall is gradual. As v is at least 0,
    // neither trail sinks below the floor.
    fast_[i] = std::max(v, fast_[i] - frames * kFastFallPerDraw);
    slow_[i] = std::max(v, slow_[i] - frames * kSlowFallPerDraw);
  }
}

void BandTrails::Points(const ui::Rect& plot, bool fast, std::span<Point, kBands> points) const {
  const std::array<float, kBands>& a = fast ? fast_ : slow_;
  for (int i = 0; i < kBands; ++i) {
    // Weights each band twice against its neighbours; the end bands stand in for the neighbour
    // they lack. A lone peak of 1 is drawn as 0.5, with 0.25 on either side.
    const float s = (2 * a[i] + a[std::max(i - 1, 0)] + a[std::min(i + 1, kBands - 1)]) / 4;
    points[i] = {plot.left + (i + 0.5f) * plot.Width() / kBands, plot.bottom - s * plot.Height()};
  }
}

// The curve.

DistCurveDisplay::DistCurveDisplay(EditorContext& context, const ui::Rect& bounds) : Widget(context, bounds) {
  SetIgnoresMouse(true);
}

DistCurveSettings DistCurveDisplay::Settings() const {
  const ParamEdits* params = Context().Links().params;
  if (!params) return {kvnode::ClipType::Tanh, 0, 0};
  int type = params->Index(kDistType);
  // The index is clamped before the cast, so the lookup receives a value within 0..4.
  const std::optional<kvnode::DistVoicing> sacred =
      kvnode::DistSacredPreset(static_cast<kvnode::DistSacred>(std::clamp(params->Index(kDistSacred), 0, 4)));
  // A preset fixes the type and the bias, while the drive stays with its knob.
  if (sacred) type = static_cast<int>(sacred->type);
  ParamId drive = kTeslaDist;
  if (params->Index(kDistMbMode) == 1) {
    // With multiband on, the curve shows the low band. Its type chooser counts from 1, as 0 leaves
    // the type found above: 3 selects type 2, even over a preset's.
    if (const int low = params->Index(kDistLoType); low > 0) type = low - 1;
    drive = kDistLoDrive;
  }
  return {static_cast<kvnode::ClipType>(type), LiveValue(Context(), drive),
          sacred ? sacred->bias : LiveValue(Context(), kDistBias)};
}

float DistCurveDisplay::CurveAt(const DistCurveSettings& settings, float x) {
  // The factor is half the natural logarithm of 1000, so full drive multiplies by about 31.6, or
  // 30 dB, and -1 divides by the same.
  const float gain = std::exp(std::clamp(settings.drive, -1.0f, 1.0f) * 3.4538777f);
  // The shape's output for the bias alone is subtracted, so the curve passes through the centre at
  // zero input whatever the bias.
  const float offset = kvnode::DistortionShape(settings.type, settings.bias, kQuantiserLevels);
  return std::clamp(kvnode::DistortionShape(settings.type, x * gain + settings.bias, kQuantiserLevels) - offset, -1.0f,
                    1.0f);
}

namespace {

/// The lit share of the input's range for a level.
float SweepOf(float level) { return std::clamp(1 - std::exp(-2.2f * level), 0.0f, 1.0f); }

}  // namespace

// Uses the level of the last picture, not the running one, so Draw agrees with the key stored for
// it. A level of 0.5 lights 1 - exp(-1.1), or 0.667, of the range to either side.
float DistCurveDisplay::Sweep() const { return SweepOf(shownLevel_); }

uint64_t DistCurveDisplay::SweepDrawn(float level) const {
  const float a = SweepOf(level);
  // The same threshold at which Draw stops before the lit part; below it, levels share the key 0
  // and cause no repaint among themselves.
  if (a <= 0.02f) return 0;
  constexpr float kSteps = 16;
  const ui::Rect inner = Inner(Bounds());
  const float halfW = (inner.Width() - 4) / 2, halfH = (inner.Height() - 4) / 2;
  uint64_t key = 14695981039346656037ull;
  const auto mix = [&key](long value) { key = (key ^ static_cast<uint64_t>(value)) * 1099511628211ull; };
  // The lit points of the curve, the ends' dots and the opacities, all of which follow the span.
  int lit = 0;
  for (int i = 0; i < kCurvePoints; ++i) lit += std::abs(-1 + 2.0f * i / (kCurvePoints - 1)) <= a;
  mix(lit);
  // These are the peak opacities that Draw scales by the span, truncated in the same way. A new
  // opacity there has to be added here, or its steps would go unseen.
  for (const float most : {80.0f, 90.0f, 235.0f}) mix(static_cast<long>(a * most));
  for (const float x : {a, -a}) {
    // The dots' positions count in sixteenths of a unit, measured from the centre.
    mix(std::lround(x * halfW * kSteps));
    mix(std::lround(CurveAt(shownSettings_, x) * halfH * kSteps));
  }
  return key;
}

uint64_t DistCurveDisplay::SettingsHash() const {
  uint64_t hash = 0;
  const auto mix = [&hash](float value) {
    // The added constant makes even a zero value change the hash, and the multiplication makes
    // order count.
    hash = hash * 0x9E3779B97F4A7C15ull + 0xD1B54A32D192ED03ull + std::bit_cast<uint32_t>(value);
  };
  const ParamEdits* params = Context().Links().params;
  if (!params) return hash;
  for (const ParamId id : {kDistType, kTeslaDist, kDistBias, kDistSacred, kDistMbMode, kDistLoType, kDistLoDrive})
    mix(static_cast<float>(params->Plain(id)));
  // Offsets enter in 24ths of the travel, so a modulated knob redraws the curve in coarse steps,
  // while a change of the parameter itself counts exactly.
  for (const ParamId id : {kTeslaDist, kDistBias, kDistLoDrive}) mix(OffsetSteps(Context(), id, 24));
  return hash;
}

void DistCurveDisplay::Tick() {
  if (!IsVisible()) return;
  if (const uint64_t hash = SettingsHash(); hash != hash_) {
    hash_ = hash;
    shownSettings_ = Settings();
    // The repaint shows the light as well, so the level and its key are brought along; otherwise
    // the next paced tick could repaint the same picture.
    shownLevel_ = level_;
    sweepDrawn_ = SweepDrawn(level_);
    return SetDirty();
  }
  float published = 0;
  for (const kvnode::FxMeters* meters : Context().Links().rackMeters)
    if (meters)
      published = std::max(published, meters->slotPeaks[static_cast<size_t>(FxIndex(FxId::Distortion))].Get());
  // Remembers whether this tick takes the level below audibility. That one tick skips the pacing
  // test, so the last light is cleared even when the engine has gone silent.
  const bool wasLit = level_ > kAudibleLevel;
  // Rises at once and falls by a tenth per tick: after a peak of 1, silence takes 57 ticks to sink
  // below the audible level. The cut to 0 on the next line ends the tail.
  level_ = std::max(level_ * 0.9f, published);
  if (level_ < 0.0001f) level_ = 0;
  // A steady sound moves the span by less than it draws.
  if (level_ > kAudibleLevel ? AnimationDue(*this) : wasLit)
    if (const uint64_t drawn = SweepDrawn(level_); drawn != sweepDrawn_) {
      sweepDrawn_ = drawn;
      shownLevel_ = level_;
      SetDirty();
    }
}

// Out of sight it followed no level: coming back, the span is dark until the next tick lights it from the level
// heard now.
void DistCurveDisplay::OnVisibilityChanged(bool visible) {
  if (!visible) return;
  level_ = 0;
  // A key of 0 stands for a dark span, so one that was already dark needs no repaint.
  if (const uint64_t drawn = SweepDrawn(0); drawn != sweepDrawn_) {
    sweepDrawn_ = drawn;
    shownLevel_ = 0;
    SetDirty();
  }
}

void DistCurveDisplay::Draw(ui::Canvas& canvas) const {
  const ui::Rect inner = Inner(Bounds());
  DrawFrame(*this, canvas,
            ui::Paint::Vertical(inner, Skin(SkinRole::Display, ui::Rgb(22, 26, 36)), ui::Rgb(8, 10, 16)));
  const float midX = (inner.left + inner.right) / 2, midY = (inner.top + inner.bottom) / 2;
  const float halfW = (inner.Width() - 4) / 2, halfH = (inner.Height() - 4) / 2;
  canvas.Line({inner.left + 2, midY}, {inner.right - 2, midY}, ui::Argb(180, 60, 62, 70), 0.7f);
  canvas.Line({midX, inner.top + 2}, {midX, inner.bottom - 2}, ui::Argb(180, 60, 62, 70), 0.7f);
  canvas.Line({inner.left + 2, inner.bottom - 2}, {inner.right - 2, inner.top + 2}, ui::Argb(80, 120, 130, 150), 0.6f);

  const DistCurveSettings& settings = shownSettings_;
  // Input and output both run from -1 to 1 about the centre, and the minus sign turns the canvas's
  // downward axis up.
  const auto at = [&](float x) { return Point{midX + x * halfW, midY - CurveAt(settings, x) * halfH}; };
  std::array<Point, kCurvePoints> curve;
  for (int i = 0; i < kCurvePoints; ++i) curve[i] = at(-1 + 2.0f * i / (kCurvePoints - 1));
  canvas.Polyline(curve, ui::Argb(60, 255, 130, 60), 4.4f);
  canvas.Polyline(curve, ui::Argb(255, 255, 130, 60), 1.6f);

  const float a = Sweep();
  if (a <= 0.02f) return;
  std::vector<Point> lit;
  // Reuses the sampled curve, so the lit stroke lies exactly on it. The dots below sit at the true
  // ends of the span, which may fall between samples.
  for (int i = 0; i < kCurvePoints; ++i)
    if (const float x = -1 + 2.0f * i / (kCurvePoints - 1); std::abs(x) <= a) lit.push_back(curve[i]);
  const auto alpha = [a](float most) { return static_cast<int>(a * most); };
  if (lit.size() > 1) {
    canvas.Polyline(lit, ui::Argb(alpha(90), 255, 210, 140), 5.2f);
    canvas.Polyline(lit, ui::Argb(alpha(235), 255, 210, 140), 1.8f);
  }
  for (const float x : {a, -a}) {
    canvas.FillCircle(at(x), 3.6f, ui::Argb(alpha(80), 255, 255, 255));
    canvas.FillCircle(at(x), 1.9f, ui::Argb(alpha(235), 255, 210, 140));
  }
}

// The filter.

DistFilterDisplay::DistFilterDisplay(EditorContext& context, const ui::Rect& bounds) : Widget(context, bounds) {
  SetIgnoresMouse(true);
}

DistFilterDisplay::Settings DistFilterDisplay::Current() const {
  const ParamEdits* params = Context().Links().params;
  // Without parameters, type 0 yields a flat line whatever the other values.
  if (!params) return {0, 1000, 0, 1};
  return {params->Index(kDistFilter), LiveValue(Context(), kDistFCutoff),
          std::clamp(LiveValue(Context(), kDistFRes), 0.0f, 1.0f),
          std::clamp(LiveValue(Context(), kDistFBlend), 0.0f, 1.0f)};
}

void DistFilterDisplay::Tick() {
  if (!IsVisible()) return;
  const Settings s = Current();
  uint32_t hash = 2166136261u;
  // Cutoff counts in whole hertz, resonance and blend in 4096ths; smaller movements leave the
  // picture as it is.
  for (const int value :
       {s.type, static_cast<int>(s.cutoffHz), static_cast<int>(4096 * s.resonance), static_cast<int>(4096 * s.blend)})
    Mix32(hash, static_cast<uint32_t>(value));
  for (const ParamId id : {kDistFCutoff, kDistFRes, kDistFBlend})
    Mix32(hash, static_cast<uint32_t>(static_cast<int>(OffsetSteps(Context(), id, 64))));
  // Stores the new hash while comparing the old, so the snapshot below is taken just on a change.
  if (std::exchange(hash_, hash) == hash) return;
  shown_ = s;
  SetDirty();
}

void DistFilterDisplay::Draw(ui::Canvas& canvas) const {
  const ui::Rect inner = Inner(Bounds()), plot = PlotOf(inner);
  DrawFrame(*this, canvas, DarkDisplay(*this));
  const float midY = (inner.top + inner.bottom) / 2;
  canvas.Line({plot.left, midY}, {plot.right, midY}, ui::Argb(180, 60, 62, 70), 0.7f);
  DecadeLines(canvas, plot, 20, 20000);
  const Settings& s = shown_;
  const EngineReadouts* engine = Context().Links().engine;
  const double rate = engine ? engine->sampleRate.Get() : 48000;
  std::array<Point, kPlotPoints> points;
  for (int i = 0; i < kPlotPoints; ++i) {
    const float t = static_cast<float>(i) / (kPlotPoints - 1);
    // Points are spaced evenly along the logarithmic axis, over the same 20 Hz to 20 kHz as the
    // decade lines, so the two line up.
    const float hz = std::pow(10.0f, std::log10(20.0f) + t * (std::log10(20000.0f) - std::log10(20.0f)));
    const float m = DistFilterMagnitude(s.type, s.cutoffHz, s.resonance, s.blend, hz, rate);
    // The plot spans -24 dB at the foot to +12 dB at the top, which puts unity gain at two thirds
    // of the height; peaks beyond that are cut flat.
    points[i] = {plot.left + t * plot.Width(),
                 plot.bottom - std::clamp((20 * std::log10(m) + 24) / 36, 0.0f, 1.0f) * plot.Height()};
  }
  canvas.Polyline(points, s.type == 0 ? ui::Argb(160, 120, 130, 150) : ui::Argb(255, 255, 130, 60), 1.6f);
}

// The spectra.

BandSpectrumDisplay::BandSpectrumDisplay(EditorContext& context, const ui::Rect& bounds, Look look,
                                         BandTrails::Source bands, CompressorMarks marks)
    : Widget(context, bounds), look_(look), bands_(std::move(bands)), marks_(std::move(marks)) {
  SetIgnoresMouse(true);
}

ui::Rect BandSpectrumDisplay::Plot() const { return PlotOf(Inner(Bounds())); }

float BandSpectrumDisplay::XOf(float hz) const {
  const ui::Rect plot = Plot();
  // Raising the frequency to at least 1 Hz keeps the logarithm defined, and a marker outside the
  // span sticks to the nearer edge.
  return std::clamp(plot.left + LogShare(std::max(hz, 1.0f), kSpanLowHz, kSpanHighHz) * plot.Width(), plot.left,
                    plot.right);
}

float BandSpectrumDisplay::YOf(float db) const {
  const ui::Rect plot = Plot();
  return plot.bottom - std::clamp((db + 60) / 60, 0.0f, 1.0f) * plot.Height();
}

BandSpectrumDisplay::ShownMarks BandSpectrumDisplay::ReadMarks() const {
  // A callback that is not set leaves its default in place, so the comparison in Tick stays
  // steady.
  ShownMarks marks;
  if (marks_.thresholdDb)
    for (int band = 0; band < 3; ++band) marks.thresholdDb[static_cast<size_t>(band)] = marks_.thresholdDb(band);
  if (marks_.lowCrossoverHz) marks.lowHz = marks_.lowCrossoverHz();
  if (marks_.highCrossoverHz) marks.highHz = marks_.highCrossoverHz();
  marks.threeBands = marks_.bandMode && marks_.bandMode() == 1;
  return marks;
}

void BandSpectrumDisplay::Tick() {
  if (!IsVisible()) return;
  bool marksChanged = false;
  if (look_ == Look::Compressor)
    if (const ShownMarks now = ReadMarks(); !marksTaken_ || !(now == shownMarks_)) {
      shownMarks_ = now;
      // marksTaken_ forces the first reading through even when it equals the defaults.
      marksTaken_ = marksChanged = true;
    }
  // The analyser runs only while it is read, so a silent engine is not asked. Its trails at rest, or moving by less
  // than a sixteenth of a unit, draw the display as it stands.
  bool trailsMoved = false;
  if (!Context().Live().EngineAudible()) {
    // Forgets the time of the last step, so the silence is not counted as a gap for the trails to
    // fall through.
    lastStepMs_ = -1;
  } else if (Context().Hooks().AnimTickDue(*this, kLiveDisplayPeriodMs)) {
    // Beneath a cover, which paces the display more slowly, the trails fall by the draws they would have made in sight.
    const int64_t nowMs = Context().GetScene().NowMs();
    trails_.Step(bands_,
                 PacedDrawsSince(std::exchange(lastStepMs_, nowMs), nowMs, kLiveDisplayPeriodMs, kLongestStepGapMs));
    // The first look finds them as the display's first picture drew them.
    const uint64_t drawn = TrailsDrawn();
    trailsMoved = trailsDrawn_ && *trailsDrawn_ != drawn;
    trailsDrawn_ = drawn;
  }
  if (marksChanged || trailsMoved) SetDirty();
}

// Out of sight the analyser is not read and the trails stood where they were left: coming back, they start again
// from the levels heard now.
void BandSpectrumDisplay::OnVisibilityChanged(bool visible) {
  if (!visible) return;
  lastStepMs_ = -1;
  // Taken before the reset, to learn whether emptying the trails changes the picture at all.
  const uint64_t left = TrailsDrawn();
  trails_ = {};
  if (const uint64_t drawn = TrailsDrawn(); drawn != left) {
    trailsDrawn_ = drawn;
    SetDirty();
  }
}

uint64_t BandSpectrumDisplay::TrailsDrawn() const {
  constexpr float kSteps = 16;
  uint64_t key = 14695981039346656037ull;
  std::array<Point, BandTrails::kBands> points;
  for (const bool fast : {true, false}) {
    // Heights alone go into the key, from both trails; the horizontal places depend only on the
    // plot.
    trails_.Points(Plot(), fast, points);
    for (const Point& point : points)
      key = (key ^ static_cast<uint64_t>(std::lround(point.y * kSteps))) * 1099511628211ull;
  }
  return key;
}

void BandSpectrumDisplay::Draw(ui::Canvas& canvas) const {
  const ui::Rect inner = Inner(Bounds()), plot = Plot();
  DrawFrame(*this, canvas, DarkDisplay(*this));
  DecadeLines(canvas, plot, kSpanLowHz, kSpanHighHz);
  if (look_ == Look::Distortion) {
    const float midY = (inner.top + inner.bottom) / 2;
    canvas.Line({plot.left, midY}, {plot.right, midY}, ui::Argb(60, 60, 62, 70), 0.4f);
  }
  std::array<Point, BandTrails::kBands> fast, slow;
  trails_.Points(plot, true, fast);
  trails_.Points(plot, false, slow);
  std::vector<Point> area;
  area.reserve(BandTrails::kBands + 2);
  // The outline starts and ends in the bottom corners, because the first and last bands lie half a
  // band inside the plot's edges.
  area.push_back({plot.left, plot.bottom});
  area.insert(area.end(), fast.begin(), fast.end());
  area.push_back({plot.right, plot.bottom});
  if (look_ == Look::Distortion) {
    canvas.FillPolygon(area, ui::Paint::Linear({plot.left, plot.top}, {plot.right, plot.top},
                                               {{0, ui::Argb(120, 80, 230, 140)},
                                                {0.5f, ui::Argb(120, 250, 200, 60)},
                                                {1, ui::Argb(120, 230, 100, 220)}}));
    canvas.Polyline(slow, ui::Argb(70, 230, 230, 240), 0.9f);
    // The wide faint stroke goes beneath the narrow bright one as a glow, and the fast trail goes
    // over the slow one.
    canvas.Polyline(fast, ui::Argb(60, 250, 220, 160), 3.4f);
    canvas.Polyline(fast, ui::Argb(230, 250, 230, 190), 1.2f);
    return;
  }
  canvas.FillPolygon(area, ui::Paint::Vertical(plot, ui::Argb(150, 255, 150, 60), ui::Argb(8, 255, 150, 60)));
  canvas.Polyline(slow, ui::Argb(70, 255, 150, 60), 0.9f);
  canvas.Polyline(fast, ui::Argb(60, 255, 150, 60), 4.6f);
  canvas.Polyline(fast, ui::Argb(235, 255, 150, 60), 1.5f);
  DrawMarks(canvas);
}

void BandSpectrumDisplay::DrawMarks(ui::Canvas& canvas) const {
  const ui::Rect plot = Plot();
  const ShownMarks& marks = shownMarks_;
  const auto threshold = [&marks](int band) { return marks.thresholdDb[static_cast<size_t>(band)]; };
  // With a single band, the threshold of band 0 spans the whole plot and no crossovers are drawn.
  if (!marks.threeBands) {
    const float y = YOf(threshold(0));
    canvas.Line({plot.left + 1, y}, {plot.right - 1, y}, ui::Argb(220, 250, 200, 60), 1.4f);
    return;
  }
  const float xl = XOf(marks.lowHz);
  const float xh = XOf(marks.highHz);
  for (const float x : {xl, xh}) canvas.Line({x, plot.top}, {x, plot.bottom}, ui::Argb(200, 250, 200, 60), 1);
  // Band i reaches from edge i to edge i + 1. Each threshold line stops a unit short at both ends,
  // which leaves the crossover lines clear.
  const float edges[] = {plot.left, xl, xh, plot.right};
  const ui::Color colours[] = {ui::Argb(220, 80, 230, 140), ui::Argb(220, 250, 200, 60), ui::Argb(220, 245, 80, 60)};
  for (int band = 0; band < 3; ++band) {
    const float y = YOf(threshold(band));
    canvas.Line({edges[band] + 1, y}, {edges[band + 1] - 1, y}, colours[band], 1.6f);
  }
}

}  // namespace editor
