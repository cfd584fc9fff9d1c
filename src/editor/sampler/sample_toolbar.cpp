/*
 * Builds the sampler's row of buttons from one table and turns clicks into calls on the sample
 * view and its actions. A table entry carries its label, its need, and either a direct action or a
 * function that builds a submenu; its index is the button's identity in layout, hit testing, state
 * bits and drawing. A press only arms a button, and the release on the same button runs it, after
 * asking again whether it is available. Painting works from a stored snapshot of availability,
 * refreshed by presses, releases and a periodic check, so a state change reaches the screen only
 * through that refresh.
 */
#include "editor/sampler/sample_toolbar.h"

#include <algorithm>

#include "base/number_text.h"
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/sampler/sample_view.h"
#include "editor/theme/palette.h"
#include "model/engine_readouts.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "ui/canvas.h"
#include "ui/dialogs/menu.h"

namespace editor {
namespace {

// The group gap also carries the separator line at its middle. The chevron room is taken off the
// right of a submenu button's label when it is drawn.
constexpr float kGroupGap = 13, kButtonGap = 3, kChevronRoom = 9;

using K = SampleEditKind;
// Binds the edit kind at compile time, because ToolSpec::run is a plain function pointer and has
// no place for an argument.
template <K kind>
void RunEdit(SampleView& view, ui::Control&) {
  view.Actions().Edit(kind);
}

// The hook for chops goes unused here, since a gain change cuts nothing. The entries hold the view
// by reference and run after this function has returned, so the view must outlive the menu.
ui::Menu GainMenu(SampleView& view, ui::Control&, const std::function<void()>&) {
  ui::Menu menu;
  for (const int db : {6, 3, -3, -6}) menu.Add(Format("%+d dB", db), [&view, db] { view.Actions().Edit(K::Gain, db); });
  return menu;
}

ui::Menu SliceMenu(SampleView& view, ui::Control& owner, const std::function<void()>& beforeChop) {
  ui::Menu menu;
  const struct {
    const char* text;
    double sensitivity, gapMs;
  } kinds[] = {{"Slice", 0.6, 35}, {"Slice: fewer hits", 0.25, 60}, {"Slice: more hits", 1, 25}};
  // Each entry copies k: the array is local and is gone by the time an entry is chosen.
  for (const auto& k : kinds)
    menu.Add(k.text, [&view, &owner, k, beforeChop] {
      beforeChop();
      view.Actions().Slice(owner, k.sensitivity, k.gapMs);
    });
  return menu;
}

// The piece count travels through the same Slice call as the hit slicing, negated: 16 pieces are
// passed as -16 with a gap of 0, while SliceMenu passes sensitivities above 0.
ui::Menu EqualMenu(SampleView& view, ui::Control& owner, const std::function<void()>& beforeChop) {
  ui::Menu menu;
  for (const int n : {4, 8, 16, 32, 64, 128})
    menu.Add(Format("Chop into %d equal pieces", n), [&view, &owner, n, beforeChop] {
      beforeChop();
      view.Actions().Slice(owner, -n, 0);
    });
  return menu;
}

ui::Menu GridMenu(SampleView& view, ui::Control& owner, const std::function<void()>& beforeChop) {
  return view.TempoGridMenu(owner, beforeChop);
}

ui::Menu RandomMenu(SampleView& view, ui::Control& owner, const std::function<void()>& beforeChop) {
  ui::Menu menu;
  for (const int n : {8, 16, 32})
    menu.Add(Format("Random chop: %d pieces", n), [&view, &owner, n, beforeChop] {
      beforeChop();
      view.Actions().RandomChop(owner, n);
    });
  return menu;
}

// Keep the entries of a group next to each other, since a gap and separator appear wherever the
// group number changes. The labels "-", "+" and "Live" are also compared as text in the sizing,
// availability and drawing code, so renaming one changes behaviour there. When an entry has both
// run and submenu, run wins.
const ToolSpec kTools[] = {
    {"Cut", 0, ToolNeed::RangeNotWhole, "Cut the Start / End range (copy, then remove it)",
     [](SampleView& v, ui::Control&) { v.Actions().CutOrDelete(true); }},
    {"Copy", 0, ToolNeed::Range, "Copy the Start / End range", [](SampleView& v, ui::Control&) { v.Actions().Copy(); }},
    {"Paste", 0, ToolNeed::Clipboard, "Insert the copied audio at the Start marker",
     [](SampleView& v, ui::Control&) { v.Actions().Paste(); }},
    {"Delete", 0, ToolNeed::RangeNotWhole, "Remove the Start / End range",
     [](SampleView& v, ui::Control&) { v.Actions().CutOrDelete(false); }},
    {"Normalize", 1, ToolNeed::Edits, "Normalize: scale the sample so its loudest peak sits at -0.3 dBFS",
     RunEdit<K::Normalize>},
    {"Fade In", 1, ToolNeed::Edits, "Fade in the first 30 ms", RunEdit<K::FadeIn>},
    {"Fade Out", 1, ToolNeed::Edits, "Fade out the last 30 ms", RunEdit<K::FadeOut>},
    {"Reverse", 1, ToolNeed::Edits, "Reverse the sample (Undo brings it back)", RunEdit<K::Reverse>},
    {"Trim", 1, ToolNeed::Edits, "Cut the sample to the Start / End range",
     [](SampleView& v, ui::Control&) { v.Actions().Trim(); }},
    {"Trim Silence", 1, ToolNeed::Edits, "Cut silence (below -60 dBFS) at the start and end", RunEdit<K::TrimSilence>},
    {"DC Offset", 1, ToolNeed::Edits, "Remove DC offset", RunEdit<K::RemoveDcOffset>},
    {"Gain", 1, ToolNeed::Edits, "Change the sample level: +6 / +3 / -3 / -6 dB", nullptr, GainMenu},
    {"Slice", 2, ToolNeed::Slicing, "Slice at the hits (normal / fewer / more hits) and map the pieces to keys",
     nullptr, SliceMenu, true},
    {"Equal", 2, ToolNeed::Slicing, "Chop into 4 to 128 equal pieces", nullptr, EqualMenu, true},
    {"Grid", 2, ToolNeed::Slicing, "Chop to bars or note values at the sample's tempo (or the host tempo)", nullptr,
     GridMenu, true},
    {"Random", 2, ToolNeed::Slicing, "Chop into 8, 16 or 32 random pieces", nullptr, RandomMenu, true},
    {"Live", 2, ToolNeed::Slicing,
     "Live chop: the sample plays; click the waveform or press a key / MIDI note on the beat to cut (the first one you "
     "press is learned until the chop ends); right-click to finish",
     [](SampleView& v, ui::Control&) {
       // The old highlight is dropped as the chop starts, and the view has to be told to follow
       // the playhead, which it does not do by itself.
       v.Actions().StartLiveChop();
       v.SelectPiece(-1);
       v.FollowPlayhead();
     },
     nullptr, true},
    {"To Pads", 2, ToolNeed::Pieces, "Map the slices to the drum pads",
     [](SampleView& v, ui::Control&) { v.Actions().MapPiecesToPads(); }, nullptr, true},
    {"KEY/B", 2, ToolNeed::KeyB,
     "KEY/B: the highlighted slice (none highlighted = the whole sample) plays on every key with standard Volume, Pan "
     "and Key Range. Right-click the waveform to pick slice or whole sample",
     // A piece chosen before "SLICE" was turned off is no longer in sight: the whole sample goes.
     [](SampleView& v, ui::Control&) { v.Actions().MapToWholeKeyboard(v.ShowsPieces() ? v.SelectedPiece() : -1); }},
    {"Undo", 3, ToolNeed::Undo, "Undo the last sample edit", RunEdit<K::Undo>},
    {"Redo", 3, ToolNeed::Redo, "Redo the sample edit", RunEdit<K::Redo>},
    {"-", 4, ToolNeed::Zoom, "Zoom out", [](SampleView& v, ui::Control&) { v.ZoomBy(0.5); }},
    {"+", 4, ToolNeed::Zoom, "Zoom in", [](SampleView& v, ui::Control&) { v.ZoomBy(2); }},
    {"Fit", 4, ToolNeed::Zoom, "Show the whole sample", [](SampleView& v, ui::Control&) { v.ZoomBy(0); }},
};

static_assert(std::size(kTools) <= 32, "SampleToolbar::Look holds a bit a button");

// An estimate from the character count, with no font measured: "Trim Silence" gives 6 * 12 + 14 =
// 86, and "Gain" gives 24 + 14 + 10 = 48, the last 10 being for its chevron.
float NaturalWidth(const ToolSpec& tool) {
  const std::string_view label = tool.label;
  if (label == "-" || label == "+") return 26;
  return 6 * static_cast<float>(label.size()) + 14 + (tool.submenu ? 10 : 0);
}

}  // namespace

std::span<const ToolSpec> ToolSpecs() { return kTools; }

// Works in two passes: the first adds up widths and gaps to find one scale for the row, the second
// places the cells from left to right. It returns one cell for each table entry, in table order,
// which lets callers use a cell's index as a tool's index.
std::vector<ui::Rect> LayoutToolbar(const ui::Rect& row, float& textSize, std::vector<float>& separators) {
  const std::span<const ToolSpec> tools = ToolSpecs();
  float widths = 0, gaps = 0;
  for (std::size_t i = 0; i < tools.size(); ++i) {
    widths += NaturalWidth(tools[i]);
    if (i > 0) gaps += tools[i].group == tools[i - 1].group ? kButtonGap : kGroupGap;
  }
  // Only the buttons shrink; the gaps keep their size and are taken off the row first. With the
  // present table the widths add up to 1160 and the gaps to 109, so a row of 1037 gives (1037 -
  // 109) / 1160 = 0.8.
  const float scale = gaps + widths > row.Width() && widths > 1 ? std::max(0.5f, (row.Width() - gaps) / widths) : 1;
  // Text shrinks a little later than the buttons: a scale of 0.8 gives 8.8, anything from 0.92 up
  // keeps the full 10, and 8 is the floor.
  textSize = std::max(8.0f, std::min(scale + 0.08f, 1.0f) * 10);
  std::vector<ui::Rect> cells;
  separators.clear();
  float x = row.left;
  for (std::size_t i = 0; i < tools.size(); ++i) {
    if (i > 0) {
      const bool newGroup = tools[i].group != tools[i - 1].group;
      // Here x is still the right edge of the previous button, so the line lands in the middle of
      // the gap. It must be taken before x moves on.
      if (newGroup) separators.push_back(x + kGroupGap / 2);
      x += newGroup ? kGroupGap : kButtonGap;
    }
    const float width = NaturalWidth(tools[i]) * scale;
    cells.push_back({x, row.top + 1, x + width, row.bottom - 1});
    x += width;
  }
  return cells;
}

SampleToolbar::SampleToolbar(EditorContext& context, SampleView* view, ParamEdits* params)
    : Widget(context, {}), view_(view), params_(params) {}

// Asks the live state on each call, unlike Shows, which reads the stored snapshot. A missing view
// or an index outside the table gives false.
bool SampleToolbar::IsAvailable(int i) const {
  if (!view_ || i < 0 || i >= std::ssize(kTools)) return false;
  SampleActions& actions = view_->Actions();
  if (!actions.Present()) return false;
  SamplerEditing* editing = view_->Context().Links().sampler;
  const bool edits = actions.CanEdit();
  switch (kTools[i].need) {
    case ToolNeed::Edits: return edits;
    // Slicing and mapping to pads do not ask CanEdit, so they have a looser condition than the
    // sample edits; they only have to wait for a load to end.
    case ToolNeed::Slicing: return !actions.Busy() && actions.HasZonesOrPieces();
    case ToolNeed::Pieces: return !actions.Busy() && actions.HasPieces();
    case ToolNeed::Undo: return edits && editing->Edits().CanUndoSampleEdit();
    case ToolNeed::Redo: return edits && editing->Edits().CanRedoSampleEdit();
    case ToolNeed::Zoom: {
      if (!actions.HasZonesOrPieces()) return false;
      const double zoom = view_->Zoom().zoom;
      // Three buttons share this need. "+" stops one short of the greatest zoom, while "-" and
      // "Fit" both need a view that is zoomed in already.
      return std::string_view(kTools[i].label) == "+" ? zoom < SampleZoom::kMostZoom - 1 : zoom > SampleZoom::kZoomed;
    }
    case ToolNeed::RangeNotWhole: return edits && actions.HasRange(true);
    case ToolNeed::Range: return edits && actions.HasRange(false);
    case ToolNeed::Clipboard: return edits && SampleEditor::HasSampleClipboard();
    case ToolNeed::KeyB: return !actions.Busy() && editing->Slices().CanMapWholeSample();
  }
  return false;
}

int SampleToolbar::ButtonAt(ui::Point at) const {
  for (int i = 0; i < std::ssize(cells_); ++i)
    if (cells_[i].Width() >= 4 && cells_[i].Contains(at)) return i;
  return -1;
}

// Tests the causes from the broadest to the narrowest and tells only the first that applies.
// Asking in another order could say "Nothing to undo" when the real obstacle is a load or a
// multi-zone instrument.
void SampleToolbar::Explain(int i) const {
  SampleActions& actions = view_->Actions();
  const auto say = [&](const char* text) { view_->ShowMessage(text); };
  const ToolNeed need = kTools[i].need;
  // While a load replaces the zones, what is there now tells nothing of what may be done.
  if (actions.Busy())
    return say(need == ToolNeed::KeyB ? "Still loading - try KEY/B again in a moment" : SampleActions::kLoadUnderWay);
  if (!actions.HasZonesOrPieces()) return say("Load a sample first");
  const bool editNeed = need == ToolNeed::Edits || need == ToolNeed::Undo || need == ToolNeed::Redo ||
                        need == ToolNeed::RangeNotWhole || need == ToolNeed::Range || need == ToolNeed::Clipboard;
  if (editNeed && !actions.CanEdit()) return say("Sample edits work on a single sample (not a multi-zone instrument)");
  switch (need) {
    case ToolNeed::Pieces: return say("Chop the sample first");
    case ToolNeed::Undo: return say("Nothing to undo");
    case ToolNeed::Redo: return say("Nothing to redo");
    case ToolNeed::RangeNotWhole: return say("Set a Start / End range (not the whole sample)");
    case ToolNeed::Range: return say("Set a Start / End range first");
    case ToolNeed::Clipboard: return say("Copy or cut a range first");
    case ToolNeed::KeyB: return say("KEY/B works on a single sample or its slices (not a multi-zone instrument)");
    // Edits and Slicing have had their causes told above. A zoom button at its limit stays silent.
    default: return;
  }
}

// A mode that is already on returns early, so repeated chops do not open and close another
// parameter edit.
void SampleToolbar::EnsureSliceMode() {
  if (!params_ || params_->IsOn(kSampSliceMode)) return;
  params_->Begin(kSampSliceMode);
  params_->SetPlain(kSampSliceMode, 1);
  params_->End(kSampSliceMode);
}

// Expects an index that IsAvailable has just accepted, as it uses the view without a test. Submenu
// entries keep copies of beforeChop, which holds this toolbar, so the toolbar must still exist
// when one is chosen.
void SampleToolbar::Run(int i) {
  const ToolSpec& tool = kTools[i];
  // A submenu turns the mode on only for the chop that is chosen from it: opening it, or ticking the host tempo,
  // leaves the mode alone.
  const std::function<void()> beforeChop = [this, on = tool.turnsSliceModeOn] {
    if (on) EnsureSliceMode();
  };
  if (tool.run) {
    // The mode goes on before the action runs. KEY/B leaves its flag off on purpose of its own
    // action: that asks whether pieces are in sight, and switching the mode on first would bring a
    // hidden selection back into play.
    beforeChop();
    return tool.run(*view_, *this);
  }
  if (tool.submenu) ui::ShowMenu(*this, tool.submenu(*view_, *this, beforeChop), cells_[i]);
}

// Cells, text size and separators come from the same pass and are replaced together. Until the
// first resize there are no cells, so nothing can be hit or drawn.
void SampleToolbar::OnResize() { cells_ = LayoutToolbar(Bounds(), textSize_, separators_); }

void SampleToolbar::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  const int i = ButtonAt(event.pos);
  if (i < 0) return;
  // An unavailable button explains itself on the press and is never armed, so its release does
  // nothing.
  if (!IsAvailable(i)) return Explain(i);
  pressed_ = i;
  // The pressed button is not part of Look, so the toolbar is marked here in any case. The fresh
  // look then keeps a button that has just become available from being drawn faded while it is
  // held.
  SetDirty();
  LookAgain();
}

