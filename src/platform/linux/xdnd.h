#pragma once

#include "platform/linux/x11_link.h"
#include "platform/native_window.h"

// The two sides of X11's drag-and-drop protocol, for files.
namespace platform {

/// Takes files that are dropped on `window`, whose messages come to the link's mailbox as its proxy.
class XdndTarget {
 public:
  XdndTarget(X11Link& link, Window window, decltype(NativeWindow::Listener::onDrop) onDrop);

  void Handle(const XEvent& event);

 private:
  void HandleMessage(const XClientMessageEvent& message);
  bool OffersFiles(const XClientMessageEvent& enter) const;
  void Finish(const std::vector<std::string>& paths);

  X11Link& link_;
  Window window_;
  decltype(NativeWindow::Listener::onDrop) onDrop_;
  Window source_ = None;
  Window addressed_ = None;  // ours, or a frame around it that names the same proxy: answers come in its name
  bool accepting_ = false;
  int rootX_ = 0, rootY_ = 0;
};

/// Drags a file to another window. It watches the pointer instead of grabbing it: the press holds a grab already.
class XdndSource {
 public:
  explicit XdndSource(X11Link& link) : link_(link) {}

  void Start(const std::string& path);
  bool IsDragging() const { return dragging_; }
  void Handle(const XEvent& event);
  void Poll();

 private:
  struct Target {
    Window window = None, receiver = None;
    unsigned long version = 0;
  };

  Target TargetAt(int rootX, int rootY) const;
  Target AsTarget(Window window) const;
  void MoveTo(int rootX, int rootY);
  void Release();
  void Tell(const char* type, std::array<long, 4> words = {}) const;

  X11Link& link_;
  std::string uriList_;
  Target target_;
  bool dragging_ = false, accepted_ = false, awaitingStatus_ = false;
  int pollsSinceRelease_ = 0;
};

}  // namespace platform
