#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/crash_helpers.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"

namespace {

using ModuleCrashNotice = test::LibraryFixture;

// While the module is loaded a crash leaves a notice and still reaches the host's own handler; once it is unloaded the
// host's handler is the one in place, and no code of the module's is called.
TEST_F(ModuleCrashNotice, TheHostsHandlerIsBackOnceTheModuleIsUnloaded) {
  const test::EarlierHandler hosts;
  {
    test::TestHost host;
    test::Crash();
    EXPECT_EQ(int{hosts.calls}, 1);
    EXPECT_TRUE(Contents("crash_last.txt").starts_with("Exception 0x"));
  }
  ASSERT_FALSE(test::Module::IsLoaded());
  ASSERT_TRUE(platform::RemoveFile(library / "crash_last.txt"));
  test::Crash();
  EXPECT_EQ(int{hosts.calls}, 2);
  EXPECT_TRUE(platform::IsMissing(library / "crash_last.txt"));
}

}  // namespace
