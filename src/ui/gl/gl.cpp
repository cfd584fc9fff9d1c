#include "ui/gl/gl.h"

#include "ui/pugl_api.h"

namespace ui::gl {
namespace {

// Leaves the pointer alone on failure: another window may be using it.
template <class Function>
bool Load(Function& function, const char* name) {
  const PuglGlFunc found = puglGetProcAddress(name);
  if (found) function = reinterpret_cast<Function>(found);
  return found != nullptr;
}

}  // namespace

bool LoadFunctions() {
  bool complete = true;
#define UI_GL_LOAD(name) complete &= Load(name, #name);
  UI_GL_FUNCTIONS(UI_GL_LOAD)
#undef UI_GL_LOAD
  if (!complete) return false;

  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major > 3 || (major == 3 && minor >= 3);
}

}  // namespace ui::gl
