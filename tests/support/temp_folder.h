#pragma once

#include <string>
#include <string_view>

namespace test {

/// An empty folder that is removed with all its contents at the end of the scope. Its name is not plain ASCII.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
  /// Makes a file, and the folders that lead to it; returns its path.
  std::string Write(std::string_view name, std::string_view contents) const;

 private:
  std::string path_;
};

/// `text` with every path separator written as one forward slash, so that a path that the system spells with its own
/// separators (or a doubled one where a folder was joined to a name) compares with one spelt otherwise.
inline std::string WithForwardSlashes(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != '/' && c != '\\')
      out += c;
    else if (out.empty() || out.back() != '/')
      out += '/';
  return out;
}

/// Sets a variable for this process and for the modules that it loads; an empty value removes it.
void SetEnvironment(const std::string& name, const std::string& value);

}  // namespace test
