#include <gtest/gtest.h>

#include "support/temp_folder.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // No test reads or writes the library of the person who runs it.
  const test::TempFolder library;
  test::SetEnvironment("KVX_LIBRARY_DIR", library.Path());
  return RUN_ALL_TESTS();
}
