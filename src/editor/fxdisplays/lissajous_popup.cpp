/*
 * Shows a movable figure of the output's newest 1024 samples, with measured pitch, ratio, tuning
 * and tone texts beneath it. Tick drives the work: it fades the flashes, reads the capture, passes
 * new sound to the pitch watch, rewrites the texts and then marks whichever area would look
 * different. That decision rests on hashes of what Draw would paint, so the hashing methods and
 * the drawing methods must read the same state and use the same formulas. Draw measures nothing
 * itself; it paints from what the last Tick left. Place and visibility live in the editor
 * context's state, from which a new popup starts.
 */
#include "editor/fxdisplays/lissajous_popup.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "editor/fxdisplays/chakra_figure.h"
#include "editor/fxdisplays/output_scope.h"
#include "editor/fxdisplays/sacred_ratios.h"
#include "editor/fxdisplays/stereo_figure.h"
#include "editor/links/param_edits.h"
#include "editor/pacing/animation_pacing.h"
#include "model/engine_readouts.h"
#include "model/note_names.h"
#include "model/output_monitors.h"

namespace editor {
namespace {

// The fade in DrawFigure divides by one less than this, written there as a number, so the two
// change together.
constexpr int kFigureSamples = 1024;
// After a longer pause than the first between analyses, the pitch history starts afresh. The
// second is the least time between rewrites of texts in which only measured numbers drift.
constexpr int64_t kResetAfterMs = 500, kTextHoldMs = 200;
// The time in which a flash falls to about 37% of its strength.
constexpr float kFlashSeconds = 0.35f;
/// A chakra tone lights after more than this many hits in a row of the last analyses, and goes out at the lower one.
constexpr int kChakraLightHits = 5, kChakraOutHits = 2, kMostChakraHits = 12;
constexpr float kChakraTolerance = 0.015f;
/// Binaural and tuning moves smaller than this leave the texts as they are.
constexpr double kUnchangedHz = 0.004;
constexpr float kHeaderHeight = 18;
constexpr ui::Color kDim = ui::Rgb(125, 135, 150);

// Text beyond 63 bytes is cut off, still terminated. The values go through C varargs, so their
// types must match the format exactly.
std::string Printed(const char* format, auto... values) {
  char text[64];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

// Zero, negative and NaN frequencies all fail the comparison and give the dash.
std::string FormatHzOrDash(float hz) { return hz > 0 ? Printed("%.1f", hz) : "\xe2\x80\x94"; }

// The note must not be negative, since it picks the name by remainder; UpdateTexts lets through
// only 0 to 127. Note 69 takes name 9 and octave 69 / 12 - 1 = 4.
std::string FormatNoteName(int note, float cents) {
  return Printed("%s%d %+d ct", kPitchClassNames[note % 12], note / 12 - 1, static_cast<int>(std::lround(cents)));
}

LissajousPopup::LissajousPopup(EditorContext& context) : Widget(context, context.State<LissajousPlace>().bounds) {
  SetHidden(!context.State<LissajousPlace>().shown);
  SetTooltip(
      "Lissajous figure of the output with measured pitch and sacred ratios. Values light up when a stable tone or a "
      "pure ratio is caught. Drag the header to move.");
}

void LissajousPopup::Toggle() {
  // Where it lay is the scene's own as it goes, so that it is drawn again over a cover beneath too.
  if (!IsHidden()) Context().GetScene().InvalidateLeftBy(*this, DrawArea());
  SetHidden(!IsHidden());
  SetDirty();
  Remember();
}

// Called after a toggle, a close and the end of a drag, so the stored place is not rewritten for
// each move of the mouse.
void LissajousPopup::Remember() { Context().State<LissajousPlace>() = {Bounds(), !IsHidden()}; }

namespace {

// Folds one value into a running hash by xor and multiplication. The order of the calls counts, so
// equal pictures must be mixed in equal order.
template <typename Value>
void Mix(uint64_t& key, Value value) {
  key = (key ^ static_cast<uint64_t>(value)) * 1099511628211ull;
}

// The closing byte marks where a text ends: without it, "ab" followed by "c" would hash like "a"
// followed by "bc".
void Mix(uint64_t& key, const std::string& text) {
  for (const char c : text) Mix(key, static_cast<unsigned char>(c));
  Mix(key, 0xFFu);
}

// The shift leaves the low eight bits to the opacity, so colours that differ only there hash
// apart.
void Mix(uint64_t& key, ui::Color colour) { Mix(key, static_cast<uint64_t>(colour.ToHex()) << 8 | colour.a); }

}  // namespace

void LissajousPopup::Tick() {
  const PageLinks& links = Context().Links();
  if (!IsVisible() || !links.output) return;
  const int64_t nowMs = Context().GetScene().NowMs();
  // The first tick counts as no time, and a long gap as a quarter second, so one tick never takes
  // a flash below about 49% of what it was. The flashes fade on ticks that draw nothing too, which
  // keeps their pace independent of the drawing rate.
  const float seconds = lastTickMs_ < 0 ? 0 : std::clamp((nowMs - lastTickMs_) / 1000.0f, 0.0f, 0.25f);
  lastTickMs_ = nowMs;
  const float decay = std::exp(-seconds / kFlashSeconds);
  pitchFlash_ *= decay;
  ratioFlash_ *= decay;
  chakraFlash_ *= decay;

  if (!Context().Live().EngineAudible()) {
    // One more picture once the sound stops; then the figure stands still, and the texts change only with the
    // settings that they name, which a new sound, an undo or the host may change in the silence.
    const bool stopped = std::exchange(redrawNeeded_, false);
    // Both exchanges run before the test below. Were this one skipped on the tick that notices the
    // stop, the next silent tick would take the old hash for a moved setting and rewrite the texts
    // needlessly.
    const uint64_t settings = NamedSettings();
    const bool settingsMoved = std::exchange(namedSettings_, settings) != settings;
    if (!stopped && !settingsMoved) return;
    UpdateTexts(nowMs, true);
    // The drawing and its hash use this copy, not the fading values, so that a repaint between two
    // updates shows what was hashed.
    shownFlashes_ = {pitchFlash_, ratioFlash_, chakraFlash_};
    return MarkChanged(stopped);
  }
  redrawNeeded_ = true;
  if (!Context().Hooks().AnimTickDue(*this, kLiveDisplayPeriodMs)) return;
  // Fixes the end of the window for this update: the hash and the drawing both count back from
  // here, even if the capture has since moved on.
  written_ = links.output->capture.LastWritten();
  if (written_ >= kFigureSamples) {
    std::array<float, kFigureSamples> left, right;
    float peak = 0;
    CopyNewestOutput(*links.output, written_, left, right);
    for (int i = 0; i < kFigureSamples; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    // The louder channel's peak sets the scale of the figure, through the map that FigureDrawn and
    // DrawFigure both build from this envelope.
    envelope_ = LevelEnvelope(envelope_, peak);
    // Samples already analysed are not passed on again, or the tone counters would count the same
    // sound twice.
    if (written_ != lastAnalysed_) Analyse(written_, nowMs);
  }
  UpdateTexts(nowMs);
  shownFlashes_ = {pitchFlash_, ratioFlash_, chakraFlash_};
  MarkChanged();
}

// Covers the settings that the texts name, by the exact bits of their values, so that any change
// shows. Without a way to ask for the tones, they are left out.
uint64_t LissajousPopup::NamedSettings() const {
  uint64_t key = 14695981039346656037ull;
  if (const ParamEdits* params = Context().Links().params) {
    Mix(key, std::bit_cast<uint64_t>(params->Plain(kBinaural)));
    Mix(key, std::bit_cast<uint64_t>(params->Plain(kMasterTune)));
  }
  const PageLinks::ChakraToneLink& tones = Context().Links().chakraTones;
  for (int tone = 0; tone < kNumChakraTones && tones.enabled; ++tone) Mix(key, tones.enabled(tone));
  return key;
}

// With figureToo false, the figure's stored hash and overflow stay as they are, and only the texts
// are compared.
void LissajousPopup::MarkChanged(bool figureToo) {
  if (figureToo) {
    const auto [figure, beyond] = FigureDrawn();
    if (std::exchange(figureDrawn_, figure) != figure) {
      SetAreaDirty(FigureArea());
      // A trace that outgrows the disc is drawn again where it reached past it and where it reaches now.
      for (const Overflow& sides : {std::exchange(figureBeyond_, beyond), beyond})
        for (const ui::Rect& side : sides) SetAreaDirty(side);
    }
  }
  if (const uint64_t texts = TextsDrawn(); std::exchange(textsDrawn_, texts) != texts) SetAreaDirty(TextArea());
}

// Hashes the trace as DrawFigure would paint it, from the same samples, map and colour, and
// gathers what sticks out of the figure's area into one rectangle per side.
std::pair<uint64_t, LissajousPopup::Overflow> LissajousPopup::FigureDrawn() const {
  uint64_t key = 14695981039346656037ull;
  Overflow beyond{};
  const OutputMonitors* output = Context().Links().output;
  const float radius = FigureRadius();
  // The same limits as for drawing: with no trace to paint, the hash stays constant and nothing is
  // marked.
  if (!output || written_ < kFigureSamples || radius < 8) return {key, beyond};
  const ui::Rect area = FigureArea();
  // Its thousand short strokes move on the screen by a quarter of a unit, as the scope's spectrum does; a figure that
  // keeps within half a unit of the centre draws the same dot however it moves there.
  constexpr float kSteps = 4, kDot = 0.5f;
  const ui::Point centre = FigureCentre();
  const MidSideMap map(centre, radius, envelope_);
  uint64_t points = key;
  float extent = 0;
  for (int64_t at = written_ - kFigureSamples; at < written_; ++at) {
    const ui::Point point = map(output->capture.Left(at), output->capture.Right(at));
    // At four steps a unit, 10.10 and 10.12 both round to 40 and count as unmoved, while 10.20
    // gives 41.
    Mix(points, std::lround(point.x * kSteps));
    Mix(points, std::lround(point.y * kSteps));
    extent = std::max({extent, std::abs(point.x - centre.x), std::abs(point.y - centre.y)});
    // With the strokes' width and their smoothed edges.
    const ui::Rect stroke = ui::Rect::Around(point, 4, 4);
    // Index by index this pairs with the rectangles in `beyond`: top, bottom, left, right. A
    // stroke past a corner joins two of them.
    const bool past[] = {area.top > stroke.top, stroke.bottom > area.bottom, area.left > stroke.left,
                         stroke.right > area.right};
    for (size_t side = 0; side < beyond.size(); ++side)
      if (past[side]) beyond[side] = beyond[side].Union(stroke);
  }
  // A trace within the dot keeps the starting key, so its jitter repaints nothing; only its colour
  // still counts.
  if (extent >= kDot) key = points;
  Mix(key, texts_.ratioLocked ? texts_.ratioColour : ui::Rgb(220, 220, 220));
  return {key, beyond};
}

// Must cover whatever DrawTextPanel reads: something shown there but not mixed in here would
// change without being repainted.
uint64_t LissajousPopup::TextsDrawn() const {
  uint64_t key = 14695981039346656037ull;
  for (const std::string* text :
       {&texts_.pitch, &texts_.correlation, &texts_.ratio, &texts_.binaural, &texts_.tuning, &texts_.chakra})
    Mix(key, *text);
  // One bit for each flag: a locked pitch with binaural on gives 1 | 4 = 5.
  Mix(key, texts_.pitchLocked | texts_.ratioLocked << 1 | texts_.binauralOn << 2 | texts_.tunedTo432 << 3 |
               texts_.chakrasLit << 4);
  Mix(key, texts_.ratioColour);
  Mix(key, texts_.chakraColour);
  // The flashes as they are drawn: whole steps of their grounds' opacity.
  if (texts_.pitchLocked) Mix(key, static_cast<int>(90 * shownFlashes_[0] + 34));
  // Matches the opacity in DrawTextPanel: a flash of 1 gives 180, 0.5 gives 125 and 0 gives 70. A
  // fade smaller than one step leaves the hash alone.
  if (texts_.ratioLocked) Mix(key, static_cast<int>(110 * shownFlashes_[1] + 70));
  if (texts_.chakrasLit) Mix(key, static_cast<int>(80 * shownFlashes_[2] + 20));
  return key;
}

// The figure sits between 24 below the top and 58 above the bottom. In a popup of 200 by 260 at
// the origin, the centre is at (100, 113).
ui::Point LissajousPopup::FigureCentre() const {
  const ui::Rect r = Bounds();
  return {(r.left + r.right) / 2, (r.top + 24 + r.bottom - 58) / 2};
}

// In that 200 by 260 popup the free height is 178, which gives a radius of 83. Small bounds can
// make it negative, so callers draw nothing below 8.
float LissajousPopup::FigureRadius() const {
  const ui::Rect r = Bounds();
  return std::min(r.bottom - 58 - (r.top + 24), r.Width()) / 2 - 6;
}

ui::Rect LissajousPopup::FigureArea() const {
  // The labels reach 6 beyond the disc on each side.
  return ui::Rect::Around(FigureCentre(), 2 * FigureRadius() + 16, 2 * FigureRadius() + 16);
}

// One unit larger on each side than the panel that DrawTextPanel fills.
ui::Rect LissajousPopup::TextArea() const {
  const ui::Rect r = Bounds();
  return {r.left + 3, r.bottom - 53, r.right - 3, r.bottom - 3};
}

void LissajousPopup::Analyse(int64_t written, int64_t nowMs) {
  const PageLinks& links = Context().Links();
  const double rate = links.engine ? links.engine->sampleRate.Get() : 48000;
  const int size = PitchAnalysisSize(rate);
  // Leaves before any state changes, so a capture still too short for the analysis does not count
  // as one.
  if (written < size) return;
  // After such a pause the locks and hit counts belong to an earlier sound, and must not light
  // anything for the new one.
  if (nowMs - lastAnalysisMs_ > kResetAfterMs) {
    watch_.Reset();
    chakraHits_ = {};
    chakraLit_ = {};
  }
  lastAnalysisMs_ = nowMs;
  left_.resize(size);
  right_.resize(size);
  CopyNewestOutput(*links.output, written, left_, right_);
  const float binaural = links.params ? static_cast<float>(std::round(links.params->Plain(kBinaural) * 100) / 100) : 0;
  watch_.Analyse(left_, right_, rate, binaural);
  // Reads the result of the analysis just made, so it has to come after it.
  WatchChakras();
  lastAnalysed_ = written;
}

// Each tone has a counter that a hit raises and a miss lowers by one, so a single miss does not
// clear it. From zero, the sixth hit lights the tone; from the cap of 12, ten misses put it out.
// Between 3 and 5 it keeps its state, which stops flicker. A disabled tone counts as missed.
void LissajousPopup::WatchChakras() {
  const PageLinks::ChakraToneLink& tones = Context().Links().chakraTones;
  for (int tone = 0; tone < kNumChakraTones; ++tone) {
    const size_t t = static_cast<size_t>(tone);
    const bool hit = tones.enabled && tones.enabled(tone) &&
                     ChakraPresent(watch_.Last(), static_cast<float>(ChakraFrequency(tone)), kChakraTolerance);
    chakraHits_[t] = std::clamp(chakraHits_[t] + (hit ? 1 : -1), 0, kMostChakraHits);
    if (chakraHits_[t] > kChakraLightHits || chakraHits_[t] == kMostChakraHits) chakraLit_[t] = true;
    if (chakraHits_[t] <= kChakraOutHits) chakraLit_[t] = false;
  }
}

// Works out the new state, starts the flashes, decides whether the texts may wait, and only then
// writes them. `now` skips the wait, for the updates made in silence.
void LissajousPopup::UpdateTexts(int64_t nowMs, bool now) {
  const PitchTracker& tracker = watch_.Tracker();
  const ParamEdits* params = Context().Links().params;
  const float binaural = params ? static_cast<float>(std::round(params->Plain(kBinaural) * 100) / 100) : 0;
  // The tuning is in cents: 0 gives 440 Hz, and about -31.77 gives 432 Hz.
  const double a4 = 440 * std::exp2((params ? params->Plain(kMasterTune) : 0) / 1200);

  const PageLinks::ChakraToneLink& tones = Context().Links().chakraTones;
  int enabled = 0, firstEnabled = -1, lit = 0;
  std::array<float, kNumChakraTones> litHz{};
  for (int tone = 0; tone < kNumChakraTones; ++tone) {
    if (!tones.enabled || !tones.enabled(tone)) continue;
    ++enabled;
    if (firstEnabled < 0) firstEnabled = tone;
    if (chakraLit_[static_cast<size_t>(tone)])
      litHz[static_cast<size_t>(lit++)] = static_cast<float>(ChakraFrequency(tone));
  }

  // With too few samples for a figure, the locks are treated as in silence, and the texts are
  // rewritten without waiting.
  const bool forced = written_ < kFigureSamples;
  const bool silent = !Context().Live().EngineAudible() || forced;
  const bool allLit = !silent && enabled > 0 && lit == enabled;
  // Two or more lit tones determine the ratio themselves, from the frequencies packed at the front
  // of litHz; otherwise the tracker's lock does. -1 stands for no ratio.
  const int ratio = silent     ? -1
                    : lit >= 2 ? ClosestSacredRatioIndex(std::span(litHz).first(static_cast<size_t>(lit)))
                               : tracker.LockedRatio();
  const bool pitchLocked = !silent && tracker.PitchLocked() && tracker.Mode() != PitchDisplay::kNone;
  // The flashes start when something is newly caught, by comparison with what the texts still
  // show, so these tests must stay above the writes below. A ratio that is lost and caught again
  // flashes again.
  if (pitchLocked && !texts_.pitchLocked) pitchFlash_ = 1;
  if (ratio >= 0 && ratio != shownRatio_) ratioFlash_ = 1;
  if (allLit && !texts_.chakrasLit) chakraFlash_ = 1;
  // A changed mode, lock, ratio or setting is written at once; drifting pitch, cents and
  // correlation wait out the hold. Binaural is rounded to hundredths, so even its smallest step
  // exceeds the tolerance.
  const bool unchanged = !forced && tracker.Mode() == shownMode_ && pitchLocked == texts_.pitchLocked &&
                         (ratio >= 0) == texts_.ratioLocked && allLit == texts_.chakrasLit && ratio == shownRatio_ &&
                         enabled == texts_.enabledChakras && std::abs(binaural - shownBinaural_) <= kUnchangedHz &&
                         std::abs(a4 - shownA4_) <= kUnchangedHz;
  if (unchanged && !now && nowMs - lastTextMs_ < kTextHoldMs) return;
  lastTextMs_ = nowMs;
  shownMode_ = tracker.Mode();
  shownRatio_ = ratio;
  shownBinaural_ = binaural;
  shownA4_ = a4;
  texts_.chakrasLit = allLit;
  texts_.enabledChakras = enabled;

  const float f1 = tracker.Value(0), f2 = tracker.Value(1), f3 = tracker.Value(2);
  switch (tracker.Mode()) {
    case PitchDisplay::kOnePitch: {
      // With A at 440 Hz, 445 Hz gives 69.196: note 69 and 19.6 cents, printed as +20.
      const double exact = 12 * std::log2(f1 / a4) + 69;
      const int note = static_cast<int>(std::lround(exact));
      if (f1 > 0 && note >= 0 && note <= 127) {
        const float cents = static_cast<float>((exact - note) * 100);
        // Smaller moves keep the cents already shown, so the printed number does not flicker
        // between neighbours.
        if (note != shownNote_ || std::abs(cents - shownCents_) >= 0.9f)
          std::tie(shownNote_, shownCents_) = std::tuple(note, cents);
        texts_.pitch = FormatHzOrDash(f1) + " Hz  \xc2\xb7  " + FormatNoteName(shownNote_, shownCents_);
      } else {
        texts_.pitch = FormatHzOrDash(f1) + " Hz";
      }
      break;
    }
    case PitchDisplay::kTwoPitches: texts_.pitch = FormatHzOrDash(f1) + " + " + FormatHzOrDash(f2) + " Hz"; break;
    case PitchDisplay::kThreePitches:
      texts_.pitch = FormatHzOrDash(f1) + " \xc2\xb7 " + FormatHzOrDash(f2) + " \xc2\xb7 " + FormatHzOrDash(f3) + " Hz";
      break;
    case PitchDisplay::kLeftRight:
      texts_.pitch = "L " + FormatHzOrDash(f1) + " Hz   R " + FormatHzOrDash(f2) + " Hz";
      break;
    default: texts_.pitch = "\xe2\x80\x94 Hz";
  }
  texts_.pitchLocked = pitchLocked;
  texts_.correlation = Printed("corr %+.2f", watch_.Correlation());
  texts_.ratioLocked = ratio >= 0;
  texts_.ratio = ratio >= 0 ? kSacredRatios[ratio].name : "\xe2\x80\x94";
  texts_.ratioColour = RatioColour(ratio >= 0 ? ratio : -1);
  if (ratio < 0) texts_.ratioColour = ui::Rgb(130, 140, 155);
  texts_.binauralOn = binaural > PitchWatch::kLeastBinauralHz;
  texts_.binaural = texts_.binauralOn ? Printed("Binaural %.1f Hz", binaural) : "Binaural off";
  texts_.tunedTo432 = std::abs(a4 - 432) <= 0.05;
  // Within 0.05 of a whole number the decimal is dropped: 432.03 prints as 432, 431.6 as 431.6.
  texts_.tuning = std::abs(a4 - std::round(a4)) <= 0.05 ? Printed("A = %d Hz", static_cast<int>(std::lround(a4)))
                                                        : Printed("A = %.1f Hz", a4);
  texts_.chakraColour = ui::Rgb(230, 220, 255);
  if (enabled == 1) {
    texts_.chakra = Printed("%s %d Hz", std::string(ChakraName(firstEnabled)).c_str(), ChakraFrequency(firstEnabled));
    texts_.chakraColour = ChakraColour(firstEnabled);
  } else if (enabled == 2) {
    // The search ends because the count above found two enabled tones, and the first of them lies
    // before this start.
    int second = firstEnabled + 1;
    while (!tones.enabled(second)) ++second;
    texts_.chakra = Printed("Chakra %d + %d Hz", ChakraFrequency(firstEnabled), ChakraFrequency(second));
  } else {
    // An empty text makes DrawTextPanel leave out the row.
    texts_.chakra = enabled > 2 ? Printed("%d chakras", enabled) : "";
  }
}

void LissajousPopup::OnMouseDown(const ui::MouseEvent& event) {
  const ui::Rect r = Bounds();
  // Tested first, with a return, so that closing never starts a drag.
  if (CloseBox().Contains(event.pos)) {
    SetHidden(true);
    Remember();
    return;
  }
  if (event.pos.y <= r.top + kHeaderHeight) {
    dragging_ = true;
    // Keeps the grabbed point of the header under the pointer while it moves.
    dragOffset_ = {event.pos.x - r.left, event.pos.y - r.top};
  }
}

void LissajousPopup::OnMouseDrag(const ui::MouseEvent& event) {
  if (!dragging_) return;
  const ui::Rect r = Bounds(), editor = Context().GetScene().Root().Bounds();
  // A popup 200 wide in an editor 1000 wide stays between 0 and 800. The inner maximum keeps the
  // range valid when the popup is the larger, which pins it to 0.
  const float left = std::clamp(event.pos.x - dragOffset_.x, 0.0f, std::max(editor.Width() - r.Width(), 0.0f));
  const float top = std::clamp(event.pos.y - dragOffset_.y, 0.0f, std::max(editor.Height() - r.Height(), 0.0f));
  // The place left is the scene's own, so that it is drawn again over a cover beneath, whose kept picture does not
  // show there.
  const ui::Rect leaves = DrawArea();
  // Moves the drawn area too, so the area being left has to be taken before this.
  SetBounds({left, top, left + r.Width(), top + r.Height()});
  if (Bounds() != r) Context().GetScene().InvalidateLeftBy(*this, leaves);
  SetDirty();
}

void LissajousPopup::OnMouseUp(const ui::MouseEvent& /*event*/) {
  dragging_ = false;
  Remember();
}

void LissajousPopup::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, 3, Pal(Col::Panel0));
  canvas.StrokeRoundRect(r, 3, Skin(SkinRole::Frame, kScopeFrameColour), 0.7f);
  canvas.FillRoundRect({r.left, r.top, r.right, r.top + kHeaderHeight}, 3, Pal(Col::Panel2));
  canvas.Text("  LISSAJOUS  \xc2\xb7  drag", {r.left + 4, r.top, r.right - 18, r.top + kHeaderHeight},
              {.size = 10, .color = ui::Rgb(220, 180, 255), .align = ui::Align::Left});
  canvas.Text("x", CloseBox(), {.size = 11, .color = ui::Rgb(240, 200, 240)});

  if (const float radius = FigureRadius(); radius >= 8) DrawFigure(canvas, FigureCentre(), radius);
  DrawTextPanel(canvas);
}

void LissajousPopup::DrawFigure(ui::Canvas& canvas, ui::Point c, float radius) const {
  // The disc, its ring, the header and the text panel are the theme's, like the body.
  DrawGoniometerDisc(canvas, c, radius, Pal(Col::FaderTrack), ui::Argb(120, 80, 95, 130));
  const OutputMonitors* output = Context().Links().output;
  if (output && written_ >= kFigureSamples) {
    const MidSideMap map(c, radius, envelope_);
    const ui::Color trace = texts_.ratioLocked ? texts_.ratioColour : ui::Rgb(220, 220, 220);
    // Starts at the oldest sample of the window, so 1024 samples make 1023 strokes.
    ui::Point previous =
        map(output->capture.Left(written_ - kFigureSamples), output->capture.Right(written_ - kFigureSamples));
    for (int i = 1; i < kFigureSamples; ++i) {
      const int64_t at = written_ - kFigureSamples + i;
      const ui::Point point = map(output->capture.Left(at), output->capture.Right(at));
      // The trail brightens with time: the first stroke's opacity is 40, the middle one's about
      // 147 and the newest one's 255.
      canvas.Line(previous, point, trace.WithAlpha(std::min(255, static_cast<int>(i / 1023.0f * 215 + 40))), 0.9f);
      previous = point;
    }
    // Drawn again over the trace, which would otherwise cover the disc's edge.
    canvas.StrokeCircle(c, radius, Pal(Col::Frame2), 1);
  }
  const ui::TextStyle label{.size = 8, .color = ui::Argb(180, 200, 220, 230)};
  canvas.Text("M", {c.x - 6, c.y - radius - 4, c.x + 6, c.y - radius + 8}, label);
  canvas.Text("S", {c.x - 6, c.y + radius - 8, c.x + 6, c.y + radius + 4}, label);
  canvas.Text("L", {c.x - radius - 6, c.y - 5, c.x - radius + 6, c.y + 5}, label);
  canvas.Text("R", {c.x + radius - 6, c.y - 5, c.x + radius + 6, c.y + 5}, label);
}

void LissajousPopup::DrawTextPanel(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const float L = r.left, R = r.right, B = r.bottom, middle = (L + R) / 2;
  canvas.FillRoundRect({L + 4, B - 52, R - 4, B - 4}, 3, Pal(Col::Panel1));
  const ui::Rect pitchRow{L + 6, B - 51, R - 6, B - 39};
  if (texts_.pitchLocked)
    canvas.FillRoundRect(pitchRow, 3, ui::Argb(static_cast<int>(90 * shownFlashes_[0] + 34), 255, 200, 90));
  canvas.Text(texts_.pitch, pitchRow, {.size = 10.5f, .color = texts_.pitchLocked ? ui::Rgb(255, 238, 190) : kDim});
  canvas.Text(texts_.correlation, {L + 10, B - 38, middle, B - 27},
              {.size = 9, .color = ui::Rgb(170, 190, 215), .align = ui::Align::Left});
  const ui::Rect ratioBox{middle + 6, B - 38, R - 8, B - 27};
  if (texts_.ratioLocked) {
    canvas.FillRoundRect(ratioBox, 5, texts_.ratioColour.WithAlpha(static_cast<int>(110 * shownFlashes_[1] + 70)));
    canvas.StrokeRoundRect(ratioBox, 5, texts_.ratioColour, 1);
  }
  canvas.Text(texts_.ratio, ratioBox, {.size = 9.5f, .color = texts_.ratioLocked ? ui::kWhite : kDim});
  canvas.Text(texts_.binaural, {L + 4, B - 26.5f, R - 4, B - 15.5f},
              {.size = 9, .color = texts_.binauralOn ? ui::Rgb(120, 230, 255) : kDim});
  canvas.Text(texts_.tuning, {L + 10, B - 15.5f, middle + 10, B - 4.5f},
              {.size = 9,
               .color = texts_.tunedTo432 ? ui::Rgb(205, 160, 255) : ui::Rgb(150, 160, 178),
               .align = ui::Align::Left});
  if (texts_.chakra.empty()) return;
  const ui::Rect chakraRow{middle - 14, B - 15.5f, R - 10, B - 4.5f};
  if (texts_.chakrasLit)
    canvas.FillRoundRect(chakraRow.Inset(-1, -1), 3,
                         texts_.chakraColour.WithAlpha(static_cast<int>(80 * shownFlashes_[2] + 20)));
  canvas.Text(texts_.chakra, chakraRow,
              {.size = 9, .color = texts_.chakrasLit ? texts_.chakraColour : kDim, .align = ui::Align::Right});
}

}  // namespace editor
