/*
 * Runs both ends of a file drag over client messages and the XdndSelection selection. The
 * receiving end goes from enter through positions to a drop, asks for the file list, and reports
 * the paths once the data has come. The sending end is driven by polling: it follows the pointer,
 * tells the window below it of each change, and after the release waits for a last status before
 * it drops or leaves. Both need the link's events passed to `Handle`.
 */
#include "platform/linux/xdnd.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "platform/file_uri.h"

namespace platform {
namespace {

constexpr unsigned long kVersion = 5;
constexpr const char* kSelection = "XdndSelection";
constexpr const char* kFileList = "text/uri-list";
// How long a release waits for the target's answer to the last position: about half a second.
constexpr int kMaxPollsAfterRelease = 30;

long CopyAction(const X11Link& link) { return static_cast<long>(link.Intern("XdndActionCopy")); }

}  // namespace

// The mailbox names itself as its proxy too: the protocol has sources check this, so that a
// property left behind by a dead proxy is not followed.
XdndTarget::XdndTarget(X11Link& link, Window window, decltype(NativeWindow::Listener::onDrop) onDrop)
    : link_(link), window_(window), onDrop_(std::move(onDrop)) {
  for (Window marked : {window, link.Mailbox()}) {
    link.WriteWord(marked, "XdndProxy", XA_WINDOW, link.Mailbox());
    link.WriteWord(marked, "XdndAware", XA_ATOM, kVersion);
  }
}

// Data that arrives when no drag is open, as after a leave, is ignored.
void XdndTarget::Handle(const XEvent& event) {
  if (event.type == ClientMessage) HandleMessage(event.xclient);
  if (event.type == SelectionNotify && event.xselection.selection == link_.Intern(kSelection) && source_ != None)
    Finish(PathsFromUriList(link_.TakeSelection(event.xselection)));
}

void XdndTarget::HandleMessage(const XClientMessageEvent& message) {
  const auto is = [&](const char* type) { return message.message_type == link_.Intern(type); };
  const auto sender = static_cast<Window>(message.data.l[0]);
  if (is("XdndEnter")) {
    source_ = sender;
    // A message may name the mailbox itself; the answers then come in the window's name.
    addressed_ = message.window == link_.Mailbox() ? window_ : message.window;
    accepting_ = OffersFiles(message);
  }
  if (sender != source_) return;
  if (is("XdndPosition")) {
    // The position is packed as x in the upper and y in the lower 16 bits, both signed: 0xFFF60014
    // gives x = -10 and y = 20.
    rootX_ = static_cast<int16_t>(message.data.l[2] >> 16);
    rootY_ = static_cast<int16_t>(message.data.l[2]);
    // The empty rectangle asks the source to go on sending positions.
    link_.Send(source_, source_, "XdndStatus", addressed_, {accepting_, 0, 0, accepting_ ? CopyAction(link_) : 0});
  } else if (is("XdndDrop")) {
    accepting_ ? link_.RequestSelection(kSelection, kFileList, static_cast<Time>(message.data.l[2])) : Finish({});
  } else if (is("XdndLeave")) {
    source_ = None;
  }
}

// Bit 0 of the second word means more than three types, listed in a property on the source's
// window, so `source_` must be set first. Otherwise the message holds them itself.
bool XdndTarget::OffersFiles(const XClientMessageEvent& enter) const {
  const bool longList = enter.data.l[1] & 1;
  const auto types = longList ? link_.ReadWords(source_, "XdndTypeList")
                              : std::vector<unsigned long>(enter.data.l + 2, enter.data.l + 5);
  return std::ranges::count(types, link_.Intern(kFileList)) > 0;
}

void XdndTarget::Finish(const std::vector<std::string>& paths) {
  const bool taken = !paths.empty();
  link_.Send(source_, source_, "XdndFinished", addressed_, {taken, taken ? CopyAction(link_) : 0});
  // Closed before `onDrop_` runs, so that the callback finds no drag open.
  source_ = None;
  Display* display = link_.GetDisplay();
  int x = 0, y = 0;
  Window child = None;
  if (taken && XTranslateCoordinates(display, DefaultRootWindow(display), window_, rootX_, rootY_, &x, &y, &child))
    onDrop_(paths, x, y);
}

// The list must outlive the drag, since the target asks for it only after the drop.
void XdndSource::Start(const std::string& path) {
  uriList_ = FileUri(path) + "\r\n";
  XSetSelectionOwner(link_.GetDisplay(), link_.Intern(kSelection), link_.Mailbox(), CurrentTime);
  target_ = {};
  dragging_ = true;
  accepted_ = awaitingStatus_ = false;
  pollsSinceRelease_ = 0;
}

void XdndSource::Handle(const XEvent& event) {
  if (event.type == SelectionRequest && event.xselectionrequest.selection == link_.Intern(kSelection))
    link_.ServeSelection(event.xselectionrequest, kFileList, uriList_);
  if (event.type == ClientMessage && event.xclient.message_type == link_.Intern("XdndStatus")) {
    accepted_ = event.xclient.data.l[1] & 1;
    awaitingStatus_ = false;
  }
}

void XdndSource::Poll() {
  if (!dragging_) return;
  Display* display = link_.GetDisplay();
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned state = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &state);

