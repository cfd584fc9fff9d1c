/*
 * Keeps a knob's label in step with the stored macro names and holds the text while one is typed.
 * Follow compares version numbers, so it can be polled cheaply. Begin opens the buffer, Type and
 * Key change it, and the caller answers Key's result by calling End, which alone stores a name.
 */
#include "editor/widgets/macro_name_field.h"

#include "editor/editor_context.h"
#include "editor/widgets/knob_geometry.h"

namespace editor {
namespace {

constexpr size_t kMaxEditBytes = 24;

}  // namespace

void MacroNameField::SetSlot(int slot, std::string defaultLabel) {
  slot_ = slot;
  if (slot < 0) return;
  defaultLabel_ = std::move(defaultLabel);
  // Makes the next Follow see a change, so the new slot's label is handed out.
  versionSeen_ = -1;
}

std::optional<std::string> MacroNameField::Follow(const MacroNames& names) {
  if (slot_ < 0) return std::nullopt;
  const int version = names.Version();
  if (version == versionSeen_) return std::nullopt;
  versionSeen_ = version;
  return LabelFor(names.Name(slot_));
}

void MacroNameField::Begin(MacroNames& names, const std::string& current) {
  editing_ = true;
  buffer_ = current;
  names.SetTyping(true);
}

std::optional<std::string> MacroNameField::End(MacroNames& names, bool commit) {
  if (!editing_) return std::nullopt;
  editing_ = false;
  names.SetTyping(false);
  if (!commit) return std::nullopt;
  std::string name = TrimMacroName(buffer_);
  names.SetName(slot_, name);
  return name;
}

MacroNameField::KeyResult MacroNameField::Key(const ui::KeyEvent& event) {
  if (event.key == ui::Key::Enter) return KeyResult::Commit;
  if (event.key == ui::Key::Tab) return event.mods.shift ? KeyResult::CommitAndPrevious : KeyResult::CommitAndNext;
  if (event.key == ui::Key::Escape) return KeyResult::Cancel;
  if (event.key == ui::Key::Backspace) RemoveLastCharacter(buffer_);
  return KeyResult::Edited;
}

bool MacroNameField::Type(std::string_view text) {
  // The cast matters: bytes of UTF-8 characters beyond ASCII are negative in a signed char and
  // would be refused as control characters.
  if (!editing_ || text.empty() || static_cast<unsigned char>(text[0]) < 0x20) return false;
  if (buffer_.size() >= kMaxEditBytes) return false;
  buffer_ += text;
  return true;
}

}  // namespace editor
