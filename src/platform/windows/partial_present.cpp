#include "platform/partial_present.h"

namespace platform {

// WGL has no copy of part of the back buffer to the window for the contexts of OpenGL 3.3 that the graphics cards'
// drivers make: `SwapBuffers` takes the whole, and the swap hints of GL_WIN_swap_hint come only with the system's own
// renderer of OpenGL 1.1, which cannot make such a context.
std::unique_ptr<PartialPresent> PartialPresent::For(const WindowHandles&) { return nullptr; }

}  // namespace platform
