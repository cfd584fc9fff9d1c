#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/params/param_ids.h"
#include "model/routes/mod_sources.h"
#include "model/shapes/source_curves.h"
#include "ui/canvas.h"

namespace editor {

class EditorContext;

/// The shape of the source that modulates a unit, drawn under the unit's own: the first route into one of the unit's
/// parameters names it, and its published shape is drawn when it has one. A unit does not draw its own shape over
/// itself. Editor thread.
class SourcePicture {
 public:
  /// `ownSlot` is the unit's own place in the store of shapes, or -1.
  SourcePicture(std::vector<int> targets, int ownSlot) : targets_(std::move(targets)), ownSlot_(ownSlot) {}

  /// Follows the routes and the source's shape, which it brings up to date; true when what it shows changed.
  bool Follow(EditorContext& context);
  /// The source drawn; Off for none.
  ModSourceId Source() const { return source_; }
  int Slot() const { return SourceCurveTables::SlotOf(source_); }

  /// The shape stretched from x `from` to `to`, its area closed along `baseline`; `y` places a published value (-1..1
  /// for an LFO, 0..1 for an envelope). In the source's colour: a faint area under a strong line.
  void Draw(ui::Canvas& canvas, EditorContext& context, float from, float to, float baseline,
            const std::function<float(float value)>& y) const;

 private:
  std::vector<int> targets_;  ///< Parameter ids.
  int ownSlot_;
  ModSourceId source_ = ModSourceId::Off;
  uint32_t routeRevision_ = UINT32_MAX, changes_ = 0;
};

/// The picture under an LFO's display: of the source routed to its rate, depth, phase or smoothing.
SourcePicture LfoSourcePicture(int lfo);
/// Draws it from x `left` to `right` about the line at `centre`, a value of 1 reaching `halfAmplitude` above it. An
/// envelope's run and a unipolar LFO's cycle rise from the line below the centre, as the display draws its own.
void DrawLfoSourcePicture(ui::Canvas& canvas, EditorContext& context, const SourcePicture& picture, float left,
                          float right, float centre, float halfAmplitude);

}  // namespace editor
