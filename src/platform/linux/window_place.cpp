/*
 * Works out where a window's frame stands, what state it is in and which part of its monitor is
 * free. FindWindowPlace climbs from the window to the root: the outermost window gives the frame's
 * rectangle, the managed one its state. WorkArea gathers monitors and desktop data from the
 * server, and MonitorWorkArea decides from those numbers alone. Windows may vanish between two
 * requests, so callers keep a WindowErrorTrap around these functions.
 */
#include "platform/linux/window_place.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr long kMostWords = 256;  // 64 desktops of four
// Bounds the climb in Ancestry, whose chain is cut off at this length.
constexpr size_t kDeepestNesting = 64;
// XRRGetMonitors came with RandR 1.5.
constexpr std::pair kMonitorsVersion = {1, 5};

// The shared area in pixels, 0 for rectangles that merely touch. Spans 0 to 100 and 80 to 180
// share 20 columns; at a height of 50 that makes 1000.
long long Overlap(const ScreenRect& a, const ScreenRect& b) {
  const long long width = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const long long height = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

std::optional<ScreenRect> Intersection(const ScreenRect& a, const ScreenRect& b) {
  const int left = std::max(a.left, b.left), top = std::max(a.top, b.top);
  const int right = std::min(a.left + a.width, b.left + b.width), bottom = std::min(a.top + a.height, b.top + b.height);
  if (right <= left || bottom <= top) return std::nullopt;
  return ScreenRect{left, top, right - left, bottom - top};
}

// Right and bottom edges are excluded, so a point on the seam of two adjoining monitors belongs to
// one of them.
bool Holds(const ScreenRect& area, int x, int y) {
  return x >= area.left && x < area.left + area.width && y >= area.top && y < area.top + area.height;
}

// Empty when the property is missing or its items are not 32 bits wide. An atom that does not
// exist yet is not created, since no window can carry a property of that name.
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
    // A failed query empties the chain, which tells callers that the window could not be followed
    // to the top.
    if (!XQueryTree(display, current, &root, &parent, &children, &count)) return {};
    XFree(children);
    // The parent is None when the window asked about is the root itself.
    if (parent == root || parent == None) break;
    current = parent;
  }
  return chain;
}

// The one that the window manager manages, which carries its state; the outermost when there is no window manager.
Window ManagedTopLevel(Display* display, const std::vector<Window>& chain) {
  // Searches from the outside in. With a chain of editor, client window and frame, the frame
  // usually has no WM_STATE, so the client window is returned. The chain must not be empty.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!ReadWords(display, *it, "WM_STATE").empty()) return *it;
  return chain.back();
}

// Where the window manager names none, nothing.
std::optional<ScreenRect> DesktopWorkArea(Display* display, Window root) {
  const std::vector<long> areas = ReadWords(display, root, "_NET_WORKAREA");
  const std::vector<long> current = ReadWords(display, root, "_NET_CURRENT_DESKTOP");
  const size_t desktop = current.empty() ? 0 : static_cast<size_t>(current[0]);
  // Each desktop takes four words: desktop 2 needs at least 12 of them and uses words 8 to 11.
  if (areas.size() < 4 * (desktop + 1)) return std::nullopt;
  const long* area = &areas[4 * desktop];
  if (area[2] <= 0 || area[3] <= 0) return std::nullopt;
  return ScreenRect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                    static_cast<int>(area[3])};
}

// The monitors that make up the screen; none where the server does not tell them.
std::vector<ScreenRect> Monitors(Display* display, Window root) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
      std::pair(major, minor) < kMonitorsVersion)
    return {};
  int count = 0;
  // True asks for active monitors alone.
  XRRMonitorInfo* found = XRRGetMonitors(display, root, True, &count);
  std::vector<ScreenRect> monitors;
  for (int i = 0; found && i < count; ++i)
    if (found[i].width > 0 && found[i].height > 0)
      monitors.push_back({found[i].x, found[i].y, found[i].width, found[i].height});
  if (found) XRRFreeMonitors(found);
  return monitors;
}

