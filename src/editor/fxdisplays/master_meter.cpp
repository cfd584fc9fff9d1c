/*
 * Steps the output meter's levels from freshly read frames and paints them as bars, a scale and
 * readouts. Tick() decides whether a step is due, Advance() reads one frame and moves the stored
 * levels by the time since the last step, and Draw() paints from those levels without changing
 * them. Coming back into sight puts the moving levels at rest but keeps the peak readout and the
 * clip lights, which a click resets.
 */
#include "editor/fxdisplays/master_meter.h"

#include <cstdio>

#include "editor/pacing/animation_pacing.h"

namespace editor {
namespace {

constexpr float kReductionReleaseDbPerSecond = 12, kLeastShownReductionDb = 0.05f, kFullReductionDb = 20;
constexpr ui::Color kTrack = ui::Rgb(14, 15, 19), kTrackEdge = ui::Rgb(52, 55, 66);
constexpr ui::Color kTeal = ui::Rgb(0, 200, 160), kAmber = ui::Rgb(235, 180, 70), kRed = ui::Rgb(240, 80, 70);

void DrawBar(ui::Canvas& canvas, const ui::Rect& r, float level, float rms, float hold) {
  const float radius = r.Width() / 2;
  canvas.FillRoundRect(r, radius, kTrack);
  canvas.StrokeRoundRect(r, radius, kTrackEdge, 0.8f);
  // The paint spans the whole bar, not the filled part, so a quiet level stays teal instead of
  // squeezing all the colours into its short length.
  if (level > kMeterSilentDb)
    canvas.FillRoundRect({r.left + 1, MeterDbToY(level, r), r.right - 1, r.bottom - 1}, std::max(radius - 1, 0.0f),
                         MeterLevelPaint({r.left, r.bottom}, {r.left, r.top}));
  if (rms > kMeterSilentDb) {
    const float y = MeterDbToY(rms, r);
    canvas.Line({r.left + 1, y}, {r.right - 1, y}, ui::Argb(200, 10, 40, 40), 1.6f);
  }
  if (hold > kMeterSilentDb) {
    const float y = MeterDbToY(hold, r);
    canvas.Line({r.left + 1, y}, {r.right - 1, y}, ui::Argb(230, 250, 250, 255), 1.4f);
  }
}

// `format` must take exactly one floating-point value; text longer than 23 characters is cut
// short.
std::string DbText(const char* format, float db) {
  char text[24];
  std::snprintf(text, sizeof text, format, db);
  return text;
}

}  // namespace

MasterMeter::MasterMeter(EditorContext& context, const ui::Rect& bounds, FrameSource source)
    : Widget(context, bounds), source_(std::move(source)) {
  SetTooltip(
      "Output meter: peak bars (with RMS shading) of the signal that goes to your DAW, the master limiter's gain "
      "reduction (GR) and stereo correlation (+1 mono, 0 wide, below 0 out of phase). Click to reset the peak "
      "readout.");
}

// The correlation nears 0 by shares of what is left, hence a threshold: with steps of 0.03 s, each
// taking a tenth, +1 needs 44 steps to come under 0.01. The peak readout is not tested, since it
// stays up until a click.
bool MasterMeter::Resting() const {
  return channels_[0].Silent() && channels_[1].Silent() && reductionDb_ <= kLeastShownReductionDb &&
         std::abs(correlation_) <= 0.01f;
}

void MasterMeter::Tick() {
  if (!IsVisible()) return;
  // Rest alone must not stop the ticks: it is Advance() that raises the levels, so a resting meter
  // has to step again once the engine is audible.
  if (Resting() && !Context().Live().EngineAudible()) {
    // The clock starts again with the sound, so that the first step after a rest is not a long one.
    clock_ = {};
    return;
  }
  // A tick that is not due loses no time, because the clock measures from the last step taken.
  if (!Context().Hooks().AnimTickDue(*this, kLiveDisplayPeriodMs)) return;
  Advance();
  SetDirty();
}

// What it showed when it went out of sight is long past: it starts again from what sounds now. A meter that comes
// back as it was drawn, at rest, shows what it would draw now.
void MasterMeter::OnVisibilityChanged(bool visible) {
  if (!visible) return;
  // Taken before the resets below, so that the comparison at the end can tell whether the picture
  // changed.
  const Shown before = ShownNow();
  clock_.Restart();
  for (MeterChannel& channel : channels_) channel.Restart();
  rms_ = {kMeterFloorDb, kMeterFloorDb};
  reductionDb_ = 0;
  correlation_ = 0;
  if (ShownNow() != before) SetDirty();
}

MasterMeter::Shown MasterMeter::ShownNow() const {
  Shown shown{.rms = rms_, .peakReadout = peakReadout_, .reductionDb = reductionDb_, .correlation = correlation_};
  for (int channel = 0; channel < 2; ++channel)
    shown.channels[channel] = {channels_[channel].Bar(), channels_[channel].Hold(),
                               static_cast<float>(channels_[channel].Clipped())};
  return shown;
}

void MasterMeter::Advance() {
  constexpr int64_t kNsPerMs = 1000000;
  // The first step after a restart lasts 0 s: bars and held peaks still jump up to the frame's
  // peaks, but the smoothed RMS and correlation do not move until the second.
  const float seconds = clock_.Step(Context().GetScene().NowMs() * kNsPerMs);
  const KVMeterFrame frame = source_ ? source_() : KVMeterFrame{};
  const float peaks[] = {frame.peakL, frame.peakR}, rms[] = {frame.rmsL, frame.rmsR};
  for (int channel = 0; channel < 2; ++channel) {
    channels_[channel].Update(peaks[channel], seconds);
    // Smoothing works on decibels, not on gain: a step of 0.03 s from -49 towards -19 dB goes a
    // tenth of the way, to -46.
    rms_[channel] = Smoothed(rms_[channel], MeterLinToDb(rms[channel]), seconds);
    peakReadout_ = std::max(peakReadout_, MeterLinToDb(peaks[channel]));
  }
  // Reduction rises at once and falls steadily: after 6 dB, a frame with none leaves 5.64 dB 0.03
  // s later and nothing after half a second.
  reductionDb_ = std::max(frame.limiterGrDb, reductionDb_ - kReductionReleaseDbPerSecond * seconds);
  // A frame without a valid correlation makes the readout glide to 0 rather than jump or freeze.
  const float target = frame.correlationValid ? std::clamp(frame.correlation, -1.0f, 1.0f) : 0;
  correlation_ = Smoothed(correlation_, target, seconds);
}

// Bars and held peaks carry on untouched. The meter is marked here because a resting one gets no
// redraw from Tick().
void MasterMeter::OnMouseDown(const ui::MouseEvent& /*event*/) {
  peakReadout_ = kMeterFloorDb;
  for (MeterChannel& channel : channels_) channel.ClearClip();
  SetDirty();
}

void MasterMeter::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const float L = r.left, T = r.top, R = r.right, B = r.bottom;
  const ui::TextStyle title{.size = 8.5f, .color = ui::Rgb(200, 205, 215), .align = ui::Align::Left};
  const ui::TextStyle small{.size = 7.5f, .color = ui::Argb(200, 160, 166, 180), .align = ui::Align::Left};
  const ui::TextStyle value{.size = 7.5f, .color = ui::Argb(230, 215, 220, 230), .align = ui::Align::Right};

