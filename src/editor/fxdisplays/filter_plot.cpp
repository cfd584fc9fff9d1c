#include "editor/fxdisplays/filter_plot.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>

#include "editor/fxdisplays/effect_filter_curve.h"
#include "editor/links/param_edits.h"
#include "editor/voice/filter_type_list.h"
#include "model/engine_readouts.h"
#include "model/params/filter_model_names.h"
#include "model/params/param_families.h"
#include "model/params/param_laws.h"

namespace editor {
namespace {

constexpr int kLastPoint = 256;
/// A modulation of 1 moves the cutoff by this many octaves either way.
constexpr double kOctavesPerModulation = 9.965784;
constexpr float kLeastVowelMorph = 1e-4f, kVowelStep = 0.25f;

}  // namespace

struct FilterResponsePlot::FilterColours {
  ui::Color fill, line;
};

namespace {

constexpr FilterResponsePlot::FilterColours kColours[] = {{ui::Rgb(120, 180, 255), ui::Rgb(120, 180, 255)},
                                                          {ui::Rgb(255, 200, 100), ui::Rgb(255, 200, 100)},
                                                          {ui::Rgb(140, 220, 180), ui::Rgb(180, 255, 200)}};
/// Drawn last, so on top: F2, F3, then F1.
constexpr int kDrawOrder[] = {1, 2, 0};

/// Where each filter puts its cutoff line, type glyph and label: the first above the curves, the others below.
struct MarkerLook {
  ui::Color line, glyph, label;
  bool glyphFromTop;
  float glyphAbove;  ///< from the bottom, when not from the top
  float labelWidth;
  float labelTop;  ///< from the bottom, when not from the top
};
const MarkerLook kMarkers[] = {
    {ui::Argb(60, 120, 180, 255), ui::Argb(200, 140, 180, 255), ui::Argb(180, 140, 180, 255), true, 0, 88, 0},
    {ui::Argb(50, 255, 200, 100), ui::Argb(180, 255, 200, 100), ui::Argb(160, 255, 200, 100), false, 14, 60, 0},
    {ui::Argb(60, 180, 220, 200), ui::Argb(180, 200, 255, 200), ui::Argb(180, 200, 255, 220), false, 26, 60, -10}};
constexpr float kLeastDrive = 0.01f;
constexpr int kPhaserModel = 24;
/// Models that always run two poles more than their slope says.
constexpr int kSteepModels[] = {4, 5, 7};

/// The response type as a small line: 10 by 10 around `at`.
void DrawTypeGlyph(ui::Canvas& canvas, ui::Point at, int type, ui::Color colour) {
  const float l = at.x - 5, r = at.x + 5, t = at.y - 5, b = at.y + 5, c = at.x;
  const ui::Pen pen = ui::Pen::Round(1.3f);
  const auto line = [&](std::initializer_list<ui::Point> points) {
    canvas.Polyline(std::span<const ui::Point>(points.begin(), points.size()), colour, pen);
  };
  switch (type) {
    case 0: line({{l, t + 3}, {c, t + 3}, {r, b}}); break;
    case 1: line({{l, b}, {c, t + 3}, {r, t + 3}}); break;
    case 2: line({{l, b}, {c, t}, {r, b}}); break;
    case 3: line({{l, t}, {c, b}, {r, t}}); break;
    case 4: line({{l, at.y + 2}, {c - 2, t}, {c + 2, t}, {r, at.y + 2}}); break;
    case 5:
      line({{l, at.y}, {r, at.y}});
      canvas.FillCircle(at, 2, colour);
      break;
    default: break;
  }
}

/// FNV-1a over the single-precision bits: any change that a float can hold changes the hash.
uint64_t Fold(uint64_t hash, double value) {
  constexpr uint64_t kPrime = 1099511628211ull;
  return (hash ^ std::bit_cast<uint32_t>(static_cast<float>(value))) * kPrime;
}

}  // namespace

std::string FilterLabel(const kvnode::FilterTone& tone) {
  const std::string model = FilterModelName(tone.model);
  if (tone.model == kPhaserModel)
    return model + (tone.phaserNegative ? " Neg -" : " Pos +") + (tone.slope24 ? " 8-stage" : " 4-stage");
  static constexpr const char* kTypes[] = {"LP", "HP", "BP", "Notch", "Peak", "AP"};
  const std::string type = tone.type >= 0 && tone.type < 6 ? kTypes[tone.type] : "?";
  const bool steep =
      tone.slope24 || std::find(std::begin(kSteepModels), std::end(kSteepModels), tone.model) != std::end(kSteepModels);
  return type + " " + model + (steep ? " 24dB" : " 12dB");
}

std::string NoteMarkerText(float hz) {
  static constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const long note = std::lround(12 * std::log2(hz / 440.0) + 69);
  const long octave = static_cast<long>(std::floor(static_cast<double>(note) / 12)) - 1;
  char text[32];
  std::snprintf(text, sizeof text, "%s%ld %.0fHz", kNames[((note % 12) + 12) % 12], octave, hz);
  return text;
}

float ResponsePlotGeometry::X(double hz) const {
  const double share = std::log(std::clamp(hz, kLowestHz, kHighestHz) / kLowestHz) / std::log(kHighestHz / kLowestHz);
  return area.left + static_cast<float>(share) * area.Width();
}

float ResponsePlotGeometry::Y(double db) const {
  const double share = (std::clamp(db, kLowestDb, kHighestDb) - kLowestDb) / (kHighestDb - kLowestDb);
  return area.top + static_cast<float>(1 - share) * area.Height();
}

double ResponsePlotGeometry::PointHz(int j, int last) {
  return kLowestHz * std::pow(kHighestHz / kLowestHz, static_cast<double>(j) / last);
}

bool FilterIsBound(const ParamEdits& params, int filter) {
  static constexpr std::array kOscBinds = {kOscIds.filter1Bind, kOscIds.filter2Bind, kOscIds.filter3Bind};
  const auto& oscBinds = kOscBinds[filter];
  for (const ParamId id : oscBinds)
    if (params.IsOn(id)) return true;
  return params.IsOn(kFilterIds.samplerBind[filter]) || params.IsOn(kFilterIds.miniAndNoiseBind[filter]);
}

kvnode::FilterCurveSettings FilterPlotSettings(const ParamEdits& params, const LiveValues& live,
                                               const EngineReadouts* readouts, int filter) {
  const auto& ids = kFilterIds;
  // The engine publishes the routes' offsets only from the blocks it renders: once nothing sounds they hold those of
  // the last note's end, which the filters no longer play, and the plot shows the knobs.
  const bool sounding = !readouts || readouts->active.Get();
  const auto modulation = [&](ParamId id) {
    const int destination = sounding ? live.ModDestFor(id) : 0;
    return destination ? std::clamp(live.Modulation(destination).offset, -1.0f, 1.0f) : 0.0f;
  };
  const auto plain = [&](const FilterParamIds::Ids& family) {
    return static_cast<float>(params.Plain(family[filter]));
  };
  const auto modulated = [&](const FilterParamIds::Ids& family) {
    return std::clamp(plain(family) + modulation(family[filter]), 0.0f, 1.0f);
  };

  kvnode::FilterTone tone;
  tone.model = params.Index(ids.model[filter]);
  // The type that the model plays, which the curve follows too: a ladder set to a peak shows its low-pass.
  tone.type = FilterTypePlayed(tone.model, params.Index(ids.type[filter]));
  tone.slope24 = params.IsOn(ids.slope[filter]);
  float cutoff = plain(ids.cutoff), resonance = plain(ids.resonance);
  if (filter == 0) {
    cutoff = SnapToSolfeggio(cutoff, params.Index(kSolfeggioLock));
    resonance = SnapToPhiLadder(resonance, params.Index(kPhiQLadder));
  }
  // While a note is held the plot shows the cutoff that the engine runs, key tracking and all; with none held there is
  // no note to track, and the plot shows the knob's cutoff and its modulation.
  const bool playing = readouts && readouts->heldNoteCount.Get() > 0;
  tone.cutoffHz = playing
                      ? readouts->filters[filter].cutoffHz.Get()
                      : static_cast<float>(cutoff * std::exp2(modulation(ids.cutoff[filter]) * kOctavesPerModulation));
  tone.resonance = std::clamp(resonance + modulation(ids.resonance[filter]), 0.0f, 1.0f);
  tone.drive = modulated(ids.drive);
  tone.mix = modulated(ids.mix);
  tone.svfMorph = modulated(ids.svfMorph);
  tone.combFeedback = plain(ids.combFeedback);
  tone.combDamp = plain(ids.combDamp);
  tone.combCross = plain(ids.combCross);
  tone.combNegative = params.IsOn(ids.combPolarity[filter]);
  tone.phaserNegative = params.Index(ids.phaserPolarity[filter]) == 1;
  const float morph = plain(ids.vowelMorph) + modulation(ids.vowelMorph[filter]);
  tone.vowelPosition = morph > kLeastVowelMorph ? std::min(morph, 1.0f) : kVowelStep * params.Index(ids.vowel[filter]);
  tone.formantY = modulated(ids.formantY);

  const double rate = readouts ? readouts->sampleRate.Get() : 48000;
  const bool oversampled = !readouts || readouts->filterOversampling.Get() >= 2;
  return {.tone = tone,
          .modelRate = kvnode::FilterModelRate(static_cast<kvnode::FilterModel>(std::clamp(tone.model, 0, 24)),
                                               rate > 100 ? rate : 48000, oversampled),
          .bankMix = tone.mix};
}

FilterResponsePlot::FilterResponsePlot(EditorContext& context, const ui::Rect& bounds, int filter, bool titled)
    : Widget(context, bounds), filter_(filter), titled_(titled) {
  SetOpaqueGround(true);
  SetIgnoresMouse(true);
}

void FilterResponsePlot::SetFilter(int filter) {
  if (std::exchange(filter_, filter) == filter) return;
  Refresh();
  SetDirty();
}

void FilterResponsePlot::SetTitled(bool titled) {
  if (std::exchange(titled_, titled) != titled) SetDirty();
}

void FilterResponsePlot::Tick() {
  if (!IsVisible()) return;
  const uint64_t before = hash_;
  Refresh();
  if (hash_ != before) SetDirty();
}

void FilterResponsePlot::Refresh() {
  const PageLinks& links = Context().Links();
  uint64_t hash = 14695981039346656037ull;
  shown_ = {};
  effect_.reset();
  rate_ = links.engine && links.engine->sampleRate.Get() > 100 ? links.engine->sampleRate.Get() : 48000;
  if (links.params && filter_ == kEffectFilter) {
    const ParamEdits& p = *links.params;
    constexpr double kPercent = 100;
    effect_ = kvnode::FilterFxSettings{.mix = static_cast<float>(p.Plain(kFilterFxMix) / kPercent),
                                       .cutoffHz = static_cast<float>(p.Plain(kFilterFxCutoff)),
                                       .resonance = static_cast<float>(p.Plain(kFilterFxResonance) / kPercent),
                                       .driveDb = static_cast<float>(p.Plain(kFilterFxDrive)),
                                       .type = static_cast<kvnode::FilterFxType>(p.Index(kFilterFxType))};
    for (const double value : {double(effect_->mix), double(effect_->cutoffHz), double(effect_->resonance),
                               double(effect_->driveDb), double(effect_->type), rate_})
      hash = Fold(hash, value);
  } else if (links.params) {
    for (int filter = 0; filter < 3; ++filter) {
      if ((filter_ >= 0 && filter != filter_) || !FilterIsBound(*links.params, filter)) continue;
      const kvnode::FilterCurveSettings settings =
          FilterPlotSettings(*links.params, Context().Live(), links.engine, filter);
      shown_[filter] = settings;
      const kvnode::FilterTone& t = settings.tone;
      for (const double value :
           {double(filter), double(t.model), double(t.type), double(t.slope24), double(t.cutoffHz), double(t.resonance),
            double(t.drive), double(t.mix), double(t.svfMorph), double(t.combFeedback), double(t.combDamp),
            double(t.combCross), double(t.combNegative), double(t.phaserNegative), double(t.vowelPosition),
            double(t.formantY), double(settings.modelRate)})
        hash = Fold(hash, value);
    }
  }
  const bool playing = links.engine && links.engine->heldNoteCount.Get() > 0;
  noteHz_ = playing ? links.engine->lastNoteFrequency.Get() : 0;
  hash_ = Fold(Fold(hash, noteHz_), Bounds().Width() + 7 * Bounds().Height());
}

ui::Rect FilterResponsePlot::OpaqueArea() const {
  const ui::Color top = Skin(SkinRole::Display, ui::Rgb(14, 16, 24)),
                  bottom = Skin(SkinRole::Display, ui::Rgb(8, 10, 14));
  return OpaqueInside(Bounds(), 5, top.a < bottom.a ? top : bottom);
}

void FilterResponsePlot::Draw(ui::Canvas& canvas) const {
  // Larger labels are sized by what shows of the picture, which the look below does not hold.
  if (canvas.LargeLabels()) return DrawDirectly(canvas);
  // The curve's glow is four wide strokes, each several passes of the graphics driver over the plot: a frame that
  // draws the plot as it was, over what it was drawn on before (a change of page), shows the pixels kept from then.
  kept_.Draw(canvas, DrawArea(), LookOf(), IsAttached() ? GetScene().NowMs() : 0,
             [this](ui::Canvas& inner) { DrawDirectly(inner); });
}

// All that the drawing below reads: what it shows (`hash_` holds every value of the curves, the note and the size),
// where, and the skin's colours.
ui::Look FilterResponsePlot::LookOf() const {
  ui::Look look;
  look.Add(hash_).Add(Bounds()).Add(filter_).Add(titled_);
  look.Add(Skin(SkinRole::Display, ui::Rgb(14, 16, 24))).Add(Skin(SkinRole::Display, ui::Rgb(8, 10, 14)));
  look.Add(Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180)));
  for (int filter = 0; filter < 3; ++filter)
    if (shown_[filter]) look.Add(std::string_view(FilterLabel(shown_[filter]->tone)));
  return look;
}

