/*
 * Rereads the look settings at most every 600 ms and builds a new palette only when they differ
 * from those of the current one.
 */
#include "editor/theme/look_poll.h"

#include "files/library/preference_keys.h"
#include "files/library/preferences.h"

namespace editor {

LookSettings ReadLookSettings(const Preferences& preferences) {
  return {.theme = preferences.Get(preference::kTheme),
          .customBackground = preferences.Get(preference::kCustomBg),
          .skin = ParseSkinColorList(preferences.Get(preference::kSkin))};
}

// current_ calls the member read_, not the moved-from parameter, so read_ must stay declared
// before current_.
LookPoll::LookPoll(std::function<LookSettings()> read, std::function<bool()> busy)
    : read_(std::move(read)), busy_(std::move(busy)), current_(read_()) {}

std::optional<Palette> LookPoll::Poll(int64_t nowMs) {
  if (nowMs - lastPollMs_ < kPollMs) return std::nullopt;
  lastPollMs_ = nowMs;
  LookSettings look = read_();
  // A busy editor is asked again at the next poll.
  if (look == current_.Look() || busy_()) return std::nullopt;
  current_ = Palette(look);
  return current_;
}

}  // namespace editor
