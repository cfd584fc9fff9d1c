#pragma once

namespace app {

/// What the command bar and its keys can ask for.
enum class Command { About, Preferences, Quit, SaveScreenshot };

}  // namespace app
