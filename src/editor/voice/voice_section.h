#pragma once

#include "editor/pages/section.h"
#include "editor/voice/voice_geometry.h"

namespace editor {

/// A section of the VOICE page, which takes its own part of the page's columns.
class VoiceSection : public Section {
 public:
  /// Where in the page the section lays itself out.
  virtual ui::Rect AreaIn(const VoiceFrame& frame) const = 0;
  /// Lays the section out in its area of `frame`.
  virtual void LayoutIn(const VoiceFrame& frame) { Layout(AreaIn(frame)); }

 protected:
  using Section::Section;
};

}  // namespace editor
