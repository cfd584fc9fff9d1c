#include "editor/zones/sampler_mini_panels.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/control_tags.h"
#include "editor/widgets/knob.h"
#include "files/instruments/stored_path.h"
#include "model/note_names.h"
#include "model/params/param_info.h"
#include "model/params/param_values.h"
#include "model/sampler/sampler_content.h"
#include "plugin/instruments/orchestra.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/session/sampler_store.h"
#include "ui/canvas.h"
#include "ui/dialogs/menu.h"
#include "ui/scene.h"
#include "ui/text.h"

namespace editor {
namespace {

constexpr float kDragThreshold = 3, kPixelsPerKey = 6, kFinePixelsPerKey = 18;
constexpr int kOctaves = 11;  // -1 to 9

const char* const kBottomTip =
    "Key range, lowest key: this oscillator only plays notes from this key upwards. Click to pick the key from a menu, "
    "or drag up / down or use the wheel. C-1 = the bottom of the keyboard (no limit). Set the ranges of two "
    "oscillators side by side to split the keyboard, e.g. bass on the left and chords on the right. Keys outside the "
    "range leave this oscillator silent.";
const char* const kTopTip =
    "Key range, highest key: this oscillator only plays notes up to this key. Click to pick the key from a menu, or "
    "drag up / down or use the wheel. G9 = the top of the keyboard (no limit). Set the ranges of two oscillators side "
    "by side to split the keyboard, e.g. bass on the left and chords on the right. Keys outside the range leave this "
    "oscillator silent.";

ParamId Id(int index) { return static_cast<ParamId>(index); }

double NormalizedKey(ParamId id, int key) {
  const ParamInfo& info = GetParamInfo(id);
  return info.max > info.min ? (key - info.min) / (info.max - info.min) : 0;
}

}  // namespace

// --- Key range box.

KeyRangeBox::KeyRangeBox(EditorContext& context, int osc, bool top)
    : Widget(context, {}),
      params_(context.Links().params),
      own_(Id((top ? kOsc1KeyHi : kOsc1KeyLo) + osc)),
      partner_(Id((top ? kOsc1KeyLo : kOsc1KeyHi) + osc)),
      top_(top) {
  SetTooltip(top ? kTopTip : kBottomTip);
  // The box is lit while the pointer is over it, wherever over it: only coming and going changes it.
  SetRedrawsOnHover(true);
}

int KeyRangeBox::KeyOf(ParamId id) const {
  if (!params_) return id == own_ ? (top_ ? 127 : 0) : (top_ ? 0 : 127);
  return std::clamp(params_->Index(id), 0, 127);
}

int KeyRangeBox::Key() const { return KeyOf(own_); }

// The key is a parameter, which a new sound, undo or the host sets as well as the box itself.
void KeyRangeBox::Tick() {
  if (const int key = Key(); key != shownKey_) {
    shownKey_ = key;
    SetDirty();
  }
}

void KeyRangeBox::SetKey(int key) {
  if (!params_) return;
  const int partner = KeyOf(partner_);
  const int low = top_ ? partner : 0, high = top_ ? 127 : partner;
  key = std::clamp(key, std::min(low, high), std::max(low, high));
  if (key == Key()) return;
  Send(key, gesture_);
}

void KeyRangeBox::Send(int key, bool inGesture) {
  if (inGesture)
    params_->ChangeNormalized(own_, NormalizedKey(own_, key));
  else
    params_->SetPlain(own_, key);
  SetDirty();
}

void KeyRangeBox::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight()) return ShowKeyMenu(event.pos);
  if (!event.IsLeft()) return;
  dragged_ = false, dragAccum_ = 0, dragDistance_ = 0;
  keyAtPress_ = Key();
  SetDirty();
}

