/*
 * Draws the layers that can lie on the sample view: load progress, the sampler voice's playhead,
 * the grains and the output spectrum. The methods are const and only show state that is set
 * elsewhere. The playhead and the grains of a loaded sample pass their place in the file through
 * zoom_.ViewAt, so they stay on the waveform as it is zoomed and scrolled. The loading sweep and
 * the spectrum take their time from the scene's clock.
 */
#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/number_text.h"
#include "editor/editor_context.h"
#include "editor/links/param_edits.h"
#include "editor/sampler/sample_view_parts.h"
#include "ui/canvas.h"
#include "ui/scene.h"

namespace editor {
namespace {

/// The brighter stretch behind a sampler voice's playhead, in pixels.
constexpr float kTrailWidth = 26;

}  // namespace

void SampleView::DrawLoading(ui::Canvas& canvas, const ui::Rect& area) const {
  // The bar takes 55% of the width up to 360 pixels: 400 pixels give a bar of 220, and 800 give
  // 360.
  const float width = std::min(360.0f, 0.55f * area.Width());
  const ui::Rect bar = area.Centred(width, 14);
  canvas.FillRoundRect(bar, 7, ui::Rgba(255, 255, 255, 20));
  const ui::Color fill = ui::Rgb(110, 200, 240), text = Skin(SkinRole::Text, ui::Rgb(200, 210, 230));
  const ui::Rect label = {bar.left, bar.bottom + 4, bar.right, bar.bottom + 18};
  // With a known total the bar fills by the share done, so 3 of 12 fills a quarter. A total of 0
  // means no count yet; the test also keeps it out of the division.
  if (const auto [done, total] = loadCounts_; total > 0) {
    const float part = std::clamp(static_cast<float>(done) / static_cast<float>(total), 0.0f, 1.0f);
    if (part > 0) canvas.FillRoundRect({bar.left, bar.top, bar.left + part * bar.Width(), bar.bottom}, 7, fill);
    canvas.Text(Format("%d / %d", done, total), label, {.size = 11, .color = text});
    return;
  }
  // The phase runs from 0 to 1 once in kLoadingRoundMs and then starts over.
  const float phase = std::fmod(static_cast<float>(Context().GetScene().NowMs()), kLoadingRoundMs) / kLoadingRoundMs;
  const float segment = kLoadingSegment * bar.Width();
  // At phase 0 the segment lies wholly left of the bar, and at phase 1 wholly right of it, so its
  // jump back is not seen. The clamping below cuts off whatever sticks out at either end.
  const float left = bar.left + phase * (bar.Width() + segment) - segment;
  canvas.FillRoundRect({std::max(bar.left, left), bar.top, std::min(bar.right, left + segment), bar.bottom}, 7, fill);
  canvas.Text("Loading...", label, {.size = 11, .color = text});
}

// The playhead is a fraction of the sample, and a negative one means that no voice is shown.
void SampleView::DrawVoicePlayhead(ui::Canvas& canvas, const ui::Rect& area) const {
  if (voicePlayhead_ < 0) return;
  const float x = area.left + static_cast<float>(zoom_.ViewAt(voicePlayhead_)) * area.Width();
  if (x < area.left - 1 || x > area.right + 1) return;
  const ui::Color head = ui::Rgb(150, 230, 255);
  // What is played lies behind the playhead, on the right when the voice plays backwards.
  const float trail = voicesForward_ ? -kTrailWidth : kTrailWidth;
  const ui::Rect played =
      voicesForward_ ? ui::Rect{area.left, area.top, x, area.bottom} : ui::Rect{x, area.top, area.right, area.bottom};
  canvas.FillRect(played, head.WithAlpha(12));
  // The trail runs left or right of the playhead, so min and max keep the rectangle's sides in
  // order. The gradient is strongest at the playhead and fades out away from it.
  const ui::Rect behind{std::min(x, x + trail), area.top, std::max(x, x + trail), area.bottom};
  canvas.FillRect(behind, ui::Paint::Horizontal(behind, head.WithAlpha(voicesForward_ ? 0 : 60),
                                                head.WithAlpha(voicesForward_ ? 60 : 0)));
  // The wide faint line goes first, as a glow under the thin bright one.
  canvas.Line({x, area.top}, {x, area.bottom}, head.WithAlpha(70), ui::Pen(4.2f));
  canvas.Line({x, area.top}, {x, area.bottom}, head, ui::Pen(1.6f));
}

void SampleView::DrawGrains(ui::Canvas& canvas, const ui::Rect& area) const {
  // Grains read within the played part of the zone, between its markers, whatever part of the file the zone plays;
  // without a sample, across the view.
  const bool placed = !outline_.Empty() && params_ && shown_.frames >= 2;
  double first = 0, last = 1;
  if (placed) {
    const auto [from, to] = PlayedFrames();
    // Turns the played frames into fractions of the file. If frames 200 to 600 of 1000 play, first
    // is 0.2 and last 0.6, and a grain at position 0.5 lands at 0.4. The check for at least 2
    // frames keeps the divisor above zero.
    first = from / static_cast<double>(shown_.frames), last = to / static_cast<double>(shown_.frames);
  }
  const ui::Color glow = ui::Rgb(190, 150, 255), core = ui::Rgb(235, 225, 255);
  const float middle = (area.top + area.bottom) / 2;
  for (const GrainDot& grain : grains_.dots) {
    const double along = first + std::clamp<double>(grain.position, 0, 1) * (last - first);
    const double inView = placed ? zoom_.ViewAt(along) : along;
    // The 2% margin keeps a grain whose centre has just left the view but whose circle still
    // reaches into it.
    if (inView < -0.02 || inView > 1.02) continue;
    const float x = placed ? area.left + static_cast<float>(inView) * area.Width()
                           : area.left + 3 + static_cast<float>(inView) * std::max(0.0f, area.Width() - 6);
    // Half a sine over the grain's life: it swells from a radius of 2.5 to 8.5 at phase 0.5 and
    // shrinks back, and its opacity follows.
    const float s = std::sin(std::numbers::pi_v<float> * std::clamp(grain.phase, 0.0f, 1.0f));
    const float radius = 6 * s + 2.5f;
    // Pan moves the dot up or down from the middle, negative values upwards, by at most 28% of the
    // height.
    const ui::Point at{x, middle + 0.28f * area.Height() * std::clamp(grain.pan, -1.0f, 1.0f)};
    canvas.FillCircle(at, radius * 2.2f, glow.WithAlpha(static_cast<int>(24 * s + 14)));
    canvas.FillCircle(at, radius * 0.7f, core.WithAlpha(static_cast<int>(120 * s + 80)));
  }
  if (grainsOsc_ > 0)
    canvas.Text(Format("OSC %d granular", grainsOsc_),
                {area.left + 6, area.top + kCornerLabelTop, area.left + 120, area.top + kCornerLabelTop + 14},
                {.size = 10, .color = glow, .align = ui::Align::Left});
}

// The peaks are passed below as a span of exactly kBins values, so the two counts must agree.
static_assert(OutputSpectrum::kBands == GLSpectrum::kBins);

// The spectrum pass in its overlay look, over the whole view: the sample shows through where nothing is drawn. The
// levels that fall fast are the live spectrum; those that fall slowly hold its peaks.
void SampleView::DrawSpectrum(ui::Canvas& canvas) const {
  // spectrum_ must exist by now; OnMouseDown creates it when the spectrum is switched on.
  spectrumPass_.Draw(canvas, Bounds(),
                     {.spectrum = spectrum_->Peak(),
                      .peaks = std::span<const float, GLSpectrum::kBins>(spectrum_->Smooth()),
                      .overlay = true,
                      .accent = Pal(Col::Accent0),
                      .displayBackground = Skin(SkinRole::Display, GLSpectrum::kTunedGround)},
                     GetScene().NowMs());
}

}  // namespace editor
