/*
 * Builds and runs the effects rack: a pinned strip of buttons above a scrolling stack of cards for
 * the effects that some source feeds, with the arpeggiator card in front and the master section
 * behind. Build creates the controls once, and Layout then stacks the cards in use, parks the
 * others and hands unscrolled rectangles to the scroller. Scrolling re-applies those stored
 * rectangles, while a change of routing or effect order runs Layout again through Restack.
 * ParamChanged reacts to single parameters, and Sync polls what may change without one.
 */
#include "editor/fx/fx_rack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/editor_context.h"
#include "editor/fx/chain_strip.h"
#include "editor/fx/fx_empty_state.h"
#include "editor/fxdisplays/effect_previews.h"
#include "editor/fxdisplays/eq_display.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/theme/palette.h"
#include "editor/theme/skin_roles.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/faders.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/switches.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "model/effects/fx_order.h"
#include "model/params/param_info.h"
#include "plugin/session/matrix_store.h"
#include "ui/canvas.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

// Serves both as the page's margin and as the space between stacked cards, so changing it moves
// the two together.
constexpr float kGap = 6;
// The onset sliders fill with the effects page's green; every other slider keeps the theme's accent.
constexpr ui::Color kOnsetColour = ui::Rgb(40, 160, 80);
constexpr int kOutputLanes = -2;  ///< the output meter's index for a pair of lanes
// A wheel notch over a card, a knob or the master fader, and a press on an arrow of the scroll bar; the wheel over
// the gaps between the cards moves less.
constexpr float kRackWheelStep = 120, kGapWheelStep = 40;

/// The scrolling part of the rack, which holds the cards: the wheel anywhere over it scrolls, and the choosers in it
/// leave the wheel to it while there is something to scroll.
class RackView final : public ui::Group, public WheelScroller {
 public:
  // Keeps a reference to the scroller, which must therefore outlive the view. The callback gets
  // the raw wheel delta, and its scaling is left to the caller.
  RackView(const FxScroller& scroller, std::function<void(float)> wheel)
      : Group(ui::Rect{}), scroller_(scroller), wheel_(std::move(wheel)) {
    // Taking the mouse lets the bare gaps between the cards receive the wheel.
    SetIgnoresMouse(false);
  }
  // False while the content fits the viewport, as MaxScroll is then 0.
  bool CanScroll() const override { return scroller_.MaxScroll() > 0; }
  bool OnWheel(const ui::WheelEvent& event) override {
    wheel_(event.delta);
    // The wheel counts as handled even at the end of the travel, where the offset no longer
    // changes.
    return true;
  }

 private:
  const FxScroller& scroller_;
  std::function<void(float)> wheel_;
};

/// The display in the right part of an effect's card.
/// Out of sight and at rest.
void Hide(ui::Control* control) {
  // Hidden as well as moved away: the callers need the control to stop being shown, not just to
  // leave its place.
  SetShown(control, false);
  Park(control);
}

/// The main display of an effect's card; `Count` for the cards that show none.
std::pair<DisplayKind, int> DisplayOf(FxId id) {
  // The number in the pair tells displays of one kind apart: the seven effects that share
  // EffectPreview are distinguished by their FxIndex.
  switch (id) {
    case FxId::Eq: return {DisplayKind::EqDisplay, 0};
    case FxId::Distortion: return {DisplayKind::DistortionDisplay, 0};
    case FxId::Compressor: return {DisplayKind::CompressorDisplay, 0};
    case FxId::Filter: return {DisplayKind::FilterResponse, 3};
    case FxId::Granular: return {DisplayKind::GranularDisplay, 0};
    case FxId::Chorus:
    case FxId::Delay:
    case FxId::Reverb:
    case FxId::Flanger:
    case FxId::Phaser:
    case FxId::Bitcrusher:
    case FxId::RingMod: return {DisplayKind::EffectPreview, FxIndex(id)};
    // The gate ends here, for example. BuildControls takes `Count` to mean that no display is to
    // be made, so the card's display stays unset.
    default: return {DisplayKind::Count, 0};
  }
}

/// The ground of the page behind the strip, the cards and the master section.
class RackBackdrop final : public Decoration {
 public:
  explicit RackBackdrop(EditorContext& context) : Decoration(context, {}) { SetOpaqueGround(true); }
  ui::Rect OpaqueArea() const override { return OpaqueInside(Bounds(), 0, Pal(Col::Panel7)); }
  // Only between the cards.
  void Draw(ui::Canvas& canvas) const override {
    // DrawAround leaves out the grounds that are drawn later over this one, so the area under
    // opaque cards is not painted twice.
    canvas.DrawAround(DrawArea(), canvas.GroundsAhead(), [&] { canvas.FillRect(Bounds(), Pal(Col::Panel7)); });
  }
};

/// A line of text on a card: a heading, or the name of what the controls beside it edit.
class CardCaption final : public Decoration {
 public:
  CardCaption(EditorContext& context, std::string text, ui::Color colour, float size, ui::Font font)
      : Decoration(context, {}), text_(std::move(text)), colour_(colour), size_(size), font_(font) {}
  // Used when another EQ band is selected; without SetDirty the old band's name would stay on
  // screen.
  void SetText(std::string text) {
    text_ = std::move(text);
    SetDirty();
  }
  const std::string& Text() const { return text_; }
  void Draw(ui::Canvas& canvas) const override {
    canvas.Text(text_, Bounds(), {.size = size_, .color = colour_, .align = ui::Align::Left, .font = font_});
  }

 private:
  std::string text_;
  ui::Color colour_;
  float size_;
  ui::Font font_;
};

