#pragma once

#include "editor/widgets/widget.h"

namespace editor {

/// The sub-oscillator's wave, -1..1 at a phase of 0..1: 0 sine, 1 triangle, 2 saw, 3 square.
float SubWaveShape(int wave, float phase);

/// An oscillator's sub-oscillator wave as a small picture: a click steps Sine, Triangle, Saw, Square; the wheel steps
/// either way.
class SubWaveBox final : public Widget {
 public:
  SubWaveBox(EditorContext& context, int osc);
  int CurrentIndex() const;
  void Step(int delta);

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override { OnMouseDown(event); }
  bool OnWheel(const ui::WheelEvent& event) override;
};

/// Whether an oscillator plays its wavetable or its sample. The switch form shows "WT" | "SAMPLE" and takes the half
/// clicked; the lamp form lights while the sample plays and a click turns it over. Either keeps a granular source
/// granular, and a following one following.
class OscSourceSwitch final : public Widget {
 public:
  OscSourceSwitch(EditorContext& context, int osc, bool lamp);
  bool IsSampleSource() const;
  /// The source a click at `x` chooses.
  int SourceForClick(float x) const;

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override { OnMouseDown(event); }

 private:
  bool lamp_;
};

/// The outline behind an oscillator's EQ faders, lit while any of its bands boosts or cuts.
class OscEqFrame final : public Widget {
 public:
  OscEqFrame(EditorContext& context, int osc);
  bool IsActive() const;
  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;

 private:
  int osc_;
  bool lit_ = false;
};

}  // namespace editor