void KeyRangeBox::OnMouseDrag(const ui::MouseEvent& event) {
  if (!event.IsLeft() || !params_) return;
  dragDistance_ += std::abs(event.delta.y);
  // The movement counts from the press; the threshold only tells a drag from a click.
  // Counted in eighteenths of a key (a pixel with Shift), so that whole pixels add up exactly: six pixels make a key,
  // not a hair less.
  dragAccum_ -= event.delta.y * (event.mods.shift ? 1 : kFinePixelsPerKey / kPixelsPerKey);
  if (dragDistance_ < kDragThreshold) return;
  if (!dragged_) {
    dragged_ = gesture_ = true;
    params_->Begin(own_);
  }
  SetKey(keyAtPress_ + static_cast<int>(std::trunc(dragAccum_ / kFinePixelsPerKey)));
}

void KeyRangeBox::OnMouseUp(const ui::MouseEvent& event) {
  if (std::exchange(gesture_, false)) params_->End(own_);
  if (event.IsLeft() && !dragged_ && !event.cancelled) ShowKeyMenu(event.pos);
  dragged_ = false;
  SetDirty();
}

bool KeyRangeBox::OnWheel(const ui::WheelEvent& event) {
  if (!params_ || event.delta == 0) return false;
  SetKey(Key() + (event.delta > 0 ? 1 : -1));
  return true;
}

void KeyRangeBox::ShowKeyMenu(ui::Point at) {
  if (!params_) return;
  const int key = Key(), partner = KeyOf(partner_);
  const int low = top_ ? partner : 0, high = top_ ? 127 : partner;
  ui::Menu menu;
  menu.Add(top_ ? "Full range (top key G9)" : "Full range (bottom key C-1)", [this] { SetKey(top_ ? 127 : 0); })
      .Checked(key == (top_ ? 127 : 0));
  menu.AddSeparator();
  for (int octave = 0; octave < kOctaves; ++octave) {
    ui::Menu keys;
    bool any = false;
    for (int i = 0; i < 12 && octave * 12 + i <= 127; ++i) {
      const int note = octave * 12 + i;
      const bool allowed = note >= std::min(low, high) && note <= std::max(low, high);
      any = any || allowed;
      keys.Add(MidiNoteName(note), [this, note] { SetKey(note); }).Checked(note == key).Enabled(allowed);
    }
    menu.AddSubmenu("Octave " + std::to_string(octave - 1), std::move(keys)).Enabled(any);
  }
  ui::ShowMenu(*this, std::move(menu), at);
}

void KeyRangeBox::Draw(ui::Canvas& canvas) const {
  ui::Rect box = Bounds().Inset(1, 0);
  const ui::Color text = Skin(SkinRole::Text, Pal(Col::Text0));
  if (top_) {
    canvas.Text("Range", {box.left, box.top, box.right, box.top + kCaptionHeight}, {10, text.WithAlpha(180)});
    box.top += kCaptionHeight;
  }
  const bool lit = IsHovered() || IsPressed();
  canvas.FillRoundRect(box, 3,
                       lit ? Skin(SkinRole::Button, Pal(Col::Button2)) : Skin(SkinRole::Button, Pal(Col::Button0)));
  canvas.StrokeRoundRect(box, 3, Skin(SkinRole::Frame, Pal(Col::Frame0)), 1);
  canvas.Text(MidiNoteName(Key()), box, {10, text});
}

// --- Tweak portal.

