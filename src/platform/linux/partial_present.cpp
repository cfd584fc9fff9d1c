#include "platform/partial_present.h"

#include <GL/glx.h>

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kSubBufferCopy = "GLX_MESA_copy_sub_buffer";

using CopySubBuffer = void (*)(Display*, GLXDrawable, int x, int y, int width, int height);

// The names are separated by spaces, and one may begin another.
bool Names(std::string_view list, std::string_view name) {
  for (size_t start = 0; start < list.size();) {
    const size_t end = std::min(list.find(' ', start), list.size());
    if (list.substr(start, end - start) == name) return true;
    start = end + 1;
  }
  return false;
}

/// Mesa's copy from the back buffer to the window (its software renderer offers it, as do its drivers for graphics
/// cards), in OpenGL's rows from the bottom.
class MesaSubBufferCopy final : public PartialPresent {
 public:
  MesaSubBufferCopy(Display* display, GLXDrawable window, CopySubBuffer copy)
      : display_(display), window_(window), copy_(copy) {}

  void Show(std::span<const ScreenRect> parts, int height) override {
    for (const ScreenRect& part : parts)
      copy_(display_, window_, part.left, height - part.top - part.height, part.width, part.height);
  }

 private:
  Display* display_;
  GLXDrawable window_;
  CopySubBuffer copy_;
};

}  // namespace

std::unique_ptr<PartialPresent> PartialPresent::For(const WindowHandles& handles) {
  auto* display = static_cast<Display*>(handles.display);
  XWindowAttributes attributes;
  if (!display || !handles.window || !XGetWindowAttributes(display, handles.window, &attributes)) return nullptr;
  // The extensions that both the server and the driver of the window's screen offer.
  const char* offered = glXQueryExtensionsString(display, XScreenNumberOfScreen(attributes.screen));
  if (!offered || !Names(offered, kSubBufferCopy)) return nullptr;
  const auto copy =
      reinterpret_cast<CopySubBuffer>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
  if (!copy) return nullptr;
  return std::make_unique<MesaSubBufferCopy>(display, handles.window, copy);
}

}  // namespace platform
