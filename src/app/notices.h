#pragma once

#include <string>

namespace app {

/// The contents of a message box.
struct Notice {
  std::string title, text;
  bool warning = false;
};

Notice NoAudioDeviceNotice();
Notice AudioStartFailedNotice();
/// `cause` may be empty.
Notice AudioStoppedNotice(const std::string& cause);
Notice AboutNotice();
/// A question.
Notice ScreenshotSavedNotice(const std::string& path);
Notice ScreenshotFailedNotice();
Notice NoWindowNotice();
/// `keptAs` is where the file that could not be read now lies; empty when it could not be moved.
Notice SoundNotRestoredNotice(const std::string& keptAs);

}  // namespace app
