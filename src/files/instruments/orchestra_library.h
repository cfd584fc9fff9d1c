#pragma once

#include <array>
#include <string>
#include <vector>

/// An orchestral library: a folder of instrument files, each one section of the orchestra (violins, horns, ...) played
/// in one technique. A section is a sub-folder of the library, or else the name of the files without the technique's
/// word ("Violins Pizz.sfz"); the technique is the word in a file's name: long (sustain, legato, arco), staccato
/// (spiccato, short), pizzicato, tremolo, accent (marcato). In a sub-folder, a lone file without such a word plays
/// long.
struct OrchestraLibrary {
  static constexpr int kMaxSections = 33, kArticulations = 5;

  struct Section {
    std::string name;
    std::array<std::string, kArticulations> paths;  ///< Empty where the section lacks the articulation.

    /// Bit n for articulation n.
    std::uint8_t ArticulationMask() const;
  };

  std::string folder;
  std::vector<Section> sections;  ///< At most `kMaxSections`, in the order of their files' names.
};

/// Finds the sections below the folder, at most one level deep. None when no file names a technique.
OrchestraLibrary ScanOrchestraLibrary(const std::string& folder);

/// The articulation that the word of a file's name stands for; -1 for none.
int ArticulationOfName(std::string_view stem);
