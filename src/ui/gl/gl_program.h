#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "ui/color.h"

namespace ui {

/// A linked pair of shaders. Keep it in a `GlObject` or a `SharedGlObject`, and use it inside a `GlSurface`. One that
/// fails to build stays failed for the life of its window: the same sources would fail again on the same driver, so
/// the pictures that use it stay clear rather than compiling again at every render.
class GlProgram {
 public:
  /// `attributes` get the locations 0, 1, ... in their order.
  GlProgram(const char* vertexSource, const char* fragmentSource, std::initializer_list<const char*> attributes);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Makes it the current program. False when it failed to build: draw nothing then.
  bool Use() const;
  /// The compiler's or linker's complaint; empty when it was built.
  const std::string& Error() const { return error_; }

  // Uniforms of the current program. A name that the shaders do not use is ignored.
  int Location(const char* name) const;
  void Set(const char* name, float x) const;
  void Set(const char* name, float x, float y) const;
  void Set(const char* name, float x, float y, float z) const;
  void Set(const char* name, float x, float y, float z, float w) const;
  void Set(const char* name, std::span<const float> array) const;
  void SetInt(const char* name, int value) const;
  /// A vec3 of 0..1.
  void SetRgb(const char* name, Color color) const;

 private:
  void Attach(unsigned type, const char* source);

  unsigned id_;
  std::string error_;
};

/// A fragment shader run over the whole picture. It gets `in vec2 vUV`, from (0, 0) at the bottom left to (1, 1).
class QuadProgram : public GlProgram {
 public:
  explicit QuadProgram(const char* fragmentSource);
  ~QuadProgram();

  /// After `Use` and the uniforms.
  void Draw() const;

 private:
  unsigned vertexArray_ = 0;
};

}  // namespace ui
