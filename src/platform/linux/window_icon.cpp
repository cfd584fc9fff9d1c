/*
 * Puts the product's icon on the host window around a plug-in editor and takes it back afterwards.
 * Install opens a connection of its own, looks for the managed window above the editor and passes
 * both to X11HostWindowIcon, which saves the old icon before writing the new one. Its destructor
 * restores the old icon if ours is still in place, then closes the connection.
 */
#include "platform/window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/linux/icon_words.h"
#include "platform/linux/window_place.h"
#include "platform/native_window.h"

namespace platform {
namespace {

constexpr const char* kSwitchOff = "KVX_HOSTICON_OFF";  // with any value, also an empty one
constexpr long kMostIconWords = 1 << 20;
constexpr unsigned long kWordBits = 0xFFFFFFFFu;  // Xlib hands out 32-bit words as longs, extending their sign

using IconWords = std::vector<unsigned long>;

/// Nothing when the window has no icon.
std::optional<IconWords> ReadIcon(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::optional<IconWords> icon;
  if (XGetWindowProperty(display, window, property, 0, kMostIconWords, False, XA_CARDINAL, &type, &format, &count,
                         &left, &data) == Success &&
      data && type == XA_CARDINAL && format == 32) {
    const auto* first = reinterpret_cast<const unsigned long*>(data);
    icon.emplace(first, first + count);
    // Where a long has 64 bits, the pixel 0xFF102030 arrives as 0xFFFFFFFFFF102030; unmasked, it
    // would not equal our own word when the destructor compares them.
    for (unsigned long& word : *icon) word &= kWordBits;
  }
  // Xlib can return a buffer even when the type or format does not fit, so it is freed outside the
  // test.
  if (data) XFree(data);
  return icon;
}

void WriteIcon(Display* display, Window window, Atom property, const std::optional<IconWords>& icon) {
  // A window that had no icon gets the property removed, not an empty one.
  if (!icon) {
    XDeleteProperty(display, window, property);
    return;
  }
  XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(icon->data()), static_cast<int>(icon->size()));
}

bool HasOwner(Display* display, Window window) {
  Window owner = None;
  return XGetTransientForHint(display, window, &owner) && owner != None;
}

/// A host's plug-in window on X11 is a top-level window that is transient for the host's main window, its owner.
class X11HostWindowIcon final : public HostWindowIcon {
 public:
  X11HostWindowIcon(Display* display, Window host, IconWords ours)
      : display_(display), host_(host), property_(XInternAtom(display, "_NET_WM_ICON", False)), ours_(std::move(ours)) {
    previous_ = ReadIcon(display_, host_, property_);
    WriteIcon(display_, host_, property_, ours_);
    XFlush(display_);
  }

  // An icon that the host has set meanwhile stays.
  ~X11HostWindowIcon() override {
    {
      // The block ends the trap before the connection closes, because the trap's destructor may
      // still sync on it.
      const WindowErrorTrap trap(display_);
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, host_, &attributes) && ReadIcon(display_, host_, property_) == ours_)
        WriteIcon(display_, host_, property_, previous_);
    }
    XCloseDisplay(display_);
  }

 private:
  Display* display_;
  Window host_;
  Atom property_;
  IconWords ours_;
  std::optional<IconWords> previous_;
};

}  // namespace

std::unique_ptr<HostWindowIcon> HostWindowIcon::Install(uintptr_t window) {
  const Window editor = static_cast<Window>(window);
  if (std::getenv(kSwitchOff) || editor == None) return nullptr;
  IconWords ours = ProductIconWords();
  Display* display = XOpenDisplay(nullptr);
  if (ours.empty() || !display) {
    if (display) XCloseDisplay(display);
    return nullptr;
  }
  for (unsigned long& word : ours) word &= kWordBits;
  // Made without a display, this trap neither syncs nor touches the connection at its end. Hence
  // the explicit syncs below, which bring in late errors while it still stands, and the freedom to
  // close the display before it ends.
  const WindowErrorTrap trap;
  const Window host = ManagedTopLevelOf(display, editor);
  // If the editor is itself the managed window, there is no host window around it to mark.
  if (host == None || host == editor || !HasOwner(display, host)) {
    XSync(display, False);
    XCloseDisplay(display);
    return nullptr;
  }
  auto installed = std::make_unique<X11HostWindowIcon>(display, host, std::move(ours));
  XSync(display, False);
  return installed;
}

// The program's frame window carries the icon from the start.
void SetProgramWindowIcon(uintptr_t, int) {}

}  // namespace platform