void SampleToolbar::OnMouseUp(const ui::MouseEvent& event) {
  // Cleared before any test, so that a cancelled release, or one over another button, also leaves
  // nothing pressed.
  const int i = std::exchange(pressed_, -1);
  SetDirty();
  // Availability is asked again because a load may have begun between press and release.
  if (i < 0 || event.cancelled || ButtonAt(event.pos) != i || !IsAvailable(i)) return;
  // The action may take this toolbar down. After Run, members may be touched only while this
  // reference still holds.
  const ui::ControlRef self(this);
  Run(i);
  // What the click made possible or not ("+" after "-", "Paste" after "Copy") shows in its own picture.
  if (self) LookAgain();
}

void SampleToolbar::OnMouseOver(const ui::MouseEvent& event) {
  const int i = ButtonAt(event.pos);
  if (i == hovered_) return;
  // Read before hovered_ changes, since LitButton depends on it. Moving from a usable button to a
  // faded one repaints just the first; moving between two faded ones repaints neither, though the
  // tooltip still changes.
  const int lit = LitButton();
  hovered_ = i;
  SetTooltip(i >= 0 ? kTools[i].tooltip : "");
  if (LitButton() != lit) {
    MarkButton(lit);
    MarkButton(LitButton());
  }
}

void SampleToolbar::OnMouseOut() {
  // Both cells are marked before the indices are cleared, as MarkButton ignores -1. Leaving the
  // toolbar also drops the press, so coming back and releasing runs nothing.
  MarkButton(LitButton());
  MarkButton(pressed_);
  hovered_ = pressed_ = -1;
}

