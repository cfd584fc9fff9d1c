#pragma once

#include <string>

class Ostralune;

// Main thread. Each makes a file the instance's tuning, chooses "Custom SCL" and records an undo step. The result is
// the notice for the user, or empty; an open editor shows it. A file that cannot be read changes nothing.

/// A rejected scale brings back equal temperament.
std::string LoadScalaFile(Ostralune& plugin, const std::string& path);
/// A rejected file leaves the tuning as it was.
std::string ImportTunFile(Ostralune& plugin, const std::string& path);

/// Back to equal temperament with the standard key set, as one undo step.
void ResetTuning(Ostralune& plugin);
