/*
 * Shows the engine's quality, voices and load in a small meter and opens a menu to change the
 * quality. Tick takes the readings through the context's links, LookOf turns them into finished
 * texts, colours and bar counts, and Tick asks for a redraw just when that look differs from
 * shown_. Draw paints shown_ and does not read the engine itself. A choice in the menu goes out
 * through the quality link and reaches the label with a later Tick.
 */
#include "editor/fxdisplays/quality_meter.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <thread>

#include "editor/links/param_edits.h"
#include "model/engine_readouts.h"
#include "ui/dialogs/menu.h"

namespace editor {
namespace {

constexpr int kAutomaticOversampling = 4, kBars = 4;
constexpr ui::Color kAmber = ui::Rgb(255, 200, 90);
constexpr double kMostGpuPercent = 100;
constexpr float kInset = 4, kDriftSteps = 16;  // the drift bar's length in sixteenths of a unit

std::string Printed(const char* format, auto... values) {
  char text[48];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

int HardwareThreads() {
  // hardware_concurrency may return 0 when the count is unknown; the floor of 1 keeps the CPU
  // division in LookOf valid.
  static const int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return threads;
}

}  // namespace

int VoiceLimitForQuality(int quality) { return quality <= 0 ? 8 : quality == 1 ? 16 : 32; }

// LookOf reads accent_ and the bounds, so accent_ has to be declared before shown_: members are
// initialised in the order of their declaration.
QualityMeter::QualityMeter(EditorContext& context, const ui::Rect& bounds, ui::Color accent)
    : Widget(context, bounds), accent_(accent), shown_(LookOf({})) {
  SetTooltip("Engine quality and load. Click to choose Eco, Normal or High and to see what each value means.");
}

QualityMeter::Readings QualityMeter::Read() const {
  const PageLinks& links = Context().Links();
  Readings readings;
  // A link may be missing; its readings then keep their defaults.
  if (links.params) {
    readings.oversampling = links.params->Index(kOversample);
    readings.voiceSetting = std::clamp(links.params->Index(kMaxVoices), 1, 32);
    readings.drift = static_cast<float>(links.params->Normalized(kOscDrift));
  }
  if (links.quality.quality) readings.quality = links.quality.quality();
  if (links.quality.loadPercent) readings.load = links.quality.loadPercent();
  if (links.quality.gpuPercent) readings.gpu = std::min(links.quality.gpuPercent(), kMostGpuPercent);
  if (links.engine) {
    readings.playing = links.engine->playedVoices.Get();
    readings.autoFactor = links.engine->filterOversampling.Get();
  }
  return readings;
}

void QualityMeter::Tick() {
  // The load moves all the time: four looks a second are enough for a reading of whole percents.
  constexpr int kLookPeriodMs = 250;
  // Visibility is tested first, so a hidden meter takes no readings and keeps its old look.
  if (!IsVisible() || !Context().Hooks().AnimTickDue(*this, kLookPeriodMs)) return;
  // Taken only with the redraw that it asks for, so that a repaint of a neighbour draws the meter as the window shows
  // it.
  if (Look look = LookOf(Read()); look != shown_) {
    shown_ = std::move(look);
    SetDirty();
  }
}

QualityMeter::Look QualityMeter::LookOf(const Readings& now) const {
  Look look;
  look.automatic = now.oversampling >= kAutomaticOversampling;
  // Both branches light 1, 2, 3 or 4 bars for 1x, 2x, 4x and 8x: a setting of 2 prints 4x and
  // lights 3, just as an automatic factor of 4 does.
  look.litBars = look.automatic ? (now.autoFactor < 2   ? 1
                                   : now.autoFactor < 4 ? 2
                                   : now.autoFactor < 8 ? 3
                                                        : 4)
                                : std::min(now.oversampling + 1, kBars);
  look.label = look.automatic ? "AUTO" : Printed("%dx", 1 << now.oversampling);
  if (now.quality < 2)
    look.label = Printed("%s %s", now.quality == 1 ? "NRM" : "ECO", look.automatic ? "A" : look.label.c_str());
  const int limit = std::min(VoiceLimitForQuality(now.quality), now.voiceSetting);
  look.voices = Printed("%d/%dv", now.playing, limit);
  // Amber tells that the quality, not the setting, holds the voices down: Normal with 32 set shows
  // a limit of 16 in amber, with 8 set a limit of 8 without it.
  look.voiceColour = VoiceLimitForQuality(now.quality) < now.voiceSetting ? kAmber
                     : now.playing == 0                                   ? ui::Rgb(255, 245, 220)
                                                                          : accent_;
  look.dsp = Printed("DSP %d%%", int(std::lround(now.load)));
  // The unrounded load decides, so 49.6 prints as 50% but keeps the accent colour.
  look.dspColour = now.load < 50 ? accent_ : now.load < 80 ? kAmber : ui::Rgb(255, 110, 100);
  // The load is a share of one core, so 40 on 8 hardware threads prints as 5%.
  look.cpu = Printed("CPU %d%%", int(std::lround(now.load / HardwareThreads())));
  // Without the system's counter (Linux has none) the graphics load is not shown.
  if (now.gpu >= 0) look.gpu = Printed("GPU %d%%", int(std::lround(now.gpu)));
  // Whole steps keep tiny changes of drift from counting as a new look. A drift of 0.25 over a
  // width of 80 gives 320 steps, which Draw turns back into 20 units.
  if (const float width = Bounds().Width() - 2 * kInset; now.drift > 0.005f)
    look.driftSteps = static_cast<int>(std::lround(std::min(now.drift, 1.0f) * width * kDriftSteps));
  return look;
}

void QualityMeter::OnMouseDown(const ui::MouseEvent& event) {
  const EngineQualityLink& link = Context().Links().quality;
  const int quality = link.quality ? link.quality() : 2;
  const auto choose = [this](int chosen) {
    // The link is fetched again when the action runs. The widget has to be alive then, as the
    // action holds its pointer.
    return [this, chosen] {
      if (const EngineQualityLink& q = Context().Links().quality; q.setQuality) q.setQuality(chosen);
      SetDirty();
    };
  };
  ui::Menu menu;
  menu.AddTitle("Engine quality");
  menu.Add("High - as designed (up to 32 voices, unison 16)", choose(2)).Checked(quality == 2);
  menu.Add("Normal - up to 16 voices, unison 8", choose(1)).Checked(quality == 1);
  menu.Add("Eco - up to 8 voices, unison 4 (lowest CPU)", choose(0)).Checked(quality == 0);
  menu.AddSeparator();
  for (const char* text :
       {"Presets are not changed; this is a setting of this computer.",
        "4x: oversampling of the filter drive and distortion stages", "3/32v: voices playing / voice limit",
        "DSP: audio processing load, as a share of one CPU core", "CPU / GPU: load of the whole computer"})
    menu.Add(text, nullptr).Enabled(false);
  ui::ShowMenu(*this, std::move(menu), event.pos);
}

void QualityMeter::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const float x0 = r.left + kInset, x1 = r.right - kInset, w = x1 - x0, T = r.top, B = r.bottom;
  canvas.FillRoundRect(r, 4,
                       ui::Paint::Vertical(r, Skin(SkinRole::Display, ui::Rgb(24, 28, 46)),
                                           Skin(SkinRole::Display, ui::Rgb(8, 11, 19))));
  canvas.StrokeRoundRect(r, 4, accent_.WithAlpha(95), 1);
  const Look& look = shown_;