void SampleToolbar::MarkButton(int i) {
  // The area is a pixel larger than the cell on each side, because the outline reaches the cell's
  // edge and its smoothing may spill over.
  if (i >= 0 && i < std::ssize(cells_)) SetAreaDirty(cells_[i].Inset(-1));
}

// Collects the live state in a form that can be compared as a whole. Bits beyond the table stay 0,
// so they never cause a difference.
SampleToolbar::Look SampleToolbar::LookNow() const {
  Look look;
  for (int i = 0; i < std::ssize(kTools); ++i) look.available[i] = IsAvailable(i);
  look.chopping =
      view_ && view_->Context().Links().sampler && view_->Context().Links().sampler->Chop().IsLiveChopActive();
  return look;
}

void SampleToolbar::LookAgain() {
  // Repaints only on a difference, which keeps the periodic check cheap while nothing changes.
  if (const Look look = LookNow(); look != look_) {
    look_ = look;
    SetDirty();
  }
}

// Polling catches changes that no mouse event on the toolbar announces, such as a load that ends
// or a range set on the waveform.
void SampleToolbar::Tick() {
  if (IsHidden()) return;
  // A page drawn ahead keeps the picture drawn now: it shows what may be pressed now.
  if (!Context().RedrawDue(*this, kRecheckMs) && !GetScene().FollowingAhead()) return;
  LookAgain();
}

