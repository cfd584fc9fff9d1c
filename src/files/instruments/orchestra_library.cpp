/*
 * Builds the list of orchestral sections from file names and folder places alone; the instrument
 * files are not opened. The scan first gathers the candidates with the technique each name gives
 * and counts the files of each sub-folder. It assigns them to sections afterwards, because whether
 * a file without a technique's word counts depends on how many files share its folder.
 */
#include "files/instruments/orchestra_library.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "base/text.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kInstrumentExtensions[] = {".sfz", ".sf2", ".dspreset", ".exs"};

// Each entry is the lower-case start of a word, so "stacc" also takes "staccatissimo". The number
// is the index into `Section::paths` and the bit in the mask.
constexpr struct {
  std::string_view wordStart;
  int articulation;
} kTechniqueWords[] = {{"long", 0},  {"sustain", 0}, {"sus", 0},  {"legato", 0}, {"arco", 0},   {"stacc", 1},
                       {"spicc", 1}, {"short", 1},   {"pizz", 2}, {"trem", 3},   {"accent", 4}, {"marc", 4}};

// Digits and separators end a word: "Vln2_PIZZ" gives "vln" and "pizz".
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words(1);
  for (const char c : text) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      words.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

/// The name without its technique's word and the separators around it.
std::string SectionNameOf(std::string_view stem) {
  std::string name;
  std::string_view rest = stem;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && std::isalpha(static_cast<unsigned char>(rest[end]))) ++end;
    // Where no letter run starts, one character is taken, so each round shortens `rest` and the
    // loop ends.
    const std::string_view word = rest.substr(0, std::max<std::size_t>(end, 1));
    if (end == 0 || ArticulationOfName(word) < 0) name += word;
    rest.remove_prefix(word.size());
  }
  const std::size_t first = name.find_first_not_of(" _-."), last = name.find_last_not_of(" _-.");
  // A stem such as "Pizz" leaves nothing over, and then names the section itself.
  return first == name.npos ? std::string(stem) : name.substr(first, last - first + 1);
}

}  // namespace

std::uint8_t OrchestraLibrary::Section::ArticulationMask() const {
  std::uint8_t mask = 0;
  for (int i = 0; i < kArticulations; ++i)
    if (!paths[i].empty()) mask |= 1u << i;
  return mask;
}

// The first word that matches decides: "Short Trem" gives 1, not 3.
int ArticulationOfName(std::string_view stem) {
  for (const std::string& word : Words(stem))
    for (const auto& technique : kTechniqueWords)
      if (word.starts_with(technique.wordStart)) return technique.articulation;
  return -1;
}

OrchestraLibrary ScanOrchestraLibrary(const std::string& folder) {
  struct Found {
    std::string path, section;
    int articulation;
  };
  std::vector<Found> found;
  std::map<std::string, int> filesInFolder;
  bool anyTechnique = false;
  for (const std::string_view extension : kInstrumentExtensions)
    for (const platform::ListedFile& file : platform::ListFiles(folder, extension)) {
      const std::vector<std::string_view> parts = Split(file.relativePath, '/');
      if (parts.size() > 2) continue;
      std::string_view stem = parts.back();
      stem = stem.substr(0, stem.rfind('.'));
      const int articulation = ArticulationOfName(stem);
      anyTechnique = anyTechnique || articulation >= 0;
      const std::string section = parts.size() == 2 ? std::string(parts[0]) : SectionNameOf(stem);
      if (parts.size() == 2) ++filesInFolder[section];
      if (parts.size() == 1 && articulation < 0) continue;
      found.push_back({file.path, section, articulation});
    }
  OrchestraLibrary library{folder};
  if (!anyTechnique) return library;
  // The files come grouped by extension; sorting by path fixes the order of the sections and which
  // duplicate wins below.
  std::ranges::sort(found, {}, &Found::path);
  for (const Found& file : found) {
    // "Horn.sfz" alone in its sub-folder becomes articulation 0; beside "Horn Pizz.sfz" the count
    // is 2 and it is left out.
    const int articulation = file.articulation >= 0 ? file.articulation : filesInFolder[file.section] == 1 ? 0 : -1;
    if (articulation < 0) continue;
    auto section = std::ranges::find(library.sections, file.section, &OrchestraLibrary::Section::name);
    if (section == library.sections.end()) {
      // Goes on rather than stops, since later files may still fill sections already listed.
      if (std::ssize(library.sections) == OrchestraLibrary::kMaxSections) continue;
      section = library.sections.insert(library.sections.end(), {file.section, {}});
    }
    if (section->paths[articulation].empty()) section->paths[articulation] = file.path;
  }
  return library;
}
