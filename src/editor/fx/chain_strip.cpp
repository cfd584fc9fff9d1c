#include "editor/fx/chain_strip.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "editor/fx/fx_cards.h"
#include "editor/fx/fx_rack.h"
#include "editor/links/param_edits.h"
#include "editor/theme/palette.h"
#include "model/effects/fx_order.h"
#include "plugin/session/matrix_store.h"
#include "plugin/undo/undo_history.h"
#include "ui/canvas.h"
#include "ui/text.h"

namespace editor {
namespace {

constexpr float kCaptionHeight = 11, kDragSlop = 4, kArpChipGap = 8;
// A chip narrower than this draws its name smaller.
constexpr float kWideChip = 70;
/// The arpeggiators' chip has a colour of its own beside the effects' colours.
constexpr ui::Color kArpChipColour = ui::Rgb(200, 160, 255);
constexpr std::string_view kArpChipLabel = "Arp";

/// The size of a chip's name: shrunk in steps until it fits.
float ChipTextSize(std::string_view label, const ui::Rect& chip) {
  float size = chip.Width() >= kWideChip ? 10.5f : 9;
  for (int step = 0; step < 4 && ui::TextWidth(label, size, ui::Font::Bold) > chip.Width() - 6; ++step) size -= 0.75f;
  return size;
}

/// A colour at a quarter of its brightness: the face of a lit chip, under its outline in the full colour.
ui::Color Darkened(ui::Color colour) {
  return ui::Rgb(static_cast<uint8_t>(colour.r / 4), static_cast<uint8_t>(colour.g / 4),
                 static_cast<uint8_t>(colour.b / 4));
}

}  // namespace

ChainStrip::ChainStrip(EditorContext& context, ParamEdits* params, MatrixStore* matrix, UndoHistory* history)
    : Widget(context, {}), params_(params), matrix_(matrix), history_(history) {
  SetTooltip("FX chain: click an effect to turn it on or off, drag it to change the order");
}

std::vector<FxId> ChainStrip::InRack() const {
  // Every effect that can be moved in the chain, whether or not anything is sent to it yet; the retired slot, the
  // limiter and the stereo tool keep their places at the end and are not shown.
  std::vector<FxId> chips;
  for (FxId id : matrix_ ? matrix_->EffectOrder() : FxOrder())
    if (FindFxSends(id)) chips.push_back(id);
  return chips;
}

std::vector<FxId> ChainStrip::ChipOrder() const {
  std::vector<FxId> chips = dragging_ ? captured_ : InRack();
  const int count = static_cast<int>(chips.size());
  if (dragging_ && dragFrom_ >= 0 && dragTo_ >= 0 && dragFrom_ < count && dragTo_ < count && dragFrom_ != dragTo_) {
    const FxId moving = chips[static_cast<size_t>(dragFrom_)];
    chips.erase(chips.begin() + dragFrom_);
    chips.insert(chips.begin() + dragTo_, moving);
  }
  return chips;
}

float ChainStrip::ChipWidth(int count) const {
  return (Bounds().Width() - kArpChipGap) / static_cast<float>(std::max(1, count + 1));
}

ui::Rect ChainStrip::ChipRect(int index, int count) const {
  const ui::Rect r = Bounds();
  const float width = ChipWidth(count);
  const float left = r.left + width + kArpChipGap + static_cast<float>(index) * width;
  return {left + 1, r.top + kCaptionHeight, left + width - 1, r.bottom - 1};
}

ui::Rect ChainStrip::ArpChipRect(int count) const {
  const ui::Rect r = Bounds();
  return {r.left + 1, r.top + kCaptionHeight, r.left + ChipWidth(count) - 1, r.bottom - 1};
}

int ChainStrip::ChipAt(float x, int count) const {
  for (int i = 0; i < count; ++i) {
    const ui::Rect chip = ChipRect(i, count);
    if (x >= chip.left - 1 && x < chip.right + 1) return i;
  }
  return -1;
}

// One chip, in its effect's colour: lit while its effect is sent to and at work, outlined while it is sent to, dim
// while switched off.
void ChainStrip::DrawChip(ui::Canvas& canvas, const ui::Rect& chip, std::string_view label, ui::Color colour,
                          bool routed, bool lit, bool on, bool dragged) const {
  canvas.FillRoundRect(chip, 3, lit ? Darkened(colour) : Skin(SkinRole::Button, ui::Rgb(38, 40, 48)));
  const ui::Color outline = dragged  ? Skin(SkinRole::Mod, ui::Rgb(130, 255, 200))
                            : lit    ? colour
                            : routed ? colour.WithAlpha(120)
                                     : Skin(SkinRole::Frame, ui::Rgb(150, 160, 190));
  canvas.StrokeRoundRect(chip, 3, outline, ui::Pen(dragged ? 1.6f : routed ? 1.3f : 0.9f));
  const ui::Color text = lit             ? ui::Rgb(235, 255, 245)
                         : routed || !on ? Skin(SkinRole::Text, ui::Rgb(120, 124, 138))
                                         : Skin(SkinRole::Text, ui::Rgb(190, 194, 208));
  canvas.Text(label, chip, {.size = ChipTextSize(label, chip), .color = text, .font = ui::Font::Bold});
}

ChainStrip::Look ChainStrip::LookNow() const {
  Look look;
  for (const FxId id : ChipOrder()) {
    const FxSendInfo* sends = FindFxSends(id);
    Chip& chip = look.chips.emplace_back(Chip{id});
    chip.drawn = FindFxCard(id) && sends;
    chip.routed = chip.drawn && params_ && IsFxInUse(*params_, *sends);
    chip.on = chip.drawn && params_ && params_->IsOn(sends->onSwitch) && params_->IsOn(kFxAllOn);
  }
  if (dragging_) look.dragged = dragTo_;
  // The arpeggiators: outlined while a source is sent to them, lit while one plays, dim while both are off.
  look.arpRouted = params_ && (std::ranges::any_of(kArpOscSends, [this](ParamId id) { return params_->IsOn(id); }) ||
                               params_->IsOn(kArpSamplerSend));
  look.arpRunning = params_ && ArpActivityMask(*params_) != 0;
  look.arpOn = params_ && (params_->IsOn(kArpOn) || params_->IsOn(kArp2On));
  return look;
}

void ChainStrip::Follow() {
  if (Look look = LookNow(); look != shown_) {
    shown_ = std::move(look);
    SetDirty();
  }
}

void ChainStrip::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  if (r.IsEmpty()) return;
  const ui::Color text = Skin(SkinRole::Text, ui::Rgb(170, 175, 195));
  canvas.Text("FX CHAIN \xE2\x80\x94 click: on / off  \xC2\xB7  drag: reorder",
              {r.left + 2, r.top, r.right, r.top + kCaptionHeight},
              {.size = 9, .color = text, .align = ui::Align::Left});
  const Look look = LookNow();
  const int count = static_cast<int>(look.chips.size());
  const ui::Rect arp = ArpChipRect(count);
  DrawChip(canvas, arp, kArpChipLabel, kArpChipColour, look.arpRouted, look.arpRouted && look.arpRunning, look.arpOn,
           false);
  const float separator = arp.right + kArpChipGap / 2 + 1;
  canvas.Line({separator, arp.top + 3}, {separator, arp.bottom - 3},
              Skin(SkinRole::Frame, ui::Argb(150, 150, 160, 190)), ui::Pen(1));
  for (int i = 0; i < count; ++i) {
    const Chip& state = look.chips[static_cast<size_t>(i)];
    if (!state.drawn) continue;
    const FxCardInfo* card = FindFxCard(state.id);
    const ui::Rect chip = ChipRect(i, count);
    DrawChip(canvas, chip, card->chip, card->chipColour, state.routed, state.routed && state.on, state.on,
             look.dragged == i);
    // The link to the next chip, in the gap between them.
    if (i + 1 < count)
      canvas.Line({chip.right, chip.Centre().y}, {chip.right + 2, chip.Centre().y},
                  Skin(SkinRole::Frame, ui::Argb(90, 150, 160, 190)), ui::Pen(1));
  }
}