void FilterResponsePlot::DrawDirectly(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const ui::Color display = Skin(SkinRole::Display, ui::Rgb(14, 16, 24));
  canvas.FillRoundRect(r, 5, ui::Paint::Vertical(r, display, Skin(SkinRole::Display, ui::Rgb(8, 10, 14))));
  const ResponsePlotGeometry plot{{r.left + 4, r.top + 14, r.right - 4, r.bottom - 14}};
  DrawGrid(canvas, plot);
  if (effect_) DrawEffectFilter(canvas, plot);
  for (const int filter : kDrawOrder)
    if (shown_[filter]) DrawCurve(canvas, plot, filter);
  // Drawn alone, a filter other than the first leaves its markers to the curve.
  for (const int filter : kDrawOrder)
    if (shown_[filter] && (filter_ < 0 || filter == 0)) DrawMarkers(canvas, plot, filter);
  DrawLevelLabels(canvas, plot);
  if (noteHz_ > 1) DrawNoteMarker(canvas, plot);
  canvas.StrokeRoundRect(r, 5, Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180)), 0.8f);
}

void FilterResponsePlot::DrawGrid(ui::Canvas& canvas, const ResponsePlotGeometry& plot) const {
  const ui::Rect& a = plot.area;
  const ui::Rect r = Bounds();
  if (titled_)
    canvas.Text("FILTER RESPONSE", {r.left + 6, r.top + 2, r.right, r.top + 12},
                {.size = 9, .color = ui::Argb(170, 140, 180, 220), .align = ui::Align::Left});
  for (int db = -48; db <= 36; db += 12) {
    const float y = plot.Y(db);
    const bool zero = db == 0;
    canvas.Line({a.left, y}, {r.right - 4, y}, zero ? ui::Argb(70, 150, 190, 210) : ui::Argb(26, 120, 150, 180),
                zero ? 1.0f : 0.5f);
  }
  for (int decade = 10; decade <= 1000; decade *= 10) {
    for (int step = 2; step <= 9; ++step) {
      const int hz = decade * step;
      if (hz < 30) continue;
      const float x = plot.X(hz);
      canvas.Line({x, a.top}, {x, a.bottom}, ui::Argb(12, 100, 140, 180), 0.3f);
    }
  }
  constexpr struct {
    int hz;
    const char* label;
  } kMajor[] = {{50, "50"},   {100, "100"}, {200, "200"}, {500, "500"},
                {1000, "1K"}, {2000, "2K"}, {5000, "5K"}, {10000, "10K"}};
  for (const auto& [hz, label] : kMajor) {
    const float x = plot.X(hz);
    canvas.Line({x, a.top}, {x, a.bottom}, ui::Argb(30, 110, 150, 190), 0.5f);
    canvas.Text(label, {x - 16, a.bottom + 1, x + 16, a.bottom + 11},
                {.size = 8, .color = ui::Argb(110, 150, 170, 190)});
  }
}