namespace {

struct TwinKnob {
  const char* label;
  int first;  ///< The parameter for oscillator 0 (or the only one).
  int step;   ///< Between oscillators; 0 for a knob that follows no oscillator.
};
/// Rows 1 and 2 follow the granular and unison oscillators, whose first parameters do not lie one apart.
constexpr TwinKnob kTwins[TweakPortal::kRows][TweakPortal::kColumns] = {
    {{"Mix", 27, 0},
     {"Dens", 1030, 1},
     {"Size", 1033, 1},
     {"Spray", 1036, 1},
     {"Jit", 1114, 1},
     {"XFade", 1101, 1},
     {"Root", 1018, 1}},
    {{"Voices", 37, 0},
     {"Detune", 383, 1},
     {"Spread", 389, 1},
     {"Blend", 386, 1},
     {"Random", 850, 1},
     {"Drift", 853, 1},
     {"Width", 1090, 1}},
    {{"F1 Cut", 22, 0},
     {"F1 Res", 23, 0},
     {"F1 Drv", 238, 0},
     {"F2 Cut", 304, 0},
     {"F2 Res", 305, 0},
     {"F3 Cut", 333, 0},
     {"F3 Res", 334, 0}},
    {{"Reverb", 13, 0},
     {"Delay", 14, 0},
     {"Chorus", 103, 0},
     {"Flange", 107, 0},
     {"Phaser", 111, 0},
     {"Dist", 245, 0},
     {"Comp", 17, 0}},
};
constexpr int kGranularMix[] = {27, 18, 19}, kUnisonVoices[] = {37, 64, 71};

int TwinParam(int row, int column, int osc) {
  const TwinKnob& twin = kTwins[row][column];
  if (row == 0 && column == 0) return kGranularMix[osc];
  if (row == 1 && column == 0) return kUnisonVoices[osc];
  return twin.first + twin.step * osc;
}

}  // namespace

TweakPortal::TweakPortal(EditorContext& context) : Widget(context, {}), params_(context.Links().params) {
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      knobs_.push_back(&Add<Knob>(context, ui::Rect{}, TwinParam(row, column, 0), kTwins[row][column].label));
  titles_ = {"GRANULAR", "UNISON", "FILTER  (bound slots)", "FX MIX  (master chain)"};
  // As the window's last build left it: it is placed once the page gives it its area.
  const TweakPlace& kept = context.State<TweakPlace>();
  open_ = kept.open;
  centred_ = kept.centred;
  x_ = kept.x;
  y_ = kept.y;
  if (open_) Rebind();
  SetHidden(!open_);
  // Its ground hides the page beneath it: what lies wholly under it is not drawn as it moves over the page.
  SetOpaqueGround(true);
  // Its 28 knob caps are made while the window rests, not one by one in the frame that opens it.
  SetPreparedWhileHidden(true);
}

ParamId TweakPortal::KnobParam(int index) const { return Id(knobs_[static_cast<size_t>(index)]->Param()); }

float TweakPortal::Width() const {
  const float width = area_.Width() > 1 ? area_.Width() : 560;
  return std::clamp(width - 40, 280.0f, 540.0f);
}

void TweakPortal::SetArea(const ui::Rect& area) {
  area_ = area;
  // Closed, its knobs lie where it will open, so that what they make while it is hidden serves then.
  if (!open_) {
    if (!centred_) Centre();
    return Place();
  }
  Place();
  // Reopened by a rebuild: over the controls that the page added after it.
  if (!std::exchange(raised_, true)) BringToFront();
}

void TweakPortal::Toggle() {
  open_ = !open_;
  if (open_) {
    if (!centred_ && area_.Width() > 1) {
      Centre();
      centred_ = true;
    }
    Rebind();
    Place();
    BringToFront();  // over the controls that the page added after it
    raised_ = true;
  }
  Remember();
  // Showing or hiding it marks where it lies, and only that: the pages drawn ahead, which do not show it, keep their
  // pictures.
  SetHidden(!open_);
  if (!open_) GetScene().Input().NotePopupClosed();
}

void TweakPortal::Centre() {
  if (area_.Width() <= 1) return;
  x_ = area_.CentreX() - Width() / 2;
  y_ = area_.CentreY() - kHeight / 2;
}

void TweakPortal::Place() {
  const float w = Width();
  if (area_.Width() > 1) {
    x_ = std::clamp(x_, area_.left, std::max(area_.left, area_.right - w));
    y_ = std::clamp(y_, area_.top, std::max(area_.top, area_.bottom - kHeight));
  }
  SetBounds({x_, y_, x_ + w, y_ + kHeight});
  Remember();
  const float k = (w - 20) / kColumns;
  for (int i = 0; i < std::ssize(knobs_); ++i) {
    const float left = x_ + 10 + (i % kColumns) * k, top = y_ + 40 + (i / kColumns) * 92;
    knobs_[i]->SetBounds({left, top, left + k, top + 74});
  }
}

