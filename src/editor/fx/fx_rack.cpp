#include "editor/fx/fx_rack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/editor_context.h"
#include "editor/fx/chain_strip.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/theme/palette.h"
#include "editor/theme/skin_roles.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/switches.h"
#include "model/effects/fx_order.h"
#include "plugin/session/matrix_store.h"
#include "ui/canvas.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

constexpr float kGap = 6, kCellWidth = 76, kCellHeight = 80, kBarHeight = 22, kBarPitch = 26, kChooserWidth = 120;
constexpr float kWheelStep = 120;

std::vector<std::string> SplitItems(std::string_view items) {
  std::vector<std::string> out;
  for (size_t start = 0;;) {
    const size_t bar = items.find('|', start);
    out.emplace_back(items.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return out;
    start = bar + 1;
  }
}

/// The scrolling part of the rack, which holds the cards: the wheel anywhere over it scrolls, and the choosers in it
/// leave the wheel to it while there is something to scroll.
class RackView final : public ui::Group, public WheelScroller {
 public:
  RackView(const FxScroller& scroller, std::function<void(float)> wheel)
      : Group(ui::Rect{}), scroller_(scroller), wheel_(std::move(wheel)) {
    SetIgnoresMouse(false);
  }
  bool CanScroll() const override { return scroller_.MaxScroll() > 0; }
  bool OnWheel(const ui::WheelEvent& event) override {
    wheel_(event.delta);
    return true;
  }

 private:
  const FxScroller& scroller_;
  std::function<void(float)> wheel_;
};

/// The display in the right part of an effect's card.
/// Out of sight and at rest.
void Hide(ui::Control* control) {
  SetShown(control, false);
  Park(control);
}

std::pair<DisplayKind, int> DisplayOf(FxId id) {
  switch (id) {
    case FxId::Eq: return {DisplayKind::EqDisplay, 0};
    case FxId::Distortion: return {DisplayKind::DistortionDisplay, 0};
    case FxId::Compressor: return {DisplayKind::CompressorDisplay, 0};
    case FxId::Filter: return {DisplayKind::FilterResponse, 3};
    default: return {DisplayKind::EffectPreview, FxIndex(id)};
  }
}

/// The width of a card's display: about a quarter of the card.
float DisplayWidth(float cardWidth) { return 0.26f * cardWidth; }

/// The rack's scroll bar at the right of the cards: a track with a thumb as long as the view is of the whole; a
/// press on the track moves the thumb there, and dragging it scrolls.
class RackScrollBar final : public Widget {
 public:
  RackScrollBar(EditorContext& context, const FxScroller& scroller, std::function<void(float)> scrollTo)
      : Widget(context, {}), scroller_(scroller), scrollTo_(std::move(scrollTo)) {}

  ui::Rect Thumb() const {
    const ui::Rect track = Bounds();
    const float view = scroller_.Viewport().Height() - FxScroller::kPinnedBand;
    const float whole = view + scroller_.MaxScroll();
    const float length = std::max(24.f, track.Height() * view / std::max(1.f, whole));
    const float top = track.top + (track.Height() - length) * scroller_.Offset() / std::max(1.f, scroller_.MaxScroll());
    return {track.left + 2, top, track.right - 2, top + length};
  }
  void Draw(ui::Canvas& canvas) const override {
    if (scroller_.MaxScroll() <= 0.5f || Bounds().IsEmpty()) return;
    canvas.FillRoundRect(Bounds(), 5, Skin(SkinRole::Panel, ui::Rgb(18, 18, 18)));
    canvas.StrokeRoundRect(Bounds(), 5, Skin(SkinRole::Frame, ui::Argb(180, 60, 60, 60)), ui::Pen(1));
    canvas.FillRoundRect(
        Thumb(), 4, dragging_ ? ui::Argb(220, 150, 180, 230) : Skin(SkinRole::Button, ui::Argb(160, 120, 150, 200)));
  }
  void OnMouseDown(const ui::MouseEvent& event) override {
    if (scroller_.MaxScroll() <= 0.5f) return;
    const ui::Rect thumb = Thumb();
    grab_ = thumb.Contains(event.pos) ? event.pos.y - thumb.top : thumb.Height() / 2;
    dragging_ = true;
    OnMouseDrag(event);
  }
  void OnMouseDrag(const ui::MouseEvent& event) override {
    if (!dragging_) return;
    const float length = Thumb().Height(), room = std::max(0.001f, Bounds().Height() - length);
    scrollTo_(scroller_.MaxScroll() * std::clamp((event.pos.y - grab_ - Bounds().top) / room, 0.f, 1.f));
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

int KnobColumns(float width) { return std::max(1, static_cast<int>((width - 12) / kCellWidth)); }
int ChooserColumns(float width) { return std::max(1, static_cast<int>((width - 12) / (kChooserWidth + 4))); }
int RowsFor(size_t count, int columns) {
  return static_cast<int>((count + columns - 1) / static_cast<size_t>(columns));
}

}  // namespace

bool IsFxInUse(const ParamEdits& params, const FxSendInfo& sends) {
  if (params.IsOn(sends.masterSwitch)) return true;
  for (ParamId send : sends.oscSends)
    if (params.IsOn(send)) return true;
  return params.IsOn(sends.samplerSend) || params.IsOn(sends.miniSend);
}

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

bool IsArpInUse(const ParamEdits& params) {
  for (const CheckItem& item : ArpRoutingItems())
    if (params.IsOn(static_cast<ParamId>(item.param))) return true;
  return false;
}

void FxScroller::SetArea(const ui::Rect& viewport, float contentHeight) {
  viewport_ = viewport;
  contentHeight_ = contentHeight;
  maxScroll_ = std::max(0.f, contentHeight - viewport.Height());
  offset_ = std::clamp(offset_, 0.f, maxScroll_);
}

bool FxScroller::ScrollTo(float offset) {
  offset = std::clamp(offset, 0.f, maxScroll_);
  if (offset == offset_) return false;
  offset_ = offset;
  return true;
}

ui::Rect FxScroller::Shown(const ui::Rect& rect) const {
  if (rect.IsEmpty()) return {};
  const float top = rect.top - offset_, bottom = rect.bottom - offset_;
  const float zoneTop = viewport_.top + kPinnedBand, zoneBottom = viewport_.bottom;
  const bool small = rect.Height() <= kSmallHeight;
  if (bottom < zoneTop - 0.5f || top > zoneBottom + 0.5f) return {};
  if (small && (top < zoneTop - 0.5f || bottom > zoneBottom + 0.5f)) return {};
  return {rect.left, std::max(top, zoneTop), rect.right, std::min(bottom, zoneBottom)};
}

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

void FxRackSection::Build(ui::Control& page) {
  page_ = &page;
  const Palette& palette = Context().GetPalette();
  const auto wheel = [this](float delta) { Wheel(delta); };

  header_ = &page.Add<Panel>(Context(), ui::Rect{}, palette[Col::Panel0], palette[Col::Frame0], kGroupRadius);
  StyleGroupPanel(header_, palette[Col::Accent1], "SIGNAL CHAIN");
  allOn_ = &page.Add<PowerPill>(Context(), ui::Rect{}, kFxAllOn, "ALL FX ON", "ALL FX OFF", palette[Col::Accent1]);
  addButton_ = &page.Add<ActionButton>(Context(), ui::Rect{}, "ADD FX", [this] { OpenAddMenu(); });
  saveButton_ = &page.Add<ActionButton>(Context(), ui::Rect{}, "SAVE FX", [this] { SavePreset(); });
  loadButton_ = &page.Add<ActionButton>(Context(), ui::Rect{}, "LOAD FX", [this] { LoadPreset(); });
  chain_ = &page.Add<ChainStrip>(Context(), Links().params, Links().matrix, Links().history);
  chain_->onOrderChanged = [this] { Restack(); };

  emptyState_ = &page.Add<Panel>(Context(), ui::Rect{}, palette[Col::Panel0], palette[Col::Frame0], kGroupRadius);
  StyleGroupPanel(emptyState_, ui::Rgb(140, 200, 190), "No effects in the chain: route one with ADD FX above");

  rack_ = &page.Add<RackView>(scroller_, wheel);
  scrollBar_ = &page.Add<RackScrollBar>(Context(), scroller_, [this](float offset) {
    if (scroller_.ScrollTo(offset)) scroller_.Apply();
  });
  for (int arp = 0; arp < kArpCount; ++arp) {
    Card& card = arps_[static_cast<size_t>(arp)];
    const ArpCardInfo& info = ArpCards()[static_cast<size_t>(arp)];
    card.info = &info.card;
    BuildControls(*rack_, card, info.onSwitch, ArpRoutingItems());
    ParamEdits* params = Links().params;
    card.panel->SetOffPredicate([params, on = info.onSwitch] { return params && !params->IsOn(on); });
    card.display = AddDisplay(Context(), *rack_, DisplayKind::ArpPatternEditor, arp);
  }
  for (const FxCardInfo& info : FxCards()) BuildCard(*rack_, info);

  master_.info = &MasterCard();
  master_.panel = &rack_->Add<Panel>(Context(), ui::Rect{}, palette[Col::Panel0], palette[Col::Frame0], kGroupRadius);
  StyleGroupPanel(master_.panel, master_.info->colour, master_.info->title);
  master_.panel->onWheel = wheel;
  for (const FxKnobRow& row : master_.info->knobs) {
    Knob& knob = rack_->Add<Knob>(Context(), ui::Rect{}, row.param, std::string(row.label));
    knob.onWheel = wheel;
    master_.knobs.push_back(&knob);
  }
  master_.meter = AddDisplay(Context(), *rack_, DisplayKind::LevelMeter, -1);
  if (master_.meter) master_.meter->SetIgnoresMouse(true);
}

void FxRackSection::BuildControls(ui::Control& page, Card& card, ParamId onSwitch, std::vector<CheckItem> sources) {
  const Palette& palette = Context().GetPalette();
  const FxCardInfo& info = *card.info;
  card.panel = &page.Add<Panel>(Context(), ui::Rect{}, palette[Col::Panel0], palette[Col::Frame0], kGroupRadius);
  StyleGroupPanel(card.panel, info.colour, info.title);
  card.panel->onWheel = [this](float delta) { Wheel(delta); };
  card.power = &page.Add<PowerPill>(Context(), ui::Rect{}, onSwitch, "ON", "OFF", info.colour);
  card.routing = &page.Add<MultiCheck>(Context(), ui::Rect{}, std::move(sources));
  card.routing->SetCompact("Sources");
  for (const FxKnobRow& row : info.knobs) {
    Knob& knob = page.Add<Knob>(Context(), ui::Rect{}, row.param, std::string(row.label));
    knob.onWheel = [this](float delta) { Wheel(delta); };
    card.knobs.push_back(&knob);
  }
  for (const FxChooserRow& row : info.choosers)
    card.choosers.push_back(&page.Add<Dropdown>(Context(), ui::Rect{}, row.param, SplitItems(row.items), 9));
}

void FxRackSection::BuildCard(ui::Control& page, const FxCardInfo& info) {
  Card& card = cards_[info.id];
  card.info = &info;
  card.sends = FindFxSends(info.id);
  const ParamId onSwitch = card.sends->onSwitch;
  BuildControls(page, card, onSwitch, FxRoutingItems(*card.sends));
  if (const std::optional<ParamId> onset = card.sends->onsetDelay) {
    int next = *onset;
    for (const char* label : {"Onset", "Attack", "Curve"})
      card.onset.push_back(&page.Add<Slider>(Context(), ui::Rect{}, next++, label, Slider::Direction::Horizontal));
  }
  ParamEdits* params = Links().params;
  card.panel->SetOffPredicate(
      [params, onSwitch] { return params && !(params->IsOn(kFxAllOn) && params->IsOn(onSwitch)); });
  const auto [kind, index] = DisplayOf(info.id);
  card.display = AddDisplay(Context(), page, kind, index);
  if (info.id == FxId::Compressor || info.id == FxId::Gate)
    card.meter = AddDisplay(Context(), page, DisplayKind::GainReductionMeter, FxIndex(info.id));
  // Previews and meters only show; the EQ's bands and the filter's response are edited where they are drawn.
  if (card.display && kind != DisplayKind::EqDisplay && kind != DisplayKind::FilterResponse)
    card.display->SetIgnoresMouse(true);
  if (card.meter) card.meter->SetIgnoresMouse(true);
}

float FxRackSection::CardHeight(const Card& card, float cardWidth) const {
  const float width = cardWidth - DisplayWidth(cardWidth) - 6;
  const float knobs = static_cast<float>(RowsFor(card.knobs.size(), KnobColumns(width))) * kCellHeight;
  const float bars = static_cast<float>(RowsFor(card.choosers.size(), ChooserColumns(width))) * kBarPitch;
  return std::max(card.info->height, 28 + knobs + bars + 8);
}

void FxRackSection::LayoutCard(Card& card, const ui::Rect& rect) {
  card.rect = rect;
  scroller_.Add(card.panel, rect);
  // The onset sliders sit left of the sources, each 84 wide; the on switch left of them.
  const float onsetLeft = rect.right - 110 - 90 * static_cast<float>(card.onset.size());
  for (size_t i = 0; i < card.onset.size(); ++i) {
    const float x = onsetLeft + 90 * static_cast<float>(i);
    scroller_.Add(card.onset[i], {x + 6, rect.top + 2, x + 90, rect.top + 24});
  }
  scroller_.Add(card.power, {onsetLeft - 60, rect.top + 2, onsetLeft, rect.top + 22});
  scroller_.Add(card.routing, {rect.right - 104, rect.top + 2, rect.right - 4, rect.top + 24});
  const float width = rect.Width() - DisplayWidth(rect.Width()) - 6;
  const int columns = KnobColumns(width);
  const ui::Rect preview{rect.right - DisplayWidth(rect.Width()) - 4, rect.top + 28, rect.right - 4, rect.bottom - 6};
  if (card.meter) {
    scroller_.Add(card.display, {preview.left, preview.top, preview.right, preview.bottom - 24});
    scroller_.Add(card.meter, {preview.left, preview.bottom - 18, preview.right, preview.bottom});
  } else {
    scroller_.Add(card.display, preview);
  }
  for (size_t i = 0; i < card.knobs.size(); ++i) {
    const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const float x = rect.left + 6 + static_cast<float>(column) * kCellWidth;
    const float y = rect.top + 28 + static_cast<float>(row) * kCellHeight;
    card.knobs[i]->SetKnobSize(kCellKnobDiameter);
    scroller_.Add(card.knobs[i], CentreRectInside({x, y, x + kCellWidth, y + kCellHeight}, 72, 76));
  }
  const float barTop = rect.top + 28 + static_cast<float>(RowsFor(card.knobs.size(), columns)) * kCellHeight;
  const int barColumns = ChooserColumns(width);
  for (size_t i = 0; i < card.choosers.size(); ++i) {
    const int column = static_cast<int>(i) % barColumns, row = static_cast<int>(i) / barColumns;
    const float x = rect.left + 8 + static_cast<float>(column) * (kChooserWidth + 4);
    const float y = barTop + static_cast<float>(row) * kBarPitch;
    scroller_.Add(card.choosers[i], {x, y, x + kChooserWidth, y + kBarHeight});
  }
}

void FxRackSection::Layout(const ui::Rect& area) {
  area_ = area;
  scroller_.Clear();
  const ui::Rect content{area.left + kGap, area.top + kGap, area.right - 36, area.bottom - kGap};
  const ui::Rect strip{content.left, content.top, content.right, content.top + 78};
  Place(rack_, {content.left, content.top + FxScroller::kPinnedBand, content.right, content.bottom});
  Place(header_, strip);
  const float x0 = strip.left + 8, row = strip.top + 50;
  Place(saveButton_, {x0, row, x0 + 94, row + 22});
  Place(loadButton_, {x0 + 102, row, x0 + 196, row + 22});
  Place(addButton_, {x0 + 204, row, x0 + 298, row + 22});
  Place(allOn_, {strip.right - 100, row, strip.right - 4, row + 22});

  ParamEdits* params = Links().params;
  Place(chain_, {strip.left + 8, strip.top + 16, strip.right - 8, strip.top + 44});
  chain_->SetDirty();

  const FxOrder order = Links().matrix ? Links().matrix->EffectOrder() : FxOrder();
  laidOutOrder_ = order;
  float y = content.top + FxScroller::kPinnedBand;
  int stacked = 0;
  const bool arpsShown = params && IsArpInUse(*params);
  for (Card& card : arps_) {
    if (!arpsShown) {
      ParkCard(card);
      continue;
    }
    const float height = CardHeight(card, content.Width());
    LayoutCard(card, {content.left, y, content.right, y + height});
    y += height + kGap;
    ++stacked;
  }
  for (FxId id : order) {
    if (!FindFxCard(id)) continue;
    Card& card = cards_[id];
    if (!params || !IsFxInUse(*params, *card.sends)) {
      ParkCard(card);
      continue;
    }
    const float height = CardHeight(card, content.Width());
    LayoutCard(card, {content.left, y, content.right, y + height});
    y += height + kGap;
    ++stacked;
  }
  // The master section follows the last card, and rests at the foot of the view while the cards leave room.
  const float masterTop = std::max(y, content.bottom - MasterCard().height);
  master_.rect = {content.left, masterTop, content.right, masterTop + MasterCard().height};
  scroller_.Add(master_.panel, master_.rect);
  for (size_t i = 0; i < master_.knobs.size(); ++i) {
    const float x = content.left + 6 + static_cast<float>(i) * kCellWidth;
    master_.knobs[i]->SetKnobSize(kCellKnobDiameter);
    scroller_.Add(master_.knobs[i],
                  CentreRectInside({x, masterTop + 22, x + kCellWidth, masterTop + 22 + kCellHeight}, 72, 76));
  }
  const float meterLeft = content.left + 12 + static_cast<float>(master_.knobs.size()) * kCellWidth;
  scroller_.Add(master_.meter,
                {meterLeft, masterTop + 30, std::min(meterLeft + 360, content.right - 8), masterTop + 90});
  y = master_.rect.bottom;

  if (stacked == 0)
    Place(emptyState_, {content.left, content.top + 90, content.right, content.top + 160});
  else
    Park(emptyState_);
  scroller_.SetArea(content, y - content.top);
  scroller_.Apply();
  Place(scrollBar_,
        {content.right + 4, content.top + FxScroller::kPinnedBand + 4, content.right + 28, content.bottom - 4});
  scrollBar_->SetDirty();
}

void FxRackSection::ParkCard(Card& card) {
  card.rect = {};
  for (ui::Control* control : {static_cast<ui::Control*>(card.panel), static_cast<ui::Control*>(card.power),
                               static_cast<ui::Control*>(card.routing), card.display, card.meter})
    Hide(control);
  for (Knob* knob : card.knobs) Hide(knob);
  for (Dropdown* chooser : card.choosers) Hide(chooser);
  for (ui::Control* slider : card.onset) Hide(slider);
}

void FxRackSection::Restack() {
  if (!area_.IsEmpty()) Layout(area_);
}

void FxRackSection::Sync() {
  ImpulseLoadedChanged(impulseLoaded_);
  FollowOrder();
  chain_->SetDirty();
}

void FxRackSection::FollowOrder() {
  // Read a few times a second: nothing is redrawn unless the order changed.
  if (Links().matrix && Links().matrix->EffectOrder() != laidOutOrder_) Restack();
}

void FxRackSection::ImpulseLoadedChanged(bool loaded) {
  impulseLoaded_ = loaded;
  for (Knob* knob : cards_[FxId::Reverb].knobs)
    if (knob->Param() == kRevIrMix) knob->SetInactive(!loaded);
}

void FxRackSection::ParamChanged(ParamId id) {
  if (id == kArpSamplerSend || std::ranges::find(kArpOscSends, id) != kArpOscSends.end()) return Restack();
  if (id == kFxAllOn) return chain_->SetDirty();
  for (const FxSendInfo& sends : kFxSends)
    if (id == sends.onSwitch) return chain_->SetDirty();
  if (FxForSendParam(id)) return Restack();
  for (const FxSendInfo& sends : kFxSends)
    if (id == sends.masterSwitch) return Restack();
}

void FxRackSection::Wheel(float notches) {
  if (scroller_.ScrollTo(scroller_.Offset() - notches * kWheelStep)) {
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

void FxRackSection::LoadPreset() {
  const FxPresetFiles& files = Links().fxPresets;
  if (!files.load) return;
  ui::ChooseFileToOpen(*loadButton_, {.title = "Load FX Preset", .folder = files.folder(), .extensions = {"kvfxp"}},
                       [this, load = files.load](const std::string& path) {
                         if (!load(path))
                           return ui::ShowMessage(*loadButton_, "Ostralune", "Unable to load: corrupted file.");
                         Restack();
                       });
}

void FxRackSection::OpenAddMenu() {
  ParamEdits* params = Links().params;
  if (!params) return;
  ui::Menu menu;
  for (const FxSendInfo& sends : kFxSends) {
    const bool inUse = IsFxInUse(*params, sends);
    menu.Add(std::string(sends.title),
             [this, &sends, inUse] {
               const Card& card = cards_[sends.id];
               if (inUse && !card.rect.IsEmpty()) {
                 // Scroll so that the card's top sits just below the pinned band, and offer its sources.
                 const float margin = FxScroller::kPinnedBand + 4;
                 if (scroller_.ScrollTo(card.rect.top - scroller_.Viewport().top - margin)) scroller_.Apply();
               }
               MultiSelectPopup::Open(Context(), addButton_->Bounds(), FxRoutingItems(sends),
                                      std::string(sends.title) + "  routing");
             })
        .Checked(inUse);
  }
  const bool arpInUse = IsArpInUse(*params);
  menu.Add(std::string(kArpSendTitle),
           [this, arpInUse] {
             if (arpInUse && scroller_.ScrollTo(0)) scroller_.Apply();
             MultiSelectPopup::Open(Context(), addButton_->Bounds(), ArpRoutingItems(),
                                    std::string(kArpSendTitle) + "  routing");
           })
      .Checked(arpInUse);
  ui::ShowMenu(*addButton_, std::move(menu),
               ui::Rect::Sized(addButton_->Bounds().left, addButton_->Bounds().bottom + 2, 0, 0));
}

}  // namespace editor
