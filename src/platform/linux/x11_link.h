#pragma once

#include <X11/Xlib.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A connection of our own with an unseen window, through which data is exchanged with other programs. The visible
/// window's connection cannot serve: its owner drops the events it does not know.
class X11Link {
 public:
  /// Null when the server refuses.
  static std::unique_ptr<X11Link> Open(const char* displayName);
  explicit X11Link(Display* display);
  ~X11Link();
  X11Link(const X11Link&) = delete;
  X11Link& operator=(const X11Link&) = delete;

  Display* GetDisplay() const { return display_; }
  Window Mailbox() const { return mailbox_; }
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

  /// Sends a client message about `subject` to `receiver`. Its first word is `sender`.
  void Send(Window receiver, Window subject, const char* type, Window sender, std::array<long, 4> words = {}) const;

  std::vector<unsigned long> ReadWords(Window window, const char* property) const;
  void WriteWord(Window window, const char* property, Atom type, unsigned long word) const;

  /// Asks a selection's owner for its data; a `SelectionNotify` answers.
  void RequestSelection(const char* selection, const char* type, Time time) const;
  /// The data that the event announces; empty after a refusal.
  std::string TakeSelection(const XSelectionEvent& event) const;
  /// Gives `data` to a program that asks for it as `type`, and refuses any other type.
  void ServeSelection(const XSelectionRequestEvent& request, const char* type, std::string_view data) const;

 private:
  Display* display_;
  Window mailbox_;
};

}  // namespace platform
