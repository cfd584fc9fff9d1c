/*
 * Points KVX_LIBRARY_DIR at a temporary folder while a test runs and puts the former folder back
 * afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include "files/library/user_data_folder.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace test {

/// Gives a test a user data folder of its own.
class LibraryFixture : public testing::Test {
 protected:
  LibraryFixture() { SetEnvironment("KVX_LIBRARY_DIR", library.Path()); }
  ~LibraryFixture() override { SetEnvironment("KVX_LIBRARY_DIR", before_); }

  std::string Contents(std::string_view name) const {
    const Result<Bytes> bytes = platform::ReadFile(library / name);
    return bytes ? std::string(AsText(*bytes)) : "(unreadable)";
  }

  const TempFolder library;

 private:
  // Members are initialised before the constructor body runs, so this is read before the variable
  // is redirected.
  const std::string before_ = GetUserDataFolder();
};

}  // namespace test