void TweakPortal::Remember() { Context().State<TweakPlace>() = {open_, centred_, x_, y_}; }

void TweakPortal::Rebind() {
  if (!params_) return;
  granularBind_ = params_->Index(kSampGranularOsc);
  unisonBind_ = params_->Index(kSampUnisonOsc);
  const int n = std::clamp(granularBind_ - 1, 0, 2), m = std::clamp(unisonBind_ - 1, 0, 2);
  titles_[0] = "GRANULAR  (OSC " + std::to_string(n + 1) + ")" + (granularBind_ == 0 ? "  — bind Off" : "");
  titles_[1] = "UNISON  (OSC " + std::to_string(m + 1) + ")" + (unisonBind_ == 0 ? "  — bind Off" : "");
  for (int column = 0; column < kColumns; ++column) {
    knobs_[column]->Bind(TwinParam(0, column, n));
    knobs_[kColumns + column]->Bind(TwinParam(1, column, m));
  }
  for (Knob* knob : knobs_) knob->SetDirty();
  SetDirty();
}

void TweakPortal::Tick() {
  if (!open_ || !params_) return;
  if (params_->Index(kSampGranularOsc) != granularBind_ || params_->Index(kSampUnisonOsc) != unisonBind_) Rebind();
}

void TweakPortal::OnMouseDown(const ui::MouseEvent& event) {
  const ui::Rect b = Bounds();
  const ui::Rect close{b.right - kTitleBar, b.top, b.right, b.top + kTitleBar};
  if (event.IsLeft() && close.Contains(event.pos)) return Toggle();
  if (event.IsLeft() && event.pos.y < b.top + kTitleBar) {
    dragging_ = true;
    grab_ = {event.pos.x - x_, event.pos.y - y_};
  }
}

void TweakPortal::OnMouseDrag(const ui::MouseEvent& event) {
  if (!dragging_) return;
  x_ = event.pos.x - grab_.x;
  y_ = event.pos.y - grab_.y;
  // Placing it marks the place it leaves and the one it takes, and only those: nothing else changes for a move, and
  // the pages drawn ahead, which do not show this one, keep their pictures.
  Place();
}

std::pair<ui::Color, ui::Color> TweakPortal::Ground() const {
  return {Skin(SkinRole::Panel, Pal(Col::Panel2)), Skin(SkinRole::Panel, Pal(Col::Panel0))};
}

ui::Rect TweakPortal::OpaqueArea() const {
  if (!open_) return {};
  // Opaque only where both colours of its gradient are.
  const auto [top, bottom] = Ground();
  return OpaqueInside(Bounds(), kCornerRadius, top.a < bottom.a ? top : bottom);
}

void TweakPortal::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const ui::Color text = Skin(SkinRole::Text, Pal(Col::Text0));
  const auto [top, bottom] = Ground();
  // The shadow shows only around the ground, which hides the rest of it.
  canvas.DrawAround(b.Inset(-kShadowBlur - 1), {OpaqueArea()},
                    [&] { canvas.Shadow(b, kCornerRadius, kShadowBlur, ui::Argb(150, 0, 0, 0)); });
  canvas.FillRoundRect(b, kCornerRadius, ui::Paint::Vertical(b, top, bottom));
  canvas.StrokeRoundRect(b, kCornerRadius, Skin(SkinRole::Frame, Pal(Col::Frame0)), 1.5f);
  canvas.FillRoundRect({b.left, b.top, b.right, b.top + kTitleBar}, {kCornerRadius, kCornerRadius, 0, 0},
                       Skin(SkinRole::Panel, Pal(Col::Panel3)));
  canvas.Text("  SAMPLER TWEAK  ·  drag", {b.left + 4, b.top, b.right - kTitleBar, b.top + kTitleBar},
              {10, text, ui::Align::Left});
  canvas.Text("x", {b.right - kTitleBar, b.top, b.right, b.top + kTitleBar}, {12, text});
  for (int row = 0; row < kRows; ++row)
    canvas.Text(titles_[static_cast<size_t>(row)], {b.left + 12, y_ + 26 + 92 * row, b.right - 12, y_ + 38 + 92 * row},
                {11, Skin(SkinRole::Accent, Pal(Col::Accent0)), ui::Align::Left});
  canvas.Text("Twin controls — same parameters as the VOICE tab", {b.left, b.bottom - 16, b.right, b.bottom},
              {9, text.WithAlpha(150)});
}

