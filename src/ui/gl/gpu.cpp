/*
 * Owns a window's NanoVG context and the cells that hold its controls' OpenGL objects. A handle
 * and `cells_` share each cell, so dropping the handle destroys nothing until `CollectGarbage` or
 * the destructor runs.
 */
#include "ui/gl/gpu.h"

#include "ui/canvas.h"
#include "ui/gl/gl.h"
#include "ui/gl/vector_backend.h"

namespace ui {

std::unique_ptr<Gpu> Gpu::Create() {
  NVGcontext* vg = gl::LoadFunctions() ? gl::CreateVectorContext() : nullptr;
  return vg ? std::make_unique<Gpu>(vg) : nullptr;
}

Gpu::Gpu(NVGcontext* vg) : vg_(vg, gl::DeleteVectorContext), glyphs_(vg), paints_(vg) {}

Gpu::~Gpu() {
  // Empties the cells themselves, as a surviving handle would otherwise keep its object beyond the
  // context.
  for (const auto& cell : cells_) *cell = {};
}

void Gpu::Flush() {
  ++flushes_;
  nvgEndFrame(Vg());
  // Queued drawing still reads these textures, so they go only after the frame has ended.
  paints_.ReleaseTextures();
}

void Gpu::Enrol(std::shared_ptr<GlCell>& cell) {
  if (cell && cell->owner == this) return;
  cell = cells_.emplace_back(std::make_shared<GlCell>());
  cell->owner = this;
}

void Gpu::CollectGarbage() {
  std::erase_if(cells_, [](const auto& cell) { return cell.use_count() == 1; });
}

void EnrolGlCell(Canvas& canvas, std::shared_ptr<GlCell>& cell) { canvas.GetGpu().Enrol(cell); }

GlCell& SharedGlCell(Canvas& canvas, const void* key) { return canvas.GetGpu().SharedCell(key); }

}  // namespace ui
