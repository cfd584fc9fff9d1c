#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "editor/widgets/knob_link.h"
#include "editor/widgets/macro_name_field.h"
#include "editor/widgets/source_drag_handle.h"
#include "editor/widgets/widget.h"
#include "ui/gl/gl_surface.h"
#include "ui/layer.h"

namespace editor {

/// Whether routes reach the parameter just now: it has a destination and the engine shows a depth there.
bool IsModulatedParam(const EditorContext& context, int param);

/// The rotary control of the whole editor: a shaded cap rendered with OpenGL, with the value arc, a pointer, the live
/// modulation ring, a label above and the value below. Drags vertically (Shift is fine), resets on a double click and
/// may step through an enumeration in an order of its own. For a macro, its label is a `MacroNameField` and a
/// `SourceDragHandle`; a linked value text follows `KnobLinkMode`.
class Knob : public Widget {
 public:
  using LinkMode = KnobLinkMode;

  Knob(EditorContext& context, const ui::Rect& bounds, int param, std::string label = {});
  ~Knob() override;

  /// The drawn diameter; 0 means 28.
  void SetKnobSize(float diameter);
  float KnobSize() const { return knobSize_; }
  void SetLabel(std::string label);
  const std::string& Label() const { return label_; }
  /// 0..3: the label is that macro's name, or the current label while the name is empty; -1: a fixed label.
  void SetNameSlot(int slot);
  /// Display position to parameter value; accepted only as a permutation of 0..n-1, else the knob stops stepping.
  void SetStepOrder(std::vector<int> order);
  /// Supplies the plain value that the knob shows in place of the parameter's.
  void SetIndexGetter(std::function<int()> getter);
  /// A knob over the first n values of an enumeration, n asked at each step and frame; unset or below 2, the whole
  /// range. Its travel spans those n and a drag stores one of them, as a list of them would: a value stored beyond
  /// them shows as the index getter gives it and stays until the drag reaches another choice.
  void SetChoiceCount(std::function<int()> count) { choiceCount_ = std::move(count); }
  /// Pixels of vertical motion per unit of the plain value; 0 for the default of 200 px over the range.
  void SetDragSensitivity(float pixelsPerUnit) { dragSensitivity_ = pixelsPerUnit; }
  /// While that parameter is above 0, the value text shows the plain value times its tempo division's length.
  void SetSyncDivisionParam(int param) { syncDivisionParam_ = param; }
  /// Names of the whole values that the value text shows in place of the parameter's own texts, asked at each frame;
  /// an empty list, or none set, keeps the parameter's.
  void SetValueNames(std::function<std::span<const std::string>()> names) { valueNames_ = std::move(names); }
  void SetLinkedParam(int param, LinkMode mode);
  /// Non-zero makes the label a handle that drags this modulation source onto other controls.
  void SetModSource(uint8_t source) { sourceHandle_.SetSource(source); }

  /// After every drag step that changed the value.
  std::function<void()> afterDrag;
  /// When set, the wheel goes here; the knob itself never changes its value by the wheel.
  std::function<void(float delta)> onWheel;

  bool IsStepped() const;
  int StepCount() const { return static_cast<int>(stepOrder_.size()); }
  int SelectedStep() const;
  /// The position the knob shows, 0..1.
  double DisplayValue() const;
  /// The text under the knob, as last built.
  const std::string& ValueText() const { return valueText_; }
  bool ValueTextHidden() const;
  bool IsBipolar() const;
  bool IsDragging() const { return dragging_; }

  bool IsEditingLabel() const { return name_.IsEditing(); }
  void BeginLabelEdit();
  /// Commits the name being typed and starts on the next (+1) or previous (-1) macro's that the window shows.
  void EditNextMacroName(int step);
  void EndLabelEdit(bool commit);

  void Draw(ui::Canvas& canvas) const override;
  ui::Rect DrawArea() const override;
  bool Prepare(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnAttached() override;
  void OnDetached() override;
  void OnResize() override;
  void OnVisibilityChanged(bool visible) override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }
  bool OnKeyDown(const ui::KeyEvent& event) override;
  void OnText(std::string_view text) override;
  void OnFocusLost() override;

 private:
  void UpdateValueText();
  void DrawCap(ui::Canvas& canvas, const ui::Rect& square, double position) const;
  // Shows the cap's picture, made anew if need be; or, unless `show`, only makes it: true when it did.
  bool MakeCap(ui::Canvas& canvas, const ui::Rect& square, double position, bool show) const;
  void DrawOverlay(ui::Canvas& canvas, const ui::Rect& square, double position) const;
  void DrawModulationRing(ui::Canvas& canvas, ui::Point centre, float radius, float stroke, double position) const;
  /// Where the modulation ring's two ends and its dot lie on the knob's travel, 0..1, with the knob at `position`.
  ModMarks RingOf(const ModReadout& readout, double position) const;
  void DrawLabel(ui::Canvas& canvas, const ui::Rect& square) const;
  void DrawValueText(ui::Canvas& canvas) const;
  void DrawDragPill(ui::Canvas& canvas, ui::Point centre) const;
  ui::Look LookOf() const;
  void DrawDirectly(ui::Canvas& canvas) const;
  ui::Rect LabelStrip() const;
  /// Takes the engine's modulation of the parameter as what the knob shows until it takes it again.
  void TakeModulation();
  /// The number of choices that the knob spans, 0 for the parameter's whole range; and the one it shows among them.
  int ChoiceCount() const;
  int ShownChoice(int count) const;

  std::function<int()> indexGetter_;
  std::function<int()> choiceCount_;
  std::function<std::span<const std::string>()> valueNames_;
  double lastPolledPosition_ = -1;
  std::vector<int> stepOrder_, stepPosition_;
  int dragStartPosition_ = 0;
  double stepAccumulator_ = 0;
  std::string label_;
  float dragSensitivity_ = 0;
  // The modulation that the knob draws, as it took it when it last marked itself to be drawn for it: a repaint of a
  // neighbour between two such ticks draws the knob as the window shows it, not a little further on.
  bool shownModulated_ = false;
  int shownDest_ = 0;
  ModReadout shownModulation_;
  ui::Rect lastGoodBounds_;
  bool hasGoodBounds_ = false;
  float knobSize_ = 0;
  int syncDivisionParam_ = ui::kNoParam;
  int linkedParam_ = ui::kNoParam;
  LinkMode linkMode_ = LinkMode::AtMost;
  int64_t createdMs_ = 0;
  bool dragging_ = false;
  MacroNameField name_;
  SourceDragHandle sourceHandle_;
  int textParam_ = -2;

  struct TextKey {
    double position = -1e9;
    int division = -1;
    double multiplier = -1e9;
    int linked = INT32_MIN;
    bool bipolar = false;  // a macro switched bipolar shows its value from -1 to +1
    const std::string* names = nullptr;
    bool operator==(const TextKey&) const = default;
  };
  TextKey textKey_;
  std::string valueText_;
  ui::GlSurface cap_;
  ui::KeptPixels kept_;
};

}  // namespace editor