/// "ADD FX": a button with a chevron that opens the list of effects.
class FxAddButton final : public Widget {
 public:
  FxAddButton(EditorContext& context, std::function<void()> open) : Widget(context, {}), open_(std::move(open)) {
    SetRedrawsOnHover(true);
    SetTooltip("Add an effect: jump to its panel and choose which sources feed it");
  }
  void Draw(ui::Canvas& canvas) const override {
    const ui::Rect r = Bounds().Inset(1);
    // Caps the corners on a low button: a height of 20 px inside the inset gives min(8, 9) = 8, a
    // height of 14 gives min(8, 6) = 6.
    const float radius = std::min(8.f, r.Height() / 2 - 1);
    canvas.FillRoundRect(r, radius, Skin(SkinRole::Button, IsHovered() ? ui::Rgb(34, 38, 44) : ui::Rgb(20, 22, 26)));
    canvas.StrokeRoundRect(r, radius, Skin(SkinRole::Frame, ui::Rgb(70, 75, 82)), ui::Pen(1));
    const ui::Color ink = Skin(SkinRole::Text, ui::Rgb(200, 205, 212));
    const float x = r.right - 8, y = r.Centre().y;
    const ui::Point chevron[] = {{x - 3.5f, y - 1.5f}, {x, y + 1.8f}, {x + 3.5f, y - 1.5f}};
    canvas.Polyline(chevron, ink, ui::Pen(1.3f));
    // The label's box ends 6.5 px left of the chevron's centre, 3 px clear of its left arm.
    canvas.Text("ADD FX", {r.left + 4, r.top, x - 6.5f, r.bottom}, {.size = 11, .color = ink});
  }
  void OnMouseDown(const ui::MouseEvent& event) override {
    // Opens on the press, not the release, and does nothing if no callback was given.
    if (event.IsLeft() && open_) open_();
  }

 private:
  std::function<void()> open_;
};

/// The rack's scroll bar at the right of the cards: an arrow button at each end that scrolls by a wheel notch, and
/// between them a track with a thumb as long as the view is of the whole; a press on the track moves the thumb there,
/// and dragging it scrolls.
class RackScrollBar final : public Widget {
 public:
  // kMinThumb keeps the thumb large enough to grab when the rack is very long.
  static constexpr float kArrowHeight = 22, kMinThumb = 48, kThumbHalfWidth = 10;

  RackScrollBar(EditorContext& context, const FxScroller& scroller, std::function<void(float)> scrollTo)
      : Widget(context, {}), scroller_(scroller), scrollTo_(std::move(scrollTo)) {}

  ui::Rect UpArrow() const { return {Bounds().left, Bounds().top, Bounds().right, Bounds().top + kArrowHeight}; }
  ui::Rect DownArrow() const {
    return {Bounds().left, Bounds().bottom - kArrowHeight, Bounds().right, Bounds().bottom};
  }
  ui::Rect Track() const { return {Bounds().left, UpArrow().bottom + 3, Bounds().right, DownArrow().top - 3}; }
  // Thumb length is to track length as the visible part is to the whole. With 400 px in view, 400
  // more to scroll and a track of 300, the length is 300 * 400 / 800 = 150, and an offset of 200
  // puts it 150 * 200 / 400 = 75 px down. The pinned band is taken off the view because no card
  // shows there.
  ui::Rect Thumb() const {
    const ui::Rect track = Track();
    const float view = scroller_.Viewport().Height() - FxScroller::kPinnedBand;
    const float whole = view + scroller_.MaxScroll();
    // The minimum applies first and the track's height last, so that a very short track still
    // holds its thumb. The floor of 1 under both divisions covers an empty view and a MaxScroll of
    // 0.
    const float length = std::min(track.Height(), std::max(kMinThumb, track.Height() * view / std::max(1.f, whole)));
    const float top = track.top + (track.Height() - length) * scroller_.Offset() / std::max(1.f, scroller_.MaxScroll());
    const float centre = track.Centre().x;
    // The drawn thumb is 2 px short at both ends; OnMouseDrag allows for these 4 px when it works
    // out the free travel.
    return {centre - kThumbHalfWidth, top + 2, centre + kThumbHalfWidth, top + length - 2};
  }
  void Draw(ui::Canvas& canvas) const override {
    // With half a pixel or less to scroll the bar is invisible, and OnMouseDown ignores presses
    // under the same condition.
    if (scroller_.MaxScroll() <= 0.5f || Bounds().IsEmpty()) return;
    const ui::Color frame = Skin(SkinRole::Frame, ui::Argb(180, 60, 60, 60));
    canvas.FillRoundRect(Bounds(), 5, Skin(SkinRole::Panel, ui::Rgb(18, 18, 18)));
    canvas.StrokeRoundRect(Bounds(), 5, frame, ui::Pen(1));
    const ui::Color arrow = Skin(SkinRole::Button, ui::Rgb(90, 90, 90));
    for (const bool up : {true, false}) {
      const ui::Rect button = up ? UpArrow() : DownArrow();
      canvas.FillRoundRect(button.Inset(2), 4, frame);
      const float x = button.Centre().x, base = up ? button.bottom - 7 : button.top + 7;
      const float apex = up ? button.top + 6 : button.bottom - 6;
      canvas.FillTriangle({x - 6, base}, {x + 6, base}, {x, apex}, arrow);
    }
    const ui::Rect thumb = Thumb();
    const ui::Color glow = Skin(SkinRole::Button, dragging_ ? ui::Rgb(150, 150, 150) : ui::Rgb(110, 110, 110));
    // The glow goes from the widest ring to the narrowest, 4.8, 3.2 and 1.6 px out, with alphas
    // 10, 15 and 30, so the layers add up towards the thumb.
    for (int ring = 3; ring >= 1; --ring)
      canvas.FillRoundRect(thumb.Inset(-1.6f * static_cast<float>(ring)), 4, glow.WithAlpha(30 / ring));
    const ui::Color top = Skin(SkinRole::Button, dragging_ ? ui::Rgb(140, 140, 140) : ui::Rgb(90, 90, 90));
    const ui::Color bottom = Skin(SkinRole::Button, dragging_ ? ui::Rgb(85, 85, 85) : ui::Rgb(50, 50, 50));
    canvas.FillRoundRect(thumb, 3, ui::Paint::Vertical(thumb, top, bottom));
  }
  void OnMouseDown(const ui::MouseEvent& event) override {
    if (scroller_.MaxScroll() <= 0.5f || !event.IsLeft()) return;
    // The target may lie beyond either end, as with 50 - 120 = -70; FxScroller::ScrollTo clamps it
    // to 0.
    if (UpArrow().Contains(event.pos)) return scrollTo_(scroller_.Offset() - kRackWheelStep);
    if (DownArrow().Contains(event.pos)) return scrollTo_(scroller_.Offset() + kRackWheelStep);
    const ui::Rect thumb = Thumb();
    // Remembers where on the thumb it was taken, so that dragging does not snap its top to the
    // pointer. A press on the bare track takes the thumb by its middle, which brings it under the
    // pointer.
    grab_ = thumb.Contains(event.pos) ? event.pos.y - thumb.top : thumb.Height() / 2;
    dragging_ = true;
    // Treating the press as a first drag step makes the jump on the track happen at once.
    // dragging_ must be set before, or the call would return early.
    OnMouseDrag(event);
  }
  void OnMouseDrag(const ui::MouseEvent& event) override {
    // A press on an arrow leaves dragging_ false, so moving the mouse afterwards does not scroll.
    if (!dragging_) return;
    const ui::Rect track = Track();
    // Thumb().Height() is already 4 px less than the full length, so taking off 4 more gives
    // exactly track minus length, the travel that Thumb() uses. The tiny floor avoids a division
    // by zero when the thumb fills the track.
    const float room = std::max(0.001f, track.Height() - Thumb().Height() - 4);
    scrollTo_(scroller_.MaxScroll() * std::clamp((event.pos.y - grab_ - track.top) / room, 0.f, 1.f));
    SetDirty();
  }
  void OnMouseUp(const ui::MouseEvent&) override {
    dragging_ = false;
    SetDirty();
  }

