/*
 * Shows the noise sample as a waveform with two draggable ends and loads another from a drop or a
 * file chooser. Loading is only requested here: the noise type is switched at once, and later
 * ticks see whether a new buffer appeared or the type must go back. Each tick also rebuilds the
 * waveform when the buffer or the width changes. An empty `peaks_` stands for "nothing to show"
 * throughout, deciding what a click does and what is drawn. The region itself lives in the
 * parameters, not in the widget.
 */
#include "editor/oscillator/noise_sample_slot.h"

#include <algorithm>

#include "base/text.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "model/noise_sample.h"
#include "plugin/session/job_runner.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/menu.h"
#include "ui/text.h"

namespace editor {
namespace {

// Keeps the column count positive even when the widget has no width yet.
constexpr int kMinColumns = 8;

std::string FileNameOf(const std::string& path) {
  // Both separators are accepted; a path with neither is returned whole.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool IsNoiseSampleFile(const std::string& path) {
  // Only the name is judged, from its last dot and in any case of letters: "Hit.01.WAV" passes, a
  // name without a dot does not.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = ToLower(path.substr(dot));
  return extension == ".wav" || extension == ".mp3" || extension == ".flac";
}

NoiseSampleSlot::NoiseSampleSlot(EditorContext& context) : Widget(context, {}) {
  SetTooltip(
      "Noise mini sampler \u2014 drop a WAV, FLAC or MP3 here (click to load when empty, double-click to replace). "
      "Drag the bars to set the play region; right-click: load / clear.");
}

double NoiseSampleSlot::Region(int handle) const {
  const ParamEdits* params = Context().Links().params;
  // Without parameters the handle's own number serves as its position, 0 and 1, which is the whole
  // sample.
  if (!params) return handle;
  return std::clamp(params->Plain(handle ? kNoiseSampleEnd : kNoiseSampleStart), 0.0, 1.0);
}

float NoiseSampleSlot::HandleX(int handle) const {
  const ui::Rect b = Bounds();
  // The region is laid over the width less one unit at each side, like the columns. In a widget
  // 102 wide, 0.5 falls at left + 1 + 50. `DragHandle` computes the inverse, so the two must
  // change together.
  return b.left + 1 + static_cast<float>(Region(handle)) * (b.Width() - 2);
}

void NoiseSampleSlot::LoadFile(const std::string& path) {
  const PageLinks& links = Context().Links();
  if (!links.voiceSamples.loadNoise || path.empty()) return;
  // The buffer and the noise type are noted before the load is requested and the type is switched;
  // afterwards there would be nothing to compare with or return to. The pointer is only compared,
  // never followed.
  awaited_ = {true, links.voiceSamples.noise ? links.voiceSamples.noise().get() : nullptr,
              links.params ? links.params->Index(kNoiseType) : kSampleNoise};
  links.voiceSamples.loadNoise(path);
  if (links.params) links.params->SetPlain(kNoiseType, kSampleNoise);
}

// A file that could not be read gives the noise back the type it had; the window has told why.
void NoiseSampleSlot::FollowLoad() {
  const PageLinks& links = Context().Links();
  if (!awaited_.waiting || !links.voiceSamples.noise) return;
  const bool arrived = links.voiceSamples.noise().get() != awaited_.before;
  // While the buffer is unchanged and some job is pending, the outcome is still open. Any job
  // counts, so an unrelated one can delay the decision.
  if (!arrived && links.jobs && links.jobs->AnyPending()) return;
  // The wait ends here for success and failure alike, so a result is acted on once.
  const Awaited done = std::exchange(awaited_, {});
  if (!arrived && links.params && done.previousType != kSampleNoise)
    links.params->SetPlain(kNoiseType, done.previousType);
}

void NoiseSampleSlot::PromptLoad() {
  const Preferences* preferences = Context().Links().preferences;
  const std::string folder = preferences ? preferences->GetLibraryFolderPath(preference::kSampler) : "";
  // The chooser answers later, when the slot may be gone. The path is therefore delivered through
  // a reference that is checked at that moment, not through `this`.
  ui::ControlRef self(this);
  ui::ChooseFileToOpen(*this, {.title = "Noise Sample", .folder = folder, .extensions = {"wav", "mp3", "flac"}},
                       [self](const std::string& path) {
                         if (auto* slot = dynamic_cast<NoiseSampleSlot*>(self.Get())) slot->LoadFile(path);
                       });
}

void NoiseSampleSlot::Tick() {
  // This comes before `RefreshPeaks`, which may release the old buffer. While `sample_` still
  // holds that buffer, a new one cannot have its address and be mistaken for it.
  FollowLoad();
  RefreshPeaks();
  FollowRegion();
}

void NoiseSampleSlot::FollowRegion() {
  const std::pair region{Region(0), Region(1)};
  // The exchange stands first so that the region is noted even while there is nothing to repaint.
  // This catches changes made elsewhere, such as by automation.
  if (std::exchange(shownRegion_, region) != region && !peaks_.empty()) SetDirty();
}

// Follows the sample that plays: a load that finished, a clear or a restore each bring another.
void NoiseSampleSlot::RefreshPeaks() {
  const PageLinks& links = Context().Links();
  std::shared_ptr<const NoiseSampleBuf> sample = links.voiceSamples.noise ? links.voiceSamples.noise() : nullptr;
  const int columns = std::max(kMinColumns, static_cast<int>(Bounds().Width()) - 2);
  // The scan below runs over every frame, so it is done only for another buffer or another number
  // of columns.
  if (sample.get() == peaksOf_ && columns == peaksColumns_) return;
  peaksOf_ = sample.get();
  peaksColumns_ = columns;
  // Holding the buffer keeps its address from being reused, which the pointer comparison above
  // relies on.
  sample_ = std::move(sample);
  peaks_.clear();
  sampleName_.clear();
  // Marked before the early return, so that a sample that went away is wiped from the display too.
  SetDirty();
  if (!sample_ || sample_->FrameCount() == 0) return;
  const std::span<const float> left = sample_->Left(), right = sample_->Right();
  const std::size_t frames = left.size();
  peaks_.resize(2 * static_cast<std::size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    // Each column covers its share of the frames: with 1000 frames in 100 columns, column 3 reads
    // frames 30 to 39.
    const std::size_t first = static_cast<std::size_t>(i) * frames / static_cast<std::size_t>(columns);
    // At least one frame for each column, even when the sample is shorter than the display: with 4
    // frames in 8 columns, column 0 would otherwise span 0 to 0.
    const std::size_t last = std::max((static_cast<std::size_t>(i) + 1) * frames / columns, first + 1);
    // Starting from 0 makes every column touch the centre line, even where the signal stays on one
    // side of it.
    float low = 0, high = 0;
    for (std::size_t f = first; f < last && f < frames; ++f) {
      // Two channels of equal length are averaged; otherwise the left one is shown alone.
      const float v = right.size() == frames ? (left[f] + right[f]) / 2 : left[f];
      low = std::min(low, v);
      high = std::max(high, v);
    }
    // Stored in pairs, the low value first and then the high one, which is how `Draw` reads them.
    peaks_[2 * static_cast<std::size_t>(i)] = std::max(low, -1.0f);
    peaks_[2 * static_cast<std::size_t>(i) + 1] = std::min(high, 1.0f);
  }
  sampleName_ = FileNameOf(sample_->Name());
}

void NoiseSampleSlot::OnMouseDown(const ui::MouseEvent& event) {
  SetRefused(false);
  if (event.button == ui::Button::Right) {
    ui::Menu menu;
    menu.AddTitle("Noise Sample");
    menu.Add("Load Sample\u2026", [this] { PromptLoad(); });
    menu.Add("Clear Sample",
             [this] {
               // An empty path asks for the sample to be cleared. `LoadFile` returns early on one,
               // so the link is called directly.
               if (Context().Links().voiceSamples.loadNoise) Context().Links().voiceSamples.loadNoise({});
               SetDirty();
             })
        .Enabled(!peaks_.empty());
    ui::ShowMenu(*this, std::move(menu), Bounds());
    return;
  }
  if (event.button != ui::Button::Left) return;
  // With no waveform there are no handles, so the click opens the chooser and `grabbed_` stays at
  // -1.
  if (peaks_.empty()) return PromptLoad();
  const float x = event.pos.x;
  // The nearer handle is taken. At equal distance, as when both lie on one spot, it is the start.
  grabbed_ = std::abs(x - HandleX(1)) < std::abs(x - HandleX(0)) ? 1 : 0;
  // One gesture for each end of the region, from the press to the release, however many moves come between.
  if (ParamEdits* params = Context().Links().params) {
    // Both are opened whichever handle is held, because `DragHandle` writes both. `OnMouseUp`
    // closes the same pair.
    params->Begin(kNoiseSampleStart);
    params->Begin(kNoiseSampleEnd);
  }
  // The press alone already moves the handle to the pointer.
  DragHandle(x);
}

void NoiseSampleSlot::OnDoubleClick(const ui::MouseEvent& event) {
  if (event.button == ui::Button::Left) PromptLoad();
}

void NoiseSampleSlot::DragHandle(float x) {
  ParamEdits* params = Context().Links().params;
  if (grabbed_ < 0 || !params) return;
  const ui::Rect b = Bounds();
  // The divisor is at least 1, so a very narrow widget does not divide by zero.
  const double t = std::clamp((x - (b.left + 1)) / std::max(1.0f, b.Width() - 2), 0.0f, 1.0f);
  double start = Region(0), end = Region(1);
  // The dragged end stops at `kSmallestRegion` from the other and does not push it: with the start
  // at 0.4, pulling the end to 0.1 leaves it at 0.4 + `kSmallestRegion`.
  if (grabbed_ == 1)
    end = std::max(start + kSmallestRegion, t);
  else
    start = std::min(end - kSmallestRegion, t);
  // The values are plain and must be converted to normalized ones. The clamp matters near the
  // borders, where adding or subtracting the smallest region can leave 0..1.
  for (const auto& [id, value] : {std::pair{kNoiseSampleStart, start}, std::pair{kNoiseSampleEnd, end}})
    params->ChangeNormalized(id, params->Facts().ToNormalized(id, std::clamp(value, 0.0, 1.0)));
  SetDirty();
}

void NoiseSampleSlot::OnMouseDrag(const ui::MouseEvent& event) { DragHandle(event.pos.x); }

void NoiseSampleSlot::OnMouseUp(const ui::MouseEvent&) {
  ParamEdits* params = Context().Links().params;
  // A release after a right click or after a press that opened the chooser has no gesture to end.
  if (grabbed_ >= 0 && params) {
    params->End(kNoiseSampleStart);
    params->End(kNoiseSampleEnd);
  }
  grabbed_ = -1;
  SetDirty();
}

void NoiseSampleSlot::SetRefused(bool refused) {
  if (refused != refused_) SetDirty();
  refused_ = refused;
}

void NoiseSampleSlot::OnDrop(std::span<const std::string> paths, ui::Point) {
  SetRefused(false);
  // The first file of a known kind is loaded and the rest are ignored; only a drop without any is
  // refused.
  for (const std::string& path : paths)
    if (IsNoiseSampleFile(path)) return LoadFile(path);
  SetRefused(true);
}

void NoiseSampleSlot::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds().Inset(1);
  canvas.FillRoundRect(
      b, 4,
      ui::Paint::Vertical(b, Skin(SkinRole::Display, ui::Rgb(14, 18, 30)), Skin(SkinRole::Display, ui::Rgb(7, 9, 16))));
  // The refusal takes precedence over both the hint and the waveform, and lasts until the next
  // press or drop.
  if (refused_) {
    // In place of the hint or the sample's name, on two lines where one does not fit.
    canvas.StrokeRoundRect(b, 4, Skin(SkinRole::Frame, ui::Rgba(70, 80, 100, 120)), 1);
    constexpr std::string_view kRefusal = "WAV, FLAC or MP3 only";
    const ui::TextStyle style{10, ui::Rgb(255, 150, 120)};
    // The 6 units leave a margin of 3 on each side of the centred text.
    if (ui::TextWidth(kRefusal, style.size) <= b.Width() - 6) return canvas.Text(kRefusal, b, style);
    const float mid = (b.top + b.bottom) / 2;
    canvas.Text("WAV, FLAC", {b.left, mid - 13, b.right, mid}, style);
    canvas.Text("or MP3 only", {b.left, mid, b.right, mid + 13}, style);
    return;
  }
  if (peaks_.empty()) {
    canvas.StrokeRoundRect(b, 4, Skin(SkinRole::Frame, ui::Rgba(70, 80, 100, 120)), 1);
    // A slot too narrow for the hint on one line takes it on two.
    constexpr std::string_view kHint = "Drop WAV \u2022 click to load";
    const ui::TextStyle style{10, Skin(SkinRole::Text, ui::Rgba(150, 160, 185, 180))};
    if (ui::TextWidth(kHint, style.size) <= b.Width() - 6) return canvas.Text(kHint, b, style);
    const float mid = (b.top + b.bottom) / 2;
    canvas.Text("Drop WAV \u2022", {b.left, mid - 13, b.right, mid}, style);
    canvas.Text("click to load", {b.left, mid, b.right, mid + 13}, style);
    return;
  }
  const float mid = (b.top + b.bottom) / 2, half = b.Height() / 2 - 2;
  // Sorted, so the highlighted span stays valid even if the parameters hold an end before the
  // start.
  const float lo = std::min(HandleX(0), HandleX(1)), hi = std::max(HandleX(0), HandleX(1));
  for (int i = 0; i < static_cast<int>(peaks_.size() / 2); ++i) {
    const float x = Bounds().left + 1 + static_cast<float>(i) + 0.5f;
    // The columns were counted for the width at the last tick; after the widget shrinks, the
    // surplus is cut off here.
    if (x > b.right) break;
    const ui::Color colour = x >= lo && x <= hi ? ui::Rgb(150, 220, 255) : ui::Rgba(70, 86, 104, 130);
    // Upward is a smaller y, so the values are subtracted from the middle. The extra half unit
    // keeps a silent column visible as a short dash instead of a line without length.
    canvas.Line({x, mid - peaks_[2 * static_cast<std::size_t>(i) + 1] * half},
                {x, mid - peaks_[2 * static_cast<std::size_t>(i)] * half + 0.5f}, colour, 1);
  }
  // The start and end markers: a line with a downward flag, bolder and brighter on the one being dragged.
  for (int handle = 0; handle < 2; ++handle) {
    const float x = HandleX(handle);
    const bool active = grabbed_ == handle;
    const ui::Color colour = active ? ui::Rgb(255, 220, 130) : ui::Argb(230, 220, 190, 120);
    canvas.Line({x, b.top + 1}, {x, b.bottom - 1}, colour, active ? 2.0f : 1.4f);
    canvas.FillTriangle({x - 4, b.top + 1}, {x + 4, b.top + 1}, {x, b.top + 7}, colour);
  }
  canvas.StrokeRoundRect(b, 4, Skin(SkinRole::Frame, ui::Rgba(90, 120, 150, 160)), 1);
  // A long file name ends in an ellipsis inside the frame rather than running over it.
  if (constexpr float kNameSize = 8.5f; !sampleName_.empty()) {
    const ui::Rect name = b.Inset(3);
    canvas.Text(ui::Ellipsized(sampleName_, name.Width(), kNameSize), name,
                {kNameSize, Skin(SkinRole::Text, ui::Rgba(190, 205, 225, 210)), ui::Align::Left, ui::VAlign::Top});
  }
}

}  // namespace editor
