#pragma once

#include <string>

class Ostralune;

// Main thread. Each makes a file the instance's tuning, chooses "Custom SCL" and records an undo step. An open editor
// shows the notice, which says what was loaded or why nothing was. A file that cannot be read changes nothing.

struct TuningImported {
  std::string notice;
  bool installed = false;  ///< The file is the tuning now.
};

/// A rejected scale brings back equal temperament.
TuningImported LoadScalaFile(Ostralune& plugin, const std::string& path);
/// A rejected file leaves the tuning as it was.
TuningImported ImportTunFile(Ostralune& plugin, const std::string& path);

/// Back to equal temperament with the standard key set, as one undo step.
void ResetTuning(Ostralune& plugin);

/// Back to A = 440 Hz, and "Master Tune" with it, as part of the undo step just recorded: a tuning file that was taken
/// brings its own reference, and undoing it brings back the reference that it replaced.
void ResetReferenceFrequency(Ostralune& plugin);
