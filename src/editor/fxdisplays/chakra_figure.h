#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <string_view>

#include "editor/widgets/widget.h"
#include "model/chakra_tones.h"
#include "ui/color.h"

namespace ui {
class Path;
}

namespace editor {

// The chakra tones as the editor shows them, from the lowest (0, "Earth") to the highest (11, "StarGate"). Outside
// 0..11: an empty name, 0 Hz and grey.
std::string_view ChakraName(int tone);
int ChakraFrequency(int tone);
ui::Color ChakraColour(int tone);

/// A seated figure with the twelve chakra tones as points along its spine. A click on a point switches its tone,
/// hovering names it, and the points that are on glow and pulse while the instrument sounds.
class ChakraFigure : public Widget {
 public:
  struct Tones {
    std::function<bool(int tone)> enabled;
    std::function<void(int tone, bool on)> set;
  };

  ChakraFigure(EditorContext& context, const ui::Rect& bounds, Tones tones);

  /// Where the points and the figure's head and seat are, for the bounds.
  struct Layout {
    std::array<ui::Point, kNumChakraTones> points;
    float radius = 0, headTop = 0, headRadius = 0, seat = 0;
  };
  static Layout LayoutFor(const ui::Rect& bounds);
  /// The lowest tone whose point is within reach of `at`, or -1.
  int HitTest(ui::Point at) const;
  int Hovered() const { return hover_; }

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

 private:
  bool IsOn(int tone) const { return tones_.enabled && tones_.enabled(tone); }
  /// Marks the points whose tones were switched since they were last marked: by a click, the host, or a new sound's
  /// fade, which puts them all out on the audio thread.
  void FollowSwitches();
  void DrawFigure(ui::Canvas& canvas, const Layout& layout) const;
  /// The opacity of a lit point's glow ring 1..3 (the innermost 3) at a phase of the pulse, as drawn.
  static int GlowAlpha(int tone, float phase, int ring);
  /// Where a point draws, glow and hover ring included.
  ui::Rect PointArea(int tone) const;
  /// Marks where the hover shows: its point's ring and the name above the figure.
  void MarkHover(int tone);

  Tones tones_;
  std::bitset<kNumChakraTones> shownOn_;  ///< the tones on when their points were last marked: what the figure draws
  int hover_ = -1;
  float phase_ = 0;
  float shownPhase_ = 0;  ///< the pulse as taken at the tick that last marked the figure: what it draws
};

}  // namespace editor
