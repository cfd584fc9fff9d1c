#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/events.h"

namespace editor {

class MacroNames;

/// A macro's name as a knob's label shows it and the user types it: the knob's own label while the name is empty.
/// Editor thread.
class MacroNameField {
 public:
  static constexpr int kSlots = 4;

  /// 0..3 names the macro; -1 leaves the label as it is.
  void SetSlot(int slot, std::string defaultLabel);
  int Slot() const { return slot_; }
  bool HasSlot() const { return slot_ >= 0; }

  /// The label to show, once each time the names changed since the field last saw them.
  std::optional<std::string> Follow(const MacroNames& names);
  /// The label for a name that was just stored.
  std::string LabelFor(const std::string& name) const { return name.empty() ? defaultLabel_ : name; }
  void MarkSeen(int version) { versionSeen_ = version; }

  bool IsEditing() const { return editing_; }
  const std::string& Buffer() const { return buffer_; }
  /// Starts typing over `current`; keys that the editor would use go to the text meanwhile.
  void Begin(MacroNames& names, const std::string& current);
  /// Ends typing; on commit stores the trimmed name and gives it. Nothing while not typing.
  std::optional<std::string> End(MacroNames& names, bool commit);

  enum class KeyResult { Edited, Commit, Cancel, CommitAndNext, CommitAndPrevious };
  /// Enter commits, Tab and Shift+Tab commit and go on to the next or the previous macro's name, Escape cancels,
  /// Backspace removes a character; the field takes every key while typing.
  KeyResult Key(const ui::KeyEvent& event);
  /// Appends printable text up to the field's limit. True when it changed.
  bool Type(std::string_view text);

 private:
  int slot_ = -1;
  std::string defaultLabel_;
  int versionSeen_ = -1;
  bool editing_ = false;
  std::string buffer_;
};

}  // namespace editor
