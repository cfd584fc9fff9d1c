#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class ChooserKind { OpenFile, SaveFile, Folder, Color };

struct ChooserRequest {
  ChooserKind kind = ChooserKind::OpenFile;
  std::string title;
  std::string folder, name;
  std::vector<std::string> extensions;  // without dots
  uint32_t rgb = 0;                     // the colour to start from
};

struct ChooserResult {
  bool accepted = false;
  std::string path;
  uint32_t rgb = 0;
};

/// One of the system's dialogs, running beside the caller. Destroying this closes it.
class Chooser {
 public:
  /// Null when the dialog cannot be started.
  static std::unique_ptr<Chooser> Start(const ChooserRequest& request);
  /// What to tell the user in that case.
  static const char* UnavailableText();
  virtual ~Chooser() = default;

  /// Nothing until the user has answered. It does not wait.
  virtual std::optional<ChooserResult> Poll() = 0;
};

}  // namespace platform
