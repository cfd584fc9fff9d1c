#pragma once

#include <array>
#include <cstdint>

#include "editor/widgets/widget.h"
#include "model/routes/mod_sources.h"

namespace editor {

/// How the meters share their panel: columns, and the height of a row.
struct MeterGrid {
  int columns, rows;
  float rowHeight;
  /// The fewest columns, 2 to 5, whose rows are at least 12 high in a panel `height` high; 6 when none are. Rows are
  /// never lower than 10.
  static MeterGrid For(float height, int entries);
};

/// A bar of `value` across `track`: from the middle for a bipolar source, from the left for another. Empty when
/// there is nothing to fill.
ui::Rect MeterBar(const ui::Rect& track, float value, bool bipolar);

/// The live values of the modulation sources as labelled bars, for routing by eye. When the sound stops, the bars
/// stay where they were. It ignores the mouse.
class SourceMeters : public Widget {
 public:
  static constexpr int kEntries = 43;

  SourceMeters(EditorContext& context, const ui::Rect& bounds);
  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;

  /// What entry `i` shows now, as last taken from the engine.
  float Shown(int i) const { return shown_[static_cast<size_t>(i)]; }
  /// Whether entry `i` is drawn from the middle, as its source swings both ways.
  bool ShownBipolar(int i) const { return shownBipolar_ >> i & 1; }

 private:
  bool Bipolar(int entry) const;
  /// Takes the engine's values where the bars they give differ from those drawn; true when they did.
  bool Take();
  /// Takes the sources' polarities where they differ from those drawn, the bars left at rest; true when they did.
  bool TakePolarities();
  ui::Rect Track(int entry) const;

  std::array<float, kEntries> shown_{};
  uint64_t shownBipolar_ = 0;  // bit i: entry i drawn from the middle
  bool taken_ = false;
};

}  // namespace editor
