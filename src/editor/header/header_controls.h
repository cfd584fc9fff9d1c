#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/widgets/widget.h"

class Ostralune;
class PreferenceSync;
struct AvailableUpdate;

/// The halo of a lit header control: a rounded rectangle that reaches 2 px past its bounds.
void DrawGlow(ui::Canvas& canvas, const ui::Rect& bounds, ui::Color color);
/// What a control with a glow draws on, the glow's edge included.
ui::Rect GlowDrawArea(const ui::Rect& bounds);

/// The nine-point figure in the header's left corner: a disc with nine points, the triangle through every third and a
/// loop through the others. Its tooltip points to the scope that opens the Lissajous view.
class HeaderEmblem final : public ui::Control {
 public:
  explicit HeaderEmblem(const ui::Rect& bounds);
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent&) override {}
};

/// The product's name at the left of the header.
class Logo final : public ui::Control {
 public:
  explicit Logo(const ui::Rect& bounds) : Control(bounds) { SetIgnoresMouse(true); }
  void Draw(ui::Canvas& canvas) const override;
};

/// A small lit button such as PANIC: the accent kind glows red.
class GlowButton final : public editor::Widget {
 public:
  GlowButton(editor::EditorContext& context, const ui::Rect& bounds, std::string label, bool accent,
             std::function<void()> action, std::string tooltip);
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

 private:
  const std::string label_;
  const bool accent_;
  const std::function<void()> action_;
};

/// Lit while a binaural beat is set, which is easy to forget.
class BinauralLamp final : public ui::Control {
 public:
  static constexpr double kLitAboveHz = 0.049;

  BinauralLamp(const ui::Rect& bounds, Ostralune& plugin);
  bool IsLit() const { return lit_; }
  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  ui::Rect DrawArea() const override { return GlowDrawArea(Bounds()); }

 private:
  Ostralune& plugin_;
  bool lit_ = false;
};

/// Switches the helper threads that all instances share on or off, and keeps the choice for this computer.
class CoresButton final : public editor::Widget {
 public:
  CoresButton(editor::EditorContext& context, const ui::Rect& bounds, PreferenceSync& preferences);
  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  ui::Rect DrawArea() const override { return GlowDrawArea(Bounds()); }
  void OnMouseDown(const ui::MouseEvent& event) override;

 private:
  void Follow(int helpers);

  PreferenceSync& preferences_;
  int helpersSeen_ = -1;
};

/// Shows itself while a newer version is available, and offers its download page.
class UpdatePill final : public ui::Control {
 public:
  /// Nothing until the check has an answer.
  using Source = std::function<std::optional<AvailableUpdate>()>;

  UpdatePill(const ui::Rect& bounds, Source available);
  /// Until then it has no size, and the clicks go to what lies beneath.
  bool IsShown() const { return !version_.empty(); }
  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

 private:
  const ui::Rect place_;
  Source available_;
  std::string version_, address_;
};