ScreenRect WorkArea(Display* display, const XWindowAttributes& own, Window window) {
  XWindowAttributes screen = {};
  XGetWindowAttributes(display, own.root, &screen);
  ScreenRect onScreen = {0, 0, own.width, own.height};
  Window child;
  // A window's own x and y count from its parent, so its corner is translated to the root's
  // coordinates, in which monitors and work areas are given.
  XTranslateCoordinates(display, window, own.root, 0, 0, &onScreen.left, &onScreen.top, &child);
  return MonitorWorkArea(onScreen, Monitors(display, own.root), DesktopWorkArea(display, own.root),
                         {0, 0, screen.width, screen.height});
}

}  // namespace

// Takes the monitor under the window's middle, or else the one it overlaps most. With monitors at
// 0 and 1920, each 1920 by 1080, a window at 1800 that is 400 wide has its middle at 2000 and gets
// the second. A desktop work area of 3840 by 1050 then cuts that to 1920 by 1050.
ScreenRect MonitorWorkArea(const ScreenRect& window, const std::vector<ScreenRect>& monitors,
                           const std::optional<ScreenRect>& desktopWorkArea, const ScreenRect& screen) {
  if (monitors.empty()) return desktopWorkArea.value_or(screen);
  const int middleX = window.left + window.width / 2, middleY = window.top + window.height / 2;
  auto chosen =
      std::ranges::find_if(monitors, [&](const ScreenRect& monitor) { return Holds(monitor, middleX, middleY); });
  if (chosen == monitors.end())
    chosen =
        std::ranges::max_element(monitors, {}, [&](const ScreenRect& monitor) { return Overlap(monitor, window); });
  // Cutting it to the desktop's work area leaves out the panels that stand on this monitor.
  const std::optional<ScreenRect> free = desktopWorkArea ? Intersection(*chosen, *desktopWorkArea) : std::nullopt;
  // A work area that misses the chosen monitor altogether leaves the whole monitor.
  return free.value_or(*chosen);
}

std::optional<WindowPlace> FindWindowPlace(Display* display, Window window) {
  XWindowAttributes own = {}, outer = {};
  const std::vector<Window> chain = Ancestry(display, window);
  if (chain.empty() || !XGetWindowAttributes(display, window, &own) ||
      !XGetWindowAttributes(display, chain.back(), &outer))
    return std::nullopt;
  WindowPlace place = {.width = own.width, .height = own.height, .workArea = WorkArea(display, own, window)};
  // X gives width and height without the border but the position with it, so both sides are added:
  // 800 with a border of 1 makes 802.
  const int border = 2 * outer.border_width;
  place.frame = ScreenRect{outer.x, outer.y, outer.width + border, outer.height + border};
  const Window managed = ManagedTopLevel(display, chain);
  const std::vector<long> states = ReadWords(display, managed, "_NET_WM_STATE");
  // Maximised in one direction alone does not count; full screen does.
  place.frameMaximised = HasAtom(display, states, "_NET_WM_STATE_FULLSCREEN") ||
                         (HasAtom(display, states, "_NET_WM_STATE_MAXIMIZED_HORZ") &&
                          HasAtom(display, states, "_NET_WM_STATE_MAXIMIZED_VERT"));
  const std::vector<long> state = ReadWords(display, managed, "WM_STATE");
  // Either sign is enough: the hidden state in the list, or an iconic WM_STATE, whose first word
  // is the state.
  place.frameMinimised =
      HasAtom(display, states, "_NET_WM_STATE_HIDDEN") || (!state.empty() && state[0] == IconicState);
  return place;
}

void MoveFrameOf(Display* display, Window window, int left, int top) {
  const Window topLevel = ManagedTopLevelOf(display, window);
  if (topLevel == None) return;
  // Addresses the managed window and not the frame around it, so that the window manager can take
  // up the request and move the frame along.
  XMoveWindow(display, topLevel, left, top);
  XFlush(display);
}

// None when the chain of parents could not be read.
Window ManagedTopLevelOf(Display* display, Window window) {
  const std::vector<Window> chain = Ancestry(display, window);
  return chain.empty() ? None : ManagedTopLevel(display, chain);
}

}  // namespace platform
