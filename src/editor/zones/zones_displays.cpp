#include <algorithm>
#include <memory>

#include "base/shared_service.h"
#include "editor/instruments/instrument_browser.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "editor/sampler/sampler_mode.h"
#include "editor/zones/orchestra_panels.h"
#include "editor/zones/sampler_mini_panels.h"
#include "editor/zones/sampler_preset_save.h"
#include "editor/zones/zone_inspector.h"
#include "editor/zones/zone_matrix.h"
#include "files/audio/sample_cache.h"
#include "files/library/preferences.h"
#include "files/library/user_data_folder.h"
#include "model/note_names.h"
#include "model/params/param_ids.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/instruments/orchestra.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/session/job_runner.h"
#include "plugin/undo/undo_history.h"
#include "ui/dialogs/choosers.h"
#include "ui/scene.h"

namespace editor {
namespace {

/// The sampler library folder, or the Desktop when there is none.
std::string BrowserRoot(const PageLinks& links) {
  const std::string library = links.preferences ? links.preferences->GetLibraryFolderPath(preference::kSampler) : "";
  return library.empty() ? platform::DesktopFolder() : library;
}

constexpr int kMostRoundRobinGroup = 1048576;

/// What the user is told when a restored sound or a sampler preset drops a sound still decoding for a key.
std::string KeyDropDroppedNotice(const std::string& path, int key) {
  return "\"" + platform::FromPath(platform::ToPath(path).filename()) + "\" on " +
         MidiNoteName(std::clamp(key, 0, 127)) + " was dropped for the sound loaded meanwhile";
}

/// Puts the file's sample on one key beside the zones there are, in the background. The undo step is taken now, while
/// the zones are as before: the new zone joins it when it lands, and undo takes it away again.
void LoadOntoKey(const PageLinks& links, const std::string& path, int key) {
  kvnode::SamplerContent* content = links.samplerContent;
  if (!links.jobs || !content) return;
  if (links.history) links.history->PushMatrixUndoStep(false);
  links.jobs->Start(
      LoadTarget::SamplerKey,
      [content, path, key](const JobRunner::Ticket& ticket) -> Outcome {
        const Result<LoadedSample> sample = SharedService<SampleCache>()->Load(path);
        if (!sample) return sample.GetError();
        kvnode::Zone zone;
        sample->AssignTo(zone);
        zone.name = path;
        // The user's own, beside an instrument's: it is saved with its file, not as one of the instrument's regions.
        zone.ownSample = true;
        zone.lowKey = zone.highKey = zone.rootKey = std::clamp(key, 0, 127);
        // It plays on its own key only, and with what that key holds: a round-robin group of its own keeps it from
        // taking turns with the zones there.
        zone.noExtend = true;
        ticket.Commit([&] {
          content->Edit([&](kvnode::Instrument& instrument) {
            int group = 0;
            for (const kvnode::Zone& other : instrument.zones) group = std::max(group, other.rrGroup);
            zone.rrGroup = std::min(group + 1, kMostRoundRobinGroup);
            zone.id = 0;
            instrument.AddZone(std::move(zone));
          });
        });
        return {};
      },
      JobOrder::Queues, KeyDropDroppedNotice(path, key));
}

InstrumentBrowserActions BrowserActions(EditorContext& context) {
  const PageLinks& links = context.Links();
  InstrumentBrowserActions actions;
  SamplerEditing* sampler = links.sampler;
  InstrumentFiles* files = links.instruments;
  const auto loading = [sampler] { return sampler && sampler->Zones().IsBusy(); };
  if (files) {
    // A click while a load runs is turned away before anything is cleared.
    actions.load = [&context, files, loading](const std::string& path) {
      return !loading() && files->StartInstrumentLoad(path, FollowSamplerLoad(context, path));
    };
    actions.scan = [files, loading](const std::string& folder, std::function<void(int)> found) {
      if (loading()) return false;
      files->StartFolderScan(folder, std::move(found));
      return true;
    };
    actions.save = [&context](ui::Control& owner, std::function<void(std::string, bool)> done) {
      SaveSamplerPreset(owner, context.Links(), std::move(done));
    };
  }
  if (sampler) {
    actions.preview = [sampler](const std::string& path) { sampler->Previews().StartPreviewLoad(path); };
    actions.stopPreview = [sampler] { sampler->Previews().StopPreviewPcm(); };
  }
  if (ParamEdits* params = links.params) {
    actions.dropsOnMatrix = [params] { return params->IsOn(kSampSliceMode); };
    actions.streaming = [params] { return params->IsOn(kSampDiskStream); };
  }
  actions.dropOnMatrix = [&context](ui::Point at, const std::string& path) {
    auto* matrix = dynamic_cast<ZoneMatrix*>(context.GetScene().Root().FindByTag(TagOf(ControlTag::ZoneMatrix)));
    return matrix && matrix->DropFileAt(at, path);
  };
  return actions;
}

}  // namespace

void RegisterZoneDisplays(DisplayRegistry& registry) {
  registry.Register(DisplayKind::ZoneMatrix, [](EditorContext& context, int) {
    auto matrix = std::make_unique<ZoneMatrix>(context);
    matrix->SetTag(TagOf(ControlTag::ZoneMatrix));
    matrix->onDropFile = [&context](const std::string& path, int key) { LoadOntoKey(context.Links(), path, key); };
    return matrix;
  });
  registry.Register(DisplayKind::ZoneInspector,
                    [](EditorContext& context, int) { return std::make_unique<ZoneInspector>(context); });
  registry.Register(DisplayKind::OrchestraGrid,
                    [](EditorContext& context, int) { return std::make_unique<OrchestraGrid>(context); });
  registry.Register(DisplayKind::OrchestraSeating,
                    [](EditorContext& context, int) { return std::make_unique<OrchestraSeating>(context); });
  registry.Register(DisplayKind::ArticulationCard,
                    [](EditorContext& context, int card) -> std::unique_ptr<ui::Control> {
                      if (card < 0 || card >= Orchestra::kArticulations) return nullptr;
                      return std::make_unique<ArticulationCard>(context, card);
                    });
  registry.Register(DisplayKind::SamplerMiniPanel,
                    [](EditorContext& context, int panel) -> std::unique_ptr<ui::Control> {
                      if (panel >= 0 && panel < SamplerMiniPanels::kKeyRangeBoxes)
                        return std::make_unique<KeyRangeBox>(context, panel / 2, panel % 2 == 1);
                      if (panel == SamplerMiniPanels::kTweakPortal) return std::make_unique<TweakPortal>(context);
                      if (panel == SamplerMiniPanels::kNameLabel) return std::make_unique<SamplerNameLabel>(context);
                      return nullptr;
                    });
  registry.Register(DisplayKind::InstrumentBrowser, [](EditorContext& context, int) {
    auto browser = std::make_unique<InstrumentBrowser>(context, BrowserRoot(context.Links()),
                                                       UserDataPath("Sampler Favorites.txt"), BrowserActions(context));
    browser->SetTag(TagOf(ControlTag::InstrumentBrowser));
    return browser;
  });
}

}  // namespace editor
