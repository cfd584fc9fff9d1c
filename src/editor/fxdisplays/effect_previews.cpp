/*
 * Draws small animated pictures of eight rack effects from their settings, the modulation on them
 * and the level that the effect last published. Tick follows that level, advances one to three
 * phases while sound is heard and asks for repaints; Draw then picks the painter for the preview's
 * look. The two meet in a snapshot: TakeShown copies the level and the rounded modulation offsets,
 * which the painters read through Activity and Shown, so a repaint between two ticks keeps their
 * last values. ShownKey reduces the snapshot and the phases to what a frame can show, so it has to
 * run after TakeShown. The free functions near the top hold the timing and shape laws behind the
 * animation.
 */
#include "editor/fxdisplays/effect_previews.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "editor/links/param_edits.h"
#include "engine/effects/delay/delay_laws.h"
#include "engine/effects/fx_meters.h"
#include "engine/effects/reverb/reverb_voicing.h"
#include "model/engine_readouts.h"

namespace editor {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// Levels fall by a tenth a tick, so with nothing published a level of 1 drops below kAudibleLevel
// after 57 ticks, and the animation stops. A mix under kSilentMix counts as off.
constexpr float kAudibleLevel = 0.0025f, kSilentMix = 0.005f;
constexpr int kFramePeriodMs = 33;
/// Modulation redraws a preview in steps of 1/this of its knob's travel.
constexpr float kOffsetSteps = 24;
// A step is at most 0.1 s at 8 cycles a second, that is 0.8 of a cycle, so one step never takes a
// phase through a full turn.
constexpr float kLongestStepSeconds = 0.1f, kFastestCycles = 8;

using ui::Point;

// The parameters whose change, or whose modulation's change, counts as new settings for a look;
// one that a painter reads but that is missing here would not be noticed by SettingsHash. A
// position in a list is also the index into shownOffsets_, which Shown does not check against the
// array's size, so a list may not outgrow it. The rotary's is the longest with 16.
constexpr ParamId kChorusWatch[] = {kChorusRate, kChorusDepth, kChorusMix, kChorusVoices, kChoSync, kChorusEnsemble};
constexpr ParamId kDelayWatch[] = {kDelayTime,   kDelayFeedback, kPiDelay,  kDelayPingPong,
                                   kDelaySacred, kDelayHold,     kDelaySync};
constexpr ParamId kReverbWatch[] = {kRevSize,      kRevDamp,    kRevPreDelay,  kFibReverb,   kRevShimmer,
                                    kReverbHold,   kRevReverse, kRevAlgorithm, kRevLowDecay, kRevMidGain,
                                    kRevHighDecay, kRevGate,    kRevGateMs};
constexpr ParamId kFlangerWatch[] = {kFlangerRate, kFlangerDepth, kFlangerFb, kFlangerMix, kFlgSync};
constexpr ParamId kPhaserWatch[] = {kPhaserRate, kPhaserDepth, kPhaserFb, kPhaserMix, kPhaserStages, kPhsSync};
constexpr ParamId kRotaryWatch[] = {kRotaryMix,     kRotaryLoX,      kRotaryHiX,      kRotaryWidth,
                                    kRotaryLoShape, kRotaryMidShape, kRotaryHiShape,  kRotaryLoRate,
                                    kRotaryMidRate, kRotaryHiRate,   kRotaryLoDepth,  kRotaryMidDepth,
                                    kRotaryHiDepth, kRotaryLoLevel,  kRotaryMidLevel, kRotaryHiLevel};
constexpr ParamId kCrushWatch[] = {kCrushSr, kBitCrush, kCrushSacred};
constexpr ParamId kRingWatch[] = {kRingFreq};

struct LookInfo {
  FxId effect;
  ui::Color accent;
};

// Gives the effect whose meter slot drives the animation, and the drawing colour. The rotary has
// no slot of its own here: it follows the phaser's level.
LookInfo InfoOf(EffectPreview::Look look) {
  using enum EffectPreview::Look;
  switch (look) {
    case Chorus: return {FxId::Chorus, ui::Rgb(100, 230, 180)};
    case Delay: return {FxId::Delay, ui::Rgb(140, 220, 180)};
    case Reverb: return {FxId::Reverb, ui::Rgb(100, 180, 255)};
    case Flanger: return {FxId::Flanger, ui::Rgb(180, 200, 255)};
    case Phaser:
    case Rotary: return {FxId::Phaser, ui::Rgb(200, 120, 255)};
    case Bitcrusher: return {FxId::Bitcrusher, ui::Rgb(255, 110, 140)};
    case RingMod: return {FxId::RingMod, ui::Rgb(180, 255, 130)};
  }
  return {FxId::Chorus, ui::kWhite};
}

// The part above the next lower integer, so negative input wraps upwards: -0.25 gives 0.75.
// DrawDelay relies on this for repeats that the playhead has yet to reach.
float Fraction(double x) { return static_cast<float>(x - std::floor(x)); }

/// Strokes a line wide and faint, then as it is.
void StrokeWithGlow(ui::Canvas& canvas, std::span<const Point> points, ui::Color colour, float width) {
  // The halo comes first so that the sharp line lies on top of it. A 1.5 wide line of alpha 230
  // gets a halo 4.8 wide of alpha 64.
  canvas.Polyline(points, colour.WithAlpha(static_cast<int>(colour.a * 0.28f)), ui::Pen(width * 3.2f));
  canvas.Polyline(points, colour, ui::Pen(width));
}

/// The area between the curve and the line y = `base`.
void FillUnder(ui::Canvas& canvas, std::span<const Point> curve, float base, const ui::Paint& paint) {
  canvas.Fill(ui::Path().AddAreaToLevel(curve, base), paint);
}

void DrawMiniBackground(ui::Canvas& canvas, const ui::Rect& r, ui::Color top, ui::Color bottom) {
  canvas.FillRoundRect(r, 4, ui::Paint::Vertical(r, top, bottom));
  const ui::Color grid = ui::Argb(26, 120, 140, 170);
  for (int i = 1; i <= 3; ++i) {
    const float y = r.top + r.Height() * i / 4;
    canvas.Line({r.left + 4, y}, {r.right - 4, y}, grid, 0.5f);
  }
  for (int i = 1; i <= 5; ++i) {
    const float x = r.left + r.Width() * i / 6;
    canvas.Line({x, r.top + 3}, {x, r.bottom - 3}, grid, 0.5f);
  }
  // Lies over the second of the three horizontal grid lines, as a stronger zero line.
  const float mid = (r.top + r.bottom) / 2;
  canvas.Line({r.left + 4, mid}, {r.right - 4, mid}, ui::Argb(60, 110, 125, 150), 0.6f);
  canvas.StrokeRoundRect(r, 4, ui::Argb(150, 70, 80, 105), 0.8f);
}

// The format must take exactly one double. Text beyond 31 characters is cut off, never written
// past the buffer.
std::string Printed(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// With sync at 0 or below the free rate passes through. Otherwise sync picks a cycle's length in
// beats: at 120 bpm, 1 means a quarter beat and 8 Hz, 3 means one beat and 2 Hz, and 6 or more
// means eight beats and 0.25 Hz. A tempo of 1 or less counts as 120.
float TempoSyncedRate(int sync, float rateHz, float tempoBpm) {
  if (sync <= 0) return rateHz;
  constexpr float kBeats[] = {0.25f, 0.5f, 1, 2, 4, 8};
  const float beats = kBeats[std::min(sync, 6) - 1];
  return (tempoBpm > 1 ? tempoBpm : 120) / 60 / std::max(beats, 0.0625f);
}

// The shapes run over 0..1, with x counted in cycles. Shape 5 depends on the whole cycle number
// and the band as well; the others repeat each cycle, and unknown numbers give the raised cosine.
float RotaryShapeValue(int shape, double x, int band) {
  const float f = Fraction(x);
  switch (shape) {
    case 1: return f < 0.5f ? 2 * f : 2 - 2 * f;
    case 2: return f < 0.5f ? 1.0f : 0.0f;
    case 3: return f;
    case 4: return 1 - f;
    case 5: {
      // A repeatable pseudo-random level in 0..1 for a cycle of a band. It keeps no state, so a
      // repaint at the same phase finds the same value.
      const auto value = [band](int64_t cycle) {
        uint32_t h = static_cast<uint32_t>(cycle) * 2654435761u ^ static_cast<uint32_t>(band * 40503 + 7);
        h ^= h >> 13;
        h *= 1540483477u;
        return static_cast<float>((h ^ (h >> 15)) & 0xffffu) / 65535;
      };
      const auto cycle = static_cast<int64_t>(std::floor(x));
      // Eases from this cycle's level to the next one's with zero slope at both ends, so
      // neighbouring cycles join without a jump or a kink.
      const float s = f * f * (3 - 2 * f);
      return value(cycle) + (value(cycle + 1) - value(cycle)) * s;
    }
    default: return 0.5f - std::cos(kTwoPi * f) / 2;
  }
}

// The factor from one repeat's height to the next. Hold ignores the feedback and keeps the repeats
// almost level; otherwise the sign of the feedback is dropped and the result stays at 0.99 or
// less, so the row of repeats falls.
float DelayRepeatGain(bool pingPong, bool hold, int sacred, float feedback) {
  if (hold) return 0.999f;
  const float factor =
      kvnode::SacredFeedbackFactor(static_cast<kvnode::DelaySacred>(std::clamp(sacred, 0, 4)), feedback, 0.5f);
  return std::min(factor * std::abs(feedback) * (pingPong ? 0.999f : 1.0f), 0.99f);
}

EffectPreview::EffectPreview(EditorContext& context, const ui::Rect& bounds, Look look)
    : Widget(context, bounds), look_(look), effect_(InfoOf(look).effect), accent_(InfoOf(look).accent) {
  SetIgnoresMouse(true);
}

// The knob's own value without modulation, or 0 while there is no parameter link, so a painter can
// run before the link is set.
float EffectPreview::Plain(ParamId id) const {
  const ParamEdits* params = Context().Links().params;
  return params ? static_cast<float>(params->Plain(id)) : 0.0f;
}

int EffectPreview::Choice(ParamId id) const {
  const ParamEdits* params = Context().Links().params;
  return params ? params->Index(id) : 0;
}

// Modulation offsets are shares of the knob's travel, so the sum is formed on the normalised
// scale, held to 0..1 and only then turned into the parameter's unit. Adding the offset to the
// plain value would go wrong for parameters with another range or a curved one.
float EffectPreview::Live(ParamId id) const {
  const ParamEdits* params = Context().Links().params;
  if (!params) return 0;
  const LiveValues& live = Context().Live();
  if (const int destination = live.ModDestFor(id)) {
    if (const float offset = live.Modulation(destination).offset; offset != 0)
      return static_cast<float>(Context().Params().ToPlain(id, std::clamp(params->Normalized(id) + offset, 0.0, 1.0)));
  }
  return static_cast<float>(params->Plain(id));
}

// Like Live, but with the offset that TakeShown stored instead of the one of this moment. The
// knob's own position is still read fresh. An id outside the look's watch list has no stored
// offset and falls back to Live.
float EffectPreview::Shown(ParamId id) const {
  const ParamEdits* params = Context().Links().params;
  if (!params) return 0;
  const std::span<const ParamId> watched = Watched();
  const auto at = std::ranges::find(watched, id);
  if (at == watched.end()) return Live(id);
  if (const float offset = shownOffsets_[static_cast<size_t>(at - watched.begin())]; offset != 0)
    return static_cast<float>(Context().Params().ToPlain(id, std::clamp(params->Normalized(id) + offset, 0.0, 1.0)));
  return static_cast<float>(params->Plain(id));
}

// Freezes what the painters may see of the level and the modulation until the next call. Offsets
// are rounded to 24ths of the travel: 0.03 becomes 1/24, while 0.02 becomes 0 and leaves the
// picture alone.
void EffectPreview::TakeShown() {
  shownLevel_ = level_;
  const LiveValues& live = Context().Live();
  const std::span<const ParamId> watched = Watched();
  for (size_t i = 0; i < watched.size() && i < shownOffsets_.size(); ++i) {
    const int destination = live.ModDestFor(watched[i]);
    shownOffsets_[i] = destination ? std::round(live.Modulation(destination).offset * kOffsetSteps) / kOffsetSteps : 0;
  }
}

float EffectPreview::Tempo() const {
  const EngineReadouts* engine = Context().Links().engine;
  return engine ? engine->tempoBpm.Get() : 120;
}

// Brightness and liveliness in 0..1, rising steeply for quiet signals and flattening for loud
// ones: a level of 0.5 gives 0.67 and a level of 1 gives 0.89. It takes the stored level, not
// level_, which goes on falling between frames.
float EffectPreview::Activity() const { return std::clamp(1 - std::exp(-2.2f * shownLevel_), 0.0f, 1.0f); }

std::span<const ParamId> EffectPreview::Watched() const {
  switch (look_) {
    case Look::Chorus: return kChorusWatch;
    case Look::Delay: return kDelayWatch;
    case Look::Reverb: return kReverbWatch;
    case Look::Flanger: return kFlangerWatch;
    case Look::Phaser: return kPhaserWatch;
    case Look::Rotary: return kRotaryWatch;
    case Look::Bitcrusher: return kCrushWatch;
    case Look::RingMod: return kRingWatch;
  }
  return {};
}

// The settings and, in 24ths of a knob's travel, their modulation: a change of either is a new picture.
uint64_t EffectPreview::SettingsHash() const {
  // Values are folded in one after another by their bits, so the result depends on the order of
  // the watch list as well as on the values.
  uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](float value) { hash = (hash ^ std::bit_cast<uint32_t>(value)) * 1099511628211ull; };
  const LiveValues& live = Context().Live();
  for (const ParamId id : Watched()) {
    mix(Plain(id));
    if (const int destination = live.ModDestFor(id))
      mix(std::round(live.Modulation(destination).offset * kOffsetSteps) / kOffsetSteps);
  }
  return hash;
}

// The speed of the picture in cycles a second, not that of the effect: chorus, flanger and phaser
// run at about a third of their true rate, so a 2 Hz chorus moves at 0.7. It reads Live, so the
// motion follows modulation without the rounding of the drawn settings. The band matters to the
// rotary alone.
float EffectPreview::Rate(int band) const {
  switch (look_) {
    case Look::Chorus: {
      constexpr float kEnsembleRates[] = {0.51f, 1.05f, 0.42f, 0.78f};
      // Ensemble settings 1 to 4 replace the rate knob and its sync with fixed rates; DrawChorus
      // makes the same choice for the number of voices.
      const int ensemble = Choice(kChorusEnsemble);
      const float rate = ensemble >= 1 && ensemble <= 4 ? kEnsembleRates[ensemble - 1]
                                                        : TempoSyncedRate(Choice(kChoSync), Live(kChorusRate), Tempo());
      return rate * 0.35f;
    }
    case Look::Flanger: return TempoSyncedRate(Choice(kFlgSync), Live(kFlangerRate), Tempo()) * 0.3f;
    case Look::Phaser: return TempoSyncedRate(Choice(kPhsSync), Live(kPhaserRate), Tempo()) * 0.3f;
    case Look::Delay: {
      float ms = Live(kDelayTime);
      if (const int sync = Choice(kDelaySync); sync > 0) ms = kvnode::SyncedPeriodSeconds(sync, Tempo()) * 1000;
      // One cycle lasts eight delay times, as DrawDelay lays out eight slots: the playhead crosses
      // one slot per repeat. 500 ms gives 0.25 cycles a second. The floor of 60 ms keeps a delay
      // time of 0 from dividing by zero.
      return 1000 / std::max(8 * ms, 60.0f);
    }
    case Look::Reverb: return 0.55f;
    // Relies on the low, mid and high rate ids following one another in ParamId. DrawRotary makes
    // the same demand of the level, depth and shape ids.
    case Look::Rotary: return Live(static_cast<ParamId>(kRotaryLoRate + band));
    case Look::Bitcrusher: return 0.45f;
    case Look::RingMod: {
      const auto range = Context().Params().GetRange(kRingFreq);
      const float n = static_cast<float>((Live(kRingFreq) - range.min) / std::max(range.max - range.min, 0.001));
      // The picture speeds up from 0.6 to 2 cycles a second over the knob's range; the carrier's
      // true frequency would be far too fast to show.
      return 1.4f * n + 0.6f;
    }
  }
  return 0;
}

// Out of sight it followed no level: coming back, it starts again from the level the effect published last, as the
// next tick takes it.
void EffectPreview::OnVisibilityChanged(bool visible) {
  // The phases are left alone, so a sweep resumes where it stopped.
  if (visible) level_ = 0;
}

// Runs in three stages: follow the level, then advance and compare the picture if an animation
// frame is due, or else draw a change of settings or the end of the sound. While hidden it does
// nothing, so level_, the phases and lastTickMs_ all stand still.
void EffectPreview::Tick() {
  if (!IsVisible()) return;
  const int64_t nowMs = Context().GetScene().NowMs();
  float published = 0;
  // The loudest slot of this effect over the linked racks counts; a rack without meters is
  // skipped.
  for (const kvnode::FxMeters* meters : Context().Links().rackMeters)
    if (meters) published = std::max(published, meters->slotPeaks[static_cast<size_t>(FxIndex(effect_))].Get());
  // Rises at once and falls by a tenth a tick. Below 0.0001 it snaps to 0, so the fall comes to an
  // end.
  level_ = std::max(level_ * 0.9f, published);
  if (level_ < 0.0001f) level_ = 0;
  const bool changed = std::exchange(hash_, SettingsHash()) != hash_;
  // Moving while the engine sounds: the level an effect published last stays while the engine rests.
  const bool moving = level_ > kAudibleLevel && Context().Live().EngineAudible();
  const bool wasMoving = std::exchange(moving_, moving);
  if (moving && Context().Hooks().AnimTickDue(*this, kFramePeriodMs)) {
    // The first frame after a rest has no earlier time to measure from and moves nothing. The
    // upper limit keeps a stall, or the time spent hidden with an old lastTickMs_, from throwing
    // the phases far ahead.
    const float seconds = lastTickMs_ < 0 ? 0 : std::min((nowMs - lastTickMs_) / 1000.0f, kLongestStepSeconds);
    for (int band = 0; band < (look_ == Look::Rotary ? 3 : 1); ++band) {
      float& phase = phases_[static_cast<size_t>(band)];
      phase = Fraction(phase + std::clamp(Rate(band), 0.0f, kFastestCycles) * seconds);
    }
    lastTickMs_ = nowMs;
    // Has to come after the phases have moved and before ShownKey, which reads the stored level
    // and offsets.
    TakeShown();
    // A slow sweep and the last of a sound's fall move the picture by less than it draws.
    if (const uint64_t key = ShownKey(); std::exchange(shownKey_, key) != key) SetDirty();
    return;
  }
  // Marks the next sound as a fresh start, so that the silence between is not counted as animation
  // time.
  if (!moving) lastTickMs_ = -1;
  // The last frame of a sound that has ended shows the picture at rest.
  if (changed || (wasMoving && !moving)) {
    // Reached between animation frames too, so the phases stay put here. The key is stored along
    // with the repaint so that the next frame is compared with what is now on show.
    TakeShown();
    shownKey_ = ShownKey();
    SetDirty();
  }
}

uint64_t EffectPreview::ShownKey() const {
  // A cycle of a sweep in sixteenths of a unit across the preview, the activity in the opacity's levels.
  const float cycleSteps = 16 * std::max(Bounds().Width(), 1.0f);
  uint64_t key = 14695981039346656037ull;
  const auto mix = [&key](int64_t value) { key = (key ^ static_cast<uint64_t>(value)) * 1099511628211ull; };
  if (look_ == Look::Phaser) {
    // Its notches' centre, which its depth scales, and its lines' opacities.
    const auto [alpha, lineAlpha, centre] = PhaserSweep();
    mix(alpha), mix(lineAlpha), mix(std::lround(centre * cycleSteps));
  } else {
    // The flanger's sweep follows the phase's sine, which near its turns moves by less than the phase.
    for (const float phase : phases_)
      mix(std::lround((look_ == Look::Flanger ? std::sin(kTwoPi * phase) : phase) * cycleSteps));
    mix(std::lround(Activity() * 255));
  }
  // Modulation that crosses a rounding step changes the key even when the phase stands still.
  for (const float offset : shownOffsets_) mix(std::bit_cast<uint32_t>(offset));
  return key;
}

// The background is drawn for every look. Chorus, delay, reverb, flanger and phaser stop there
// when their mix is practically zero, while the rotary dims and the other two have no such test.
void EffectPreview::Draw(ui::Canvas& canvas) const {
  DrawMiniBackground(canvas, Bounds(), Skin(SkinRole::Display, ui::Rgb(22, 26, 36)), ui::Rgb(8, 10, 16));
  switch (look_) {
    case Look::Chorus: return DrawChorus(canvas);
    case Look::Delay: return DrawDelay(canvas);
    case Look::Reverb: return DrawReverb(canvas);
    case Look::Flanger: return DrawFlanger(canvas);
    case Look::Phaser: return DrawPhaser(canvas);
    case Look::Rotary: return DrawRotary(canvas);
    case Look::Bitcrusher: return DrawBitcrusher(canvas);
    case Look::RingMod: return DrawRingMod(canvas);
  }
}

void EffectPreview::DrawChorus(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  constexpr int kEnsembleVoices[] = {2, 2, 3, 4};
  const int ensemble = Choice(kChorusEnsemble);
  const int voices = ensemble >= 1 && ensemble <= 4 ? kEnsembleVoices[ensemble - 1] : Choice(kChorusVoices);
  const float depth = Shown(kChorusDepth), mix = Shown(kChorusMix), act = Activity();
  if (mix < kSilentMix) return;
  const float x0 = r.left + 4, x1 = r.right - 4, mid = r.Centre().y, amp = (r.Height() - 6) * 0.42f;
  // Dividing by 0.35 undoes the slowing in Rate, so the number of waves follows the effect's rate:
  // 2 Hz gives 3 waves, and 7 is the most.
  const float cycles = std::min(Rate(0) / 0.35f, 6.0f) + 1;
  const auto curve = [&](float offset, float scale) {
    std::vector<Point> points(56);
    for (int j = 0; j < 56; ++j) {
      const float u = j / 55.0f;
      points[j] = {x0 + (x1 - x0) * u, mid + std::sin(kTwoPi * (u * cycles + Phase() + offset)) * amp * depth * scale};
    }
    return points;
  };
  // The extra voices are copies, shifted by 0.16 of a cycle each and slightly flatter. They are
  // drawn before the main curve so that it stays on top.
  for (int i = 1; i < voices; ++i)
    canvas.Polyline(curve(0.16f * i, 0.85f), accent_.WithAlpha(static_cast<int>((act * 0.3f + 0.7f) * 55)), 0.9f);
  // At rest the curve keeps 62% of its strength, and a mix from two thirds upwards counts as full.
  // A mix of 0.4 at rest gives 0.62 * 0.6 * 230, so alpha 85; the largest is 230.
  const int a = static_cast<int>((act * 0.38f + 0.62f) * std::min(mix * 1.5f, 1.0f) * 230);
  const std::vector<Point> main = curve(0, 1);
  FillUnder(canvas, main, mid, accent_.WithAlpha(static_cast<int>(a * 0.3f)));
  StrokeWithGlow(canvas, main, accent_.WithAlpha(a), 1.5f);
}

void EffectPreview::DrawFlanger(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const float depth = Shown(kFlangerDepth), fb = std::abs(Shown(kFlangerFb)), mix = Shown(kFlangerMix),
              act = Activity();
  if (mix < kSilentMix) return;
  const float x0 = r.left + 4, x1 = r.right - 4, top = r.top + 3, bottom = r.bottom - 3, mid = (top + bottom) / 2,
              amp = (bottom - top) * 0.45f;
  const int a = static_cast<int>((act * 0.38f + 0.62f) * std::min(mix * 1.5f, 1.0f) * 230);
  // `teeth` is the cosine's angle at the right edge in radians. At full depth it swings between 9
  // and 19, about 1.4 to 3 waves; at depth 0 it stays at 5 and the sweep has no effect.
  const float sweep = std::sin(kTwoPi * Phase()) * 0.5f + 0.5f, teeth = (sweep * 10 + 4) * depth + 5;
  std::vector<Point> points(96);
  for (int i = 0; i < 96; ++i) {
    // Feedback of either sign raises the exponent, from 1 without feedback to 5 at full feedback,
    // which narrows the peaks. The inner minimum of 0 keeps the base valid for a fractional power.
    const float comb = std::pow(std::max((std::cos(i / 95.0f * teeth) + 1) / 2, 0.0f), fb * 4 + 1);
    points[i] = {x0 + (x1 - x0) * i / 95, (comb - 0.5f) * amp * 1.6f + mid};
  }
  FillUnder(
      canvas, points, bottom,
      ui::Paint::Vertical({x0, top, x1, bottom}, accent_.WithAlpha(static_cast<int>(a * 0.45f)), accent_.WithAlpha(5)));
  StrokeWithGlow(canvas, points, accent_.WithAlpha(a), 1.5f);
}

void EffectPreview::DrawPhaser(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  constexpr int kStages[] = {2, 4, 6, 8, 12, 24};
  const float fb = std::abs(Shown(kPhaserFb)), mix = Shown(kPhaserMix);
  if (mix < kSilentMix) return;
  const int stages = kStages[std::clamp(Choice(kPhaserStages), 0, 5)];
  // Two stages make one notch, and at most six are drawn. 12 and 24 stages therefore show the same
  // number and differ in `sharpness` below, 13 against 19.
  const int notches = std::min(stages / 2 < 2 ? 1 : stages / 2, 6);
  const float x0 = r.left + 4, x1 = r.right - 4, top = r.top + 3, bottom = r.bottom - 3, mid = (top + bottom) / 2,
              amp = (bottom - top) * 0.45f;
  const auto [a, lineAlpha, centre] = PhaserSweep();
  const float sharpness = static_cast<float>(stages / 2 < 2 ? 1 : stages / 2) + 7;
  std::vector<Point> points(80);
  for (int i = 0; i < 80; ++i) {
    const float u = i / 79.0f;
    float c = 1;
    for (int k = 0; k < notches; ++k) {
      // Notches lie 0.14 of the width apart and symmetrically about the centre: three of them sit
      // at centre - 0.14, centre and centre + 0.14. Later ones are shallower, and overlapping ones
      // add up, which is why the curve is held at 0 further down.
      const float at = (k - (notches - 1) / 2.0f) * 0.14f + centre, d = (u - at) * sharpness;
      c -= std::exp(-d * d) * (fb * 1.5f + 1) * 0.75f / (0.12f * k + 1);
    }
    points[i] = {x0 + (x1 - x0) * u, (std::max(c, 0.0f) - 0.5f) * amp * 1.4f + mid};
  }
  FillUnder(
      canvas, points, bottom,
      ui::Paint::Vertical({x0, top, x1, bottom}, accent_.WithAlpha(static_cast<int>(a * 0.45f)), accent_.WithAlpha(5)));
  StrokeWithGlow(canvas, points, accent_.WithAlpha(a), 1.5f);
  const float x = x0 + (x1 - x0) * centre;
  canvas.Line({x, top + 2}, {x, bottom - 2}, accent_.WithAlpha(45), 2.6f);
  canvas.Line({x, top + 2}, {x, bottom - 2}, accent_.WithAlpha(lineAlpha), 0.7f);
}

// Gives the curve's alpha, the centre line's alpha and the centre as a share of the width.
// DrawPhaser and ShownKey share it so that the test for a repaint uses the very values that are
// drawn. At full depth the centre runs from 0.1 to 0.9.
EffectPreview::PhaserLook EffectPreview::PhaserSweep() const {
  const float depth = Shown(kPhaserDepth), mix = Shown(kPhaserMix), act = Activity();
  return {static_cast<int>((act * 0.38f + 0.62f) * std::min(mix * 1.5f, 1.0f) * 230),
          static_cast<int>((act * 0.4f + 0.6f) * 160), std::sin(kTwoPi * Phase()) * 0.4f * depth + 0.5f};
}

// Fills the preview's own taps_ and returns a view of it, which holds until the next call
// overwrites it. A repeat below 0.04 ends the row, as does the eighth.
std::span<const EffectPreview::Tap> EffectPreview::DelayTaps() const {
  const bool pingPong = Choice(kDelayPingPong) == 1;
  const float gain = DelayRepeatGain(pingPong, Plain(kDelayHold) >= 0.5f, Choice(kDelaySacred), Shown(kDelayFeedback));
  tapCount_ = 0;
  float level = 1;
  for (int k = 0; k < 8 && level >= 0.04f; ++k) {
    taps_[static_cast<size_t>(k)] = {level, pingPong ? (k % 2 ? -1 : 1) : 0};
    ++tapCount_;
    // In ping-pong a left and right pair shares one height, so the level falls after every second
    // tap. With a gain of 0.5 the plain delay shows five taps, 1 down to 0.0625, while ping-pong
    // shows eight, ending in two of 0.125.
    if (!pingPong || k % 2) level *= gain;
  }
  return {taps_.data(), static_cast<size_t>(tapCount_)};
}

void EffectPreview::DrawDelay(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const float amount = Shown(kPiDelay), act = Activity();
  if (amount < kSilentMix) return;
  const float x0 = r.left + 6, x1 = r.right - 6, top = r.top + 3, bottom = r.bottom - 3, mid = (top + bottom) / 2,
              H = bottom - top, amp = 0.4f * H;
  const float a = (act * 0.38f + 0.62f) * std::min(amount * 1.5f, 1.0f) * 220;
  const std::span<const Tap> taps = DelayTaps();
  for (size_t k = 0; k < taps.size(); ++k) {
    const float x = x0 + (k + 0.5f) * (x1 - x0) / 8;
    // 1 as the playhead passes the tap, then fading: 0.1 of a cycle later it is 0.41. The wrap
    // lets a flash late in one cycle fade on into the next.
    const float flash = std::exp(-9 * Fraction(Phase() - (k + 0.5) / 8));
    const int o = static_cast<int>(std::min((flash * act * 0.9f + 1) * a, 255.0f));
    const float h = amp * taps[k].height * (flash * act * 0.28f + 1);
    // Side 1 draws upwards from the middle, -1 downwards and 0 both ways; the dot marks the lower
    // end for -1 and the upper end otherwise.
    const float from = taps[k].side < 0 ? mid : mid - h, to = taps[k].side > 0 ? mid : mid + h;
    const Point dot{x, taps[k].side < 0 ? mid + h : mid - h};
    canvas.Line({x, from}, {x, to}, accent_.WithAlpha(static_cast<int>(o * 0.3f)), 4.6f);
    canvas.Line({x, from}, {x, to}, accent_.WithAlpha(o), 1.6f);
    canvas.FillCircle(dot, 3.4f, accent_.WithAlpha(static_cast<int>(o * 0.3f)));
    canvas.FillCircle(dot, 1.6f, accent_.WithAlpha(o));
  }
  if (act > 0.02f) {
    const bool pingPong = Choice(kDelayPingPong) == 1;
    // Slot numbers count from 0 and even ones lie above the middle, matching the sides that
    // DelayTaps hands out.
    const bool odd = static_cast<int>(std::floor(Phase() * 8)) % 2 == 1;
    const float y = !pingPong ? mid - 0.28f * H : mid + (odd ? 0.2f : -0.2f) * H;
    const Point head{x0 + Phase() * (x1 - x0), y};
    canvas.FillCircle(head, 3.6f, ui::kWhite.WithAlpha(static_cast<int>(act * 80)));
    canvas.FillCircle(head, 1.8f, accent_.WithAlpha(static_cast<int>(act * 235)));
  }
}

void EffectPreview::DrawReverb(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const float amount = Shown(kFibReverb), act = Activity();
  if (amount < kSilentMix) return;
  kvnode::ReverbSettings settings;
  settings.size = Shown(kRevSize);
  settings.damp = Shown(kRevDamp);
  settings.algorithm = static_cast<kvnode::ReverbAlgorithm>(Choice(kRevAlgorithm));
  settings.lowDecay = Plain(kRevLowDecay);
  settings.highDecay = Plain(kRevHighDecay);
  const kvnode::ReverbDecay decay = kvnode::ReverbDecay::Of(settings);
  const bool hold = Plain(kReverbHold) >= 0.5f, reverse = Plain(kRevReverse) >= 0.5f;
  const float gate = std::clamp(Plain(kRevGate), 0.0f, 1.0f), shimmer = Shown(kRevShimmer);
  const float pre = std::max(Shown(kRevPreDelay), 0.0f) / 1000;
  // The time axis covers 1.6 times the longer of the main and low decays plus the pre-delay,
  // within 0.6 to 12 s. Decays of 2 and 2.5 s after 50 ms give 4.05 s.
  const float span = std::clamp(std::max(decay.mainSeconds, decay.lowSeconds) * 1.6f + pre, 0.6f, 12.0f);
  // The gate's time counts from the end of the pre-delay, not from the start of the axis.
  const float gateAt = std::max(Plain(kRevGateMs), 0.0f) / 1000 + pre;
  const float x0 = r.left + 4, x1 = r.right - 4, W = x1 - x0, top = r.top + 3, base = r.bottom - 10, h = base - top;
  const auto X = [&](float t) { return x0 + std::clamp(t / span, 0.0f, 1.0f) * W; };
  const auto Y = [&](float v) { return base - v * (h - 4); };
  const auto envelope = [&](float t, float d) {
    if (t < pre) return 0.0f;
    // After d seconds the tail has fallen to exp(-6.907), about 0.001. Hold keeps it at full
    // height, and it outranks reverse, whose curve rises to 1 at the end of the axis.
    float v = hold ? 1 : reverse ? std::exp(-6.907f * std::max(span - t, 0.0f) / d) : std::exp(-6.907f * (t - pre) / d);
    // The gate closes over 20 ms and takes away its own share of the level: at 0.75 a quarter of
    // the tail remains.
    if (gate > kSilentMix && t > gateAt) v *= 1 - std::clamp((t - gateAt) / 0.02f, 0.0f, 1.0f) * gate;
    return v;
  };
  const auto curve = [&](float d) {
    std::vector<Point> points(49);
    for (int i = 0; i < 49; ++i) {
      const float t = pre + (span - pre) * i / 48;
      points[i] = {X(t), Y(envelope(t, d))};
    }
    return points;
  };
  const int a = static_cast<int>((act * 0.4f + 0.6f) * std::min(amount * 1.5f, 1.0f) * 220);
  const std::vector<Point> main = curve(decay.mainSeconds);
  FillUnder(canvas, main, base, ui::Paint::Vertical({x0, top, x1, base}, accent_.WithAlpha(85), accent_.WithAlpha(0)));
  canvas.Polyline(curve(decay.lowSeconds), ui::Argb(110, 255, 170, 90), 1);
  canvas.Polyline(curve(decay.highSeconds), ui::Argb(110, 120, 200, 255), 1);
  StrokeWithGlow(canvas, main, accent_.WithAlpha(a), 1.5f);

  const float step = span <= 1.5f ? 0.25f : span <= 4 ? 0.5f : span <= 8 ? 1.0f : 2.0f;
  for (float t = 0; t <= span + 0.0001f; t += step) {
    const float x = X(t);
    canvas.Line({x, base}, {x, base + 3}, ui::Argb(120, 200, 205, 215), 0.8f);
    if (W > 70)
      canvas.Text(Printed(step < 1 ? "%.2gs" : "%.0fs", t), {x - 13, base + 3, x + 13, base + 10},
                  {.size = 8, .color = ui::Argb(170, 190, 195, 210)});
  }
  // Marks where the main tail has fallen to 0.001, which has no meaning under hold or reverse.
  // With a decay beyond the 12 s axis, X stops at the right edge and the mark is left out.
  if (!hold && !reverse)
    if (const float x = X(pre + decay.mainSeconds); x < x1 - 2)
      canvas.Line({x, base - 6}, {x, base}, accent_.WithAlpha(150), 1.2f);
  if (gate > kSilentMix) {
    ui::Pen dotted(1);
    dotted.dash = 2;
    dotted.gap = 2;
    canvas.Line({X(gateAt), top}, {X(gateAt), base}, ui::Argb(200, 240, 120, 90), dotted);
  }
  if (act > 0.02f) {
    canvas.Line({X(pre), top + 1}, {X(pre), base - 1}, accent_.WithAlpha(static_cast<int>(act * 140)), 2.2f);
    canvas.Line({X(pre), top + 1}, {X(pre), base - 1}, accent_.WithAlpha(static_cast<int>(act * 230)), 0.8f);
  }
  if (shimmer > 0.01f && act > 0.02f)
    for (int i = 0; i < 7; ++i) {
      // The seven sparks share one phase but start at different ages, so they do not rise
      // together.
      const float age = Fraction(i / 7.0 * 0.731 + Phase());
      // A fixed, scattered place for each spark between 12% and 92% of the tail. It depends on the
      // index alone, so a spark climbs straight up while the settings stand still.
      const float t = (std::fmod(i / 7.0f * 3.19f + 0.13f, 1.0f) * 0.8f + 0.12f) * (span - pre) + pre;
      const float strength = (1 - age) * shimmer * act;
      if (strength < 0.03f) continue;
      // Climbs from the base line at age 0 to just under the main curve at age 1, fading on the
      // way.
      const Point p{X(t), base - (envelope(t, decay.mainSeconds) * (h - 4) - 2) * age};
      canvas.FillCircle(p, 2.6f, ui::kWhite.WithAlpha(static_cast<int>(strength * 70)));
      canvas.FillCircle(p, 1.2f, accent_.WithAlpha(static_cast<int>(strength * 200)));
    }
}

void EffectPreview::DrawRotary(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  constexpr const char* kNames[] = {"LO", "MID", "HI"};
  const ui::Color kColours[] = {ui::Rgb(255, 160, 90), ui::Rgb(130, 225, 150), ui::Rgb(120, 185, 255)};
  const float mix = Shown(kRotaryMix) / 100, b = mix < kSilentMix ? 0.35f : 1.0f, act = Activity();
  const ui::Color text = ui::Rgb(190, 195, 210);
  const float x0 = r.left + 6, x1 = r.right - 6, t = r.top + 4, b4 = r.bottom - 4, s = t + 0.4f * (b4 - t);
  // The upper crossover is drawn at no less than 1.5 times the lower, which keeps the bands in
  // order.
  const float lo = Plain(kRotaryLoX), hi = std::max(Plain(kRotaryHiX), 1.5f * lo);
  const auto X = [&](float f) {
    // A logarithmic axis over three decades: 20 Hz is the left edge, 200 Hz lies a third of the
    // way and 20 kHz is the right edge.
    return x0 + std::clamp(std::log10(std::max(f, 1.0f) / 20) / 3, 0.0f, 1.0f) * (x1 - x0);
  };
  const float edges[] = {x0, X(lo), X(hi), x1};
  for (int i = 0; i < 3; ++i) {
    const float level = Plain(static_cast<ParamId>(kRotaryLoLevel + i));
    // A level of -12 gives 15% of the height, 0 gives 57.5% and 12 fills it, so a band at -12
    // still shows.
    const float height = ((level + 12) * 0.85f / 24 + 0.15f) * std::max(s - (t + 12), 2.0f);
    canvas.FillRect({edges[i] + 1, s - height, edges[i + 1] - 1, s}, kColours[i].WithAlpha(static_cast<int>(b * 70)));
    canvas.Text(kNames[i], {edges[i], t, edges[i + 1], t + 11},
                {.size = 9, .color = kColours[i].WithAlpha(static_cast<int>(b * 230)), .font = ui::Font::Bold});
  }
  for (const float f : {lo, hi}) {
    const float x = X(f);
    canvas.Line({x, t + 1}, {x, s}, accent_.WithAlpha(static_cast<int>(b * 200)), 1.2f);
    canvas.Text(f >= 1000 ? Printed("%.1f kHz", f / 1000) : Printed("%.0f Hz", f), {x - 30, s + 1, x + 30, s + 12},
                {.size = 8.5f, .color = text.WithAlpha(static_cast<int>(b * 220))});
  }
  const float c = (s + 13 + b4) / 2;
  // The circle has to fit both the strip below the labels and a third of the width, but is never
  // smaller than 4.
  const float radius = std::max(std::min((b4 - (s + 13)) / 2 - 2, (x1 - x0) / 6 - 6), 4.0f);
  for (int i = 0; i < 3; ++i) {
    const float x = x0 + (i + 0.5f) * (x1 - x0) / 3;
    const float depth = std::clamp(Shown(static_cast<ParamId>(kRotaryLoDepth + i)) / 100, 0.0f, 1.0f);
    const int shape = Choice(static_cast<ParamId>(kRotaryLoShape + i));
    canvas.StrokeCircle({x, c}, radius, kColours[i].WithAlpha(static_cast<int>(b * 90)), 1);
    const ui::Color cross = text.WithAlpha(static_cast<int>(b * 40));
    canvas.Line({x - radius, c}, {x + radius, c}, cross, 1);
    canvas.Line({x, c - radius}, {x, c + radius}, cross, 1);
    // The same shape read a quarter of a cycle apart gives the two coordinates. The default shape
    // turns them into a circle; the others trace paths of their own.
    const float u = RotaryShapeValue(shape, Phase(i), i) * 2 - 1,
                w = RotaryShapeValue(shape, Phase(i) + 0.25, i) * 2 - 1;
    // `q` runs from 0 at the top of the path to 1 at the bottom, and the dot grows and brightens
    // with it. At depth 0 the rotor still moves over 15% of the radius.
    const float reach = radius * (0.85f * depth + 0.15f), q = u / 2 + 0.5f;
    const float p = (std::max(act, mix < kSilentMix ? 0.0f : 0.5f) * 0.4f + 0.6f) * (135 * q + 120) * b;
    const Point rotor{x + w * reach, c + u * reach};
    canvas.FillCircle(rotor, 5 * q + 3, kColours[i].WithAlpha(static_cast<int>(p / 4)));
    canvas.FillCircle(rotor, 2.5f * q + 2, kColours[i].WithAlpha(static_cast<int>(p)));
    canvas.Text(std::string(kNames[i]) + Printed(" %.2f Hz", Rate(i)), {x + radius + 4, c - 6, x + radius + 80, c + 6},
                {.size = 8.5f, .color = text.WithAlpha(static_cast<int>(b * 200)), .align = ui::Align::Left});
  }
}

void EffectPreview::DrawBitcrusher(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const auto range = Context().Params().GetRange(kCrushSr);
  const float crush =
      std::max(static_cast<float>((Shown(kCrushSr) - range.min) / std::max(range.max - range.min, 0.001)), 0.02f);
  float bits = 16 - 14 * std::clamp(Shown(kBitCrush), 0.0f, 1.0f);
  if (Choice(kCrushSacred) == 1) {
    constexpr float kSacredBits[] = {2, 3, 5, 8, 13};
    // Without modulation, the amount picks from the table backwards and rounded: 0 gives 13 bits,
    // 0.5 gives 5 and 1 gives 2.
    bits = kSacredBits[std::min(static_cast<int>((1 - std::clamp(Plain(kBitCrush), 0.0f, 1.0f)) * 4 + 0.5f), 4)];
  }
  const float levels = std::exp2(std::floor(std::clamp(bits, 1.0f, 16.0f)));
  // The number of the 241 samples that share one value, 1 to 32. Squaring makes the lower part of
  // the knob finer: halfway gives 8.
  const int hold = static_cast<int>(std::max(crush * crush * 31 + 1, 1.0f));
  const float x0 = r.left + 3, W = r.right - 3 - x0, mid = r.Centre().y, Hh = r.Height() - 6, act = Activity();
  canvas.Line({x0, mid}, {x0 + W, mid}, ui::Argb(40, 80, 120, 160), 0.6f);
  std::vector<Point> steps;
  float held = 0;
  for (int i = 0; i <= 240; ++i) {
    // Takes a new sample when i enters the next block of `hold`, then rounds it to steps of 2 /
    // levels: at 2 bits the step is 0.5, so 0.6 becomes 0.5.
    if (i == 0 || i / hold != (i - 1) / hold)
      held =
          std::clamp(std::round(std::sin(kTwoPi * (2.0f * i / 240 + Phase())) * levels / 2) * 2 / levels, -1.0f, 1.0f);
    const Point p{x0 + W * i / 240, mid - held * Hh * 0.42f * (0.15f * act + 0.85f)};
    // An extra point at the old height makes a vertical edge; without it the steps would be joined
    // by slopes.
    if (!steps.empty()) steps.push_back({p.x, steps.back().y});
    steps.push_back(p);
  }
  canvas.Polyline(steps, accent_.WithAlpha(55), 3.8f);
  canvas.Polyline(steps, accent_, 1.4f);
}

void EffectPreview::DrawRingMod(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const auto range = Context().Params().GetRange(kRingFreq);
  const float n = static_cast<float>((Shown(kRingFreq) - range.min) / std::max(range.max - range.min, 0.001));
  // 2 to 10 waves across the width, from one end of the knob's range to the other.
  const float cycles = 8 * n + 2, x0 = r.left + 3, W = r.right - 3 - x0, mid = r.Centre().y, Hh = r.Height() - 6;
  canvas.Line({x0, mid}, {x0 + W, mid}, ui::Argb(40, 80, 120, 160), 0.6f);
  std::vector<Point> wave(221), modulator(221);
  for (int i = 0; i <= 220; ++i) {
    // `carrier` is one slow sine over the whole width. It shapes the fast wave and is also drawn
    // by itself as the faint `modulator` line.
    const float u = i / 220.0f, carrier = std::sin(kTwoPi * u);
    wave[i] = {x0 + u * W, mid - std::sin(kTwoPi * (u * cycles + Phase())) * carrier * Hh * 0.42f};
    modulator[i] = {x0 + u * W, mid - carrier * Hh * 0.42f};
  }
  StrokeWithGlow(canvas, wave, accent_.WithAlpha(static_cast<int>((0.34f * Activity() + 0.66f) * 255)), 1.5f);
  canvas.Polyline(modulator, accent_.WithAlpha(60), 0.8f);
}

// Returns the preview with empty bounds, so the caller has to place it, or null for an effect
// without a picture. The rotary's index is tested before the range check, so it need not be a
// valid FxId.
std::unique_ptr<ui::Control> MakeEffectPreview(EditorContext& context, int index) {
  using enum EffectPreview::Look;
  if (index == kRotaryPreviewIndex) return std::make_unique<EffectPreview>(context, ui::Rect{}, Rotary);
  if (index < 0 || index >= kNumFx) return nullptr;
  switch (static_cast<FxId>(index)) {
    case FxId::Chorus: return std::make_unique<EffectPreview>(context, ui::Rect{}, Chorus);
    case FxId::Delay: return std::make_unique<EffectPreview>(context, ui::Rect{}, Delay);
    case FxId::Reverb: return std::make_unique<EffectPreview>(context, ui::Rect{}, Reverb);
    case FxId::Flanger: return std::make_unique<EffectPreview>(context, ui::Rect{}, Flanger);
    case FxId::Phaser: return std::make_unique<EffectPreview>(context, ui::Rect{}, Phaser);
    case FxId::Bitcrusher: return std::make_unique<EffectPreview>(context, ui::Rect{}, Bitcrusher);
    case FxId::RingMod: return std::make_unique<EffectPreview>(context, ui::Rect{}, RingMod);
    default: return nullptr;
  }
}

}  // namespace editor
