/*
 * Turns the output's queued sample blocks and the master meter's spectrum into a small live
 * picture, and repaints it only when it would look different. Each Tick first drains the queue
 * through Receive; when the pace allows, Animate moves bars, levels and wave on, and TakeShown
 * copies the result into the shown members. For these Draw reads only the shown copies, so the
 * working state can run ahead between two pictures. Animate counts its falls in paced draws, so a
 * late tick catches up on the ones it missed.
 */
#include "editor/fxdisplays/output_scope.h"

#include <algorithm>
#include <cmath>

#include "editor/pacing/animation_pacing.h"
#include "engine/effects/fx_meters.h"
#include "model/engine_readouts.h"
#include "model/output_monitors.h"

namespace editor {
namespace {

constexpr float kSpectrumShare = 0.46f;
constexpr GLSpectrum::Plot kSpectrumPlot{.left = 0.01f, .right = 0.99f, .top = 0.05f, .bottom = 0.95f};
constexpr float kBarFall = 0.018f, kPeakFall = 0.003f, kRestingPeakFall = 0.006f;
// A fresh block lets this many draws take the meter's bins, itself included; without another block
// the bars then fall freely.
constexpr int kRefreshFrames = 8;
constexpr float kWaveFade = 0.9f;  // of the wave, a draw without new blocks
constexpr float kWaveFill = 0.55f, kMostWaveGain = 10, kWaveGainFollow = 0.08f;
constexpr float kLevelSeconds = 0.3f, kHoldSeconds = 1, kLongestStep = 0.5f;
constexpr auto kLongestStepMs = static_cast<int64_t>(kLongestStep * 1000);
// The shares of the level bars' length below which the RMS and the peak are not drawn.
constexpr float kLeastRmsShown = 0.004f, kLeastPeakShown = 0.01f;

/// 0..1 over the 60 dB below full scale.
float LevelFraction(float level) {
  // A level of 0.1 is -20 dB and gives 40 / 60 = 0.67. The first test keeps zero away from the
  // logarithm.
  return level < 1e-6f ? 0 : std::clamp((20 * std::log10(level) + 60) / 60, 0.0f, 1.0f);
}

std::array<float, 2> PeakOf(const std::array<float, 256>& left, const std::array<float, 256>& right) {
  std::array<float, 2> peak{};
  for (int i = 0; i < 256; ++i) peak = {std::max(peak[0], std::abs(left[i])), std::max(peak[1], std::abs(right[i]))};
  return peak;
}

void DrawLevelBar(ui::Canvas& canvas, const ui::Rect& r, float rms, float peak, ui::Color track, ui::Color edge) {
  const float radius = r.Height() / 2;
  canvas.FillRoundRect(r, radius, track);
  canvas.StrokeRoundRect(r, radius, edge, 0.8f);
  // The colours run over the whole track and not over the filled part, so each place on the bar
  // keeps its colour at every level: the stop at 0.86 lies at about -8 dB.
  if (const float f = LevelFraction(rms); f > kLeastRmsShown)
    canvas.FillRoundRect({r.left + 1, r.top + 1, r.left + 1 + (r.Width() - 2) * f, r.bottom - 1}, radius - 1,
                         ui::Paint::Linear({r.left, 0}, {r.right, 0},
                                           {{0, ui::Rgb(0, 200, 160)},
                                            {0.66f, ui::Rgb(0, 200, 160)},
                                            {0.86f, ui::Rgb(235, 180, 70)},
                                            {1, ui::Rgb(240, 80, 70)}}));
  if (const float f = LevelFraction(peak); f > kLeastPeakShown) {
    const float x = r.left + 1 + (r.Width() - 2) * f;
    canvas.Line({x, r.top + 1}, {x, r.bottom - 1}, ui::Argb(230, 250, 250, 255), 1.4f);
  }
}

}  // namespace

void SmoothSpectrumBins(std::span<const float, 256> input, std::span<float, 256> output) {
  // Computed once, at the first call. The bin itself weighs 1, a neighbour seven bins away about
  // 0.02.
  static const std::array<float, 15> kWeights = [] {
    std::array<float, 15> weights;
    for (int k = -7; k <= 7; ++k) weights[k + 7] = std::exp(-k * k / 12.5f);
    return weights;
  }();
  // `output` must not overlap `input`: later bins still read up to seven earlier inputs, which
  // would already be smoothed.
  for (int i = 0; i < 256; ++i) {
    float sum = 0, weight = 0;
    // At the ends only the neighbours that exist are summed, and dividing by their weight alone
    // keeps a flat spectrum flat: bin 0 uses k = 0 to 7.
    for (int k = std::max(-7, -i); k <= std::min(7, 255 - i); ++k) {
      sum += kWeights[k + 7] * input[i + k];
      weight += kWeights[k + 7];
    }
    output[i] = sum / weight;
  }
}

void ScopeLevels::Update(std::array<float, 2> newPeak, std::array<float, 2> newRms, float seconds) {
  // The share of the way down that this step covers: 0.1 s gives 1 - exp(-1/3), about 0.28. With
  // no time passed the RMS can only rise.
  const float k = seconds > 0 ? 1 - std::exp(-seconds / kLevelSeconds) : 0;
  for (int c = 0; c < 2; ++c) {
    rms[c] = newRms[c] > rms[c] ? newRms[c] : rms[c] + (newRms[c] - rms[c]) * k;
    // Only a strictly higher peak renews the hold. A step either uses up hold time or lowers the
    // peak, not both, so `held` may end a little below zero.
    if (newPeak[c] > peak[c]) {
      peak[c] = newPeak[c];
      held[c] = kHoldSeconds;
    } else if (held[c] > 0) {
      held[c] -= seconds;
    } else {
      peak[c] *= std::pow(10.0f, -seconds);
    }
  }
}

OutputScope::OutputScope(EditorContext& context, const ui::Rect& bounds) : Widget(context, bounds) {}

ui::Rect OutputScope::ClipBox() const {
  const float x1 = Bounds().right - 4;
  return {x1 - 30, Bounds().top + 4, x1, Bounds().top + 22};
}

void OutputScope::Tick() {
  OutputMonitors* output = Context().Links().output;
  // Receive relies on this check, as it uses the output link without testing it.
  if (!IsVisible() || !output) return;
  const int64_t nowMs = Context().GetScene().NowMs();
  const float seconds = lastTickMs_ < 0 ? 0 : (nowMs - lastTickMs_) / 1000.0f;
  // A gap of more than half a second, as after being hidden, counts as no time, so the levels do
  // not collapse in one step.
  const bool fresh = Receive(seconds > kLongestStep ? 0 : seconds);
  // Set before the pace is asked, so that a block arriving between two paced ticks still wakes the
  // animation.
  if (fresh) active_ = true;
  // The CLIP box comes and goes at once, not only with the next paced picture.
  if (const bool clipLit = output->clip.IsActive(); clipLit != clipShown_) {
    clipShown_ = clipLit;
    SetDirty();
  }
  // When the host stops processing while the synthesizer sounds, the picture stays as it is until it goes on. An
  // engine that rests after its sound has ended renders no blocks either, and then the bars fall to rest.
  bool hostStopped = false;
  if (const EngineReadouts* engine = Context().Links().engine) {
    if (const uint64_t blocks = engine->renderedBlockCount.Get(); blocks != seenBlocks_) {
      seenBlocks_ = blocks;
      blocksSeenAtMs_ = nowMs;
    }
    hostStopped = engine->active.Get() && nowMs - blocksSeenAtMs_ > EngineAudibility::kStaleMs;
  }
  // A spectrum that waits for the pace of its pictures is shown still.
  const bool spectrumShown = Held(smoothBars_) == shownBars_ && Held(smoothPeaks_) == shownPeaks_;
  // At rest no paced tick is asked for. A picture still waiting for the spectrum's pace keeps the
  // tick going past this point, even when the host has stopped and Animate is skipped.
  if ((!active_ || hostStopped) && !spectrum_.WantsAnotherFrame() && spectrumShown) {
    // The clock moves on while resting, so the first draw after it does not count the rest as time
    // to catch up.
    lastTickMs_ = nowMs;
    return;
  }
  // Leaving here keeps lastTickMs_ as it was, so the next paced tick counts its draws from the
  // last paced one.
  if (!Context().Hooks().AnimTickDue(*this, kLiveDisplayPeriodMs)) return;
  const int draws = PacedDrawsSince(lastTickMs_, nowMs, kLiveDisplayPeriodMs, kLongestStepMs);
  lastTickMs_ = nowMs;
  if (active_ && !hostStopped) Animate(fresh, seconds > kLongestStep ? 0 : seconds, draws);
  if (TakeShown(nowMs)) SetDirty();
}

// The spectrum draws a new picture only at its own pace, and its last falling bars, the levels' and the wave's last
// steps as they fade, move nothing on the screen: such a tick would draw the scope again as it stands.
bool OutputScope::TakeShown(int64_t nowMs) {
  bool changed = false;
  // New bins wait for the spectrum's own pace, while the levels and the wave below are compared on
  // every call. The held steps are stored, not the raw bins, so Tick can test for equality to see
  // whether anything is left to show.
  if (spectrum_.Due(nowMs))
    if (Bins bars = Held(smoothBars_), peaks = Held(smoothPeaks_); bars != shownBars_ || peaks != shownPeaks_) {
      shownBars_ = bars;
      shownPeaks_ = peaks;
      changed = true;
    }
  std::array<float, kFrames> wave;
  // The mid signal with the gain already applied, so a later change of gain_ does not alter what
  // Draw shows.
  for (int i = 0; i < kFrames; ++i) wave[i] = gain_ * (left_[i] + right_[i]) / 2;
  // Compared with the last picture taken, not with the last tick, so slow changes add up until
  // they are worth a repaint.
  if (LookOf(levels_, wave) != LookOf(shownLevels_, shownWave_)) {
    shownLevels_ = levels_;
    shownWave_ = wave;
    changed = true;
  }
  return changed;
}

OutputScope::Look OutputScope::LookOf(const ScopeLevels& levels, const std::array<float, kFrames>& wave) const {
  constexpr float kSteps = 16;
  // A hidden level gives -1 and not 0, so its appearing counts as a change even at the left end.
  // Positions 40.00 and 40.02 both become 640 and count as the same.
  const auto at = [&](float level, float least) {
    return LevelFraction(level) > least ? static_cast<int>(std::lround(LevelX(level) * kSteps)) : -1;
  };
  Look look;
  for (int c = 0; c < 2; ++c) {
    look.levels[2 * c] = at(levels.rms[c], kLeastRmsShown);
    look.levels[2 * c + 1] = at(levels.peak[c], kLeastPeakShown);
  }
  for (int i = 0; i < kFrames; ++i) look.wave[i] = static_cast<int>(std::lround(WaveY(wave[i]) * kSteps));
  return look;
}

// The spectrum is drawn in a shader that samples its bars' tops between pixels: a bin held in steps of a quarter of a
// unit of its height, and one lower than half a unit drawn as none, moves what it draws with each step.
OutputScope::Bins OutputScope::Held(const Bins& bins) const {
  constexpr float kStepUnits = 0.25f, kLeastUnits = 0.5f;
  constexpr float kFullBin = 0.85f;  // the share of the plot's height that a full bin reaches
  // The height in units of a full bin: in a box 60 high it is 0.85 * 0.9 * 60 = 45.9. There a bin
  // of 0.5 stands 22.95 high and is held at 23, while one of 0.01 stands 0.46 high and is dropped.
  const float units = kFullBin * (kSpectrumPlot.bottom - kSpectrumPlot.top) * SpectrumBox().Height();
  Bins held;
  for (int i = 0; i < GLSpectrum::kBins; ++i) {
    const float height = bins[i] * units;
    held[i] = units > 0 && height >= kLeastUnits ? std::round(height / kStepUnits) * kStepUnits / units : 0;
  }
  return held;
}

ui::Rect OutputScope::SpectrumBox() const {
  const ui::Rect r = Bounds();
  return {r.left + 3, r.top + 3, r.left + kSpectrumShare * r.Width(), r.bottom - 3};
}

// Inside the level bars, from the left end of their track.
float OutputScope::LevelX(float level) const {
  // These edges and the inset of one unit repeat those in Draw and DrawLevelBar; if they drift
  // apart, LookOf judges positions that are not the drawn ones.
  const float x0 = Bounds().left + kSpectrumShare * Bounds().Width() + 6, x1 = Bounds().right - 4;
  return 1 + (x1 - x0 - 2) * LevelFraction(level);
}

float OutputScope::WaveY(float value) const {
  // Draw uses the same y0 and y1. Full scale swings 0.44 of the height to each side, and the outer
  // clamp matters only in a low strip. It needs y0 + 1 <= y1 - 1, so the bounds must be at least
  // 30 high.
  const float y0 = Bounds().top + 25, y1 = Bounds().bottom - 3, ym = (y0 + y1) / 2, h = 0.44f * (y1 - y0);
  return std::clamp(ym - std::clamp(value, -1.0f, 1.0f) * h, y0 + 1, y1 - 1);
}

bool OutputScope::Receive(float seconds) {
  // The loop empties the queue and keeps only the newest block; with none waiting, the samples and
  // levels stay untouched.
  OutputAnalyserFeed::Block block;
  bool received = false;
  while (Context().Links().output->scope.Pop(block)) received = true;
  if (!received) return false;
  std::copy(block.left.begin(), block.left.end(), left_.begin());
  std::copy(block.right.begin(), block.right.end(), right_.begin());
  const std::array<float, 2> peak = PeakOf(left_, right_);
  std::array<float, 2> rms{};
  for (int i = 0; i < kFrames; ++i) rms = {rms[0] + left_[i] * left_[i], rms[1] + right_[i] * right_[i]};
  rms = {std::sqrt(rms[0] / kFrames), std::sqrt(rms[1] / kFrames)};
  // Both channels together under about -100 dB count as silence. The block has replaced the
  // samples by then, but the levels fall and the caller is told that nothing sounded.
  if (peak[0] * peak[0] + peak[1] * peak[1] < 1e-10f || !Context().Live().EngineAudible()) {
    levels_.Decay(seconds);
    return false;
  }
  levels_.Update(peak, rms, seconds);
  return true;
}

void OutputScope::Animate(bool fresh, float seconds, int draws) {
  kvnode::FxMeters* master = Context().Links().rackMeters.back();
  float n = static_cast<float>(draws);  // the draws that fall
  // Draws that still take the meter's bins come first and the rest fall. With 3 draws, no fresh
  // block and the counter at 6, the first reaches 7 and reads, the second reaches 8 and breaks,
  // which leaves n = 2.
  for (int draw = 0; draw < draws; ++draw) {
    framesSinceMessage_ = fresh && draw == 0 ? 0 : std::min(framesSinceMessage_ + 1, 1000);
    if (framesSinceMessage_ >= kRefreshFrames || !master) break;
    for (int i = 0; i < GLSpectrum::kBins; ++i) {
      // Maps 0.001 to 0 and 1 to 1, as on the level bars; the floor of 1e-4 keeps the logarithm
      // finite and clamps to 0 as well.
      const float v = std::clamp((20 * std::log10(std::max(master->spectrum.Read(i), 1e-4f)) + 60) / 60, 0.0f, 1.0f);
      bars_[i] = std::max(v, bars_[i] - kBarFall);
      peaks_[i] = std::max(v, peaks_[i] - kPeakFall);
    }
    n = static_cast<float>(draws - draw - 1);
  }
  if (n > 0) {
    // One less than n, because the draw that broke the loop was already counted. The cap keeps a
    // long fall from growing the counter without end.
    framesSinceMessage_ = std::min(framesSinceMessage_ + static_cast<int>(n) - 1, 1000);
    for (int i = 0; i < GLSpectrum::kBins; ++i) {
      bars_[i] = std::max(bars_[i] - n * kBarFall, 0.0f);
      peaks_[i] = std::max(peaks_[i] - n * kRestingPeakFall, 0.0f);
    }
    // Only the falling draws' share of the time: 2 of 3 draws take two thirds of it. `draws`
    // cannot be zero here, since n is above zero.
    levels_.Decay(seconds * n / static_cast<float>(draws));
    const float fade = std::pow(kWaveFade, n);
    for (int i = 0; i < kFrames; ++i) {
      left_[i] *= fade;
      right_[i] *= fade;
    }
    float most = 0, wave = 0;
    for (int i = 0; i < GLSpectrum::kBins; ++i) most = std::max({most, bars_[i], peaks_[i]});
    for (int i = 0; i < kFrames; ++i) wave = std::max(wave, std::abs(left_[i]) + std::abs(right_[i]));
    // The only place where active_ goes back to false: one part above its threshold is enough to
    // keep the animation running.
    active_ = most > 0.004f || std::max(levels_.rms[0], levels_.rms[1]) > 0.0006f ||
              std::max(levels_.peak[0], levels_.peak[1]) > 0.002f || wave > 0.002f;
  }
  // Smoothed into arrays of their own, so that the next fall starts from the raw bars and is not
  // smoothed again.
  SmoothSpectrumBins(bars_, smoothBars_);
  SmoothSpectrumBins(peaks_, smoothPeaks_);
  float loudest = 0.001f;
  for (int i = 0; i < kFrames; ++i) loudest = std::max(loudest, std::abs((left_[i] + right_[i]) / 2));
  // Equals `draws` single steps of 8 % towards one target: two draws cover 1 - 0.92 * 0.92 = 0.154
  // of the way.
  const float follow = 1 - std::pow(1 - kWaveGainFollow, static_cast<float>(draws));
  // Aims to bring the loudest sample to 0.55: a peak of 0.11 asks for a gain of 5, one under 0.055
  // gets the most, 10, and one above 0.55 is left at 1.
  gain_ += follow * (std::clamp(kWaveFill / loudest, 1.0f, kMostWaveGain) - gain_);
}

void OutputScope::OnMouseDown(const ui::MouseEvent& event) {
  OutputMonitors* output = Context().Links().output;
  if (!output || !output->clip.IsActive() || !ClipBox().Contains(event.pos)) return;
  output->clip.Clear();
  // Brought in line here, so that the next Tick finds no change and does not mark the scope a
  // second time.
  clipShown_ = false;
  SetDirty();
}

void OutputScope::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const float W = r.Width();
  canvas.FillRoundRect(r, 3, Pal(Col::Panel0));
  canvas.StrokeRoundRect(r, 3, Skin(SkinRole::Frame, kScopeFrameColour), 0.7f);

