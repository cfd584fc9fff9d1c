#include "editor/simple/simple_overlay.h"

#include <cmath>

#include "editor/editor_context.h"
#include "editor/pages/display_kind.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/greying.h"
#include "editor/shell/param_tooltips.h"
#include "editor/simple/simple_layout.h"
#include "editor/simple/simple_strip.h"
#include "editor/voice/filter_section.h"
#include "editor/voice/filter_type_list.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "plugin/ostralune.h"

namespace editor {
namespace {

constexpr float kPanelRadius = 9, kPanelFrameWidth = 1.5f;
constexpr int kPanelFrameAlpha = 170;
constexpr int kFirstMacroParam = 46, kLastMacroParam = 49;
constexpr float kXyPadInset = 10;  ///< how much smaller than its section's side a pad is
constexpr int kKindOscillator = 0, kKindFilter = 1, kKindEnvelope = 2, kKindLfo = 3;

/// The number after a section name's prefix, such as 2 for "FILTER 2"; 0 when there is none.

std::string KeyOf(const std::vector<SimpleSection>& sections) {
  std::string key;
  for (const SimpleSection& s : sections) {
    key += s.name + ":";
    for (int p : s.params) key += std::to_string(p) + ",";
    key += ";";
  }
  return key;
}

}  // namespace

KVSimpleOverlay::KVSimpleOverlay(EditorContext& context, const ui::Rect& bounds, Ostralune& plugin,
                                 ControlFactory factory)
    : Widget(context, bounds), plugin_(plugin), factory_(std::move(factory)), home_(bounds) {
  SetTag(kTag);
  SetHidden(true);
  SetOpaqueGround(true);
  // Laid out and drawn ahead while hidden, as the pages are, so that the switch to it shows a picture kept; while it
  // shows, the pages are not drawn ahead in its place: the way back shows the page as it was kept.
  SetPreparedWhileHidden(true);
  SetHoldsNoPageAhead(true);
}

KVSimpleOverlay::~KVSimpleOverlay() = default;

void KVSimpleOverlay::OnAttached() {
  if (strip_) return;
  strip_ = &Add<KVSimpleStrip>(Context(), [this] { return plugin_.Sound().PresetName(); });
  for (int i = 0; i < kPanelCount; ++i) {
    Panel& panel = Add<Panel>(Context(), ui::Rect{}, Pal(Col::Panel0), Pal(Col::Frame0), kPanelRadius);
    panel.SetIgnoresMouse(true);
    panels_.push_back(&panel);
  }
  for (int i = 0; i < kKnobCount; ++i) knobs_.push_back(&Add<Knob>(Context(), ui::Rect{}, kVolume, ""));
  for (int kind = 0; kind < static_cast<int>(kDisplayCounts.size()); ++kind)
    for (int index = 0; index < kDisplayCounts[static_cast<size_t>(kind)]; ++index) {
      std::unique_ptr<ui::Control> display = factory_ ? factory_(kind, index) : nullptr;
      displays_[static_cast<size_t>(kind)].push_back(display ? &Add(std::move(display)) : nullptr);
    }
  for (size_t pad = 0; pad < pads_.size(); ++pad)
    if (auto made = Context().Displays().Make(Context(), DisplayKind::XyPad, static_cast<int>(pad)))
      pads_[pad] = &Add(std::move(made));
  layoutKey_.clear();
  Park();
}

// A view that is shown is laid out at once: a click that comes before the next frame, as one may after a rebuild whose
// first drawing takes a while, lands on what the view shows. It keeps its layout while hidden, and looks at the sound
// again as it shows. Its showing and hiding mark all it shows.
void KVSimpleOverlay::Show(bool shown) {
  SetHidden(!shown);
  if (shown && strip_) {
    lastEvaluationMs_ = GetScene().NowMs();
    Evaluate();
    // What its controls build for their drawing, if they have not at rest, is built before the frame that shows them.
    GetScene().PrepareBeforeNextFrame(*this);
  }
}

void KVSimpleOverlay::LayOutHidden() {
  if (!IsHidden() || !strip_) return;
  lastEvaluationMs_ = GetScene().NowMs();
  Evaluate();
}

void KVSimpleOverlay::OnResize() {
  if (Bounds() != laidOutIn_) ClearLayout();
}

void KVSimpleOverlay::ClearLayout() {
  layoutKey_.clear();
  SetDirty();
}

void KVSimpleOverlay::Tick() {
  if (IsHidden()) return;
  if (whileShown) whileShown();
  // A knob that is laid out again under the pointer would take the rest of its drag to another parameter, so a new
  // layout waits for the button to be released; a view with no layout yet holds no gesture.
  if (!layoutKey_.empty() && GetScene().Input().Pressed()) return;
  const int64_t now = GetScene().NowMs();
  if (layoutKey_.empty() || now - lastEvaluationMs_ >= kEvaluateEveryMs) {
    lastEvaluationMs_ = now;
    Evaluate();
  }
}

void KVSimpleOverlay::Evaluate() {
  auto& params = plugin_.Params();
  const std::vector<ModRoute> routes = plugin_.Engine().Inputs().routes.CopyModRoutes();
  std::vector<SimpleSection> sections = BuildSimpleSections(
      [&params](int p) { return params.GetNormalized(static_cast<ParamId>(p)); }, routes, kSimpleKnobLimit);
  std::string key = KeyOf(sections);
  if (key == layoutKey_) return;
  layoutKey_ = std::move(key);
  sections_ = std::move(sections);
  LayOut();
}

std::vector<std::pair<int, int>> KVSimpleOverlay::SectionDisplays(const SimpleSection& section) const {
  std::vector<std::pair<int, int>> wanted;
  switch (section.kind) {
    case SimpleSectionKind::Oscillator: wanted.emplace_back(kKindOscillator, section.unit); break;
    case SimpleSectionKind::Filter: wanted.emplace_back(kKindFilter, section.unit); break;
    case SimpleSectionKind::Amp: wanted.emplace_back(kKindEnvelope, 0); break;
    case SimpleSectionKind::Envelope: wanted.emplace_back(kKindEnvelope, section.unit); break;
    case SimpleSectionKind::Motion:
      // Each LFO whose rate the section shows brings its display.
      for (const int p : section.params)
        for (size_t lfo = 0; lfo < kLfoIds.rate.size(); ++lfo)
          if (kLfoIds.rate[lfo] == p) wanted.emplace_back(kKindLfo, static_cast<int>(lfo));
      break;
    default: break;
  }
  std::vector<std::pair<int, int>> present;
  for (const auto& [kind, index] : wanted) {
    const auto& list = displays_[static_cast<size_t>(kind)];
    if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)])
      present.emplace_back(kind, index);
  }
  return present;
}