// --- Name label.

namespace {

/// The file name without its folder and without what follows its last point.
std::string FileStem(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  return std::string(name.substr(0, std::min(name.rfind('.'), name.size())));
}

}  // namespace

std::string PlayingInstrumentName(const PageLinks& links) {
  if (links.orchestra && links.values && links.orchestra->IsActive()) {
    const int section = links.values->GetInt(kSampSection), articulation = links.values->GetInt(kSampArticul);
    if (const std::string path = links.orchestra->GetArticulationPath(section, articulation); !path.empty())
      return FileStem(path);
    if (std::string name = links.orchestra->SectionName(section); !name.empty()) return name;
  }
  // The file's name stands for its whole path, which the line has no room for: shortened to fit, the path would lose
  // its end, the very name that tells what plays.
  if (std::string name = links.samplerStore ? links.samplerStore->SourceName() : std::string(); !name.empty())
    return name;
  // Files dropped on keys, or loaded as a list, are no instrument of their own: the keys play their first zone's file.
  if (!links.samplerContent) return {};
  const auto zones = links.samplerContent->Snapshot();
  return zones->zones.empty() ? std::string() : std::string(FileNameOf(zones->zones.front().name));
}

SamplerNameLabel::SamplerNameLabel(EditorContext& context) : Widget(context, {}) {
  SetTag(TagOf(ControlTag::SamplerName));
}

std::string SamplerNameLabel::Name() const {
  const PageLinks& links = Context().Links();
  if (!links.samplerStore || !links.sampler) return "(no sample)";
  // With the keyboard cleared, the sample that stays on the view is still named.
  if (!links.sampler->Zones().MappedKeys() && !links.samplerStore->Own().sample) return "(no sample)";
  const std::string name = PlayingInstrumentName(links);
  return name.empty() ? "(no sample)" : name;
}

int SamplerNameLabel::InstrumentCount() const {
  SamplerEditing* sampler = Context().Links().sampler;
  return sampler ? sampler->SubInstrumentCount() : 0;
}

void SamplerNameLabel::Tick() {
  std::string name = Name();
  const int count = InstrumentCount();
  if (name == shownName_ && count == shownCount_) return;
  shownName_ = std::move(name);
  shownCount_ = count;
  SetDirty();
}

void SamplerNameLabel::OnMouseDown(const ui::MouseEvent& event) {
  SamplerEditing* sampler = Context().Links().sampler;
  const int count = InstrumentCount();
  if (!sampler || count < 2) return;
  const int current = sampler->CurrentSubInstrument();
  ui::Menu menu;
  for (int i = 0; i < count; ++i)
    menu.Add(sampler->SubInstrumentName(i), [sampler, i] { sampler->LoadSubInstrument(i); }).Checked(i == current);
  ui::ShowMenu(*this, std::move(menu), event.pos);
}

void SamplerNameLabel::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const ui::Color text = Skin(SkinRole::Text, Pal(Col::Text0));
  const bool menu = shownCount_ >= 2;
  const ui::Rect area = menu ? ui::Rect{b.left, b.top, b.right - kChevronWidth, b.bottom} : b;
  canvas.Text(ui::Ellipsized(shownName_, area.Width(), 12), area, {12, text, ui::Align::Left});
  if (!menu) return;
  const float cx = b.right - kChevronWidth / 2, cy = b.CentreY();
  canvas.Line({cx - 4, cy - 2}, {cx, cy + 2}, text, 1.5f);
  canvas.Line({cx, cy + 2}, {cx + 4, cy - 2}, text, 1.5f);
}

}  // namespace editor
