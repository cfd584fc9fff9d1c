#pragma once

#include <string>

#include "editor/widgets/widget.h"
#include "editor/zones/zone_selection.h"
#include "files/state/sampler_state.h"
#include "model/sampler/zone.h"

class SamplerEditing;
class UndoHistory;

namespace editor {

class ParamEdits;

/// One line of twenty fields for the zone selected in the zone matrix: its mapping and level (Root to Round Robin),
/// its own sound (Attack to Choke) and Delete. A field is dragged up or down (Shift is finer), Reverse and One-Shot
/// switch at a click, Filter steps at a click, Choke opens a menu, and a double-click sets an own-sound field back to
/// Global.
class ZoneInspector : public Widget {
 public:
  enum Field {
    kRoot,
    kLowKey,
    kHighKey,
    kLowVel,
    kHighVel,
    kVolume,
    kPan,
    kTune,
    kRoundRobin,
    kAttack,
    kDecay,
    kSustain,
    kRelease,
    kReverse,
    kOneShot,
    kFilter,
    kCutoff,
    kReso,
    kChoke,
    kDelete,
    kFieldCount
  };
  static constexpr float kTitleWidth = 152;

  explicit ZoneInspector(EditorContext& context);

  int SelectedZone() const { return selection_.Valid(sampler_); }
  /// The field under the point, or -1.
  int FieldAt(ui::Point at) const;
  ui::Rect FieldRect(int field) const;
  ui::Rect KeyBRect() const;
  /// The KEY/B button: the selected zone alone over the whole keyboard.
  void RunKeyB();
  /// What the last KEY/B did, while it shows.
  const std::string& Message() const { return message_; }
  /// The text that the field shows for the zone.
  static std::string FieldText(int field, const kvnode::Zone& zone);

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

 private:
  bool ReadZone(int zone, kvnode::Zone& out) const;
  /// Whether the edit's zone is still the one pressed on; ends the edit when it is not.
  bool EditStillValid();
  bool CommitSound(const ZoneSettingsRecord& sound);
  void DragTo(float rise, bool fine);
  /// Tells the user when the zone is not there to erase any more, or a load is under way.
  void DeleteZone(int zone, int listVersion);
  void OpenChokeMenu();
  void ResetToGlobal(int field);
  void PushUndo(bool merge);
  void ShowMessage(std::string text);
  bool KeyBEnabled() const;
  std::uint64_t ShownHash() const;

  SamplerEditing* sampler_;
  UndoHistory* history_;
  ParamEdits* params_;
  ZoneSelection& selection_;

  int hoverField_ = -1;
  /// The field that the pointer lights: none while no zone's fields are shown.
  int LitField() const { return message_.empty() && SelectedZone() >= 0 ? hoverField_ : -1; }
  void MarkField(int field);
  int editField_ = -1, editZone_ = -1, editVersion_ = 0;
  bool changed_ = false, rootGesture_ = false;
  int undoCursor_ = -1, undoCount_ = 0;
  float pressY_ = 0;
  kvnode::Zone atPress_;
  ZoneSettingsRecord soundAtPress_;
  std::uint64_t shownHash_ = 0;
  bool keyBPressed_ = false, keyBHover_ = false;
  std::string message_;
  std::int64_t messageUntilMs_ = 0;
  /// A click on Choke opens its menu once it is clear that no double-click follows.
  std::int64_t chokeMenuDueMs_ = -1;
  int menuZone_ = -1, menuVersion_ = 0;
  ZoneSettingsRecord menuSound_;
};

/// The zone's own sound, as the inspector and the pads edit it.
ZoneSettingsRecord SoundOf(const kvnode::Zone& zone);

}  // namespace editor