 private:
  const FxScroller& scroller_;
  std::function<void(float)> scrollTo_;
  bool dragging_ = false;
  float grab_ = 0;
};

}  // namespace

// An effect counts as in use when the master switch or one of its source sends is on. Its own on
// switch plays no part, so a card stays in the rack while its effect is merely switched off.
bool IsFxInUse(const ParamEdits& params, const FxSendInfo& sends) {
  if (params.IsOn(sends.masterSwitch)) return true;
  for (ParamId send : sends.oscSends)
    if (params.IsOn(send)) return true;
  return params.IsOn(sends.samplerSend) || params.IsOn(sends.miniSend);
}

// The card's own chooser and the popup of the add menu both take this list, so they edit the same
// six switches in the same order.
std::vector<CheckItem> FxRoutingItems(const FxSendInfo& sends) {
  return {{sends.oscSends[0], "OSC 1", {}},     {sends.oscSends[1], "OSC 2", {}},
          {sends.oscSends[2], "OSC 3", {}},     {sends.samplerSend, "Sampler", {}},
          {sends.miniSend, "Mini Sampler", {}}, {sends.masterSwitch, "Master (whole mix)", {}}};
}

/// The sources that the arpeggiators play: the three oscillators and the sampler.
std::vector<CheckItem> ArpRoutingItems() {
  return {{kArpOscSends[0], "OSC 1", {}},
          {kArpOscSends[1], "OSC 2", {}},
          {kArpOscSends[2], "OSC 3", {}},
          {kArpSamplerSend, "Sampler", {}}};
}

// One active source is enough. Reading the chooser's own list keeps this test in step with what
// the user can tick.
bool IsArpInUse(const ParamEdits& params) {
  for (const CheckItem& item : ArpRoutingItems())
    if (params.IsOn(static_cast<ParamId>(item.param))) return true;
  return false;
}

// Splits the page into the card area, a free strip for the scroll bar and the routing rail. On a
// page 1600 px wide the rail takes 0.135 * 1600 = 216 px; on one of 1000 px the minimum of 180
// applies. Hiding the rail gives its width and gap back to the cards.
FxPageFrame FxPageFrameFor(const ui::Rect& page, bool railHidden) {
  const float railWidth = std::max(180.0f, 0.135f * page.Width());
  const float railPart = railHidden ? 0 : railWidth + kGap;
  FxPageFrame frame;
  frame.content = {page.left + kGap, page.top + kGap, page.right - kGap - kFxScrollStrip - railPart,
                   page.bottom - kGap};
  // A hidden rail keeps its empty rectangle, which is how Layout learns that it must not be shown.
  if (!railHidden) frame.rail = {page.right - kGap - railWidth, page.top + kGap, page.right - kGap, page.bottom - kGap};
  return frame;
}

// Keeps the scroll position across a new layout unless the content has become too short for it. A
// viewport of 600 and content of 1000 allow offsets up to 400, so an old offset of 500 becomes
// 400.
void FxScroller::SetArea(const ui::Rect& viewport, float contentHeight) {
  viewport_ = viewport;
  contentHeight_ = contentHeight;
  maxScroll_ = std::max(0.f, contentHeight - viewport.Height());
  offset_ = std::clamp(offset_, 0.f, maxScroll_);
}

// Tells whether the offset really moved, so that callers can skip Apply and the redraw. It moves
// no control itself: a true result has to be followed by Apply.
bool FxScroller::ScrollTo(float offset) {
  offset = std::clamp(offset, 0.f, maxScroll_);
  if (offset == offset_) return false;
  offset_ = offset;
  return true;
}

// Turns an unscrolled rectangle into what may be seen of it below the pinned band; an empty result
// means out of view.
ui::Rect FxScroller::Shown(const ui::Rect& rect) const {
  if (rect.IsEmpty()) return {};
  const float top = rect.top - offset_, bottom = rect.bottom - offset_;
  const float zoneTop = viewport_.top + kPinnedBand, zoneBottom = viewport_.bottom;
  // Small controls show whole or not at all, because a button or knob squeezed to a sliver would
  // be drawn and hit wrongly. Taller ones, such as panels, are cut at the edge instead.
  const bool small = rect.Height() <= kSmallHeight;
  if (bottom < zoneTop - 0.5f || top > zoneBottom + 0.5f) return {};
  // The half pixel of tolerance keeps rounding from hiding a control that sits right on the edge.
  if (small && (top < zoneTop - 0.5f || bottom > zoneBottom + 0.5f)) return {};
  return {rect.left, std::max(top, zoneTop), rect.right, std::min(bottom, zoneBottom)};
}

