#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "editor/widgets/widget.h"
#include "editor/zones/zone_selection.h"
#include "model/sampler/sampler_content.h"
#include "model/sampler/zone.h"

class SamplerEditing;
class UndoHistory;

namespace editor {

class ParamEdits;

/// The view of the zone matrix: which keys and velocities it shows. At zoom 1 it shows keys 12 to 108 and every
/// velocity.
struct ZoneView {
  float keyOffset = 12, velOffset = 0;
  float zoomX = 1, zoomY = 1;

  float VisibleKeys() const { return 96 / zoomX; }
  /// Within the limits of the keyboard and the velocity range.
  void Clamp();
};

/// Where the zone matrix marks a file or piece carried to `x`: a band down the plot through it, and a label of what is
/// carried along the plot's top, to the matrix's right end.
struct DropMarkerPlace {
  float x;
  ui::Rect band, label;
};
DropMarkerPlace DropMarkerAt(const ui::Rect& bounds, const ui::Rect& plot, float x);

/// The sampler's zones on the keys (across) and velocities (up). A click selects the best zone under the pointer and
/// further clicks on the same spot walk through the zones there; dragging an edge changes the zone's keys or
/// velocities, dragging its body moves it along the keys with its root. The wheel zooms about the pointer (Ctrl for
/// the velocities, Shift scrolls), a drag on empty space pans the zoomed view and a double-click there resets it.
class ZoneMatrix : public Widget {
 public:
  explicit ZoneMatrix(EditorContext& context);

  /// The selected zone while its index still means it and it may play now, else -1.
  int SelectedZone() const;
  void SelectZone(int zone);
  /// The zones under the point, best first: those whose controllers allow them, then those that do not play on
  /// release, then the narrower velocity span; a later zone before an earlier one.
  std::vector<int> ZonesAt(ui::Point at) const;
  int ZoneAt(ui::Point at) const;
  int KeyAtX(float x) const;
  float VelocityAtY(float y) const;
  const ZoneView& View() const { return view_; }
  /// Loads a dragged file onto a key; set by whoever builds the matrix.
  std::function<void(const std::string& path, int key)> onDropFile;
  /// Hands the file to `onDropFile` with the key under the point; false outside the matrix.
  bool DropFileAt(ui::Point at, const std::string& path);
  /// Files dropped from the desktop: the first sound among them goes onto the key under the point.
  void OnDrop(std::span<const std::string> paths, ui::Point at) override;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  void OnVisibilityChanged(bool visible) override;
  /// Asks for the mark of a file or piece carried to `at` to be drawn again, where it shows: over the matrix.
  void MarkDropMarker(ui::Point at);

 private:
  enum class Drag { None, Left, Right, Bottom, Top, Body };

  ui::Rect Plot() const;
  float XOfKey(float key) const;
  float YOfVelocity(float velocity) const;
  /// The zones as they are now; null while the sampler is busy.
  std::shared_ptr<const kvnode::ZoneSet> Zones() const;
  void Press(const ui::MouseEvent& event);
  void DragZoneTo(ui::Point at);
  bool ZoneChangedSincePress();
  void Publish();
  void DrawDropMarker(ui::Canvas& canvas) const;
  void DrawLoadBar(ui::Canvas& canvas) const;
  void DrawZoneLabels(ui::Canvas& canvas, const std::vector<kvnode::Zone>& zones,
                      std::vector<std::pair<int, ui::Rect>> shown, int selected) const;

  SamplerEditing* sampler_;
  UndoHistory* history_;
  ParamEdits* params_;

  ZoneView view_;
  ZoneSelection& selection_;
  ZoneMatrixView& published_;
  const BrowserDrag& browserDrag_;
  int hover_ = -1;
  // What the sampler was when the matrix last drew it.
  int seenGeneration_ = -1, seenVersion_ = -1;
  bool seenBusy_ = false;
  std::pair<int, int> loadCounts_;  ///< Samples read while busy, and of how many (0 when not known).
  std::int64_t loadFrameMs_ = 0;    ///< When the loading bar last moved on.
  int seenSelection_ = -2;
  /// Which zones play now, as the key switch that the notes chose picks them: taken a few times a second, and drawn as
  /// taken, so that a repaint of a neighbour draws the matrix as the window shows it.
  std::vector<bool> shownChosen_;

  // The press and its drag.
  std::vector<int> hitList_;
  int versionAtPress_ = 0;
  bool pressedOnSelected_ = false, panning_ = false, rootGesture_ = false;
  float dragDistance_ = 0;
  int dragZone_ = -1, dragVersion_ = 0;
  Drag drag_ = Drag::None;
  int keyAtPress_ = 60, lowAtPress_ = 0, highAtPress_ = 0, rootAtPress_ = 60;
  float velLowAtPress_ = 0, velHighAtPress_ = 1;
  int undoCursorAtPress_ = 0, undoCountAtPress_ = 0;
};

/// The colour of a round-robin group; group 0 (none) is a muted red.
ui::Color RoundRobinColor(int group);

/// The bar that the matrix shows while an instrument loads, centred in its bounds.
ui::Rect LoadBarRect(const ui::Rect& bounds);

}  // namespace editor
