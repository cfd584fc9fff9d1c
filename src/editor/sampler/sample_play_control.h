#pragma once

#include <string>

#include "editor/widgets/widget.h"

namespace editor {

class SampleView;

/// The sample's play controls: "P/B M" plays the whole sample as "Samp Play Mode" says, "P/B Chops" its pieces one
/// after the other, lighting the one that plays; a second click stops either. The third form is the row of the six
/// play modes.
class SamplePlayControl final : public Widget {
 public:
  enum class Mode { WholeSample, Pieces, PlayModes };
  static constexpr int kPlayModes = 6, kRecheckMs = 120;

  SamplePlayControl(EditorContext& context, Mode mode, SampleView* view, ParamEdits* params);

  /// The caption above the button, and its height.
  void SetCaption(std::string caption, float height);
  bool IsAvailable() const;
  /// Which of the six play modes a point is on; -1 for none, and for the buttons.
  int SegmentAt(ui::Point at) const;
  ui::Rect Segment(int i) const;

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

 private:
  /// The part under `at`: a play mode's segment, 0 for the button, -1 for none.
  int PartAt(ui::Point at) const;

  ui::Rect ButtonRect() const;
  bool Plays() const;
  void Explain() const;

  /// What the button shows: whether it may be pressed and whether it plays; for the play modes, the one chosen.
  struct Look {
    bool available = false, plays = false;
    int playMode = 0;
    bool operator==(const Look&) const = default;
  };
  /// Takes what the button shows now and marks it when that changed. It draws and lights by what it took: a load that
  /// ends on another thread between the look and the paint shows at the next look, which marks it.
  void LookAgain();

  const Mode mode_;
  SampleView* view_;
  ParamEdits* params_;
  std::string caption_;
  float captionHeight_ = 0;
  /// The part that the pointer lights: none over the mode that is chosen or pressed, or over a button that cannot be
  /// used or that plays.
  int LitPart() const;
  /// Marks a part's place, if it is one.
  void MarkPart(int part);
  int pressed_ = -1, hovered_ = -1;
  int litPiece_ = -1;
  Look look_;
};

}  // namespace editor
