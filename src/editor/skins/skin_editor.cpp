/*
 * Lets the user recolour the interface by pointing at it. A click looks for the control under the
 * mouse, SkinKeyMap turns its class name into colour roles, and the chosen colour goes into the
 * preferences through the skin store. The mouse handlers have two modes, told apart by
 * `eyedropper_`: while it holds a role, a press, drag and release take a colour from the screen;
 * otherwise they pick controls and press the panel's buttons. Draw paints from the state that the
 * handlers leave.
 */
#include "editor/skins/skin_editor.h"

#include <string_view>
#include <typeinfo>

#include "editor/shell/overlay_panel.h"
#include "editor/skins/skin_dialogs.h"
#include "editor/skins/skin_store.h"
#include "files/library/preferences.h"
#include "model/params/param_ids.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/menu.h"
#include "ui/scene.h"
#include "ui/text.h"

namespace editor {
namespace {

using enum SkinRole;

constexpr ui::Color kDim = ui::Hex(0x03060C, 118);
constexpr ui::Color kOutline = ui::Hex(0x6EDCFF, 70);
constexpr ui::Color kLabelText = ui::Hex(0xEBF5FF);
constexpr ui::Color kBoxFill = ui::Hex(0x080E1A, 235);
constexpr ui::Color kPanelFill = ui::Hex(0x0A101C, 245);
constexpr ui::Color kHint = ui::Hex(0xAAB9CD, 170);
constexpr ui::Color kDoneText = ui::Hex(0xF0F8FF);
constexpr float kMinSide = 4;
// Shares of the window's area. In a window of 1000 by 600, controls up to 210,000 square units are
// outlined and up to 360,000 can be picked, so a large panel may answer a click without having an
// outline.
constexpr float kMaxOutlinedShare = 0.35f, kMaxPickedShare = 0.60f;
constexpr float kPanelMaxWidth = 1040, kPanelHeight = 44, kPanelMargin = 8;
constexpr const char* kEyedropperMenu = "Eyedropper (pick from screen)";

/// A control whose class is of a kind, told by words of its name; the first row that matches decides.
struct PickRule {
  // One of the words is enough, and letter case counts, which is why some names stand in two
  // spellings.
  std::vector<std::string_view> words;
  const char* name;
  std::vector<SkinRole> roles;
};

// The order of the rows matters, since words overlap: a class with "WaveDisplay" in its name also
// contains "Display" and must meet its own row first. A new row belongs above those whose words
// its class names also contain.
const std::vector<PickRule>& PickRules() {
  static const std::vector<PickRule> rules = {
      {{"Knob"}, "Knob", {KnobRing, KnobBody, Text}},
      {{"WaveDisplay"}, "Oscillator wave", {}},
      {{"EnvelopeEditor", "EnvEditor", "LfoDisplay", "LFODisplay"}, "Envelope / LFO display", {Curve, Display}},
      {{"MiniKeys"}, "Keyboard", {WhiteKeys, BlackKeys, PressedKeys}},
      {{"XYPad", "XyPad"}, "XY pad", {XyPad, XyStick, Frame}},
      {{"MiniVFader"}, "Fader", {FaderCap, Accent, Frame, Text}},
      {{"PatternEditor"},
       "Arp pattern",
       {ArpMute, ArpRatchet, ArpTie, ArpGate, ArpPitch, ArpChord, ArpMod, Accent, Panel, Frame, Text, ArpAccent,
        ArpDelay, ArpPattern, ArpSong, ArpPlaying}},
      {{"TabSelFrame", "TabStrip"}, "Tabs", {Tab, TabSel, Text}},
      {{"Button", "Btn"}, "Button", {Button, Frame, Text}},
      {{"ChainMap", "RouteList", "RoutingOverview", "ModMatrix"}, "Routing map", {Button, Frame, Text}},
      {{"Slider"}, "Slider", {Display, Frame, FaderCap}},
      {{"Vectoroscope"}, "Display", {Display, Frame, Text}},
      {{"Panel", "GroupBox", "RoutingRail", "RackView", "FxRack", "FXRack"}, "Panel", {Panel, Frame, Text}},
      {{"Meter"}, "Meter", {Meter}},
      {{"Display", "SampleView", "Spectrum", "EqBand", "Scope"}, "Display", {Display, Curve}},
      {{"Pill", "MultiCheck", "ModSource", "GridSwitch", "Chip"}, "Button", {Accent, Button, Text}},
      {{"Dropdown", "PopupSwitch", "Octave", "Stepper", "Selector"}, "Menu box", {Button, Text, Highlight}},
      {{"TextControl", "Label"}, "Text", {Text}},
  };
  return rules;
}

std::string_view Label(SkinRole role) { return RoleInfo(role).label; }

float Area(const ui::Rect& rect) { return rect.Width() * rect.Height(); }

}  // namespace

SkinPick SkinKeyMap(const ui::Control* control) {
  if (!control) return {"Background", {Background, Panel}};
  // The text of a type name differs between compilers, so the words are searched anywhere in it
  // instead of comparing whole names.
  const std::string_view type = typeid(*control).name();
  for (const PickRule& rule : PickRules()) {
    if (std::ranges::none_of(rule.words, [&](std::string_view word) { return type.find(word) != type.npos; })) continue;
    // A row without roles stands for the oscillator waves, whose role depends on the control's
    // parameter. Param is asked only of a control that has a value; without one, or with another
    // parameter, the role is Osc1.
    if (rule.roles.empty()) {
      const int wave = control->ValueCount() > 0 ? control->Param() : ui::kNoParam;
      return {rule.name, {wave == kOsc2Wave ? Osc2 : wave == kOsc3Wave ? Osc3 : Osc1}};
    }
    return {rule.name, rule.roles};
  }
  // Reached by a control that no row matches, so a pick is never without roles.
  return {"Panel area", {Panel, Frame, Accent, Text}};
}

KVSkinEditor::KVSkinEditor(EditorContext& context, Preferences& preferences, std::function<void()> done,
                           std::function<void(int page)> showPage)
    : Widget(context, {}), preferences_(preferences), done_(std::move(done)), showPage_(std::move(showPage)) {
  SetTag(kTag);
}

// Centred at the bottom and at most 1040 wide. In a window of 1000 by 600 it spans 8 to 992 across
// and 548 to 592 down.
ui::Rect KVSkinEditor::PanelRect(const ui::Rect& overlay) {
  const float width = std::min(overlay.Width() - 16, kPanelMaxWidth);
  const float bottom = overlay.bottom - kPanelMargin;
  return {overlay.CentreX() - width / 2, bottom - kPanelHeight, overlay.CentreX() + width / 2, bottom};
}

// Drawing and pressing both take their boxes from here, so they agree. The first four count from
// the panel's left edge, the others from its right: in a panel 1040 wide, button 1 spans 422 to
// 498 and button 4 spans 732 to 802. `button` must be 0 to 7, as the table has four entries.
ui::Rect KVSkinEditor::ButtonRect(const ui::Rect& overlay, int button) {
  const ui::Rect panel = PanelRect(overlay);
  const float top = panel.top + 7, bottom = panel.bottom - 7;
  if (button < 4) {
    const float left = panel.left + 340 + 82 * static_cast<float>(button);
    return {left, top, left + 76, bottom};
  }
  constexpr struct { float fromRight, toRight; } kRightButtons[] = {{308, 238}, {232, 162}, {156, 90}, {84, 10}};
  const auto& place = kRightButtons[button - 4];
  return {panel.right - place.fromRight, top, panel.right - place.toRight, bottom};
}

// Keeps the smallest match, so a knob wins over the panel around it; between equal areas the later
// control wins. Returns null where nothing fits, which SkinKeyMap answers with "Background".
ui::Control* KVSkinEditor::FindControlUnder(ui::Point pos) const {
  const float limit = Area(Bounds()) * kMaxPickedShare;
  ui::Control* best = nullptr;
  for (ui::Control* control : GetScene().Root().All()) {
    if (control == this || control == &GetScene().Root() || !control->IsVisible()) continue;
    const float area = Area(control->Bounds());
    if (!control->Bounds().Contains(pos) || area < 4 || area > limit) continue;
    if (!best || area <= Area(best->Bounds())) best = control;
  }
  return best;
}

void KVSkinEditor::EditRoleColor(SkinRole role) {
  if (!IsAttached()) return;
  ui::ChooseColor(*this, std::string(Label(role)), Pal(RoleInfo(role).primary),
                  [this, role](ui::Color color) { SetSkinRoleColor(preferences_, role, color.ToHex()); });
}

// Reads the colour at the last known mouse place, so the swatch is up to date before the mouse
// moves. Clearing `dragging_` makes the pick wait for a new press: the release of an earlier click
// takes no colour.
void KVSkinEditor::StartEyedropper(SkinRole role) {
  eyedropper_ = role;
  dragging_ = false;
  ReadPreview(mouse_);
  SetDirty();
}

void KVSkinEditor::EndEyedropper() {
  eyedropper_.reset();
  dragging_ = false;
  SetDirty();
}

void KVSkinEditor::ReadPreview(ui::Point pos) { preview_ = GetScene().GetDesktop().ScreenColorAt(pos); }

// Tick gives the overlay its size at once, as it is constructed with empty bounds; the focus lets
// Escape reach OnKeyDown.
void KVSkinEditor::OnAttached() {
  Tick();
  TakeFocus();
}

void KVSkinEditor::Tick() {
  if (Bounds() != GetScene().Bounds()) SetBounds(GetScene().Bounds());
}

void KVSkinEditor::OnMouseDown(const ui::MouseEvent& event) {
  mouse_ = event.pos;
  TakeFocus();
  const bool onPanel = PanelRect(Bounds()).Contains(event.pos);
  if (eyedropper_) {
    // A press on the panel only ends the eyedropper; the button under it does not act.
    if (onPanel) return EndEyedropper();
    dragging_ = true;
    ReadPreview(event.pos);
    return SetDirty();
  }
  if (onPanel) return PressPanel(event.pos);
  clickPick_ = SkinKeyMap(FindControlUnder(event.pos));
  // With one role there is nothing to choose, so a left click goes straight to the colour chooser.
  // A right click still opens the menu, which is the way to the eyedropper.
  if (clickPick_.roles.size() == 1 && !event.IsRight())
    EditRoleColor(clickPick_.roles.front());
  else
    OpenRoleMenu(event.pos);
  SetDirty();
}

void KVSkinEditor::OnMouseDrag(const ui::MouseEvent& event) {
  if (!eyedropper_ || !dragging_) return;
  mouse_ = event.pos;
  ReadPreview(event.pos);
  SetDirty();
}

void KVSkinEditor::OnMouseUp(const ui::MouseEvent& event) {
  if (!eyedropper_ || !dragging_) return;
  // The role is copied first, because EndEyedropper empties `eyedropper_`.
  const SkinRole role = *eyedropper_;
  EndEyedropper();
  // A cancelled release ends the eyedropper too, but stores nothing. Otherwise the colour is read
  // anew where the button was let go, and without one the skin stays as it was.
  if (event.cancelled) return;
  if (const auto color = GetScene().GetDesktop().ScreenColorAt(event.pos))
    SetSkinRoleColor(preferences_, role, color->ToHex());
}

void KVSkinEditor::OnMouseOver(const ui::MouseEvent& event) {
  mouse_ = event.pos;
  if (eyedropper_) ReadPreview(event.pos);
  hovering_ = !PanelRect(Bounds()).Contains(event.pos);
  if (hovering_) {
    const ui::Control* under = FindControlUnder(event.pos);
    hoverPick_ = SkinKeyMap(under);
    // An empty rectangle tells Draw that no control lies under the mouse, so neither frame nor
    // label appears.
    hoverRect_ = under ? under->Bounds() : ui::Rect();
  }
  SetDirty();
}

void KVSkinEditor::OnMouseOut() {
  hovering_ = false;
  SetDirty();
}

bool KVSkinEditor::OnKeyDown(const ui::KeyEvent& event) {
  // Shortcuts stay here, as before: no undo of the sound reaches past it.
  if (event.key != ui::Key::Escape) return event.mods.ctrl;
  // Escape goes back one step: first out of the eyedropper, and only at the next press out of the
  // editor.
  if (eyedropper_)
    EndEyedropper();
  else if (done_)
    done_();
  return true;
}

void KVSkinEditor::PressPanel(ui::Point pos) {
  const ui::Rect& overlay = Bounds();
  for (int page = 0; page < 4; ++page)
    if (ButtonRect(overlay, page).Contains(pos)) {
      if (showPage_) showPage_(page);
      GetScene().InvalidateAll();
      return;
    }
  if (ButtonRect(overlay, 4).Contains(pos)) return SaveSkinDialog(*this, preferences_);
  if (ButtonRect(overlay, 5).Contains(pos)) return LoadSkinDialog(*this, preferences_);
  if (ButtonRect(overlay, 6).Contains(pos)) return SetPreferenceSkin(preferences_, {}, {});
  if (ButtonRect(overlay, 7).Contains(pos) && done_) done_();
}

// Works from `clickPick_`, which OnMouseDown sets just before. Each picked role is offered for the
// colour chooser and again for the eyedropper, held by value because the entries run after this
// loop has ended.
void KVSkinEditor::OpenRoleMenu(ui::Point pos) {
  ui::Menu menu, eyedropper, all;
  for (const SkinRole role : clickPick_.roles) {
    menu.Add(std::string(Label(role)), [this, role] { EditRoleColor(role); });
    eyedropper.Add(std::string(Label(role)), [this, role] { StartEyedropper(role); });
  }
  menu.AddSubmenu(kEyedropperMenu, std::move(eyedropper));
  menu.AddSeparator();
  // The cast relies on the roles being numbered from 0 without gaps.
  for (int i = 0; i < kSkinRoleCount; ++i) {
    const auto role = static_cast<SkinRole>(i);
    all.Add(std::string(Label(role)), [this, role] { EditRoleColor(role); });
  }
  menu.AddSubmenu("All colors", std::move(all));
  // The roles are copied, so a later click cannot change what this entry resets. Other roles keep
  // their colours, but roles are shared between kinds: resetting a knob also resets Text, which
  // buttons and tabs use.
  menu.Add("Reset these colors", [this, roles = clickPick_.roles] {
    SkinColorMap colors = ParseSkinColorList(preferences_.Get(preference::kSkin));
    for (const SkinRole role : roles) colors.erase(role);
    StoreSkinColors(preferences_, colors);
  });
  ui::ShowMenu(*this, std::move(menu), pos);
}

void KVSkinEditor::Draw(ui::Canvas& canvas) const {
  if (eyedropper_) {
    DrawEyedropper(canvas);
  } else {
    // The dimming is left out while the eyedropper is on, since it would tint the very colours
    // being read from the screen.
    canvas.FillRect(Bounds(), kDim);
    DrawOutlines(canvas);
    if (hovering_ && !hoverRect_.IsEmpty()) {
      canvas.FillRect(hoverRect_, Pal(Col::Highlight0).WithAlpha(40));
      canvas.StrokeRect(hoverRect_, Pal(Col::Highlight0), 2);
      if (!GetScene().TopPopup()) DrawHoverLabel(canvas);
    }
  }
  DrawPanel(canvas);
}

void KVSkinEditor::DrawOutlines(ui::Canvas& canvas) const {
  const float limit = Area(Bounds()) * kMaxOutlinedShare;
  for (ui::Control* control : GetScene().Root().All()) {
    const ui::Rect& r = control->Bounds();
    if (control == this || control == &GetScene().Root() || !control->IsVisible()) continue;
    if (r.Width() < kMinSide || r.Height() < kMinSide || Area(r) > limit) continue;
    canvas.StrokeRect(r.Inset(0.5f, 0.5f), kOutline, 1);
  }
}

void KVSkinEditor::DrawHoverLabel(ui::Canvas& canvas) const {
  std::string text = hoverPick_.name + ":  ";
  for (size_t i = 0; i < hoverPick_.roles.size(); ++i)
    text += (i ? "  /  " : "") + std::string(Label(hoverPick_.roles[i]));
  const float width = ui::TextWidth(text, 12) + 20, height = 24;
  ui::Rect box = ui::Rect::Sized(mouse_.x + 14, mouse_.y + 18, width, height);
  if (box.right > Bounds().right - 4) box = ui::Rect::Sized(Bounds().right - 4 - width, box.top, width, height);
  if (box.bottom > PanelRect(Bounds()).top - 4) box = ui::Rect::Sized(box.left, mouse_.y - 42, width, height);
  canvas.FillRoundRect(box, 4, kBoxFill);
  canvas.StrokeRoundRect(box, 4, Pal(Col::Highlight0), 1);
  canvas.Text(text, box.Inset(10, 0), {.size = 12, .color = kLabelText, .align = ui::Align::Left});
}

void KVSkinEditor::DrawEyedropper(ui::Canvas& canvas) const {
  const ui::Point m = mouse_;
  const ui::Color white = ui::kWhite.WithAlpha(235);
  // The ring has a radius of 9 and the lines run from 12 to 18, so the marker leaves the point
  // being read uncovered. The dark ring beneath keeps the white one visible on light ground.
  canvas.StrokeCircle(m, 9, ui::kBlack.WithAlpha(200), 3);
  canvas.StrokeCircle(m, 9, white, 1.4f);
  for (const ui::Point direction : {ui::Point{1, 0}, ui::Point{-1, 0}, ui::Point{0, 1}, ui::Point{0, -1}})
    canvas.Line({m.x + 12 * direction.x, m.y + 12 * direction.y}, {m.x + 18 * direction.x, m.y + 18 * direction.y},
                white, 1.4f);

  ui::Rect box = ui::Rect::Sized(m.x + 22, m.y + 22, 132, 34);
  // The box flips to the other side of the mouse with the same gap of 22: 154 is 132 + 22, and 56
  // is 34 + 22.
  if (box.right > Bounds().right - 4) box = ui::Rect::Sized(m.x - 154, box.top, 132, 34);
  if (box.bottom > PanelRect(Bounds()).top - 4) box = ui::Rect::Sized(box.left, m.y - 56, 132, 34);
  canvas.FillRoundRect(box, 4, kBoxFill.WithAlpha(240));
  canvas.StrokeRoundRect(box, 4, Pal(Col::Highlight0), 1);
  const ui::Rect swatch = ui::Rect::Sized(box.left + 6, box.top + 6, 28, box.Height() - 12);
  canvas.FillRect(swatch, preview_ ? preview_->WithAlpha(255) : ui::Hex(0x282830));
  canvas.StrokeRect(swatch, ui::kWhite.WithAlpha(220), 1);
  const std::string value = preview_ ? "#" + FormatHexColour(preview_->ToHex()) : "--";
  canvas.Text(value, {swatch.right + 8, box.top, box.right - 4, box.bottom},
              {.size = 12, .color = kLabelText, .align = ui::Align::Left});

  std::string banner = "EYEDROPPER";
  if (eyedropper_) banner += "  \xC2\xB7  " + std::string(Label(*eyedropper_));
  banner += "  \xC2\xB7  click a color, or hold and drag anywhere on the screen  \xC2\xB7  Esc cancels";
  const float width = ui::TextWidth(banner, 12) + 28;
  const ui::Rect bannerBox{Bounds().CentreX() - width / 2, Bounds().top + 8, Bounds().CentreX() + width / 2,
                           Bounds().top + 34};
  canvas.FillRoundRect(bannerBox, 5, kBoxFill);
  canvas.StrokeRoundRect(bannerBox, 5, Pal(Col::Highlight0), 1);
  canvas.Text(banner, bannerBox, {.size = 12, .color = kLabelText});
}

void KVSkinEditor::DrawPanel(ui::Canvas& canvas) const {
  const ui::Rect& overlay = Bounds();
  const ui::Rect panel = PanelRect(overlay);
  const ui::Color highlight = Pal(Col::Highlight0);
  canvas.FillRoundRect(panel, 6, kPanelFill);
  canvas.StrokeRoundRect(panel, 6, highlight, 1.2f);

  std::string title = "SKIN EDITOR";
  if (const std::string name = CurrentSkinName(preferences_); !name.empty()) title += "  \xC2\xB7  " + name;
  const ui::Rect titleSpan{panel.left + 14, panel.top, panel.left + 330, panel.bottom};
  canvas.Text(title, {titleSpan.left, titleSpan.top, titleSpan.right, titleSpan.CentreY()},
              {.size = 12, .color = highlight, .align = ui::Align::Left});
  canvas.Text("Click any part to recolor it \xC2\xB7 right-click: eyedropper",
              {titleSpan.left, titleSpan.CentreY(), titleSpan.right, titleSpan.bottom},
              {.size = 10, .color = kHint, .align = ui::Align::Left});

  // The order is that of ButtonRect and PressPanel, so all three must change together. "Done" is
  // number 7 and is drawn apart below.
  constexpr const char* kLabels[] = {"VOICE", "SAMPLER", "FX", "MATRIX", "Save...", "Load...", "Reset"};
  // The page and file buttons are labelled boxes like those of the other overlays, in the skin's button colours.
  for (int button = 0; button < 7; ++button) {
    const ui::Rect box = ButtonRect(overlay, button);
    DrawLabelBox(canvas, Pal(), box, kLabels[button], box.Contains(mouse_), 10);
  }
  const ui::Rect done = ButtonRect(overlay, 7);
  canvas.FillRoundRect(done, 4, highlight.WithAlpha(done.Contains(mouse_) ? 110 : 70));
  canvas.StrokeRoundRect(done, 4, highlight, 1);
  canvas.Text("Done", done, {.size = 10, .color = kDoneText});
}

}  // namespace editor

namespace editor {

// Looks the editor up by its tag, so that a second one is not added. Taking it away with `shown`
// false does not call `closed`; that is left to "Done" and Escape, which run the `done` callback.
void ShowSkinEditor(EditorContext& context, Preferences& preferences, bool shown,
                    std::function<void(int page)> showPage, std::function<void()> closed) {
  ui::Scene& scene = context.GetScene();
  auto* open = scene.Find<KVSkinEditor>(KVSkinEditor::kTag);
  if (!shown) {
    if (open) open->Remove();
    return;
  }
  if (open) return;
  auto done = [&scene, closed = std::move(closed)] {
    if (auto* editor = scene.Find<KVSkinEditor>(KVSkinEditor::kTag)) editor->Remove();
    if (closed) closed();
  };
  scene.Root().Add<KVSkinEditor>(context, preferences, std::move(done), std::move(showPage));
}

}  // namespace editor