// Places the slots that the last Layout added. It must run after SetArea and after a ScrollTo that
// returned true, as neither of them touches the controls.
void FxScroller::Apply() const {
  for (const Slot& slot : slots_) {
    // Hidden as well as parked, so that a display out of view rests.
    const ui::Rect shown = Shown(slot.rect);
    SetShown(slot.control, !shown.IsEmpty());
    if (shown.IsEmpty())
      Park(slot.control);
    else
      Place(slot.control, shown);
  }
}

// Creates the controls with empty rectangles; Layout gives them their places. The order of the Add
// calls matters, since later controls lie over earlier ones: the backdrop comes first, and panels
// come before what stands on them.
void FxRackSection::Build(ui::Control& page) {
  page_ = &page;
  const Palette& palette = Context().GetPalette();
  const auto wheel = [this](float delta) { Wheel(delta); };
  backdrop_ = &page.Add<RackBackdrop>(Context());

  header_ = &page.Add<Panel>(Context(), ui::Rect{}, palette[Col::Panel0], palette[Col::Frame0], kGroupRadius);
  StyleGroupPanel(header_, palette[Col::Accent1], "SIGNAL CHAIN");
  header_->SetIcon(kIconRing);
  allOn_ = &page.Add<PowerPill>(Context(), ui::Rect{}, kFxAllOn, "ALL FX ON", "ALL FX OFF");
  addButton_ = &page.Add<FxAddButton>(Context(), [this] { OpenAddMenu(); });
  saveButton_ = &page.Add<ActionButton>(
      Context(), ui::Rect{}, "SAVE FX", [this] { SavePreset(); }, kPageButtonStyle);
  loadButton_ = &page.Add<ActionButton>(
      Context(), ui::Rect{}, "LOAD FX", [this] { LoadPreset(); }, kPageButtonStyle);
  arpButton_ = &page.Add<FxArpButton>(Context(), [this] { ShowArpCard(); });
  auto& fader = page.Add<LevelFader>(Context(), ui::Rect{}, kVolume, "MASTER");
  fader.onWheel = wheel;
  masterFader_ = &fader;
  outputMeter_ = AddDisplay(Context(), page, DisplayKind::LevelMeter, kOutputLanes);
  chain_ = &page.Add<ChainStrip>(Context(), Links().params, Links().matrix, Links().history);
  // A new order from the chain strip changes the stacking of the cards too, so the rack is laid
  // out again.
  chain_->onOrderChanged = [this] { Restack(); };

  emptyState_ = &page.Add<FxEmptyState>(Context());
  rail_ = AddDisplay(Context(), page, DisplayKind::RoutingRail, 0);

  // Wheel() multiplies by kRackWheelStep, so scaling by 40 / 120 here makes one notch over a gap
  // move 40 px.
  rack_ = &page.Add<RackView>(scroller_, [this](float delta) { Wheel(delta * kGapWheelStep / kRackWheelStep); });
  // The bar reports absolute offsets, unlike the wheel callbacks, which report notches.
  scrollBar_ = &page.Add<RackScrollBar>(Context(), scroller_, [this](float offset) {
    if (scroller_.ScrollTo(offset)) scroller_.Apply();
  });
  arp_.Build(*rack_, wheel, [this] { Restack(); });
  // Cards are built for effects out of use as well and parked by Layout, so routing a source later
  // needs no new controls.
  for (const FxCardInfo& info : FxCards()) BuildCard(*rack_, info);

  master_.info = &MasterCard();
  master_.panel = &rack_->Add<Panel>(Context(), ui::Rect{}, palette[Col::Panel0], palette[Col::Frame0], kGroupRadius);
  StyleGroupPanel(master_.panel, master_.info->colour, master_.info->title);
  master_.panel->SetIcon(master_.info->icon);
  master_.panel->onWheel = wheel;
  for (const FxKnobRow& row : master_.info->knobs) {
    Knob& knob = rack_->Add<Knob>(Context(), ui::Rect{}, row.param, std::string(row.label));
    knob.onWheel = wheel;
    master_.knobs.push_back(&knob);
  }
  // The output meter takes a click, which resets its peak readout and clip latch.
  master_.meter = AddDisplay(Context(), *rack_, DisplayKind::LevelMeter, -1);
}

// Makes the controls that effect cards have in common. card.info must be set before the call, as
// titles, colours, knobs and choosers come from it.
void FxRackSection::BuildControls(ui::Control& page, Card& card, ParamId onSwitch, std::vector<CheckItem> sources) {
  const Palette& palette = Context().GetPalette();
  const FxCardInfo& info = *card.info;
  card.panel = &page.Add<Panel>(Context(), ui::Rect{}, palette[Col::Panel0], palette[Col::Frame0], kGroupRadius);
  StyleGroupPanel(card.panel, info.colour, info.title);
  card.panel->SetIcon(info.icon);
  card.panel->onWheel = [this](float delta) { Wheel(delta); };
  // The displays lie under the controls that some cards put over them.
  const auto [kind, index] = DisplayOf(info.id);
  // The display may remain null, either for want of a kind or because AddDisplay gave none, so
  // later code tests it before use.
  if (kind != DisplayKind::Count) card.display = AddDisplay(Context(), page, kind, index);
  card.power = &page.Add<PowerPill>(Context(), ui::Rect{}, onSwitch, "ON", "OFF", info.colour);
  card.routing = &page.Add<MultiCheck>(Context(), ui::Rect{}, std::move(sources));
  card.routing->SetCompact("OSC");
  card.routing->SetTooltip(
      "Route sources into this effect: OSC 1, OSC 2, OSC 3, Sampler, Mini Sampler, or Master (whole mix)");
  // An upper crossover shows itself no lower than 50 Hz above the lower one.
  static constexpr std::pair<ParamId, ParamId> kSplitAbove[] = {{kCompXoverHi, kCompXoverLo}, {kDistXHi, kDistXLo}};
  for (const FxKnobRow& row : info.knobs) {
    Knob& knob = page.Add<Knob>(Context(), ui::Rect{}, row.param, std::string(row.label));
    knob.onWheel = [this](float delta) { Wheel(delta); };
    // The spawn chooser greys while the density is below zero: it follows the drag, not the next tick.
    if (row.param == kGranDensity)
      knob.afterDrag = [this] {
        if (ParamEdits* params = Context().Links().params)
          Context().Greying().Apply(Context().GetScene().Root(), *params);
      };
    for (const auto& [upper, lower] : kSplitAbove)
      if (row.param == upper) knob.SetLinkedParam(lower, Knob::LinkMode::AtLeastPlus50);
    card.knobs.push_back(&knob);
  }
  for (const FxChooserRow& row : info.choosers) {
    // A row without items of its own takes the value texts of its parameter, which keeps the list
    // and the parameter's values in step.
    std::vector<std::string> items = row.items.empty() ? GetParamInfo(row.param).valueTexts : SplitItems(row.items);
    Dropdown& chooser =
        row.glyphs.empty()
            ? page.Add<Dropdown>(Context(), ui::Rect{}, row.param, std::move(items), row.textSize, row.glyph)
            : page.Add<Dropdown>(Context(), ui::Rect{}, row.param, std::move(items),
                                 std::vector<int>(row.glyphs.begin(), row.glyphs.end()), row.textSize);
    if (!row.caption.empty()) chooser.SetCaption(std::string(row.caption));
    card.choosers.push_back(&chooser);
  }
}

