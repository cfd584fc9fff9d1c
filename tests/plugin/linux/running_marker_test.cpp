/*
 * Checks that the plug-in instances of one process share a single locked marker in the runtime
 * folder and a single session lock file, from the first instance to the last. The test points
 * XDG_RUNTIME_DIR at a temporary folder, creates and ends rigs, and after each step probes the
 * marker with flock and counts the .lock files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../plugin_rig.h"
#include "files/library/user_data_folder.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace test {
namespace {

int SessionLockFiles() {
  int count = 0;
  std::error_code error;
  // With the error code overload a folder that cannot be opened gives an empty range, so the count
  // is 0.
  for (const auto& entry : std::filesystem::directory_iterator(platform::ToPath(UserDataPath("Sessions")), error))
    count += entry.path().extension() == ".lock";
  return count;
}

/// Whether some instance of this process shows that the synthesizer is in use.
bool MarkedRunning(const std::string& marker) {
  const int file = open(marker.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  // A flock belongs to the open file description, so this separate open conflicts even with a lock
  // held by the same process.
  const bool held = flock(file, LOCK_EX | LOCK_NB) != 0;
  close(file);
  return held;
}

TEST(Construction, InstancesShareOneRunningMarkerAndOneSessionLockUntilTheLastEnds) {
  const TempFolder runtime;
  const char* const before = std::getenv("XDG_RUNTIME_DIR");
  // Copied, since the pointer from getenv may go stale once the variable is set.
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  SetEnvironment("XDG_RUNTIME_DIR", runtime.Path());
  const std::string marker = runtime / "OstraluneRunning";
  {
    std::optional<PluginRig> first(std::in_place), second(std::in_place);
    EXPECT_TRUE(MarkedRunning(marker));
    EXPECT_EQ(SessionLockFiles(), 1);
    first.reset();
    EXPECT_TRUE(MarkedRunning(marker));
    EXPECT_EQ(SessionLockFiles(), 1);
  }
  EXPECT_FALSE(MarkedRunning(marker));
  EXPECT_EQ(SessionLockFiles(), 0);
  {
    PluginRig again;
    EXPECT_TRUE(MarkedRunning(marker));
    EXPECT_EQ(SessionLockFiles(), 1);
  }
  SetEnvironment("XDG_RUNTIME_DIR", saved.value_or(""));
}

}  // namespace
}  // namespace test
