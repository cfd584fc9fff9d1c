#include "platform/linux/window_place.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

constexpr long kMostWords = 256;  // 64 desktops of four
constexpr size_t kDeepestNesting = 64;

std::vector<long> ReadWords(Display* display, Window window, const char* name) {
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return {};
  Atom type;
  int format = 0;
  unsigned long count = 0, left;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, kMostWords, False, AnyPropertyType, &type, &format, &count,
                         &left, &data) != Success)
    return {};
  // Xlib hands out 32-bit items as longs.
  const auto* first = reinterpret_cast<const long*>(data);
  std::vector<long> words(first, first + (data && format == 32 ? count : 0));
  XFree(data);
  return words;
}

bool HasAtom(Display* display, const std::vector<long>& atoms, const char* name) {
  const Atom atom = XInternAtom(display, name, True);
  return atom != None && std::ranges::count(atoms, static_cast<long>(atom)) > 0;
}

// From the window itself up to the one whose parent is the root.
std::vector<Window> Ancestry(Display* display, Window window) {
  std::vector<Window> chain;
  for (Window current = window; chain.size() < kDeepestNesting;) {
    chain.push_back(current);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, current, &root, &parent, &children, &count)) return {};
    XFree(children);
    if (parent == root || parent == None) break;
    current = parent;
  }
  return chain;
}

// The one that the window manager manages, which carries its state; the outermost when there is no window manager.
Window ManagedTopLevel(Display* display, const std::vector<Window>& chain) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!ReadWords(display, *it, "WM_STATE").empty()) return *it;
  return chain.back();
}

ScreenRect WorkArea(Display* display, Window root) {
  XWindowAttributes screen = {};
  XGetWindowAttributes(display, root, &screen);
  const ScreenRect whole = {0, 0, screen.width, screen.height};
  const std::vector<long> areas = ReadWords(display, root, "_NET_WORKAREA");
  const std::vector<long> current = ReadWords(display, root, "_NET_CURRENT_DESKTOP");
  const size_t desktop = current.empty() ? 0 : static_cast<size_t>(current[0]);
  if (areas.size() < 4 * (desktop + 1)) return whole;
  const long* area = &areas[4 * desktop];
  if (area[2] <= 0 || area[3] <= 0) return whole;
  return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]), static_cast<int>(area[3])};
}

}  // namespace

std::optional<WindowPlace> FindWindowPlace(Display* display, Window window) {
  XWindowAttributes own = {}, outer = {};
  const std::vector<Window> chain = Ancestry(display, window);
  if (chain.empty() || !XGetWindowAttributes(display, window, &own) ||
      !XGetWindowAttributes(display, chain.back(), &outer))
    return std::nullopt;
  WindowPlace place = {.width = own.width, .height = own.height, .workArea = WorkArea(display, own.root)};
  const int border = 2 * outer.border_width;
  place.frame = ScreenRect{outer.x, outer.y, outer.width + border, outer.height + border};
  const Window managed = ManagedTopLevel(display, chain);
  const std::vector<long> states = ReadWords(display, managed, "_NET_WM_STATE");
  place.frameMaximised = HasAtom(display, states, "_NET_WM_STATE_FULLSCREEN") ||
                         (HasAtom(display, states, "_NET_WM_STATE_MAXIMIZED_HORZ") &&
                          HasAtom(display, states, "_NET_WM_STATE_MAXIMIZED_VERT"));
  const std::vector<long> state = ReadWords(display, managed, "WM_STATE");
  place.frameMinimised =
      HasAtom(display, states, "_NET_WM_STATE_HIDDEN") || (!state.empty() && state[0] == IconicState);
  return place;
}

void MoveFrameOf(Display* display, Window window, int left, int top) {
  const Window topLevel = ManagedTopLevelOf(display, window);
  if (topLevel == None) return;
  XMoveWindow(display, topLevel, left, top);
  XFlush(display);
}

Window ManagedTopLevelOf(Display* display, Window window) {
  const std::vector<Window> chain = Ancestry(display, window);
  return chain.empty() ? None : ManagedTopLevel(display, chain);
}

}  // namespace platform