  const ui::Rect titleRow{L + 1, T + 1, R - 1, T + 12};
  canvas.Text("OUTPUT", titleRow, title);
  const bool clipped = channels_[0].Clipped() || channels_[1].Clipped();
  // A clip in either channel takes the place of the peak reading until it is cleared.
  canvas.Text(clipped                          ? "CLIP"
              : peakReadout_ <= kMeterSilentDb ? "peak  -inf"
                                               : DbText("peak  %.1f dB", peakReadout_),
              titleRow,
              {.size = 8.5f, .color = clipped ? ui::Rgb(255, 90, 80) : title.color, .align = ui::Align::Right});

  const float barTop = T + 14, barBottom = B - 16, barHeight = barBottom - barTop;
  const ui::Rect left{L + 1, barTop, L + 9, barBottom}, right{L + 12, barTop, L + 20, barBottom};
  DrawBar(canvas, left, channels_[0].Bar(), rms_[0], channels_[0].Hold());
  DrawBar(canvas, right, channels_[1].Bar(), rms_[1], channels_[1].Hold());
  // Drawn after the bars so that the marks stay visible across them; both bars share a top and
  // bottom, so the left one's positions serve for both.
  for (const float db : {0.0f, -6.0f, -12.0f, -24.0f, -48.0f}) {
    const float y = MeterDbToY(db, left);
    canvas.Line({L + 1, y}, {L + 20, y}, ui::Argb(160, 120, 126, 140), 0.5f);
    // In a bar 70 units high, -6 and -12 dB lie about 9.9 units apart while a label's box is 10
    // high, so -6 dB has a mark but no number.
    if (db != -6) canvas.Text(DbText("%.0f", db), {L + 23, y - 5, L + 41, y + 5}, small);
  }