// Fills the card stored under the effect's id: first the common controls, then the extras of
// single effects. The effect must have an entry that FindFxSends can find, because it is used
// straight away.
void FxRackSection::BuildCard(ui::Control& page, const FxCardInfo& info) {
  Card& card = cards_[info.id];
  card.info = &info;
  card.sends = FindFxSends(info.id);
  const ParamId onSwitch = card.sends->onSwitch;
  BuildControls(page, card, onSwitch, FxRoutingItems(*card.sends));
  if (const std::optional<ParamId> onset = card.sends->onsetDelay) {
    // The three sliders bind to consecutive parameter ids, starting at the onset delay: n is
    // Onset, n + 1 Attack and n + 2 Curve. Reordering those parameters would bind the sliders
    // wrongly.
    int next = *onset;
    for (const char* label : {"Onset", "Attack", "Curve"}) {
      auto& slider = page.Add<Slider>(Context(), ui::Rect{}, next++, label, Slider::Direction::Horizontal);
      slider.SetCompact();
      slider.SetFillColour(kOnsetColour);
      card.onset.push_back(&slider);
    }
  }
  ParamEdits* params = Links().params;
  // A card looks off when either the global switch or its own is off. The predicate reads both on
  // demand, so ParamChanged has only to mark the panel dirty. Without parameters no card looks
  // off.
  card.panel->SetOffPredicate(
      [params, onSwitch] { return params && !(params->IsOn(kFxAllOn) && params->IsOn(onSwitch)); });
  switch (info.id) {
    case FxId::Compressor:
    case FxId::Distortion:
    case FxId::Gate: card.meter = AddDisplay(Context(), page, DisplayKind::GainReductionMeter, FxIndex(info.id)); break;
    default: break;
  }
  if (info.id == FxId::Compressor) card.more.push_back(AddDisplay(Context(), page, DisplayKind::GainReductionTrace, 0));
  // These two come in addition to the card's main display, which has index 0.
  if (info.id == FxId::Distortion)
    for (int display : {1, 2})
      card.more.push_back(AddDisplay(Context(), page, DisplayKind::DistortionDisplay, display));
  if (info.id == FxId::Eq) BuildEqExtras(page, card);
  if (info.id == FxId::Phaser) BuildPhaserExtras(page, card);
  if (info.id == FxId::Reverb) BuildReverbExtras(page, card);
  // Previews and meters only show; the EQ's bands and the filter's response are edited where they are drawn.
  const DisplayKind kind = DisplayOf(info.id).first;
  if (card.display && kind != DisplayKind::EqDisplay && kind != DisplayKind::FilterResponse)
    card.display->SetIgnoresMouse(true);
  // The extras also hold the EQ's band switches, which carry a parameter and must keep taking
  // clicks; displays without one let the mouse through. This loop has to run after the extras are
  // built.
  for (ui::Control* display : card.more)
    if (display && display->Param() == ui::kNoParam) display->SetIgnoresMouse(true);
  if (card.meter) card.meter->SetIgnoresMouse(true);
}

void FxRackSection::BuildEqExtras(ui::Control& page, Card& card) {
  card.compare = AddDisplay(Context(), page, DisplayKind::EqDisplay, 1);
  card.bandCaption = &page.Add<CardCaption>(Context(), "Band 1", ui::Rgb(205, 210, 220), 10, ui::Font::Regular);
  const ui::Color pill = Context().GetPalette()[Col::Accent1];
  for (int band = 0; band < kFxEqBands; ++band) {
    const std::string label = "B" + std::to_string(band + 1);
    card.more.push_back(&page.Add<PowerPill>(Context(), ui::Rect{}, FxEqBandParam(band, kEqB0On), label, label, pill));
  }
  // The cast covers a card without a display: the band then cannot be selected by drawing, and
  // nothing else changes.
  if (auto* display = dynamic_cast<EqDisplay*>(card.display))
    display->onSelectBand = [this](int band) { ShowEqBand(band); };
}

// The card has one set of band choosers, which is bound anew to the selected band rather than
// repeated for every band. An index outside the range is clamped to the nearest band.
void FxRackSection::ShowEqBand(int band) {
  Card& card = cards_[FxId::Eq];
  band = std::clamp(band, 0, kFxEqBands - 1);
  // The choosers are looked up by the first band's parameters whichever band they show at the
  // moment, then bound to the same parameter of the new band.
  for (ParamId first : {kEqB0Type, kEqB0Slope, kEqB0Ms})
    if (Dropdown* chooser = card.FindBandChooser(first)) chooser->Bind(FxEqBandParam(band, first));
  if (auto* caption = dynamic_cast<CardCaption*>(card.bandCaption))
    caption->SetText("Band " + std::to_string(band + 1));
  // The slope chooser now stands for another band, whose filter type may or may not have a slope.
  SyncEqSlope();
}

