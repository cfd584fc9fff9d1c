/*
 * Builds the clickable parts of the editor's top bar and of the page tabs below it. Nothing is
 * painted here: each region carries its place, label, help and action. The lit state of a tab is
 * read from the session or the settings while the list is built, so a change shows only once the
 * list is built again.
 */
#include "editor/wavetable/wt_pages.h"

#include <string>

#include "editor/wavetable/wt_editor.h"
#include "plugin/wavetables/wt_commands.h"

namespace editor {
namespace {

// The position of a name is cast to WtEditorPage, so the order must follow that enum.
constexpr std::array<std::string_view, 5> kPageNames = {"SCULPT", "HARMONICS", "IMAGE", "GENERATE", "LAYERS"};

constexpr std::string_view kHelpOscTabs =
    "Selects which oscillator's table you are editing. Each oscillator keeps its own 256-frame table.";
constexpr std::string_view kHelpPageTabs =
    "Tool pages: standard waves and table utilities, harmonics, image import, generator, and layers.";
constexpr std::string_view kHelpClose = "Closes the wavetable editor. Your table stays live on the oscillator.";
constexpr std::string_view kHelpUndo =
    "Undo the last change to this oscillator's table, layers included (up to 32 steps per oscillator).";
constexpr std::string_view kHelpRedo = "Redo the operation you just undid.";
constexpr std::string_view kHelpSave = "Saves the current table to disk as a wavetable file.";
constexpr std::string_view kHelpLoadOsc =
    "Loads the table the oscillator is playing right now into the editor, at full resolution. The sound only changes "
    "once you edit. With layers, it asks first: loading replaces the table and removes the layers (Undo brings them "
    "back).";
constexpr std::string_view kHelpLoad =
    "Loads a wavetable (.wav with a frame-size tag, or .wt). A plain .wav, .flac or .mp3 is offered as Wavetable, "
    "Vocode or Pitch Splice conversion.";

}  // namespace

// The tabs and switches hang on the left edge, the file, undo and close buttons on the right one.
// The left group ends at 668 and the right one begins 386 before the edge, so they stay apart only
// if the bounds are wider than 1054 pixels.
WtRegions WtHeaderBar::Regions(const WtPageContext& page) {
  const ui::Rect b = page.bounds;
  KVWtEditor& editor = page.editor;
  WtEditSession& session = page.session;
  WtEditorSettings& settings = page.settings;
  const float top = b.top + 8, bottom = b.top + 32;
  WtRegions regions;
  // Oscillators count from 0 in the code and from 1 on the label. The number is captured by value,
  // as the loop variable is gone when the click comes.
  for (int osc = 0; osc < 3; ++osc)
    regions.push_back({{b.left + 170 + 62.0f * osc, top, b.left + 226 + 62.0f * osc, bottom},
                       "OSC " + std::to_string(osc + 1),
                       kHelpOscTabs,
                       [&editor, osc] { editor.Open(osc); },
                       WtRegionLook::Tab,
                       session.EditOsc() == osc});
  regions.push_back(SwitchToggle({b.left + 364, top, b.left + 446, bottom}, "Auto Seam",
                                 "Automatically blends the waveform's wrap point after edits so the cycle seam never "
                                 "clicks.",
                                 settings.autoSeam));
  regions.push_back(SwitchToggle({b.left + 452, top, b.left + 552, bottom}, "Auto Align*",
                                 "Phase-aligns frames after image or generator operations for a smoother morph.",
                                 settings.autoAlign));
  // Goes through the asking call, as loading over existing layers needs a confirmation first.
  regions.push_back({{b.left + 560, top, b.left + 668, bottom}, "Load from OSC", kHelpLoadOsc, [&editor] {
                       editor.AskLoadFromOsc();
                     }});
  regions.push_back({{b.right - 386, top, b.right - 256, bottom}, "Load Wavetable", kHelpLoad, [&editor] {
                       editor.PromptLoadWavetable();
                     }});
  regions.push_back({{b.right - 248, top, b.right - 118, bottom}, "Save Wavetable", kHelpSave, [&editor] {
                       editor.PromptSaveWavetable();
                     }});
  WtRegion undo = CommandButton(page, WtCommand::Undo, {b.right - 108, top, b.right - 84, bottom}, kHelpUndo);
  // The button is only 24 pixels wide, so an arrow replaces the label; the rest of what
  // CommandButton set up is kept.
  undo.label = "\u21B6";
  WtRegion redo = CommandButton(page, WtCommand::Redo, {b.right - 78, top, b.right - 54, bottom}, kHelpRedo);
  redo.label = "\u21B7";
  regions.push_back(std::move(undo));
  regions.push_back(std::move(redo));
  regions.push_back({{b.right - 36, top, b.right - 12, bottom}, "\u00D7", kHelpClose, [&editor] { editor.Close(); }});
  return regions;
}

WtRegions WtPageTabs::Regions(const WtPageContext& page) {
  const ui::Rect b = page.bounds;
  KVWtEditor& editor = page.editor;
  WtRegions regions;
  for (int i = 0; i < 5; ++i) {
    // Three tabs of 92 pixels stand above two of 140. Both rows end 18 pixels before the right
    // edge: -210 + 2 * 96 and -162 + 144 both give -18.
    const ui::Rect rect =
        i < 3 ? ui::Rect{b.right - 302 + 96.0f * i, b.top + 58, b.right - 210 + 96.0f * i, b.top + 80}
              : ui::Rect{b.right - 302 + 144.0f * (i - 3), b.top + 84, b.right - 162 + 144.0f * (i - 3), b.top + 106};
    const auto kind = static_cast<WtEditorPage>(i);
    // The page is captured by value, so each tab keeps its own after the loop has moved on.
    regions.push_back({rect, std::string(kPageNames[i]), kHelpPageTabs, [&editor, kind] { editor.SetPage(kind); },
                       WtRegionLook::Tab, page.settings.page == kind});
  }
  return regions;
}

}  // namespace editor