  const std::array<GLSpectrum::Band, GLSpectrum::kBands> bands{};
  spectrum_.Draw(canvas, SpectrumBox(),
                 {.spectrum = shownBars_,
                  .peaks = std::span<const float, GLSpectrum::kBins>(shownPeaks_),
                  .bands = bands,
                  .plot = kSpectrumPlot,
                  .accent = Pal(Col::Accent0),
                  .displayBackground = Skin(SkinRole::Display, GLSpectrum::kTunedGround)},
                 Context().GetScene().NowMs());
  const float divider = r.left + kSpectrumShare * W + 2;
  canvas.Line({divider, r.top + 2}, {divider, r.bottom - 2}, ui::Argb(28, 170, 170, 170), 0.5f);

  const float x0 = r.left + kSpectrumShare * W + 6, x1 = r.right - 4;
  const ui::Color track = Skin(SkinRole::Display, ui::Rgb(14, 15, 19)),
                  edge = Skin(SkinRole::Frame, ui::Rgb(52, 55, 66));
  DrawLevelBar(canvas, {x0, r.top + 4, x1, r.top + 11.5f}, shownLevels_.rms[0], shownLevels_.peak[0], track, edge);
  DrawLevelBar(canvas, {x0, r.top + 14.5f, x1, r.top + 22}, shownLevels_.rms[1], shownLevels_.peak[1], track, edge);
  // As the last tick saw it, which marked the scope when it changed.
  if (clipShown_) {
    // The box covers the right ends of both level bars, so it has to be painted after them.
    const ui::Rect box = ClipBox();
    canvas.FillRoundRect(box, 2, ui::Argb(235, 240, 80, 70));
    canvas.StrokeRoundRect(box, 2, ui::Rgb(255, 220, 210), 1);
    canvas.Text("CLIP", box, {.size = 9, .color = ui::Rgb(20, 12, 12)});
  }

  const float y0 = r.top + 25, y1 = r.bottom - 3, ym = (y0 + y1) / 2;
  std::array<ui::Point, kFrames> line;
  // Dividing by kFrames - 1 puts the first sample at x0 and the last exactly at x1.
  for (int i = 0; i < kFrames; ++i) line[i] = {x0 + (x1 - x0) * i / (kFrames - 1), WaveY(shownWave_[i])};
  const ui::Color trace = Pal(Col::Curve7), glow = Pal(Col::Curve8);
  canvas.Fill(ui::Path().AddAreaToLevel(line, ym),
              ui::Paint::Vertical({x0, y0, x1, y1}, trace.WithAlpha(0), trace.WithAlpha(110)));
  // From the widest and faintest stroke to the narrowest, so each lies on top of the one before
  // and the line seems to glow.
  canvas.Polyline(line, glow.WithAlpha(55), ui::Pen::Round(8));
  canvas.Polyline(line, glow.WithAlpha(130), ui::Pen::Round(4.5f));
  canvas.Polyline(line, trace, ui::Pen::Round(2.4f));
  canvas.Polyline(line, ui::Rgb(240, 255, 255), ui::Pen::Round(1.1f));
}

}  // namespace editor
