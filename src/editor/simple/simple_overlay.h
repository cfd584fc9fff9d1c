#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "editor/pages/control_tags.h"
#include "editor/simple/simple_sections.h"
#include "editor/widgets/widget.h"

class Ostralune;

namespace editor {

class Knob;
class KVSimpleStrip;
class Panel;

/// The simple view: in place of the pages, only what the current sound uses, as titled sections of knobs and
/// displays under a preset strip. It looks at the sound again every 300 ms and lays itself out anew when the sections
/// changed, but never while a mouse button is held.
class KVSimpleOverlay final : public Widget {
 public:
  static constexpr int kTag = TagOf(ControlTag::SimpleOverlay);
  static constexpr int kPanelCount = 24, kKnobCount = 48;
  /// Display kinds: oscillator wave, filter, envelope, LFO; and how many of each there are.
  static constexpr std::array<int, 4> kDisplayCounts = {3, 3, 6, 8};
  static constexpr int64_t kEvaluateEveryMs = 300;

  /// Makes the display of a kind and number for the sections; null where there is none.
  using ControlFactory = std::function<std::unique_ptr<ui::Control>(int kind, int index)>;

  KVSimpleOverlay(EditorContext& context, const ui::Rect& bounds, Ostralune& plugin, ControlFactory factory = {});
  ~KVSimpleOverlay() override;

  KVSimpleStrip& Strip() const { return *strip_; }
  const std::vector<SimpleSection>& Sections() const { return sections_; }
  const std::vector<Knob*>& Knobs() const { return knobs_; }
  const std::vector<Panel*>& Panels() const { return panels_; }
  /// The two XY pads, null where no family makes them.
  const std::array<ui::Control*, 2>& Pads() const { return pads_; }
  const ui::Rect& HomeRect() const { return home_; }

  /// Shows or hides it. Hidden, it keeps its layout, so that it is drawn ahead as the pages are.
  void Show(bool shown);
  /// Lays it out for the sound as it stands while it is hidden.
  void LayOutHidden();
  bool IsShown() const { return !IsHidden(); }
  /// Lays it out again at the next frame.
  void ClearLayout();
  /// The display controls that belong to a section, as (kind, index).
  std::vector<std::pair<int, int>> SectionDisplays(const SimpleSection& section) const;
  /// Called while shown, so that the pages stay hidden under it.
  std::function<void()> whileShown;

  void OnAttached() override;
  void OnResize() override;
  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  ui::Rect OpaqueArea() const override;

 private:
  ui::Color Ground() const;
  void Evaluate();
  std::function<int()> ChoiceCount(int param) const;
  std::function<int()> ShownChoice(int param) const;
  std::function<std::span<const std::string>()> ValueNames(int param) const;
  void LayOut();
  void Park();

  Ostralune& plugin_;
  ControlFactory factory_;
  KVSimpleStrip* strip_ = nullptr;
  std::vector<Panel*> panels_;
  std::vector<Knob*> knobs_;
  std::array<std::vector<ui::Control*>, 4> displays_;
  std::array<ui::Control*, 2> pads_{};
  std::vector<SimpleSection> sections_;
  std::string layoutKey_;
  int64_t lastEvaluationMs_ = INT64_MIN / 2;
  const ui::Rect home_;
  ui::Rect laidOutIn_;  // the bounds that the layout is for
};

}  // namespace editor