  const ui::Color barColour = look.automatic ? kAmber : accent_;
  const float slot = w / 8;
  for (int i = 0; i < kBars; ++i) {
    const float left = x0 + i * slot + 0.18f * slot;
    // The bars stand on T + 19 and grow by 2.6: the first is 5 high, the fourth 12.8. Four slots
    // of w / 8 leave the right half to the label.
    const ui::Rect bar{left, T + 19 - (2.6f * i + 5), left + 0.62f * slot, T + 19};
    if (i < look.litBars) {
      canvas.FillRect(bar.Inset(-1, -1), barColour.WithAlpha(45));
      canvas.FillRect(bar, barColour.WithAlpha(235));
    } else {
      canvas.FillRect(bar, Skin(SkinRole::Frame, ui::Argb(90, 60, 74, 110)));
    }
  }
  canvas.Text(look.label, {x0 + w / 2, T + 4, x1, T + 21},
              {.size = 10.5f, .color = Skin(SkinRole::Text, ui::Rgb(205, 212, 230)), .align = ui::Align::Right});

  float voiceSize = 13, dspSize = 11.5f;
  // Both texts share one row, so they shrink together to leave 4 units between them: with w = 80
  // and 95 needed, both sizes are scaled by 0.8. The w > 4 test keeps the factor above zero.
  if (const float both = ui::TextWidth(look.voices, voiceSize) + ui::TextWidth(look.dsp, dspSize);
      both > w - 4 && w > 4) {
    voiceSize *= (w - 4) / both;
    dspSize *= (w - 4) / both;
  }
  const ui::Rect middle{x0, T + 21, x1, B - 15};
  canvas.Text(look.voices, middle, {.size = voiceSize, .color = look.voiceColour, .align = ui::Align::Left});
  canvas.Text(look.dsp, middle, {.size = dspSize, .color = look.dspColour, .align = ui::Align::Right});
  const ui::Rect bottom{x0, B - 15, x1, B - 4};
  const ui::TextStyle small{.size = 9, .color = Skin(SkinRole::Text, ui::Argb(230, 200, 206, 222))};
  canvas.Text(look.cpu, bottom, {.size = small.size, .color = small.color, .align = ui::Align::Left});
  if (!look.gpu.empty())
    canvas.Text(look.gpu, bottom, {.size = small.size, .color = small.color, .align = ui::Align::Right});
  // kDriftSteps is a float, so the division keeps the sixteenths.
  if (look.driftSteps >= 0)
    canvas.FillRect({x0, B - 5, x0 + look.driftSteps / kDriftSteps, B - 4}, ui::Argb(150, 255, 200, 110));
}

}  // namespace editor
