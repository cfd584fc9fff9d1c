/*
 * Shows the equalizer as an editable graph: the spectrum with its peaks, the summed response curve
 * and a handle for each band that is on. Tick copies the parameters into members, recomputes the
 * curve when their hash changes and lets the spectrum fall at a steady pace; Draw paints from
 * those members. Mouse and wheel input goes out through ParamEdits, and the handles follow once
 * Tick has read the new values back. A drag opens its edits on the press, changes them while it
 * moves and closes them on release, with dragged_ naming the band in between.
 */
#include "editor/fxdisplays/eq_display.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <utility>

#include "editor/fxdisplays/output_scope.h"
#include "editor/links/param_edits.h"
#include "editor/pacing/animation_pacing.h"
#include "engine/effects/equalizer/eq_design.h"
#include "engine/effects/fx_meters.h"
#include "model/engine_readouts.h"
#include "ui/text.h"

namespace editor {
namespace {

// The distance between the same setting of two neighbouring bands. BandParam relies on the ids of
// all bands lying in one run in the same order.
constexpr int kParamsPerBand = 7;
// Falls per draw on a 0..1 scale that spans 60 dB: 0.018 is about 1.1 dB, so a full bar is gone
// after 56 draws, while 0.003 takes a peak 334.
constexpr float kFastFall = 0.018f, kSlowFall = 0.003f;
// A step this long after the last one follows a rest, not a slowed pace: it moves the spectrum by one draw.
constexpr int64_t kLongestStepGapMs = 500;
constexpr double kLeastQ = 0.1, kMostQ = 16, kQPerNotch = 0.1;
constexpr ui::Color kBandColours[kEqBands] = {ui::Rgb(255, 110, 110), ui::Rgb(255, 180, 100), ui::Rgb(250, 230, 80),
                                              ui::Rgb(130, 230, 130), ui::Rgb(90, 220, 220),  ui::Rgb(130, 160, 250),
                                              ui::Rgb(200, 130, 230), ui::Rgb(250, 130, 200)};

// Expects an id of band 0: for band 2, kEqB0Freq moves on by 14 places to that band's frequency.
ParamId BandParam(ParamId first, int band) { return static_cast<ParamId>(first + kParamsPerBand * band); }

std::string HzText(double hz) {
  char text[24];
  std::snprintf(text, sizeof text, hz >= 1000 ? "%.2f kHz" : "%.0f Hz", hz >= 1000 ? hz / 1000 : hz);
  return text;
}

std::string DbText(double db) {
  char text[24];
  std::snprintf(text, sizeof text, "%+.1f dB", db);
  return text;
}

// One FNV-1a step over a whole 32-bit word. The product wraps, as unsigned arithmetic does, and
// the order of the values matters.
uint32_t Fold(uint32_t hash, uint32_t value) { return (hash ^ value) * 16777619u; }

}  // namespace

EqDisplay::EqDisplay(EditorContext& context, const ui::Rect& bounds) : Widget(context, bounds) {}

// Returns default bands when there are no parameters. The choice indices are clamped before the
// casts, so an index out of range becomes the nearest valid type, routing or slope.
EqBands EqDisplay::ReadBands() const {
  EqBands bands;
  const ParamEdits* params = Context().Links().params;
  if (!params) return bands;
  for (int b = 0; b < kEqBands; ++b) {
    kvnode::EqBandSettings& band = bands[b];
    band.on = params->IsOn(BandParam(kEqB0On, b));
    band.type = static_cast<kvnode::EqBandType>(std::clamp(params->Index(BandParam(kEqB0Type, b)), 0, 7));
    band.routing = static_cast<kvnode::EqRouting>(std::clamp(params->Index(BandParam(kEqB0Ms, b)), 0, 2));
    band.frequencyHz = static_cast<float>(params->Plain(BandParam(kEqB0Freq, b)));
    band.gainDb = static_cast<float>(params->Plain(BandParam(kEqB0Gain, b)));
    band.q = static_cast<float>(params->Plain(BandParam(kEqB0Q, b)));
    band.slope = static_cast<kvnode::EqSlope>(std::clamp(params->Index(BandParam(kEqB0Slope, b)), 0, 3));
  }
  return bands;
}

void EqDisplay::Tick() {
  if (!IsVisible()) return;
  // Once the sound stops, the spectrum and its peaks fall away quickly, and then the graph rests. Beneath a cover at
  // rest it waits for the cover to go, when it follows its settings again.
  const bool audible = Context().Live().EngineAudible();
  // Looking at the peaks is enough: they take the same new levels as the spectrum and never fall
  // faster, so it reaches zero no later than they do.
  const bool fading = !audible && std::ranges::any_of(slow_, [](float v) { return v > 0; });
  if (!audible && !fading && Context().Hooks().IsCoveredByOverlay(*this)) return;
  const ParamEdits* params = Context().Links().params;
  bands_ = ReadBands();
  autoGain_ = params && params->IsOn(kEqAutoGain);
  tiltDb_ = params ? static_cast<float>(params->Plain(kEqTilt)) : 0;
  pivotHz_ = params ? static_cast<float>(params->Plain(kEqPivot)) : 1000;
  // The floats are hashed by their bits, so even the smallest change to one counts and no
  // tolerance is involved. The hash stands in for a comparison with the previous settings.
  uint32_t hash = 2166136261u;
  for (const kvnode::EqBandSettings& band : bands_) {
    for (const uint32_t value :
         {uint32_t(band.on), uint32_t(band.type), uint32_t(band.slope), std::bit_cast<uint32_t>(band.frequencyHz),
          std::bit_cast<uint32_t>(band.gainDb), std::bit_cast<uint32_t>(band.q)})
      hash = Fold(hash, value);
  }
  for (const float value : {tiltDb_, pivotHz_, float(autoGain_)}) hash = Fold(hash, std::bit_cast<uint32_t>(value));
  const bool changed = hash != hash_;
  hash_ = hash;
  const bool moving = (audible || fading) && Context().Hooks().AnimTickDue(*this, kLiveDisplayPeriodMs);
  // Forgets the last step while at rest, so that the first step of the next sound is not measured
  // from before the pause.
  if (!audible && !fading) lastStepMs_ = -1;
  if (moving) {
    // Beneath a cover, which paces the graph more slowly, the spectrum falls by the draws it would have made in sight.
    const int64_t nowMs = Context().GetScene().NowMs();
    // The exchange hands over the time of the previous step and stores this one for the next, so
    // both fall rates below follow the time that has passed and not the number of ticks.
    const auto draws = static_cast<float>(
        PacedDrawsSince(std::exchange(lastStepMs_, nowMs), nowMs, kLiveDisplayPeriodMs, kLongestStepGapMs));
    kvnode::FxMeters* master = Context().Links().rackMeters.back();
    for (int i = 0; i < GLSpectrum::kBins; ++i) {
      const float m = audible && master ? master->spectrum.Read(i) : 0;
      // Maps -60..0 dB to 0..1: a magnitude of 0.1 is -20 dB and gives 0.67, and anything at or
      // below 0.001 gives 0. The floor of 1e-4 keeps the logarithm finite for silence.
      const float v = std::clamp((20 * std::log10(std::max(m, 1e-4f)) + 60) / 60, 0.0f, 1.0f);
      // A louder level is taken at once and a quieter one is approached by the fall. Since v is
      // never negative, the levels stop exactly at 0, which is what ends the fading.
      fast_[i] = std::max(v, fast_[i] - draws * kFastFall);
      slow_[i] = std::max(v, slow_[i] - draws * (audible ? kSlowFall : kFastFall));
    }
    // The smoothing goes to separate arrays, so that it does not feed back into the levels that
    // the next step lowers.
    SmoothSpectrumBins(fast_, smoothFast_);
    SmoothSpectrumBins(slow_, smoothSlow_);
    spectrumUnshown_ = true;
  }
  if (changed) {
    const double rate = Context().Links().engine ? Context().Links().engine->sampleRate.Get() : 48000;
    const kvnode::EqDesign tilt = kvnode::DesignEqTilt(tiltDb_, pivotHz_, rate);
    for (int j = 0; j < GLSpectrum::kCurvePoints; ++j) {
      // Spaces the points evenly by pitch over three decades: the first is 10^1.30103, or 20 Hz,
      // the middle of the range is about 632 Hz and the last is 20 kHz.
      const double hz = std::pow(10.0, j / (GLSpectrum::kCurvePoints - 1.0) * 3 + 1.30103);
      // Decibels add where gains multiply, so the sum is the response of the tilt and the bands in
      // series: +6 dB and -2 dB at one frequency draw +4 dB.
      double db = std::abs(tiltDb_) >= kvnode::kLeastEqTiltDb ? tilt.ResponseDb(hz, rate) : 0;
      for (const kvnode::EqBandSettings& band : bands_)
        if (band.on) db += kvnode::DesignEqBand(band, rate).ResponseDb(hz, rate);
      curve_[j] = static_cast<float>(db);
    }
  }
  // The spectrum's pass renders new inputs at most every 66 ms: a mark between two of its pictures would draw the
  // graph as it stands, and inputs that it left behind are drawn with the next picture it renders.
  if (changed || ((spectrumUnshown_ || spectrum_.WantsAnotherFrame()) && spectrum_.Due(Context().GetScene().NowMs()))) {
    spectrumUnshown_ = false;
    SetDirty();
  }
}

// Out of sight the graph took no spectrum and stood where it was left: coming back, it starts again from the spectrum
// heard now, so that a sound that ended meanwhile leaves it at rest.
void EqDisplay::OnVisibilityChanged(bool visible) {
  if (!visible) return;
  lastStepMs_ = -1;
  const auto resting = [](const auto& levels) { return std::ranges::all_of(levels, [](float v) { return v == 0; }); };
  // With everything at zero already there is nothing to clear and no redraw to ask for.
  if (resting(fast_) && resting(slow_)) return;
  fast_.fill(0);
  slow_.fill(0);
  // Draw reads only the smoothed arrays, so they have to be refreshed along with the levels; the
  // flag then lets Tick mark the graph.
  SmoothSpectrumBins(fast_, smoothFast_);
  SmoothSpectrumBins(slow_, smoothSlow_);
  spectrumUnshown_ = true;
}

// Calls back only on a real change, and after selected_ is set, so the listener already finds the
// new selection in place.
void EqDisplay::Select(int band) {
  if (band == selected_) return;
  selected_ = band;
  if (onSelectBand) onSelectBand(band);
}

// Any button selects the band it hits. Only a press that is not a right click goes on: with alt it
// toggles the solo, otherwise it starts a drag.
void EqDisplay::OnMouseDown(const ui::MouseEvent& event) {
  const EqPlot plot(Bounds());
  const std::optional<int> hit = EqBandAt(plot, bands_, event.pos, dragged_);
  if (hit) Select(*hit);
  ParamEdits* params = Context().Links().params;
  dragged_ = -1;
  if (event.IsRight() || !hit || !params) return SetDirty();
  if (event.mods.alt) {
    std::array<bool, kEqBands> now;
    for (int b = 0; b < kEqBands; ++b) now[b] = bands_[b].on;
    // The solo works out which bands should be on, and only those that differ are written, so
    // bands already in the right state get no edit.
    const std::array<bool, kEqBands> next = solo_.Toggle(*hit, now);
    for (int b = 0; b < kEqBands; ++b)
      if (next[b] != now[b]) params->SetPlain(BandParam(kEqB0On, b), next[b] ? 1 : 0);
    return SetDirty();
  }
  dragged_ = *hit;
  // Each Begin here needs its End in OnMouseUp. The gain is opened only for types that have one,
  // the same condition under which the drag changes it.
  params->Begin(BandParam(kEqB0Freq, dragged_));
  if (IsEqGainType(bands_[dragged_].type)) params->Begin(BandParam(kEqB0Gain, dragged_));
  SetDirty();
}

void EqDisplay::OnMouseDrag(const ui::MouseEvent& event) {
  ParamEdits* params = Context().Links().params;
  if (dragged_ < 0 || !params) return;
  const EqPlot plot(Bounds());
  const auto change = [&](ParamId id, double plain) {
    params->ChangeNormalized(id, params->Facts().ToNormalized(id, plain));
  };
  // Ctrl holds the frequency still, so that only the gain follows the pointer; a band without gain
  // then stays where it is.
  if (!event.mods.ctrl) change(BandParam(kEqB0Freq, dragged_), plot.HzAt(event.pos.x));
  if (IsEqGainType(bands_[dragged_].type)) change(BandParam(kEqB0Gain, dragged_), plot.DbAt(event.pos.y));
  SetDirty();
}

void EqDisplay::OnMouseUp(const ui::MouseEvent& event) {
  // The pointer was not followed while it dragged: the read-out names where it is let go, not where it was pressed.
  hover_ = Bounds().Contains(event.pos) ? std::optional(event.pos) : std::nullopt;
  ParamEdits* params = Context().Links().params;
  if (dragged_ >= 0 && params) {
    params->End(BandParam(kEqB0Freq, dragged_));
    if (IsEqGainType(bands_[dragged_].type)) params->End(BandParam(kEqB0Gain, dragged_));
  }
  dragged_ = -1;
  SetDirty();
}

// Returns false if no band is under the pointer or there are no parameters, and then changes
// nothing.
bool EqDisplay::OnWheel(const ui::WheelEvent& event) {
  const std::optional<int> hit = EqBandAt(EqPlot(Bounds()), bands_, event.pos, dragged_);
  ParamEdits* params = Context().Links().params;
  if (!hit || !params) return false;
  const ParamId q = BandParam(kEqB0Q, *hit);
  // Scales instead of adding, so a notch feels alike at low and high Q: a delta of 1 takes 1.0 to
  // 1.1 and 10 to 11. The clamp also catches a large negative delta, whose factor would be zero or
  // less.
  params->SetPlain(q, std::clamp(params->Plain(q) * (1 + kQPerNotch * event.delta), kLeastQ, kMostQ));
  SetDirty();
  return true;
}

void EqDisplay::OnMouseOver(const ui::MouseEvent& event) {
  hover_ = event.pos;
  SetDirty();
}

void EqDisplay::OnMouseOut() {
  hover_.reset();
  SetDirty();
}

void EqDisplay::Draw(ui::Canvas& canvas) const {
  const EqPlot plot(Bounds());
  const ui::Rect& inner = plot.inner;
  std::array<GLSpectrum::Band, kEqBands> records;
  for (int b = 0; b < kEqBands; ++b) {
    const kvnode::EqBandSettings& band = bands_[b];
    // Only the pass types take their slope into the drawing, as 1, 2, 4 or 8 for the choices 0 to
    // 3; the others pass 1.
    const bool sloped = band.type == kvnode::EqBandType::LowPass || band.type == kvnode::EqBandType::HighPass ||
                        band.type == kvnode::EqBandType::BandPass;
    records[b] = {.enabled = band.on,
                  .type = static_cast<int>(band.type),
                  .frequencyHz = band.frequencyHz,
                  .gainDb = band.gainDb,
                  .q = band.q,
                  .slope = sloped ? static_cast<float>(1 << static_cast<int>(band.slope)) : 1.0f};
  }
  // The plot's margins of 28, 4, 4 and 14 pixels are passed as shares of the size: at 400 by 200
  // they become 0.07, 0.99, 0.02 and 0.93. An empty area takes the default plot, which avoids
  // dividing by zero.
  const float w = inner.Width(), h = inner.Height();
  spectrum_.Draw(canvas, inner,
                 {.spectrum = smoothFast_,
                  .peaks = std::span<const float, GLSpectrum::kBins>(smoothSlow_),
                  .bands = records,
                  .summedCurve = std::span<const float, GLSpectrum::kCurvePoints>(curve_),
                  .plot = w > 0 && h > 0 ? GLSpectrum::Plot{28 / w, 1 - 4 / w, 4 / h, 1 - 14 / h} : GLSpectrum::Plot{},
                  .accent = Pal(Col::Accent0),
                  .displayBackground = Skin(SkinRole::Display, GLSpectrum::kTunedGround)},
                 Context().GetScene().NowMs());
  canvas.StrokeRoundRect(inner, 4, ui::Rgb(70, 72, 82), 1);
  DrawGrid(canvas, plot);
  DrawHandles(canvas, plot);
  // A drag takes precedence over hovering. It shows the band's own values beside its handle,
  // whereas hovering shows the frequency and level at the pointer.
  if (dragged_ >= 0) {
    const kvnode::EqBandSettings& band = bands_[dragged_];
    DrawReadout(canvas, plot, EqHandle(plot, band, true), band.frequencyHz,
                IsEqGainType(band.type) ? std::optional<double>(band.gainDb) : std::nullopt, true);
  } else if (hover_ && plot.area.Contains(*hover_)) {
    DrawReadout(canvas, plot, *hover_, plot.HzAt(hover_->x), plot.DbAt(hover_->y), false);
  }
  if (autoGain_) {
    const ui::Rect badge{plot.area.right - 32, plot.area.top + 2, plot.area.right - 4, plot.area.top + 13};
    canvas.FillRoundRect(badge, 2, ui::Argb(200, 50, 200, 80));
    canvas.StrokeRoundRect(badge, 2, ui::Rgb(120, 240, 140), 0.8f);
    canvas.Text("AG", badge, {.size = 8, .color = ui::Rgb(240, 255, 245)});
  }
}

void EqDisplay::DrawGrid(ui::Canvas& canvas, const EqPlot& plot) const {
  const ui::Rect& a = plot.area;
  const ui::Color minor = ui::Argb(180, 36, 40, 50), label = ui::Argb(180, 130, 140, 150);
  for (int db = -18; db <= 18; db += 6) {
    const float y = plot.Y(db);
    canvas.Line({a.left, y}, {a.right, y}, db == 0 ? ui::Rgb(50, 54, 64) : minor, db == 0 ? 0.9f : 0.4f);
  }
  for (const int hz : {30, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}) {
    const bool decade = hz == 100 || hz == 1000 || hz == 10000;
    canvas.Line({plot.X(hz), a.top}, {plot.X(hz), a.bottom}, minor, decade ? 0.7f : 0.4f);
  }
  constexpr std::pair<int, const char*> kLabels[] = {{50, "50"},   {100, "100"},   {300, "300"},
                                                     {500, "500"}, {1000, "1k"},   {2000, "2k"},
                                                     {5000, "5k"}, {10000, "10k"}, {20000, "20k"}};
  const ui::TextStyle style{.size = 8.5f, .color = label};
  constexpr float kLabelBox = 28;
  for (const auto& [hz, text] : kLabels) {
    // The centre depends on the text's width, so the label is measured at its enlarged size when
    // large labels are on.
    const float size = canvas.LargeLabels() ? ui::EnlargedTextSize(text, style, kLabelBox) : style.size;
    const float x = EqFrequencyLabelCentre(plot, hz, ui::TextWidth(text, size));
    canvas.Text(text, {x - kLabelBox / 2, a.bottom + 1, x + kLabelBox / 2, a.bottom + 14}, style);
  }
  for (const int db : {-12, -6, 0, 6, 12}) {
    char text[8];
    std::snprintf(text, sizeof text, db > 0 ? "+%d" : "%d", db);
    const float y = plot.Y(db);
    canvas.Text(text, {plot.inner.left + 2, y - 6, a.left - 3, y + 6},
                {.size = 8.5f, .color = label, .align = ui::Align::Right});
  }
}

void EqDisplay::DrawHandles(ui::Canvas& canvas, const EqPlot& plot) const {
  // Later bands are painted over earlier ones. Within a handle the order is stem, halo, rim, fill
  // and number, each covering part of the one before.
  for (int b = 0; b < kEqBands; ++b) {
    const kvnode::EqBandSettings& band = bands_[b];
    if (!band.on) continue;
    const bool selected = b == selected_;
    const ui::Point at = EqHandle(plot, band, selected);
    const float radius = selected ? 8 : 6.5f;
    const ui::Color colour = kBandColours[b];
    if (IsEqGainType(band.type)) canvas.Line({at.x, plot.midY}, at, colour.WithAlpha(150), 1.4f);
    if (selected) canvas.FillCircle(at, radius + 4, colour.WithAlpha(90));
    canvas.FillCircle(at, radius + 1.5f, ui::Argb(235, 245, 245, 245));
    canvas.FillCircle(at, radius, colour);
    canvas.Text(std::to_string(b + 1), {at.x - radius, at.y - radius, at.x + radius, at.y + radius},
                {.size = selected ? 9.0f : 8.0f, .color = ui::Rgb(20, 20, 24)});
  }
}

void EqDisplay::DrawReadout(ui::Canvas& canvas, const EqPlot& plot, ui::Point at, double hz, std::optional<double> db,
                            bool dragged) const {
  const float width = dragged ? 72 : 64, height = 26, gapX = dragged ? 12 : 10, gapY = dragged ? 8 : 6;
  const ui::Rect& a = plot.area;
  // Prefers the right of the point and flips when the box would cross the edge: hovering at 350
  // with the edge at 400, 350 + 10 + 64 is too far, so the box starts at 276. The top likewise
  // moves from above the point to below it.
  float left = at.x + gapX + width > a.right ? at.x - width - gapX : at.x + gapX;
  float top = at.y - height - gapY < a.top ? at.y + (dragged ? 12 : 10) : at.y - height - gapY;
  // The inner max keeps the upper bound from dropping below the lower one when the plot is smaller
  // than the box, which std::clamp does not allow.
  left = std::clamp(left, a.left, std::max(a.left, a.right - width));
  top = std::clamp(top, a.top, std::max(a.top, a.bottom - height));
  const ui::Rect box{left, top, left + width, top + height};
  // The press that starts a drag also selects its band, so selected_ gives the colour of the
  // dragged one.
  const ui::Color outline = dragged ? kBandColours[selected_].WithAlpha(200) : ui::Rgb(90, 100, 130);
  canvas.FillRoundRect(box, 3, ui::Argb(dragged ? 230 : 220, 28, 30, 36));
  canvas.StrokeRoundRect(box, 3, outline, dragged ? 0.9f : 0.7f);
  const ui::TextStyle style{.size = 8.5f, .color = dragged ? ui::Rgb(240, 245, 250) : ui::Rgb(230, 235, 240)};
  if (!db) return canvas.Text(HzText(hz), box, style);
  canvas.Text(HzText(hz), {box.left, box.top, box.right, box.top + 13}, style);
  canvas.Text(DbText(*db), {box.left, box.top + 13, box.right, box.bottom}, style);
}

}  // namespace editor