// Greys the slope chooser according to the type of the band it is bound to. It runs after a band
// is selected, after a type changes and on every Sync.
void FxRackSection::SyncEqSlope() {
  const ParamEdits* params = Links().params;
  if (!params) return;
  // Only the low pass, the high pass and the band pass have a slope.
  constexpr int kLowPass = 3, kHighPass = 4, kBandPass = 6;
  for (Dropdown* chooser : cards_[FxId::Eq].choosers) {
    // Recognises a slope chooser by its parameter: its distance from kEqB0Slope must be a whole
    // number of strides within the bands. Twice the stride, for instance, is the third band's
    // slope; the type chooser leaves a remainder or falls outside.
    const int offset = chooser->Param() - kEqB0Slope;
    if (offset < 0 || offset % kFxEqBandStride != 0 || offset / kFxEqBandStride >= kFxEqBands) continue;
    const int type = params->Index(FxEqBandParam(offset / kFxEqBandStride, kEqB0Type));
    const bool inactive = type != kLowPass && type != kHighPass && type != kBandPass;
    // Sets the state on a change alone, since Sync comes by here again and again.
    if (chooser->IsInactive() != inactive) chooser->SetInactive(inactive);
  }
}

void FxRackSection::BuildReverbExtras(ui::Control& page, Card& card) {
  card.loadIr = &page.Add<ActionButton>(
      Context(), ui::Rect{}, "Load IR", [this] { LoadImpulse(); }, kToolButtonStyle);
  card.clearIr = &page.Add<ActionButton>(
      Context(), ui::Rect{}, "Clear", [this] { ClearImpulse(); }, kToolButtonStyle);
}

// Does nothing when no loader is linked. The result is picked up later through GreyImpulseMix,
// which asks whether an impulse is loaded.
void FxRackSection::LoadImpulse() {
  const auto& impulse = Links().reverbImpulse;
  if (!impulse.load) return;
  // The dialog opens in the impulse folder of the preferences, as the sampler's does.
  const Preferences* preferences = Links().preferences;
  const ui::FileChoice choice{.title = "Load an impulse response",
                              .folder = preferences ? preferences->GetLibraryFolderPath(preference::kSamplerIrs) : "",
                              .extensions = {"wav"}};
  // The callback carries its own copy of the loader, so it does not depend on the links while the
  // dialog is open.
  ui::ChooseFileToOpen(*cards_[FxId::Reverb].loadIr, choice,
                       [load = impulse.load](const std::string& path) { load(path); });
}

// Drops the impulse, then sets its mix to 0 so that the knob does not keep a level for something
// no longer there, then greys the knob.
void FxRackSection::ClearImpulse() {
  const auto& impulse = Links().reverbImpulse;
  if (!impulse.clear || !Links().params) return;
  impulse.clear();
  Links().params->SetPlain(kRevIrMix, 0);
  ImpulseLoadedChanged(false);
}

void FxRackSection::BuildPhaserExtras(ui::Control& page, Card& card) {
  card.heading = &page.Add<CardCaption>(Context(), "ROTARY", ui::Rgb(200, 120, 255), 11, ui::Font::Bold);
  // The rotary speaker's horns and drum, beside its knobs; it only shows.
  ui::Control* rotary = AddDisplay(Context(), page, DisplayKind::EffectPreview, kRotaryPreviewIndex);
  // The display can be null; it still goes into the list, whose users test for that.
  if (rotary) rotary->SetIgnoresMouse(true);
  card.more.push_back(rotary);
}

// Registers the card's controls with the scroller in unscrolled coordinates; nothing moves until
// Apply. The header row is packed from the right, and the card's own layout function places the
// rest.
void FxRackSection::LayoutCard(Card& card, const ui::Rect& rect) {
  card.rect = rect;
  for (Knob* knob : card.knobs) knob->SetKnobSize(kCellKnobDiameter);
  // The sources at the top right, the onset's curve, attack and delay left of them, the on switch left of those.
  scroller_.Add(card.routing, {rect.right - 100, rect.top + 2, rect.right - 4, rect.top + 24});
  // The onset's row ends where the knobs begin: beside the routing rail the first row of knobs reaches under it.
  const float x0 = rect.right - 110, onsetBottom = rect.top + 20;
  for (size_t i = 0; i < card.onset.size(); ++i) {
    // With the card's right edge at 1000, x0 is 890 and three sliders end at 710, 800 and 890,
    // each 84 px wide with 6 px between them.
    const float right = x0 - 90 * static_cast<float>(card.onset.size() - 1 - i);
    scroller_.Add(card.onset[i], {right - 84, rect.top + 2, right, onsetBottom});
  }
  // In the same example the switch ends at 890 - 180 - 90 - 4 = 616. Without onset sliders it
  // moves right and ends at 886.
  const float powerRight = card.onset.empty() ? x0 : x0 - 90 * static_cast<float>(card.onset.size() - 1) - 90;
  scroller_.Add(card.power, {powerRight - 60, rect.top + 2, powerRight - 4, rect.top + 18});
  CardPlacer placer(card, scroller_, rect);
  card.info->layout(placer);
}

