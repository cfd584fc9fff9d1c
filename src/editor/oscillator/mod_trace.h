#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "editor/widgets/widget.h"

namespace editor {

struct LiveParamRow;

/// The recent values of the modulation that moves an oscillator (or a filter) the most: of its watched parameters, the
/// destination with the largest depth, and the strongest enabled route into it, which names the curve.
class ModTrace {
 public:
  static constexpr int kLength = 128;

  /// Finds the destination again and adds its current offset; true when that changed what `Draw` draws.
  bool Update(EditorContext& context, int osc);
  /// The same over any list of parameters, which outlives the call.
  bool Update(EditorContext& context, std::span<const LiveParamRow> watched);
  /// Only finds the destination again, as while nothing sounds and the values stand still; true when it or the depth
  /// that scales the curve changed what `Draw` draws.
  bool FollowDestination(EditorContext& context, int osc);
  bool FollowDestination(EditorContext& context, std::span<const LiveParamRow> watched);
  /// Once a period of `periodMs`: while the engine sounds it takes a value, also beneath a cover, which paces only
  /// the drawing; while it is silent only finds the destination again. True when `drawDue` and what `Draw` draws
  /// changed since the last time that was so.
  bool Follow(EditorContext& context, int osc, int periodMs, bool drawDue);
  bool Follow(EditorContext& context, std::span<const LiveParamRow> watched, int periodMs, bool drawDue);
  /// The curve over `area` with its caption, which starts `captionIndent` in; nothing while fewer than four values are
  /// known.
  void Draw(ui::Canvas& canvas, const ui::Rect& area, float captionIndent = 0) const;

  int Destination() const { return dest_; }
  int Source() const { return source_; }
  int Count() const { return count_; }
  /// The values, oldest first, scaled by the depth to -1..1.
  float At(int i) const;

 private:
  void Retarget(EditorContext& context, std::span<const LiveParamRow> watched);
  /// Whether what `Draw` draws changed since the last call.
  bool TakeDrawnChange();
  bool Drawn() const;
  /// Of all that the curve and its caption are drawn from; 0 while nothing is drawn.
  uint64_t DrawnKey() const;

  std::array<float, kLength> values_{};
  float peak_ = 0;
  int writePos_ = 0, count_ = 0;
  int dest_ = -1, source_ = -1;
  int tick_ = 0;
  uint64_t drawnKey_ = 0;
  int64_t sampleBucket_ = -1;  ///< of the period in which it last took a value
  bool unshown_ = false;       ///< a value taken changed what is drawn, and the display has not been marked for it
};

}  // namespace editor
