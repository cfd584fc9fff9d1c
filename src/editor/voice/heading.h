#pragma once

#include <string>

#include "editor/widgets/widget.h"

namespace editor {

/// A line of text over a group of controls, left-aligned and centred in its height; it takes no clicks.
class Heading : public Decoration {
 public:
  Heading(EditorContext& context, std::string text, ui::Color colour, float size = kSize);

  static constexpr float kSize = 13;

  const std::string& Text() const { return text_; }
  ui::Color Colour() const { return colour_; }
  void Draw(ui::Canvas& canvas) const override;

 private:
  std::string text_;
  ui::Color colour_;
  float size_;
};

}  // namespace editor
