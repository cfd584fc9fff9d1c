#include "editor/zones/sampler_preset_save.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

TEST(SamplerPresetSave, OffersTheLoadedFilesOwnName) {
  const struct {
    const char* source;
    const char* offered;
  } cases[] = {
      {"/samples/Grand.Piano.v2.wav", "Grand.Piano.v2.kvp"},  // only the last extension goes
      {"C:\\Kits\\Snare.SFZ", "Snare.kvp"},                   // either separator
      {"mixed\\folder/Bell", "Bell.kvp"},                     // no extension at all
      {"/samples/.wav", "SamplerPreset.kvp"},                 // nothing before the dot
      {"", "SamplerPreset.kvp"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProposedSamplerPresetName(c.source), c.offered) << c.source;
}

}  // namespace
}  // namespace editor