// Places the pinned strip, stacks the cards in use from top to bottom, and finally gives the
// scroller the total height. It can be repeated at will, as it starts from an empty list of slots.
void FxRackSection::Layout(const ui::Rect& area) {
  area_ = area;
  // Drops the slots of the previous layout; otherwise Apply would bring back cards that have since
  // been parked.
  scroller_.Clear();
  const FxPageFrame frame = FxPageFrameFor(area, RailHidden());
  Place(backdrop_, area);
  railShown_ = !frame.rail.IsEmpty();
  Place(rail_, frame.rail);
  SetShown(rail_, railShown_);
  const ui::Rect& content = frame.content;
  const ui::Rect strip{content.left, content.top, content.right, content.top + 78};
  // The view starts below the pinned band, yet the cards inside it are placed in the page's
  // coordinates, not relative to the view.
  Place(rack_, {content.left, content.top + FxScroller::kPinnedBand, content.right, content.bottom});
  Place(header_, strip);
  const float x0 = strip.left + 8, row = strip.top + 50;
  Place(saveButton_, {x0, row, x0 + 94, row + 22});
  Place(loadButton_, {x0 + 102, row, x0 + 196, row + 22});
  Place(addButton_, {x0 + 204, row, x0 + 298, row + 22});
  Place(arpButton_, {x0 + 306, row, x0 + 366, row + 22});
  Place(allOn_, {strip.right - 100, row, strip.right - 4, row + 22});
  const float faderLeft = std::max(x0 + 390, strip.right - 500);
  // The fader and meter show together or not at all, and need 140 px for the fader. With the strip
  // from 0 to 1000 it gets 1000 - 270 - 500 = 230 px; with a strip of 800 just 800 - 270 - 398 =
  // 132, so both are parked.
  const bool faderFits = strip.right - 270 - faderLeft >= 140;
  SetShown(masterFader_, faderFits);
  SetShown(outputMeter_, faderFits);
  if (faderFits) {
    Place(masterFader_, {faderLeft, row, strip.right - 270, row + 22});
    Place(outputMeter_, {strip.right - 260, row, strip.right - 110, row + 22});
  } else {
    Park(masterFader_);
    Park(outputMeter_);
  }

  ParamEdits* params = Links().params;
  // The chain takes the strip's upper part, under its title: the rack's buttons stand in the lower part.
  Place(chain_, {strip.left + 8, strip.top + 16, strip.right - 8, strip.top + 44});
  chain_->Follow();

  const FxOrder order = Links().matrix ? Links().matrix->EffectOrder() : FxOrder();
  // Remembered so that FollowOrder can tell when the order has changed since this layout.
  laidOutOrder_ = order;
  float y = content.top + FxScroller::kPinnedBand;
  int stacked = 0;
  // The arpeggiator card stands above the effects whatever their order; OpenAddMenu relies on this
  // when it scrolls to 0 to show it.
  if (params && IsArpInUse(*params)) {
    arp_.Layout({content.left, y, content.right, y + ArpCard::kHeight}, scroller_);
    y += ArpCard::kHeight + kGap;
    ++stacked;
  } else {
    arp_.Park();
  }
  for (FxId id : order) {
    // The order may name effects that have no card; they take up no room.
    if (!FindFxCard(id)) continue;
    Card& card = cards_[id];
    // Without parameters no card is stacked, so the rack shows its empty state.
    if (!params || !IsFxInUse(*params, *card.sends)) {
      ParkCard(card);
      continue;
    }
    const float height = card.info->height;
    LayoutCard(card, {content.left, y, content.right, y + height});
    y += height + kGap;
    ++stacked;
  }
  // The master section follows the last card, and rests at the foot of the view while the cards leave room.
  const float masterTop = std::max(y, content.bottom - MasterCard().height);
  master_.rect = {content.left, masterTop, content.right, masterTop + MasterCard().height};
  for (Knob* knob : master_.knobs) knob->SetKnobSize(kCellKnobDiameter);
  CardPlacer placer(master_, scroller_, master_.rect);
  MasterCard().layout(placer);
  y = master_.rect.bottom;

  // The arpeggiator card counts as well, so the hint shows when neither it nor an effect is in
  // use.
  if (stacked == 0)
    Place(emptyState_, {content.left, content.top + 90, content.right, content.top + 260});
  else
    Park(emptyState_);
  // The height is measured from the top of the content, pinned band included, because the viewport
  // includes the band too. SetArea must come before Apply, as it clamps an offset left over from a
  // longer rack.
  scroller_.SetArea(content, y - content.top);
  scroller_.Apply();
  // The bar keeps to the strip that the page leaves free right of the cards, 2 px off them, so that it never reaches
  // into the routing rail; it starts below the pinned band, whose controls do not scroll.
  Place(scrollBar_, {content.right + 2, content.top + FxScroller::kPinnedBand + 4, content.right + kFxScrollStrip,
                     content.bottom - 4});
  scrollBar_->SetDirty();
  SyncEngineStates();
}

// Hides the controls directly, since a card out of use has no slots. The emptied rectangle tells
// OpenAddMenu that there is nothing to scroll to.
void FxRackSection::ParkCard(Card& card) {
  card.rect = {};
  for (ui::Control* control : card.All()) Hide(control);
}

// Lays the rack out first, so that the card's rectangle matches the present routing; it is empty
// while no source feeds the arpeggiators.
void FxRackSection::ShowArpCard() {
  Restack();
  const ui::Rect card = arp_.Rect();
  if (card.IsEmpty()) return;
  const float margin = FxScroller::kPinnedBand + 4;
  // The target offset leaves the card's top 4 px below the pinned band. For the first card in the
  // rack this comes to -4, which ScrollTo clamps to 0.
  if (scroller_.ScrollTo(card.top - scroller_.Viewport().top - margin)) {
    scroller_.Apply();
    scrollBar_->SetDirty();
  }
}

// Repeats the layout in the last known area. Before the first Layout that area is empty and the
// call does nothing.
void FxRackSection::Restack() {
  if (!area_.IsEmpty()) Layout(area_);
}

// Without preferences the rail is shown.
bool FxRackSection::RailHidden() const {
  return Links().preferences && Links().preferences->Get(preference::kHideRoutingRail);
}

// Catches up with state that is polled rather than reported: the loaded impulse, the effect order
// and what the chain shows.
void FxRackSection::Sync() {
  SetShown(rail_, railShown_);
  GreyImpulseMix();
  SyncEqSlope();
  FollowOrder();
  chain_->Follow();
}

void FxRackSection::FollowOrder() {
  // Read a few times a second: nothing is redrawn unless the order changed.
  if (Links().matrix && Links().matrix->EffectOrder() != laidOutOrder_) Restack();
}

// Lays out again as well as greying, for a change of the impulse.
void FxRackSection::ImpulseLoadedChanged(bool loaded) {
  impulseLoaded_ = loaded;
  GreyImpulseMix();
  Restack();
}

void FxRackSection::GreyImpulseMix() {
  // A linked query overrides the remembered flag, including the one that ImpulseLoadedChanged has
  // just stored; the flag decides only where no query is linked.
  if (const auto& loaded = Links().reverbImpulse.loaded) impulseLoaded_ = loaded();
  if (ui::Control* mix = cards_[FxId::Reverb].Find(kRevIrMix)) mix->SetInactive(!impulseLoaded_);
}