  // Once a release has been seen, a new press does not resume the drag.
  const bool held = (state & (Button1Mask | Button2Mask | Button3Mask)) && pollsSinceRelease_ == 0;
  // The first poll after the release sends the final position and raises the count to 1. Later
  // polls release as soon as the status is in, or at the latest when the count reaches 31.
  if (held || pollsSinceRelease_++ == 0)
    MoveTo(rootX, rootY);
  else if (!awaitingStatus_ || pollsSinceRelease_ > kMaxPollsAfterRelease)
    Release();
}

// The old target must hear of the leave before `target_` changes, because `Tell` addresses
// whatever `target_` holds.
void XdndSource::MoveTo(int rootX, int rootY) {
  if (const Target target = TargetAt(rootX, rootY); target.window != target_.window) {
    Tell("XdndLeave");
    target_ = target;
    accepted_ = awaitingStatus_ = false;
    // The version fills the top byte, so 5 becomes 0x05000000; bit 0 stays clear, as the one type
    // fits in the message.
    Tell("XdndEnter", {static_cast<long>(target.version << 24), static_cast<long>(link_.Intern(kFileList))});
  }
  // One position at a time, but the last one must get through.
  if (target_.window == None || (awaitingStatus_ && pollsSinceRelease_ == 0)) return;
  // The mask keeps the sign bits of a negative y out of x's half.
  Tell("XdndPosition", {0, rootX << 16 | (rootY & 0xFFFF), CurrentTime, CopyAction(link_)});
  awaitingStatus_ = true;
}

void XdndSource::Release() {
  Tell(accepted_ ? "XdndDrop" : "XdndLeave");
  dragging_ = false;
}

void XdndSource::Tell(const char* type, std::array<long, 4> words) const {
  if (target_.window != None) link_.Send(target_.receiver, target_.window, type, link_.Mailbox(), words);
}

// The innermost window there that takes drops, so that an editor inside a host's window is found too.
XdndSource::Target XdndSource::TargetAt(int rootX, int rootY) const {
  Display* display = link_.GetDisplay();
  const Window root = DefaultRootWindow(display);
  Target found;
  int x = 0, y = 0;
  // Each call puts the child under the point into `window`, so the loop goes down one level at a
  // time until there is none, and a deeper match replaces an outer one.
  for (Window window = root; XTranslateCoordinates(display, root, window, rootX, rootY, &x, &y, &window) && window;)
    if (const Target target = AsTarget(window); target.window != None) found = target;
  return found;
}

// The proxy receives the messages and states the version, but `window` stays the one they name.
// The lower version counts: 4 against our 5 gives 4.
XdndSource::Target XdndSource::AsTarget(Window window) const {
  const auto proxy = link_.ReadWords(window, "XdndProxy");
  const Window receiver = proxy.empty() ? window : proxy[0];
  const auto version = link_.ReadWords(receiver, "XdndAware");
  return version.empty() ? Target{} : Target{window, receiver, std::min(version[0], kVersion)};
}

}  // namespace platform
