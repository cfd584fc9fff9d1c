#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "editor/theme/palette.h"

class Preferences;

namespace editor {

/// The theme, custom background and skin as the preferences hold them now.
LookSettings ReadLookSettings(const Preferences& preferences);

/// Follows the look that the preferences ask for, which any instance or the user may change. Polled every 600 ms; a
/// change becomes a new palette at once, or, while the user is in the middle of something, at the first poll after.
class LookPoll {
 public:
  static constexpr int64_t kPollMs = 600;

  /// `read` gives the settings; `busy` tells when a rebuild must wait.
  LookPoll(std::function<LookSettings()> read, std::function<bool()> busy);

  /// The palette for the settings at the time of construction.
  const Palette& Current() const { return current_; }
  /// A new palette when the settings changed and the editor is not busy; nothing otherwise.
  std::optional<Palette> Poll(int64_t nowMs);

 private:
  std::function<LookSettings()> read_;
  std::function<bool()> busy_;
  Palette current_;
  int64_t lastPollMs_ = INT64_MIN / 2;
};

}  // namespace editor
