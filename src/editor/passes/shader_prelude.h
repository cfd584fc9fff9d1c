#pragma once

#include <string>

#include "ui/gl/gl_program.h"

/// A fragment or vertex shader of the passes: the version line and the functions that they share, then `body`.
///
/// `Smoothstep(edge0, edge1, x)` is GLSL's smoothstep written out, so that it also falls when edge0 > edge1, where
/// GLSL leaves the result undefined. `hash21(p)` is a noise value 0..1 from the bits of p.
std::string PassShader(const char* body);

/// The program of a pass that runs one fragment shader over its whole picture; one a window, as each pass has its own
/// type of it. The shader reads `vUV` and writes `outColor`.
template <const auto& kBody>
struct PassProgram : ui::QuadProgram {
  PassProgram()
      : QuadProgram(PassShader((std::string("in vec2 vUV;\nout vec4 outColor;\n") + kBody).c_str()).c_str()) {}
};