// The levels are named over the curves. A pass band lies on the 0 dB line, right through its name, so that name is
// set on a patch of the plot's own ground: beneath the curve, or bare over it, "0 dB" is lost in every plot that shows
// a low or high pass.
void FilterResponsePlot::DrawLevelLabels(ui::Canvas& canvas, const ResponsePlotGeometry& plot) const {
  const ui::Rect& a = plot.area;
  // A short plot names every other level, counted from 0 dB, so that the names do not run into each other.
  constexpr float kLabelHeight = 9;
  const int labelEvery = plot.Y(0) - plot.Y(12) < kLabelHeight ? 24 : 12;
  for (int db = -48; db <= 36; db += labelEvery) {
    const float y = plot.Y(db);
    const bool zero = db == 0;
    char label[8];
    std::snprintf(label, sizeof label, zero ? "0 dB" : "%+d", db);
    if (zero)
      canvas.FillRoundRect({a.left + 1, y - 5, a.left + 4 + ui::TextWidth(label, 8), y + 5}, 2,
                           Skin(SkinRole::Display, ui::Rgb(14, 16, 24)));
    canvas.Text(label, {a.left + 2, y - 6, a.left + 34, y + 6},
                {.size = 8, .color = ui::Argb(zero ? 130 : 80, 140, 180, 220), .align = ui::Align::Left});
  }
}

