#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/widgets/widget.h"

namespace editor {

/// One parameter of an oscillator that its live strip may list, with its three-letter label.
struct LiveParamRow {
  int param;
  const char* label;
};

/// The parameters of oscillator 0..2 (another reads as 0) that its strip watches, in the order it lists them.
std::span<const LiveParamRow> OscLiveParamTable(int osc);

/// A line under an oscillator's controls that names up to seven of its parameters that are live, moved off their
/// default or modulated, with their values as the host shows them; the modulated ones in white, and "+n" for those
/// that did not fit. It ignores the mouse.
class LiveValueStrip : public Widget {
 public:
  static constexpr int kMaxShown = 7;

  LiveValueStrip(EditorContext& context, const ui::Rect& bounds, int osc);
  /// Watches `table`, which outlives the strip.
  LiveValueStrip(EditorContext& context, const ui::Rect& bounds, std::span<const LiveParamRow> table);
  void SetTable(std::span<const LiveParamRow> table);
  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnAttached() override { TakeCells(); }
  void OnVisibilityChanged(bool visible) override;

  struct Cell {
    std::string text;
    bool modulated;
    bool operator==(const Cell&) const = default;
  };
  /// What it lists now, and how many more are live.
  std::vector<Cell> Cells(int* extra = nullptr) const;

 private:
  struct State {
    bool live, modulated;
  };
  State StateOf(int param) const;
  /// Normalised; the default without an instrument.
  double ParamValue(int param) const;
  double ShownNormalized(size_t entry, int param) const;
  uint32_t Key() const;
  /// Takes what it lists now as what it draws until it takes it again, so that a repaint of a neighbour between two
  /// ticks draws the strip as the window shows it. True when that changed.
  bool TakeCells();

  std::span<const LiveParamRow> table_;
  mutable std::array<float, 32> offsets_{};  ///< the offsets last shown, which small changes do not replace
  uint32_t key_ = 0;
  std::vector<Cell> shown_;
  int shownExtra_ = 0;
};

}  // namespace editor
