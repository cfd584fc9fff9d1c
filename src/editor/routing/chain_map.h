#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/params/param_ids.h"
#include "ui/color.h"
#include "ui/control.h"

namespace editor {

class EditorContext;
class LiveValues;
class ParamEdits;

/// What the signal chain map shows: the sources that send sound somewhere, the filters and effects that receive it,
/// and one link per send. Pure, from the parameters.
struct ChainMapModel {
  static constexpr int kSources = 5;  // OSC 1..3, sampler, mini oscillator
  static constexpr int kMaxTargets = 40, kMaxLinks = 200;

  static constexpr int kFilterNode = -100, kArpNode = -1;  ///< Node ids beside the effects' `FxIndex`.

  struct Target {
    std::string label;
    std::array<int, kSources> sends{};  ///< parameter per source; -1 for none
    ui::Color colour;
    int node = kFilterNode;
  };
  struct Link {
    int source = 0, target = 0;
    bool inactive = false;
  };

  std::vector<Target> targets;
  std::vector<int> sources;  ///< source ids with a send, ascending
  std::vector<Link> links;
  /// Each source sounds: its level, as the modulation of the running engine makes it, is above silence.
  std::array<bool, kSources> active{};

  /// `live`, when given, adds what the modulation makes of each level.
  static ChainMapModel Of(const ParamEdits& params, const LiveValues* live = nullptr);
  int Rows() const { return std::max<int>({static_cast<int>(sources.size()), static_cast<int>(targets.size()), 2}); }
  float NodeY(float contentTop, int index, int count) const;
};

/// The MATRIX page's map of where each source's sound goes: the sources on the left, every filter and effect that
/// receives sound on the right, and one curve per send, dashed red while it is silent. Only hover and scroll.
class ChainMap : public ui::Control {
 public:
  explicit ChainMap(EditorContext& context);

  /// Whether a filter (`kFilterNode`), the arpeggiator (`kArpNode`) or an effect (its `FxIndex`) takes sound now:
  /// filters always, the arpeggiator while either one is on in a mode, an effect while it and all effects are on.
  /// True without parameters.
  static bool IsNodeActive(const ParamEdits* params, int node);

  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void Tick() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;

  const ChainMapModel& Model() const { return model_; }
  int HoveredSource() const { return hoverSource_; }
  int HoveredTarget() const { return hoverTarget_; }
  float Scroll() const { return scroll_; }
  float MaxScroll() const;

 private:
  /// Where the dots of the two columns sit, and the top of the scrolled content.
  struct Columns {
    float sourceX, targetX, top, targetInset;
    bool drawn;  ///< False when the columns leave no room for the curves.
  };
  Columns Layout() const;
  ui::Rect Track() const;
  ui::Rect Thumb() const;
  void ScrollToThumb(float y);

  EditorContext& context_;
  ChainMapModel model_;
  uint32_t hash_ = 0;
  float scroll_ = 0;
  bool thumbDragging_ = false;
  float grab_ = 0;
  int hoverSource_ = -1, hoverTarget_ = -1;
};

}  // namespace editor