  const ui::Rect reduction{L + 43, barTop, L + 51, barBottom};
  canvas.FillRoundRect(reduction, 4, kTrack);
  canvas.StrokeRoundRect(reduction, 4, kTrackEdge, 0.8f);
  // This column hangs from the top and grows downwards: 6 dB of the full 20 fills 0.3 of it.
  if (const float g = std::clamp(reductionDb_ / kFullReductionDb, 0.0f, 1.0f); g > 0.004f)
    canvas.FillRoundRect({L + 44, T + 15, L + 50, T + 15 + (barHeight - 2) * g}, 3, ui::Rgb(240, 150, 60));

  const float rowHeight = std::min(barHeight * 0.25f, 11.0f);
  const float loudest = std::max(rms_[0], rms_[1]);
  const std::pair<const char*, std::string> rows[] = {
      {"RMS", loudest <= kMeterSilentDb ? "-inf" : DbText("%.1f dB", loudest)},
      {"Limiter GR", reductionDb_ > kLeastShownReductionDb ? DbText("-%.1f dB", reductionDb_) : "0.0 dB"}};
  for (int i = 0; i < 2; ++i) {
    const ui::Rect row{L + 57, barTop + i * rowHeight, R - 1, barTop + (i + 1) * rowHeight};
    canvas.Text(rows[i].first, row, small);
    canvas.Text(rows[i].second, row, value);
  }

  canvas.Text("CORR", {L + 1, B - 13, L + 31, B - 1}, small);
  canvas.Text(DbText("%+.2f", correlation_), {R - 31, B - 13, R - 1, B - 1}, value);
  const ui::Rect bar{L + 31, B - 10, R - 35, B - 4};
  canvas.FillRoundRect(bar, 3, kTrack);
  canvas.StrokeRoundRect(bar, 3, kTrackEdge, 0.8f);
  const float middle = (bar.left + bar.right) / 2, y = (bar.top + bar.bottom) / 2;
  canvas.Line({middle, bar.top - 1}, {middle, bar.bottom + 1}, ui::Argb(160, 150, 156, 170), 0.8f);
  // Maps -1..+1 onto the bar from left to right, so +0.5 lies three quarters along.
  const float x = bar.left + bar.Width() * (correlation_ + 1) / 2;
  const ui::Color colour = correlation_ < 0 ? kRed : correlation_ < 0.3f ? kAmber : kTeal;
  // The fill runs from the middle to the value on either side, so the lesser of the two must come
  // first. At 0 it has no width, and the dot alone marks the place.
  canvas.FillRoundRect({std::min(middle, x), bar.top + 1, std::max(middle, x), bar.bottom - 1}, 2, colour);
  canvas.FillCircle({x, y}, 3, colour);
}

}  // namespace editor