void FilterResponsePlot::DrawCurve(ui::Canvas& canvas, const ResponsePlotGeometry& plot, int filter) const {
  const kvnode::FilterCurveSettings& settings = *shown_[filter];
  const kvnode::FilterCurve curve(settings);
  DrawResponse(canvas, plot, kColours[filter], settings.tone.cutoffHz, [&curve](double hz) { return curve.Db(hz); });
}

void FilterResponsePlot::DrawEffectFilter(ui::Canvas& canvas, const ResponsePlotGeometry& plot) const {
  const kvnode::FilterFxSettings& settings = *effect_;
  DrawResponse(canvas, plot, kColours[0], settings.cutoffHz,
               [&](double hz) { return EffectFilterDb(settings, hz, rate_); });
  const float x = plot.X(std::clamp<double>(settings.cutoffHz, 20, 20000));
  canvas.Line({x, plot.area.top}, {x, plot.area.bottom}, kMarkers[0].line, 0.5f);
  DrawTypeGlyph(canvas, {x, plot.area.top + 4}, static_cast<int>(settings.type), kMarkers[0].glyph);
}

void FilterResponsePlot::DrawResponse(ui::Canvas& canvas, const ResponsePlotGeometry& plot,
                                      const FilterColours& colours, double cutoffHz,
                                      const std::function<float(double)>& dbAt) const {
  const double cutoff = std::clamp<double>(cutoffHz, 20, 20000);
  const long cutoffPoint = std::lround(std::log(cutoff / 20) / std::log(1000.0) * kLastPoint);
  // The curve and, after it, the two corners that close its fill, in place: a redraw allocates nothing.
  std::array<ui::Point, kLastPoint + 3> outline;
  const std::span<const ui::Point> points(outline.data(), kLastPoint + 1);
  int peak = 1;
  for (int j = 0; j <= kLastPoint; ++j) {
    const double hz = j == cutoffPoint ? cutoff : ResponsePlotGeometry::PointHz(j, kLastPoint);
    outline[j] = {plot.area.left + plot.area.Width() * j / kLastPoint, plot.Y(std::min(dbAt(hz), 48.0f))};
    if (j >= 1 && outline[j].y < outline[peak].y) peak = j;
  }
  outline[kLastPoint + 1] = {outline[kLastPoint].x, plot.area.bottom};
  outline[kLastPoint + 2] = {outline[0].x, plot.area.bottom};
  canvas.FillPolygon(outline, ui::Paint::Linear({0, plot.area.top}, {0, plot.area.bottom},
                                                {{0, colours.fill.WithAlpha(230)},
                                                 {0.5f, colours.fill.WithAlpha(110)},
                                                 {1, colours.fill.WithAlpha(6)}}));
  for (int n = 4; n >= 1; --n) canvas.Polyline(points, colours.line.WithAlpha(36 / n), ui::Pen::Round(1.6f * n + 1.5f));
  if (points[peak].y < plot.Y(0) - 1) {
    canvas.FillCircle(points[peak], 4.5f, colours.line.WithAlpha(110));
    canvas.FillCircle(points[peak], 2, colours.line);
  }
  canvas.Polyline(points, colours.line, ui::Pen::Round(1.9f));
}