// Availability and the live chop come from look_ and are not asked again here, so one paint cannot
// mix two states.
void SampleToolbar::Draw(ui::Canvas& canvas) const {
  if (Bounds().Width() < 40) return;
  const ui::Color frame = Skin(SkinRole::Frame, ui::Rgb(110, 105, 120));
  const ui::Color text = Skin(SkinRole::Text, ui::Rgb(225, 225, 235));
  const ui::Color button = Skin(SkinRole::Button, ui::Rgb(48, 44, 56));
  for (const float x : separators_) canvas.Line({x, Bounds().top + 4}, {x, Bounds().bottom - 4}, frame.Faded(0.6f));
  for (int i = 0; i < std::ssize(cells_); ++i) {
    const ToolSpec& tool = kTools[i];
    const ui::Rect r = cells_[i].Inset(0.5f);
    // Limits the corner to less than half the height: a button 10 high gets a radius of 4 instead
    // of 6.
    const float radius = std::min(6.0f, r.Height() / 2 - 1);
    const bool available = Shows(i);
    const bool active = pressed_ == i || (look_.chopping && std::string_view(tool.label) == "Live");
    // Pressed or chopping outranks hovering. The hover test matches LitButton, so the cells that
    // OnMouseOver marks are the ones whose fill changes.
    const ui::Color fill = active                       ? ui::Rgb(70, 120, 150)
                           : hovered_ == i && available ? OffsetColor(button, 18, 18, 18)
                                                        : button;
    canvas.FillRoundRect(r, radius, available ? fill : fill.Faded(0.45f));
    canvas.StrokeRoundRect(r, radius, available ? frame : frame.Faded(0.4f), ui::Pen(1));
    ui::Rect label = r;
    if (tool.submenu) {
      label.right -= kChevronRoom;
      const float cx = r.right - 7, cy = (r.top + r.bottom) / 2;
      canvas.FillTriangle({cx - 3, cy - 1.5f}, {cx + 3, cy - 1.5f}, {cx, cy + 2}, text.Faded(available ? 0.8f : 0.35f));
    }
    canvas.Text(tool.label, label,
                {.size = textSize_, .color = available ? text : text.Faded(0.4f), .font = ui::Font::Bold});
  }
}

}  // namespace editor
