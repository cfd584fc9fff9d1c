/*
 * Divides the X screen into monitors through RandR, one for each given rectangle, and deletes them
 * by name when the object goes.
 */
#include "support/ui/linux/monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <stdexcept>
#include <string>

namespace test {
namespace {

// Gives the monitors a physical size: 1920 pixels become 480 mm.
constexpr int kPixelsPerMillimetre = 4;

// Interning the same text gives the same atom, so the destructor finds the monitors by index
// alone.
Atom MonitorName(Display* display, int index) {
  return XInternAtom(display, ("test-monitor-" + std::to_string(index)).c_str(), False);
}

}  // namespace

SplitScreen::SplitScreen(const std::vector<platform::ScreenRect>& monitors) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("no display: run the test under scripts/with-display");
  display_ = display;
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResources(display, root);
  for (const platform::ScreenRect& rect : monitors) {
    // Only the first monitor takes an output, as an output belongs to one monitor at a time; the
    // others are set up with none.
    const bool takesOutput = count_ == 0 && resources && resources->noutput > 0;
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display, takesOutput ? 1 : 0);
    monitor->name = MonitorName(display, count_++);
    monitor->x = rect.left;
    monitor->y = rect.top;
    monitor->width = rect.width;
    monitor->height = rect.height;
    monitor->mwidth = rect.width / kPixelsPerMillimetre;
    monitor->mheight = rect.height / kPixelsPerMillimetre;
    if (takesOutput) monitor->outputs[0] = resources->outputs[0];
    XRRSetMonitor(display, root, monitor);
    XRRFreeMonitors(monitor);
  }
  if (resources) XRRFreeScreenResources(resources);
  XSync(display, False);
}

SplitScreen::~SplitScreen() {
  auto* display = static_cast<Display*>(display_);
  for (int i = 0; i < count_; ++i) XRRDeleteMonitor(display, DefaultRootWindow(display), MonitorName(display, i));
  XCloseDisplay(display);
}

}  // namespace test
