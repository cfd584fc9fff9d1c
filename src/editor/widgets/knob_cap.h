#pragma once

#include <cstdint>
#include <vector>

#include "ui/color.h"
#include "ui/gl/gl_program.h"

namespace editor {

/// The shaded dome of a knob, as a mesh and its program. All knobs of a window share one; it lives with the window's
/// OpenGL context (`ui::SharedGlObject<KnobCap>`).
class KnobCap {
 public:
  // A unit hemisphere of 19 x 37 vertices, the top pole first.
  static constexpr int kRings = 19, kSegments = 37;
  static constexpr int kFloatsPerVertex = 8;  // position, normal, texture coordinates

  KnobCap();
  ~KnobCap();
  KnobCap(const KnobCap&) = delete;
  KnobCap& operator=(const KnobCap&) = delete;

  /// Draws into the bound picture, which has a depth buffer. `value` turns the spiral and lights the glow; `seconds`
  /// (since the knob was made) lets the glow breathe. Draws nothing when the program failed to build.
  void Draw(float value, float seconds, ui::Color ring, ui::Color body) const;

  // The mesh, without OpenGL, for tests.
  static std::vector<float> Vertices();
  static std::vector<uint32_t> Indices();

 private:
  ui::GlProgram program_;
  unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  int indexCount_ = 0;
};

}  // namespace editor
