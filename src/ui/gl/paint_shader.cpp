#include "ui/gl/paint_shader.h"

namespace ui::gl {

std::string PaintShaderSource(std::string_view source, const PaintKind& kind) {
  // The names are redefined just before the entry point, after the uniforms and functions that declare them, so that
  // only what the entry point reads changes.
  constexpr std::string_view kEntry = "void main(";
  const size_t entry = source.find(kEntry);
  if (!source.starts_with("#version") || entry == std::string_view::npos ||
      source.find(kEntry, entry + 1) != std::string_view::npos)
    return {};

  std::string fixed;
  fixed += "#undef type\n#define type " + std::to_string(kind.type) + "\n";
  fixed += "#undef texType\n#define texType " + std::to_string(kind.texType) + "\n";
  if (kind.solid) {
    // The gradient's mix of two equal colours at its middle: the colour itself.
    fixed += "#undef outerCol\n#define outerCol innerCol\n";
    fixed += "#define sdroundrect(pt, ext, rad) 0.0\n";
  }
  if (!kind.softClip) {
    // Whole inside the clip, but as the soft clip does, nothing where the position is not a finite number: a sliver
    // of a fringe strip can reach a pixel with interpolants that are not, and would add its paint at full strength.
    fixed += "#define scissorMask(p) (clamp(1e30 - abs(p.x), 0.0, 1.0) * clamp(1e30 - abs(p.y), 0.0, 1.0))\n";
  }

  std::string out(source.substr(0, entry));
  out += fixed;
  out += source.substr(entry);
  return out;
}

}  // namespace ui::gl
