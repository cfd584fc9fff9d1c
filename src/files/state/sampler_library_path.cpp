#include "files/state/sampler_library_path.h"

#include <algorithm>
#include <optional>

#include "base/shared_service.h"
#include "base/text.h"
#include "files/instruments/stored_path.h"
#include "files/library/preferences.h"
#include "files/library/user_data_folder.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kPlaceholder = "<SamplerLibrary>\\";
constexpr std::string_view kLibraryFolder = "\\sampler library\\";
constexpr const char* kSamplerLibraryCategories[] = {"factory",    "keys",    "mallets", "metals",
                                                     "percussion", "strings", "voices",  "winds"};

}  // namespace

std::string MakeSamplerLibraryPath(const std::string& path) {
  std::string backslashed = path;
  std::ranges::replace(backslashed, '/', '\\');
  const std::string folded = ToLower(backslashed);
  std::optional<std::size_t> last;
  for (const char* category : kSamplerLibraryCategories) {
    const std::size_t at = folded.rfind(std::string(kLibraryFolder) + category + '\\');
    if (at != std::string::npos) last = std::max(last.value_or(0), at);
  }
  return last ? std::string(kPlaceholder) + backslashed.substr(*last + kLibraryFolder.size()) : path;
}

// The library's usual place comes first, then the folder that the user chose for it; a file in neither is named as it
// would be in the first, for the message that it is missing.
std::string ResolveSavedPath(const std::string& saved) {
  if (!saved.starts_with(kPlaceholder)) return ResolveStoredPath("", saved);
  const std::string_view rest = std::string_view(saved).substr(kPlaceholder.size());
  const std::string usual = ResolveStoredPath(UserDataPath("Sampler Library"), rest);
  if (!platform::IsMissing(usual)) return usual;
  const std::string chosen = SharedService<Preferences>()->Get(preference::kSampler);
  if (chosen.empty()) return usual;
  const std::string elsewhere = ResolveStoredPath(chosen, rest);
  return platform::IsMissing(elsewhere) ? usual : elsewhere;
}