void KVSimpleOverlay::Park() {
  for (Panel* panel : panels_) panel->SetBounds({}), panel->SetHidden(true);
  for (Knob* knob : knobs_) knob->SetBounds({}), knob->SetHidden(true);
  for (ui::Control* pad : pads_)
    if (pad) pad->SetBounds({}), pad->SetHidden(true), pad->SetDirty();
  for (const auto& kind : displays_)
    for (ui::Control* display : kind)
      if (display) display->SetBounds({}), display->SetHidden(true);
  if (strip_) strip_->SetHidden(true);
}

// A filter's type knob spans the types that its model plays, as the filter panel's list offers them.
std::function<int()> KVSimpleOverlay::ChoiceCount(int param) const {
  for (size_t f = 0; f < kFilterIds.type.size(); ++f)
    if (kFilterIds.type[f] == param)
      return [this, model = kFilterIds.model[f]] {
        return FilterModelViewFor(static_cast<int>(std::lround(plugin_.Params().Get(model)))).typeCount;
      };
  return {};
}

// A filter's type knob shows a type kept from another model as the one that its model plays.
std::function<int()> KVSimpleOverlay::ShownChoice(int param) const {
  for (size_t f = 0; f < kFilterIds.type.size(); ++f)
    if (kFilterIds.type[f] == param)
      return [this, model = kFilterIds.model[f], type = kFilterIds.type[f]] {
        const auto plain = [this](ParamId id) { return static_cast<int>(std::lround(plugin_.Params().Get(id))); };
        return FilterTypePlayed(plain(model), plain(type));
      };
  return {};
}

// A phaser's slope reads as its notches, as the filter's slope list names them.
std::function<std::span<const std::string>()> KVSimpleOverlay::ValueNames(int param) const {
  for (size_t f = 0; f < kFilterIds.slope.size(); ++f)
    if (kFilterIds.slope[f] == param)
      return [this, model = kFilterIds.model[f]] {
        return FilterSlopeNotchNames(static_cast<int>(std::lround(plugin_.Params().Get(model))));
      };
  return {};
}

