/*
 * Builds the texts of the program's message boxes as plain values, with no state and no display of
 * their own. The warning flag is set only where the sound, the window or the last session's sound
 * failed; the other notices leave it false.
 */
#include "app/notices.h"

#include "base/product.h"

namespace app {

Notice NoAudioDeviceNotice() { return {"Error", "Please check the audio settings"}; }

Notice AudioStartFailedNotice() {
  return {"Ostralune - Audio",
          "Could not start the audio device with these settings.\n\n"
          "Open Preferences and pick a different device, sample rate or buffer size.",
          true};
}

// With an empty cause, a general sentence stands in, so the middle paragraph is never blank.
Notice AudioStoppedNotice(const std::string& cause) {
  return {"Audio Device Error",
          "The audio device stopped working.\n\n" +
              (cause.empty() ? "The audio stream was closed by the driver." : cause) +
              "\n\nThis usually means the device was disconnected or its driver was reset. "
              "Open Preferences to pick a device and restart audio.",
          true};
}

Notice AboutNotice() {
  const std::string date = __DATE__;
  // The compiler's date ends in the year, so the text after the last space is the year even when a
  // one-digit day is padded with a second space.
  const std::string year = date.substr(date.rfind(' ') + 1);
  return {product::kName, "Copyright " + year + " " + product::kMaker + "\nBuilt on " + date};
}

Notice ScreenshotSavedNotice(const std::string& path) {
  return {"Screenshot Saved", "Screenshot saved to:\n" + path + "\n\nOpen it?"};
}

Notice ScreenshotFailedNotice() { return {"Error", "Failed to save screenshot"}; }

Notice NoWindowNotice() {
  return {product::kName, "Could not open the window. Ostralune needs a display with OpenGL 3.3.", true};
}

Notice SoundNotRestoredNotice(const std::string& keptAs) {
  std::string text = "The sound from the last session could not be read, so Ostralune starts with the Init sound.";
  if (!keptAs.empty()) text += "\n\nThe file is kept as " + keptAs;
  return {product::kName, text, true};
}

}  // namespace app
