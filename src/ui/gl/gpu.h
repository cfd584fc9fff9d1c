#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ui/gl/gl_object.h"
#include "ui/gl/glyph_atlas.h"
#include "ui/gl/paint_converter.h"

namespace ui {

/// Everything that lives in one window's OpenGL context. The context must be current for every call, and for the
/// destructor.
class Gpu {
 public:
  /// Null when the context is not good enough.
  static std::unique_ptr<Gpu> Create();
  explicit Gpu(NVGcontext* vg);
  ~Gpu();

  NVGcontext* Vg() const { return vg_.get(); }
  GlyphAtlas& Glyphs() { return glyphs_; }
  PaintConverter& Paints() { return paints_; }

  /// Carries out the queued vector drawing.
  void Flush();
  /// How often queued drawing was carried out: each costs the graphics driver a setup of all the drawing's state.
  int64_t Flushes() const { return flushes_; }

  void Enrol(std::shared_ptr<GlCell>& cell);
  GlCell& SharedCell(const void* key) { return shared_[key]; }
  /// Destroys the objects whose handles have gone. No drawing may be queued.
  void CollectGarbage();

 private:
  std::unique_ptr<NVGcontext, void (*)(NVGcontext*)> vg_;
  GlyphAtlas glyphs_;
  PaintConverter paints_;
  std::map<const void*, GlCell> shared_;
  std::vector<std::shared_ptr<GlCell>> cells_;
  int64_t flushes_ = 0;
};

}  // namespace ui