void FilterResponsePlot::DrawMarkers(ui::Canvas& canvas, const ResponsePlotGeometry& plot, int filter) const {
  const kvnode::FilterTone& tone = shown_[filter]->tone;
  const MarkerLook& look = kMarkers[filter];
  const ui::Rect& a = plot.area;
  const float x = plot.X(std::clamp<double>(tone.cutoffHz, 20, 20000));
  canvas.Line({x, a.top}, {x, a.bottom}, look.line, 0.5f);
  DrawTypeGlyph(canvas, {x, look.glyphFromTop ? a.top + 4 : a.bottom - look.glyphAbove}, tone.type, look.glyph);
  const float half = look.labelWidth / 2;
  const float left = std::clamp(x - half, a.left + 2, std::max(a.left + 2, a.right - 2 - look.labelWidth));
  const ui::Rect box = look.glyphFromTop ? ui::Rect{left, a.top - 9, left + look.labelWidth, a.top}
                                         : ui::Rect{left, a.bottom + look.labelTop, left + look.labelWidth,
                                                    a.bottom + look.labelTop + 9};
  canvas.Text(FilterLabel(tone), box,
              {.size = 7, .color = look.label, .valign = look.glyphFromTop ? ui::VAlign::Top : ui::VAlign::Bottom});
  if (filter == 0 && tone.drive > kLeastDrive) {
    const ui::Rect r = Bounds();
    const ui::Rect badge{r.right - 40, r.top + 2, r.right - 4, r.top + 11};
    canvas.FillRoundRect(badge, 2, ui::Argb(static_cast<uint8_t>(120 * std::min(tone.drive, 1.0f)), 255, 60, 40));
    canvas.Text("DRIVE", badge, {.size = 6, .color = ui::Argb(200, 255, 200, 200)});
  }
}

void FilterResponsePlot::DrawNoteMarker(ui::Canvas& canvas, const ResponsePlotGeometry& plot) const {
  const ui::Rect& a = plot.area;
  const float x = plot.X(std::max(noteHz_, 20.0f));
  canvas.Line({x, a.top}, {x, a.bottom}, ui::Argb(120, 255, 220, 80), 3);
  canvas.Line({x, a.top}, {x, a.bottom}, ui::Rgb(255, 80, 230), 1.2f);
  const ui::Rect box{x - 36, a.top + 1, x + 36, a.top + 12};
  canvas.FillRoundRect(box, 2, ui::Argb(220, 30, 30, 50));
  canvas.Text(NoteMarkerText(noteHz_), box, {.size = 8, .color = ui::Rgb(255, 255, 230)});
}

}  // namespace editor
