#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "editor/fx/fx_arp_card.h"
#include "editor/widgets/widget.h"
#include "model/effects/fx_id.h"

class MatrixStore;
class UndoHistory;

namespace editor {

class ParamEdits;

/// The signal chain strip of the FX page: an arpeggiator chip, then one chip for each of the sixteen effects that can
/// move in the chain, in the order they run, lit while an effect is sent to and switched on. A click on an effect's
/// chip switches it on or off; dragging a chip sideways moves the effect in the order. A click on the arpeggiator chip
/// switches both arpeggiators off, and back on as they were.
///
/// It draws no backdrop of its own: it lies on the FX page's "SIGNAL CHAIN" group panel, which fills and frames it as
/// the page's other groups are. The strip has no full form with a row per source and an OUT node: the FX page's layout
/// would keep such a form hidden at all times, and the MATRIX page's signal chain map draws the sources, their filters
/// and what they feed.
class ChainStrip final : public Widget {
 public:
  ChainStrip(EditorContext& context, ParamEdits* params, MatrixStore* matrix, UndoHistory* history);

  /// After the order changed here.
  std::function<void()> onOrderChanged;

  /// Asks to be drawn again if what it shows has changed: the order, a chip's switch or routing, a drag.
  void Follow();

  /// The chips as they are drawn, in order, with the effect each stands for; a drag shows its preview.
  std::vector<FxId> ChipOrder() const;
  ui::Rect ChipRect(int index, int count) const;
  ui::Rect ArpChipRect(int count) const;

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;

 private:
  /// What the strip draws: the chips in order with their effects' state, the chip a drag is over, the arpeggiators'.
  struct Chip {
    FxId id;
    bool drawn = false, routed = false, on = false;  // drawn: an effect with a card
    bool operator==(const Chip&) const = default;
  };
  struct Look {
    std::vector<Chip> chips;
    int dragged = -1;
    bool arpRouted = false, arpRunning = false, arpOn = false;
    bool operator==(const Look&) const = default;
  };
  Look LookNow() const;

  std::vector<FxId> InRack() const;
  int ChipAt(float x, int count) const;
  float ChipWidth(int count) const;
  void Reorder(const std::vector<FxId>& chips);
  void DrawChip(ui::Canvas& canvas, const ui::Rect& chip, std::string_view label, ui::Color colour, bool routed,
                bool lit, bool on, bool dragged) const;

  ParamEdits* params_;
  MatrixStore* matrix_;
  UndoHistory* history_;
  ArpToggle arps_;
  bool dragging_ = false, moved_ = false, arpPressed_ = false;
  int dragFrom_ = -1, dragTo_ = -1;
  ui::Point pressAt_;
  std::vector<FxId> captured_;
  Look shown_;  // when it last asked to be drawn
};

}  // namespace editor