// Sorts a changed parameter by what it affects and returns at the first match, from a full layout
// down to a mere redraw. The routing tests come first, because Restack also refreshes the chain.
void FxRackSection::ParamChanged(ParamId id) {
  // What decides which cards the rack holds, from the window, an undo or the host.
  if (id == kArpSamplerSend || std::ranges::find(kArpOscSends, id) != kArpOscSends.end()) return Restack();
  if (FxForSendParam(id)) return Restack();
  for (const FxSendInfo& sends : kFxSends)
    if (id == sends.masterSwitch) return Restack();
  // What the chain and the cards' titles show of the switches, whichever control, undo or host moved them.
  if (id == kFxAllOn) {
    // The global switch enters the off state of every card, so their panels are redrawn without a
    // new layout.
    for (Card& card : cards_)
      if (card.panel) card.panel->SetDirty();
    return chain_->Follow();
  }
  if (id == kArpOn || id == kArp2On || id == kArpMode || id == kArp2Mode) return chain_->Follow();
  for (const FxSendInfo& sends : kFxSends)
    if (id == sends.onSwitch) {
      if (Panel* panel = cards_[sends.id].panel) panel->SetDirty();
      return chain_->Follow();
    }
  // The types of neighbouring bands lie one stride apart, so a remainder of 0 picks out a band's
  // type and passes over its other parameters.
  if (id >= kEqB0Type && id < FxEqBandParam(kFxEqBands, kEqB0On) && (id - kEqB0Type) % kFxEqBandStride == 0)
    return SyncEqSlope();
  // These do not alter which cards are stacked, so the engine states are refreshed alone, without
  // a layout.
  static constexpr ParamId kEngineStates[] = {kCrushSr,    kBitCrush,   kDelaySync,    kDelayTime,
                                              kDelayTimeR, kDelayRMode, kCompMultiband};
  if (std::ranges::find(kEngineStates, id) != std::end(kEngineStates)) SyncEngineStates();
}

// A positive delta moves towards the top: from an offset of 300, one notch leads to 180 and half a
// notch to 240. At either end nothing moves and nothing is redrawn.
void FxRackSection::Wheel(float notches) {
  if (scroller_.ScrollTo(scroller_.Offset() - notches * kRackWheelStep)) {
    scroller_.Apply();
    scrollBar_->SetDirty();
  }
}

void FxRackSection::SavePreset() {
  const FxPresetFiles& files = Links().fxPresets;
  if (!files.save) return;
  ui::ChooseFileToSave(
      *saveButton_,
      {.title = "Save FX Preset", .folder = files.folder(), .name = "FxPreset.kvfxp", .extensions = {"kvfxp"}},
      [this, save = files.save](const std::string& path) {
        if (!save(path))
          ui::ShowMessage(*saveButton_, "Ostralune",
                          "Unable to save.\n\nCheck that the folder is writable and there is free "
                          "disk space.");
      });
}

// A loaded preset may change which effects have sources, so success ends in a new layout. On
// failure the error is shown and the rack is left as it stands.
void FxRackSection::LoadPreset() {
  const FxPresetFiles& files = Links().fxPresets;
  if (!files.load) return;
  ui::ChooseFileToOpen(*loadButton_, {.title = "Load FX Preset", .folder = files.folder(), .extensions = {"kvfxp"}},
                       [this, load = files.load](const std::string& path) {
                         if (const Outcome loaded = load(path); !loaded)
                           return ui::ShowMessage(*loadButton_, "Ostralune", loaded.GetError().message);
                         Restack();
                       });
}

// Lists the effects and the arpeggiators, ticking those in use. Choosing an entry switches nothing
// on by itself: it opens the list of sources, and ticking one there brings the card in through
// ParamChanged.
void FxRackSection::OpenAddMenu() {
  ParamEdits* params = Links().params;
  if (!params) return;
  ui::Menu menu;
  for (const FxSendInfo& sends : kFxSends) {
    const bool inUse = IsFxInUse(*params, sends);
    menu.Add(std::string(sends.title),
             [this, &sends, inUse] {
               const Card& card = cards_[sends.id];
               ui::Rect anchor = addButton_->Bounds();
               if (inUse && !card.rect.IsEmpty()) {
                 // Scroll so that the card's top sits just below the pinned band, and offer its sources at the card's
                 // own chooser of them.
                 const float margin = FxScroller::kPinnedBand + 4;
                 if (scroller_.ScrollTo(card.rect.top - scroller_.Viewport().top - margin)) {
                   scroller_.Apply();
                   scrollBar_->SetDirty();
                 }
                 // The chooser can still be hidden after scrolling, for instance when the view is
                 // too low for it; the popup then stays at the add button.
                 if (!card.routing->IsHidden()) anchor = card.routing->Bounds();
               }
               MultiSelectPopup::Open(Context(), anchor, FxRoutingItems(sends), std::string(sends.title) + "  routing");
             })
        .Checked(inUse);
  }
  const bool arpInUse = IsArpInUse(*params);
  menu.Add(std::string(kArpSendTitle),
           [this, arpInUse] {
             ui::Rect anchor = addButton_->Bounds();
             if (arpInUse) {
               // The arpeggiator card heads the stack, so the top of the rack is where it shows.
               if (scroller_.ScrollTo(0)) scroller_.Apply();
               // As for an effect: the sources are offered at the card's own chooser of them.
               if (const MultiCheck* routing = arp_.Routing(); routing && !routing->IsHidden())
                 anchor = routing->Bounds();
             }
             MultiSelectPopup::Open(Context(), anchor, ArpRoutingItems(), std::string(kArpSendTitle) + "  routing");
           })
      .Checked(arpInUse);
  // The menu hangs from a point 2 px below the button's lower left corner, given as a rectangle
  // without size.
  ui::ShowMenu(*addButton_, std::move(menu),
               ui::Rect::Sized(addButton_->Bounds().left, addButton_->Bounds().bottom + 2, 0, 0));
}

}  // namespace editor