void KVSimpleOverlay::LayOut() {
  Park();
  const ui::Rect b = Bounds();
  laidOutIn_ = b;
  strip_->SetBounds(SimpleStripRect(b));
  strip_->SetHidden(false);

  std::vector<SimpleSectionShape> shapes;
  for (const SimpleSection& s : sections_)
    shapes.push_back({s.name, static_cast<int>(s.params.size()), static_cast<int>(SectionDisplays(s).size()),
                      s.kind == SimpleSectionKind::Xy});
  const SimplePlan plan = PlanSimpleSections(shapes, b);
  const SimpleVariant& v = plan.variant;

  size_t nextPanel = 0, nextKnob = 0;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const SimpleSection& section = sections_[i];
    const ui::Rect box = plan.boxes[i];
    const ui::Color colour = SectionColour(section.kind);
    if (nextPanel < panels_.size()) {
      Panel& panel = *panels_[nextPanel++];
      panel.SetColors(Pal(Col::Panel0), colour.WithAlpha(kPanelFrameAlpha));
      panel.SetRadius(kPanelRadius);
      panel.SetFrameWidth(kPanelFrameWidth);
      panel.SetTitle(section.name, colour);
      panel.SetBounds(box);
      panel.SetHidden(false);
    }
    const auto displays = SectionDisplays(section);
    const int d = static_cast<int>(displays.size());
    std::vector<float> displayCentres;
    float contentTop = box.top + kSimpleTitleHeight;
    if (d > 0) {
      const float width = (box.Width() - 2 * kSimpleSectionMargin - static_cast<float>(d - 1) * kSimpleDisplayGap) /
                          static_cast<float>(d);
      for (int k = 0; k < d; ++k) {
        const float left = box.left + kSimpleSectionMargin + static_cast<float>(k) * (width + kSimpleDisplayGap);
        ui::Control* display = displays_[static_cast<size_t>(displays[static_cast<size_t>(k)].first)]
                                        [static_cast<size_t>(displays[static_cast<size_t>(k)].second)];
        display->SetBounds({left, box.top + 18, left + width, box.top + 18 + v.displayHeight});
        display->SetHidden(false);
        display->SetDirty();
        displayCentres.push_back(left + width / 2);
      }
      contentTop = box.top + kSimpleTitleHeight + v.displayHeight + kSimpleSectionMargin;
    }
    if (section.kind == SimpleSectionKind::Xy) {
      // The pad stands for both its axes: a square, centred, where the knobs would start.
      ui::Control* pad = pads_[section.unit == 1 ? 1 : 0];
      const float side = v.xySide - kXyPadInset, left = box.left + (box.Width() - side) / 2;
      if (pad) {
        pad->SetBounds({left, contentTop, left + side, contentTop + side});
        pad->SetHidden(false);
        pad->SetDirty();
      }
      continue;
    }
    const int knobs = static_cast<int>(section.params.size());
    const bool underDisplays = knobs == d && knobs >= 2;
    const float firstCell =
        box.left + std::max(kSimpleSectionMargin, (box.Width() - static_cast<float>(knobs) * v.cellWidth) / 2);
    for (int k = 0; k < knobs && nextKnob < knobs_.size(); ++k) {
      const int param = section.params[static_cast<size_t>(k)];
      Knob& knob = *knobs_[nextKnob++];
      knob.Bind(param);
      // The greying follows changes only: a knob bound anew takes the state of its parameter now.
      knob.SetInactive(Context().Greying().Greyed(param));
      // The layout gave every knob the tooltip of the parameter it was made with.
      knob.SetTooltip(ParamTooltip(param));
      knob.SetNameSlot(-1);
      const std::string& name = GetParamInfo(static_cast<ParamId>(param)).name;
      knob.SetLabel(section.kind == SimpleSectionKind::More ? name : SimpleKnobLabel(param, name));
      if (param >= kFirstMacroParam && param <= kLastMacroParam) knob.SetNameSlot(param - kFirstMacroParam);
      knob.SetKnobSize(v.knobDiameter);
      knob.SetChoiceCount(ChoiceCount(param));
      knob.SetIndexGetter(ShownChoice(param));
      knob.SetValueNames(ValueNames(param));
      const float left = underDisplays ? displayCentres[static_cast<size_t>(k)] - v.cellWidth / 2
                                       : firstCell + static_cast<float>(k) * v.cellWidth;
      knob.SetBounds({left, contentTop, left + v.cellWidth, contentTop + v.cellHeight});
      knob.SetHidden(false);
    }
  }
  // Laid out while hidden, or as it follows its values to be drawn ahead, what it shows is drawn ahead again.
  if (!IsVisible() || GetScene().FollowingAhead()) return;
  GetScene().PrepareBeforeNextFrame(*this);
  GetScene().InvalidateAllButKept();
}

ui::Color KVSimpleOverlay::Ground() const { return Skin(SkinRole::Display, ui::Argb(255, 12, 14, 20)); }

ui::Rect KVSimpleOverlay::OpaqueArea() const { return Ground().a == 255 ? Bounds() : ui::Rect(); }

void KVSimpleOverlay::Draw(ui::Canvas& canvas) const { canvas.FillRect(Bounds(), Ground()); }

}  // namespace editor
