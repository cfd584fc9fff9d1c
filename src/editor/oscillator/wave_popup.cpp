/*
 * Runs the pop-up in which a single wave cycle is drawn, shaped, saved and loaded for the first
 * oscillator. Mouse handlers and action buttons change kept_.wave, and Notify then turns the cycle
 * into the oscillator's edit table and installs it. Tick watches the wave parameter and opens or
 * closes the pop-up as it changes. While a stroke goes on the hand-off is limited in rate, and the
 * release always makes a last one.
 */
#include "editor/oscillator/wave_popup.h"

#include <algorithm>
#include <cmath>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/control_tags.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "plugin/wavetables/osc_tables.h"
#include "ui/dialogs/choosers.h"

namespace editor {
namespace {

constexpr int kSamples = static_cast<int>(DrawnWave{}.size());
constexpr float kTitleHeight = 28, kToolRowBottom = 60, kActionRowBottom = 86;
constexpr int kToolColumns = 5, kActionColumns = 7;
// The column is the meaning: the first two tools are cast to Tool and the first five actions to
// DrawnShape, so the names must keep the order of those enums.
constexpr const char* kToolNames[kToolColumns] = {"PEN", "LINE", "SMOOTH", "MIRROR", "HARM"};
constexpr const char* kActionNames[kActionColumns] = {"CLEAR", "SINE", "SAW", "SQ", "TRI", "SAVE", "LOAD"};
// Indexed by the selected tool. Two are enough, since a press selects only columns up to kLine.
constexpr ui::Color kToolColours[] = {ui::Rgb(60, 200, 160), ui::Rgb(100, 160, 255)};
constexpr ui::Color kShapeText = ui::Rgb(80, 200, 230), kSaveText = ui::Rgb(80, 220, 140),
                    kLoadText = ui::Rgb(220, 180, 80);
/// The oscillator whose wave the pop-up draws.
constexpr int kOsc = 0;
/// How often a pen stroke hands its wave to the oscillator while it draws.
constexpr int64_t kLiveNotifyMs = 50;

// One pixel is taken off each side, which leaves two between buttons: five columns over 0..100 put
// column 1 at 21..39.
ui::Rect Column(float left, float right, float top, float bottom, int columns, int column) {
  const float width = (right - left) / static_cast<float>(columns);
  return {left + width * static_cast<float>(column) + 1, top, left + width * static_cast<float>(column + 1) - 1,
          bottom};
}

/// Every frame of the oscillator's own table becomes the drawn cycle, read at the table's frame size.
std::vector<float> TableOfCycle(const DrawnWave& wave) {
  std::vector<float> table(OscTables::kEditTableSamples);
  for (int i = 0; i < OscTables::kEditFrameSize; ++i) {
    // Converted to float before the division, so the fraction between two samples survives.
    const float at = static_cast<float>(i) * kSamples / OscTables::kEditFrameSize;
    const int k = static_cast<int>(at);
    // Linear between neighbours: at 2.25 the result is sample 2 plus a quarter of the step to
    // sample 3. The index wraps, so the last sample leads back into the first and the cycle
    // closes.
    const float v = wave[static_cast<std::size_t>(k)] +
                    (wave[static_cast<std::size_t>((k + 1) % kSamples)] - wave[static_cast<std::size_t>(k)]) *
                        (at - static_cast<float>(k));
    // With the same cycle in all frames, the position in the table makes no difference to the
    // sound.
    for (int frame = 0; frame < OscTables::kEditFrames; ++frame)
      table[static_cast<std::size_t>(frame) * OscTables::kEditFrameSize + static_cast<std::size_t>(i)] = v;
  }
  return table;
}

}  // namespace

WavePopup::WavePopup(EditorContext& context) : Widget(context, kBounds), kept_(context.State<Drawing>()) {
  SetTag(TagOf(ControlTag::WavePopup));
}

void WavePopup::Show() {
  shown_ = true;
  BringToFront();
  if (onShown) onShown();
  SetDirty();
}

// Does nothing when already hidden, so the scene is not told twice that a pop-up closed.
void WavePopup::Hide() {
  if (!shown_) return;
  // What it covered is drawn again from what lies beneath, as the place a move leaves: the scene's own, so that it
  // shows over a cover beneath too.
  GetScene().InvalidateLeftBy(*this, DrawArea());
  shown_ = false;
  // Tick can hide the pop-up in the middle of a drag; without this reset the next move would go on
  // drawing or moving it.
  drawing_ = moving_ = false;
  // However it goes: its close box, Escape, or another wave chosen for the oscillator.
  GetScene().Input().NotePopupClosed();
}

ui::Rect WavePopup::CloseBox() const {
  const ui::Rect b = Bounds();
  return {b.right - 28, b.top + 4, b.right - 4, b.top + 24};
}
ui::Rect WavePopup::ToolButton(int column) const {
  const ui::Rect b = Bounds();
  return Column(b.left + 6, b.right - 6, b.top + 31, b.top + 57, kToolColumns, column);
}
ui::Rect WavePopup::ActionButton(int column) const {
  const ui::Rect b = Bounds();
  return Column(b.left + 6, b.right - 6, b.top + 62, b.top + 84, kActionColumns, column);
}
ui::Rect WavePopup::DrawingArea() const {
  const ui::Rect b = Bounds();
  return {b.left + 6, b.top + kActionRowBottom, b.right - 6, b.bottom - 6};
}

// Scaled by kSamples - 1, as the curve in Draw is, so the left edge is the first sample, the right
// edge the last, and the pen meets the line it draws. Positions outside are clamped to the ends.
int WavePopup::SampleAt(float x) const {
  const ui::Rect area = DrawingArea();
  return std::clamp(static_cast<int>((x - area.left) / area.Width() * (kSamples - 1)), 0, kSamples - 1);
}

// Full level lies 0.46 of the height from the middle, which leaves a margin above and below; Draw
// uses the same factor. In an area 100 high, 23 pixels above the middle is 0.5.
float WavePopup::ValueAt(float y) const {
  const ui::Rect area = DrawingArea();
  return std::clamp(-(y - (area.top + area.bottom) / 2) / (0.46f * area.Height()), -1.0f, 1.0f);
}

// The drawn cycle becomes oscillator 1's own table through the table hand-off, so it plays at once and every wave
// display, which draws what its oscillator plays, shows it: no display keeps a copy of the drawing of its own.
void WavePopup::Notify() {
  // Comes before the early return, so the drawing is repainted even without tables to play it.
  SetDirty();
  OscTables* tables = Context().Links().tables;
  if (!tables) return;
  // A fresh document, so that no layer of an earlier edit comes back over the drawn cycle.
  tables->ResetOscDocs(kOsc, false);
  // The order matters: the documents are reset first, then the table is filled, then installed.
  tables->SetEditTable(kOsc, TableOfCycle(kept_.wave));
  (void)tables->InstallOscEditTable(kOsc);
}

// A wave that becomes the drawn entry opens the pop-up; one that moves to a wave of another kind closes it. The drawn
// cycle itself plays as the oscillator's own table.
void WavePopup::Tick() {
  const ParamEdits* params = Context().Links().params;
  if (!params) return;
  const int wave = params->Index(kOscIds.wave[kOsc]);
  if (wave == watchedWave_) return;
  // The new wave is stored before anything opens, so the pop-up opens once per change: closed by
  // hand, it stays closed while the parameter keeps its value.
  const int before = std::exchange(watchedWave_, wave);
  if (wave == kDrawWave) return Show();
  // -1 means that no wave was seen yet, so the first Tick closes nothing. The live wave is spared,
  // or the pop-up would close on its own drawing.
  if (before != -1 && wave != kEditorLiveWave) Hide();
}

// A failed save or load is said until the next press on the pop-up, so that it is never gone before it is read.
void WavePopup::ShowNotice(std::string text) {
  notice_ = std::move(text);
  SetDirty();
}

void WavePopup::SaveWave(const std::string& path) {
  const Outcome saved = SaveDrawnWave(kept_.wave, path);
  // Success passes an empty text, which clears an earlier notice.
  ShowNotice(saved ? std::string{} : "The wave could not be saved: " + saved.GetError().message);
}

void WavePopup::LoadWave(const std::string& path) {
  const Outcome loaded = LoadDrawnWave(kept_.wave, path);
  // Leaves before Notify, so after a failed load the oscillator goes on with the table it has.
  if (!loaded) return ShowNotice("The wave could not be loaded: " + loaded.GetError().message);
  ShowNotice({});
  Notify();
}

void WavePopup::RunAction(int column) {
  // Columns 0 to 4 fill a shape and are heard at once; 5 saves and 6 loads, both through a file
  // chooser.
  if (column <= 4) {
    FillDrawnShape(kept_.wave, static_cast<DrawnShape>(column));
    return Notify();
  }
  const Preferences* preferences = Context().Links().preferences;
  const std::string folder = preferences ? preferences->GetLibraryFolderPath(preference::kWavetables) : "";
  // The chooser may answer after the pop-up is gone. The callbacks hold this reference instead of
  // the bare pointer, and do nothing when it no longer leads to a WavePopup.
  ui::ControlRef self(this);
  if (column == 5)
    ui::ChooseFileToSave(*this, {.title = "Save Wave", .folder = folder, .name = "Wave.kvx", .extensions = {"kvx"}},
                         [self](const std::string& path) {
                           if (auto* popup = dynamic_cast<WavePopup*>(self.Get())) popup->SaveWave(path);
                         });
  else
    ui::ChooseFileToOpen(*this, {.title = "Load Wave", .folder = folder, .extensions = {"kvx"}},
                         [self](const std::string& path) {
                           if (auto* popup = dynamic_cast<WavePopup*>(self.Get())) popup->LoadWave(path);
                         });
}

void WavePopup::PenAt(ui::Point at, bool erase) {
  const ui::Rect area = DrawingArea();
  // Outside the area the last point is kept, so a stroke that leaves and comes back is joined by a
  // straight line.
  if (!area.Contains(at)) return;
  const int h = SampleAt(at.x);
  const float m = erase ? 0 : ValueAt(at.y);
  // Mouse events come some pixels apart, so the samples between two of them are filled with a
  // line. A lastPenX_ of -1 lies left of the area and marks the start of a stroke, where only the
  // one sample is set.
  if (lastPenX_ >= area.left && lastPenX_ <= area.right)
    DrawWaveLine(kept_.wave, SampleAt(lastPenX_), erase ? 0 : ValueAt(lastPenY_), h, m);
  else
    kept_.wave[static_cast<std::size_t>(h)] = m;
  lastPenX_ = at.x;
  lastPenY_ = at.y;
  SetDirty();
}

void WavePopup::OnMouseDown(const ui::MouseEvent& event) {
  if (!notice_.empty()) ShowNotice({});
  const ui::Rect b = Bounds();
  const ui::Point at = event.pos;
  // Tested before the title strip, which contains the close box; the other way round, a press on
  // it would start a move.
  if (CloseBox().Contains(at)) {
    GetScene().Input().NotePanelPress();
    return Hide();
  }
  if (at.y < b.top + kTitleHeight) {
    moving_ = true;
    // The pointer's offset inside the pop-up, so that it does not jump to the pointer on the first
    // move.
    grab_ = {at.x - b.left, at.y - b.top};
    return;
  }
  for (int column = 0; column < kToolColumns; ++column)
    if (ToolButton(column).Contains(at)) {
      // Choosing pen or line leaves the wave alone, so a repaint is enough. The other three work
      // on the wave at once and do not become the selected tool.
      if (column <= kLine) {
        kept_.tool = static_cast<Tool>(column);
        return SetDirty();
      }
      if (column == 2) SmoothDrawnWave(kept_.wave);
      if (column == 3) MirrorDrawnWave(kept_.wave);
      if (column == 4) AddDrawnHarmonics(kept_.wave);
      return Notify();
    }
  for (int column = 0; column < kActionColumns; ++column)
    if (ActionButton(column).Contains(at)) return RunAction(column);
  if (DrawingArea().Contains(at)) {
    drawing_ = true;
    // The right button draws zeros with either tool.
    erasing_ = event.button == ui::Button::Right;
    lastPenX_ = -1;
    // The line tool only notes its start here; the wave changes on release. The pen sets its first
    // sample and is heard right away.
    if (kept_.tool == kLine) {
      lineStartIndex_ = SampleAt(at.x);
      lineStartValue_ = erasing_ ? 0 : ValueAt(at.y);
    } else {
      PenAt(at, erasing_);
      lastNotifyMs_ = GetScene().NowMs();
      Notify();
    }
  }
}

void WavePopup::NotifyWhileDrawing() {
  // Building and installing a whole table on each mouse move would be costly. After a hand-off at
  // 0 ms, moves at 20 and 40 ms only draw, and one at 60 ms hands over again.
  if (const int64_t now = GetScene().NowMs(); now - lastNotifyMs_ >= kLiveNotifyMs) {
    lastNotifyMs_ = now;
    Notify();
  }
}

void WavePopup::OnMouseDrag(const ui::MouseEvent& event) {
  if (moving_) {
    const ui::Rect scene = GetScene().Bounds();
    const ui::Rect b = Bounds();
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow,
    // when the pop-up is larger than the scene; it then sits at 0.
    const float left = std::clamp(event.pos.x - grab_.x, 0.0f, std::max(0.0f, scene.Width() - b.Width()));
    const float top = std::clamp(event.pos.y - grab_.y, 0.0f, std::max(0.0f, scene.Height() - b.Height()));
    // Marks the place it leaves and the one it takes, and only those: nothing beneath changes for a move. The place
    // left is the scene's own, so that it is drawn again over a cover beneath, whose kept picture does not show there.
    const ui::Rect leaves = DrawArea();
    SetBounds({left, top, left + b.Width(), top + b.Height()});
    if (Bounds() != b) GetScene().InvalidateLeftBy(*this, leaves);
    return;
  }
  if (!drawing_) return;
  if (kept_.tool == kPen) {
    PenAt(event.pos, erasing_);
    NotifyWhileDrawing();
  }
  lastPenX_ = kept_.tool == kPen ? lastPenX_ : event.pos.x;
  lastPenY_ = kept_.tool == kPen ? lastPenY_ : event.pos.y;
  SetDirty();
}

void WavePopup::OnMouseUp(const ui::MouseEvent& event) {
  moving_ = false;
  if (!drawing_) return;
  // A release outside the area still ends the line, at the nearest edge, since SampleAt and
  // ValueAt clamp.
  if (kept_.tool == kLine)
    DrawWaveLine(kept_.wave, lineStartIndex_, lineStartValue_, SampleAt(event.pos.x),
                 erasing_ ? 0 : ValueAt(event.pos.y));
  drawing_ = false;
  lastPenX_ = -1;
  // Made whatever the time since the last hand-off, so the end of a stroke is heard too.
  Notify();
}

void WavePopup::OnMouseOver(const ui::MouseEvent& event) {
  const bool close = CloseBox().Contains(event.pos);
  int action = -1;
  for (int column = 0; column < kActionColumns; ++column)
    if (ActionButton(column).Contains(event.pos)) action = column;
  if (close != closeHover_ || action != hoverAction_) SetDirty();
  closeHover_ = close;
  hoverAction_ = action;
}

bool WavePopup::OnKeyDown(const ui::KeyEvent& event) {
  // While hidden, or for another key, it reports the key as not handled.
  if (!shown_ || event.key != ui::Key::Escape) return false;
  Hide();
  return true;
}

void WavePopup::OnMouseOut() {
  if (closeHover_ || hoverAction_ >= 0) SetDirty();
  closeHover_ = false;
  hoverAction_ = -1;
}

void WavePopup::Draw(ui::Canvas& canvas) const {
  if (!shown_) return;
  const ui::Rect b = Bounds();
  canvas.Shadow(b, 8, 14, ui::Rgba(0, 0, 0, 150));
  canvas.FillRoundRect(b, 8, Pal(Col::Panel0));
  canvas.StrokeRoundRect(b, 8, Pal(Col::Accent3).WithAlpha(170), 1.4f);
  canvas.FillRoundRect({b.left, b.top, b.right, b.top + kTitleHeight}, {8, 8, 0, 0}, ui::Rgb(28, 32, 42));
  canvas.Text("WAVE EDITOR", {b.left, b.top, b.right, b.top + kTitleHeight}, {14, ui::Rgb(220, 226, 240)});
  const ui::Rect close = CloseBox();
  canvas.FillRoundRect(close, 4, closeHover_ ? ui::Rgb(200, 70, 70) : ui::Rgb(120, 50, 56));
  canvas.Text("X", close, {12, ui::Rgb(255, 230, 230)});

  for (int column = 0; column < kToolColumns; ++column) {
    const ui::Rect button = ToolButton(column);
    const bool selected = column == kept_.tool;
    const ui::Color colour = column <= kLine ? kToolColours[column] : ui::Rgb(170, 176, 196);
    canvas.FillRoundRect(button, 4, selected ? colour : ui::Rgb(34, 38, 48));
    canvas.StrokeRoundRect(button, 4, colour.WithAlpha(selected ? 255 : 90), 1);
    canvas.Text(kToolNames[column], button, {11, selected ? ui::Rgb(10, 14, 18) : ui::Rgb(210, 214, 226)});
  }
  for (int column = 0; column < kActionColumns; ++column) {
    const ui::Rect button = ActionButton(column);
    const ui::Color text = column <= 4 ? kShapeText : column == 5 ? kSaveText : kLoadText;
    canvas.FillRoundRect(button, 4, column == hoverAction_ ? ui::Rgb(48, 54, 68) : ui::Rgb(30, 34, 44));
    canvas.StrokeRoundRect(button, 4, text.WithAlpha(60), 1);
    canvas.Text(kActionNames[column], button, {10, text});
  }

  const ui::Rect area = DrawingArea();
  canvas.FillRect(area, ui::Rgb(10, 12, 18));
  const float mid = (area.top + area.bottom) / 2;
  // Quarter lines of the grid; the middle horizontal one is drawn over by the brighter zero line
  // below.
  for (int q = 1; q <= 3; ++q) {
    const float x = area.left + area.Width() * static_cast<float>(q) / 4;
    const float y = area.top + area.Height() * static_cast<float>(q) / 4;
    canvas.Line({x, area.top}, {x, area.bottom}, ui::Rgba(255, 255, 255, 18), 1);
    canvas.Line({area.left, y}, {area.right, y}, ui::Rgba(255, 255, 255, 18), 1);
  }
  canvas.Line({area.left, mid}, {area.right, mid}, ui::Rgba(255, 255, 255, 50), 1);
  std::vector<ui::Point> curve(kSamples);
  // The inverse of SampleAt and ValueAt: in an area 100 high, a sample of 1 stands 46 pixels above
  // the middle.
  for (int i = 0; i < kSamples; ++i)
    curve[static_cast<std::size_t>(i)] = {area.left + area.Width() * static_cast<float>(i) / (kSamples - 1),
                                          mid - kept_.wave[static_cast<std::size_t>(i)] * 0.46f * area.Height()};
  const ui::Color colour = kToolColours[kept_.tool];
  canvas.Fill(ui::Path().AddAreaToLevel(curve, mid), colour.WithAlpha(40));
  canvas.Polyline(curve, colour, ui::Pen::Round(1.6f));
  canvas.StrokeRect(area, ui::Rgba(120, 130, 150, 90), 1);
  canvas.Text(kToolNames[kept_.tool], {area.left + 6, area.top + 3, area.left + 80, area.top + 15},
              {9, colour, ui::Align::Left});
  if (!notice_.empty())
    canvas.Text(notice_, {area.left + 6, area.bottom - 18, area.right - 6, area.bottom - 4},
                {10, ui::Rgb(255, 150, 120)});
}

}  // namespace editor
