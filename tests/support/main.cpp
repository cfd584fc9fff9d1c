#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

/// Preferences, learned controllers among them, would otherwise pass from one test to the next.
class PreferenceEraser : public testing::EmptyTestEventListener {
 public:
  explicit PreferenceEraser(const test::TempFolder& library) : file_(platform::ToPath(library / "preferences.cfg")) {}

  void OnTestEnd(const testing::TestInfo&) override { std::filesystem::remove(file_); }

 private:
  const std::filesystem::path file_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // No test reads or writes the library of the person who runs it.
  const test::TempFolder library;
  test::SetEnvironment("KVX_LIBRARY_DIR", library.Path());
  testing::UnitTest::GetInstance()->listeners().Append(new PreferenceEraser(library));
  return RUN_ALL_TESTS();
}
