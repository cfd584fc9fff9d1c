#pragma once

#include <array>
#include <functional>
#include <string>
#include <variant>

#include "editor/arp/arp_editor_geometry.h"
#include "editor/arp/arp_lanes.h"
#include "editor/widgets/source_drag_handle.h"
#include "model/arp/arp_track.h"
#include "model/routes/mod_dests.h"
#include "model/routes/mod_sources.h"
#include "ui/control.h"
#include "ui/dialogs/menu.h"

namespace editor {

class EditorContext;

/// The step editor of one arpeggiator: a note grid, a lane of one step value at a time, the slots and the songs.
/// It writes the shown slot of the bank directly, and each stroke is one undo step.
class ArpPatternEditor : public ui::Control {
 public:
  ArpPatternEditor(EditorContext& context, int arp);

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }

  /// A strip above the header row for the tabs, `height` tall and starting `left` in; the header row then also shows
  /// the slot's shift and the generator. 0 puts the tabs back.
  void SetHeaderStrip(float height, float left);
  int Arp() const { return arp_; }
  void SetArp(int arp);
  ArpLane Lane() const { return lane_; }
  ArpEditorGeometry Geometry() const;
  /// The slot shown and edited.
  ArpPattern& Pattern() const;
  /// The modulation source of the MOD lane shown: "Arp 1 Mod 1" to "Arp 2 Mod 4".
  ModSourceId LaneSource() const;
  /// The routes from that source, and the destination of the first.
  int LaneRouteCount(ModDestId* first = nullptr) const;

 private:
  // The one gesture a press starts, kept until the release.
  struct GridStroke {
    bool switchesOn;
  };
  struct LaneStroke {
    bool toggleValue;
  };
  struct ShiftDrag {
    int lane;  // -1: the notes of the grid
    float startY;
    std::array<float, ArpPattern::kMaxSteps> snapshot;
    uint32_t startDigest;  // the pattern before the press, so that a drag that moves nothing is no undo step
  };
  struct LengthDrag {
    float startY;
    int startLength;
  };
  struct ShiftValueDrag {
    float startY;
    int startShift;
  };
  struct LevelDrag {
    int line;  // 0 the low line, 1 the high one
    int ends;  // 0 the left end, 1 the right one, 2 both
    float startY;
    std::array<float, 2> start;
  };
  struct SlotDrag {
    int source, target;
    float startX;
  };
  using Gesture =
      std::variant<std::monostate, GridStroke, LaneStroke, ShiftDrag, LengthDrag, ShiftValueDrag, LevelDrag, SlotDrag>;

  ArpTrack* Track() const;
  bool FixedNotes() const;
  void Edited();
  void PushUndo();

  void HeaderClick(const ui::MouseEvent& event, const ArpEditorGeometry& g);
  void StripClick(const ui::MouseEvent& event, const ArpEditorGeometry& g);
  void StartShiftDrag(const ui::MouseEvent& event, const ArpEditorGeometry& g, int step);
  void DragShift(const ShiftDrag& drag, float y, const ArpEditorGeometry& g);
  void StrokeLane(ui::Point p, const ArpEditorGeometry& g, bool first);
  void StrokeGrid(ui::Point p, const ArpEditorGeometry& g, bool first);
  void SetPatternLength(int length, bool pushUndo);
  int PatternShift() const;
  void SetPatternShift(int shift, bool pushUndo);
  bool StripHeaderClick(const ui::MouseEvent& event, const ArpEditorGeometry& g);
  void Generate(bool song);
  /// The window of the shown lane in the current slot, when it has one and there is a header strip.
  Relaxed<ArpLaneRange>* LevelWindow() const;
  bool LevelClick(const ui::MouseEvent& event, const ArpEditorGeometry& g);
  void DrawLevelWindow(ui::Canvas& c, const ArpEditorGeometry& g) const;

  void OpenStepMenu(ui::Point at, int step);
  void OpenPatternMenu(ui::Point at, int slot);
  void OpenSongMenu(ui::Point at, int song);
  void OpenModMenu(ui::Point at, int step);
  /// The action of a menu entry that changes the bank: it redraws all and is one undo step.
  std::function<void()> BankEdit(std::function<void()> edit);
  /// MIDI learn of the arpeggiator's action that selects a slot or a song.
  void AppendLearnEntries(ui::Menu& menu, int action);
  ui::Menu LaneShapeMenu();
  std::string ShapeMenuTitle() const;
  void ChoosePatternFile(int slot, bool load);

  void DrawGrid(ui::Canvas& c, const ArpEditorGeometry& g) const;
  void DrawLane(ui::Canvas& c, const ArpEditorGeometry& g) const;
  void DrawHeader(ui::Canvas& c, const ArpEditorGeometry& g) const;
  void DrawStrips(ui::Canvas& c, const ArpEditorGeometry& g) const;

  EditorContext& context_;
  int arp_;
  std::array<int, kNumArps> page_{};
  ArpLane lane_ = ArpLane::Vel;
  int modLane_ = 0;
  float stripHeight_ = 0, stripLeft_ = 0;
  std::array<int, kNumArps> generatorKey_{}, generatorScale_{8, 8};
  int chordTipStep_ = -1, modTipStep_ = -1;
  Gesture gesture_;
  SourceDragHandle sourceDot_;
  uint32_t drawnRoutes_ = ~0u;
  std::array<int, kNumArps> lastPlayingPattern_{-2, -2};
  uint32_t drawnDigest_ = 0, bankDigest_ = 0;
  int drawnPlayhead_ = -1;
  // The pattern that plays and the place in the song, as taken at the tick that last marked them: what the strips draw.
  int drawnPlaying_ = -1, drawnSongPosition_ = -1;
};

}  // namespace editor
