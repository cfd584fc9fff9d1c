#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editor/widgets/widget.h"

namespace editor {

struct PageLinks;

/// How one oscillator's unison copies are detuned (-1..1 of its detune), where they stand and how loud: what the
/// oscillator plays in its detune mode, or the drawn copies in the mode "Custom".
struct UnisonSpread {
  static constexpr int kVoices = 16;
  int count = 1;  ///< the copies that sound, 1..16
  std::array<float, kVoices> detune{}, pan{}, level{};
};
UnisonSpread UnisonSpreadOf(const PageLinks& links, int osc);

/// One column of the stereo field: the copies at one place across it, stacked from the bottom, each as tall as its
/// share of the loudest copy.
struct SpreadColumn {
  float x = 0;
  struct Segment {
    float top, bottom;
  };
  std::vector<Segment> segments;
  float Top() const { return segments.empty() ? 0 : segments.back().top; }
};
/// The columns of `spread` in `rect` (already inset), in the order of their first copy; none when no copy sounds.
std::vector<SpreadColumn> SpreadColumns(const UnisonSpread& spread, const ui::Rect& rect);

/// One oscillator's unison copies in the stereo field: a band as wide as they spread, and a stacked segment per
/// sounding copy at its pan, as tall as its level. Like the unison editor it carries no parameter, so no rule of the
/// page greys it, and it has no dimmed look.
class UnisonSpreadView final : public Widget {
 public:
  UnisonSpreadView(EditorContext& context, int osc);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  const UnisonSpread& Spread() const { return spread_; }

 private:
  int osc_;
  UnisonSpread spread_;
  uint32_t hash_ = 0;
};

}  // namespace editor
