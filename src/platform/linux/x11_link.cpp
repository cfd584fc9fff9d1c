/*
 * Wraps the Xlib calls that exchange client messages, properties and selections with other
 * programs. A requested selection arrives in two steps: an event announces it, and only then is
 * the data read from a property on the mailbox and removed. Serving a selection is the same
 * exchange from the owner's side. Nothing here reads the event queue, so the caller must pass the
 * events in.
 */
#include "platform/linux/x11_link.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace platform {
namespace {

// Counted in 32-bit units whatever the item's width, so one read takes in up to 16 MiB.
constexpr long kMaxPropertyWords = 1 << 22;

// A property's items when they are `bits` wide. Xlib hands out 32-bit items as longs.
template <class Container>
Container ReadProperty(Display* display, Window window, Atom property, int bits) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, property, 0, kMaxPropertyWords, False, AnyPropertyType, &type, &format, &count,
                     &remaining, &data);
  // Still null when the request failed or the window lacks the property.
  if (!data) return {};
  const auto* items = reinterpret_cast<const typename Container::value_type*>(data);
  // A property of another width reads as empty, but its buffer must be freed all the same.
  Container result(items, items + (format == bits ? count : 0));
  XFree(data);
  return result;
}

}  // namespace

std::unique_ptr<X11Link> X11Link::Open(const char* displayName) {
  Display* display = XOpenDisplay(displayName);
  return display ? std::make_unique<X11Link>(display) : nullptr;
}

X11Link::X11Link(Display* display)
    : display_(display), mailbox_(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)) {}

X11Link::~X11Link() { XCloseDisplay(display_); }

// `receiver` and `subject` differ when a proxy takes the messages: the event goes to the one and
// names the other. With an empty event mask the server delivers it to the client that created
// `receiver`.
void X11Link::Send(Window receiver, Window subject, const char* type, Window sender, std::array<long, 4> words) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = subject;
  event.xclient.message_type = Intern(type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(sender);
  std::ranges::copy(words, event.xclient.data.l + 1);
  XSendEvent(display_, receiver, False, NoEventMask, &event);
}

std::vector<unsigned long> X11Link::ReadWords(Window window, const char* property) const {
  return ReadProperty<std::vector<unsigned long>>(display_, window, Intern(property), 32);
}

void X11Link::WriteWord(Window window, const char* property, Atom type, unsigned long word) const {
  XChangeProperty(display_, window, Intern(property), type, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&word), 1);
}

// The selection's own name also names the property on the mailbox where the owner puts the data.
void X11Link::RequestSelection(const char* selection, const char* type, Time time) const {
  XConvertSelection(display_, Intern(selection), Intern(type), Intern(selection), mailbox_, time);
}

std::string X11Link::TakeSelection(const XSelectionEvent& event) const {
  if (event.property == None) return {};
  std::string data = ReadProperty<std::string>(display_, mailbox_, event.property, 8);
  XDeleteProperty(display_, mailbox_, event.property);
  return data;
}

void X11Link::ServeSelection(const XSelectionRequestEvent& request, const char* type, std::string_view data) const {
  // Old requestors leave the property None; the target's name then serves instead.
  Atom property = request.property != None ? request.property : request.target;
  if (request.target == Intern("TARGETS")) {
    Atom types[] = {request.target, Intern(type)};
    XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(types), std::size(types));
  } else if (request.target == Intern(type)) {
    XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  } else {
    property = None;
  }
  // Sent after the property is written, because the requestor reads it on this event. None as the
  // property reports a refusal.
  XEvent answer{};
  answer.xselection = {.type = SelectionNotify,
                       .requestor = request.requestor,
                       .selection = request.selection,
                       .target = request.target,
                       .property = property,
                       .time = request.time};
  XSendEvent(display_, request.requestor, False, NoEventMask, &answer);
}

}  // namespace platform
