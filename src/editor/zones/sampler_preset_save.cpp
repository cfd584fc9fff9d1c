#include "editor/zones/sampler_preset_save.h"

#include "editor/links/page_links.h"
#include "editor/zones/sampler_mini_panels.h"
#include "files/library/preferences.h"
#include "platform/files.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/session/sampler_store.h"
#include "ui/dialogs/choosers.h"

namespace editor {

std::string ProposedSamplerPresetName(const std::string& source) {
  // Either separator, whatever the system: the path may come from a sound saved elsewhere.
  const std::size_t slash = source.find_last_of("\\/");
  const std::string file = slash == std::string::npos ? source : source.substr(slash + 1);
  const std::string stem = file.substr(0, file.find_last_of('.'));
  return (stem.empty() ? std::string("SamplerPreset") : stem) + ".kvp";
}

// Every outcome is said: a cancelled chooser is "Save canceled", and a failure names its cause.
void SaveSamplerPreset(ui::Control& owner, const PageLinks& links, std::function<void(std::string, bool)> done) {
  InstrumentFiles* files = links.instruments;
  SamplerEditing* sampler = links.sampler;
  if (!files) return done("Failed to save preset.", false);
  if (sampler && sampler->Zones().IsBusy()) return done("A load is under way: save once it has finished", false);
  if (!sampler || !sampler->Zones().MappedKeys()) {
    // A cleared keyboard keeps the sample on the view, to be mapped again: it is not missing, only unplayed.
    const bool kept = links.samplerStore && links.samplerStore->Own().sample;
    return done(kept ? kKeyboardEmptyText : "No sample loaded — load WAV/SFZ first", false);
  }
  // Zones that came as files of their own have no source: the name the sampler shows for them stands in.
  std::string source = links.samplerStore ? links.samplerStore->SourcePath() : std::string();
  if (source.empty()) source = PlayingInstrumentName(links);
  const std::string folder =
      links.preferences ? links.preferences->GetLibraryFolderPath(preference::kSamplerPresets) : std::string();
  const ui::FileChoice choice{.title = "Save a sampler preset",
                              .folder = folder,
                              .name = ProposedSamplerPresetName(source),
                              .extensions = {"kvp"}};
  ui::ChooseFileToSave(
      owner, choice,
      [files, done](const std::string& path) {
        const Outcome saved = files->SaveInstrumentAsPreset(path);
        if (saved)
          done("Saved: " + platform::FromPath(platform::ToPath(path).filename()), true);
        else
          done("Failed to save preset (" + saved.GetError().message + ")", false);
      },
      // Giving up is no failure: it reads as one of the outcomes that went as the user asked.
      [done] { done("Save canceled", true); });
}

}  // namespace editor