void ChainStrip::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  captured_ = InRack();
  if (event.pos.y < Bounds().top + kCaptionHeight) return;
  if (ArpChipRect(static_cast<int>(captured_.size())).Contains(event.pos)) {
    arpPressed_ = true;
    return;
  }
  const int chip = ChipAt(event.pos.x, static_cast<int>(captured_.size()));
  if (chip < 0) return;
  dragging_ = true;
  moved_ = false;
  dragFrom_ = dragTo_ = chip;
  pressAt_ = event.pos;
  Follow();
}

void ChainStrip::OnMouseDrag(const ui::MouseEvent& event) {
  if (!dragging_) return;
  if (std::abs(event.pos.x - pressAt_.x) > kDragSlop || std::abs(event.pos.y - pressAt_.y) > kDragSlop) moved_ = true;
  const int count = static_cast<int>(captured_.size());
  int target = ChipAt(event.pos.x, count);
  if (event.pos.x >= ChipRect(count - 1, count).right) target = count - 1;
  if (event.pos.x < ChipRect(0, count).left) target = 0;
  if (target >= 0 && target != dragTo_) {
    dragTo_ = target;
    Follow();
  }
}

void ChainStrip::OnMouseUp(const ui::MouseEvent& event) {
  if (std::exchange(arpPressed_, false)) {
    if (params_ && ArpChipRect(static_cast<int>(InRack().size())).Contains(event.pos)) arps_.Toggle(*params_);
    return Follow();
  }
  if (dragging_) {
    if (dragTo_ == dragFrom_ && !moved_) {
      if (const FxSendInfo* sends = FindFxSends(captured_[static_cast<size_t>(dragFrom_)]); sends && params_) {
        params_->Begin(sends->onSwitch);
        params_->SetPlain(sends->onSwitch, params_->IsOn(sends->onSwitch) ? 0 : 1);
        params_->End(sends->onSwitch);
      }
    } else if (dragTo_ != dragFrom_) {
      const std::vector<FxId> preview = ChipOrder();
      if (InRack() == captured_) Reorder(preview);
    }
  }
  dragging_ = moved_ = false;
  dragFrom_ = dragTo_ = -1;
  Follow();
}

void ChainStrip::Reorder(const std::vector<FxId>& chips) {
  if (!matrix_) return;
  // The chips' effects take the chips' new order in the places they held; every other slot stays where it is.
  std::array<int, kNumFx> ids = matrix_->EffectOrder().ToIds();
  size_t next = 0;
  for (int& id : ids)
    if (std::ranges::find(captured_, static_cast<FxId>(id)) != captured_.end()) id = FxIndex(chips[next++]);
  matrix_->SetEffectOrder(FxOrder::FromIds(ids));
  if (history_) history_->PushMatrixUndoStep(true);
  if (onOrderChanged) onOrderChanged();
}

}  // namespace editor
