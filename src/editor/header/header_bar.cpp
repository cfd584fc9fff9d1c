/*
 * Builds the header's controls on a root control, at fixed places, and returns pointers to those
 * that the rest of the editor speaks to. Actions reach the plugin through callbacks that hold
 * references to it or to the preset selector, so both must outlive the buttons. The order of
 * building matters twice: the preset arrows need the selector to exist, and controls that share a
 * place depend on which is attached later.
 */
#include "editor/header/header_bar.h"

#include "editor/header/header_controls.h"
#include "editor/header/history_button.h"
#include "editor/header/preset_selector.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/widgets/switches.h"
#include "files/library/update_check.h"
#include "plugin/midi/midi_cc.h"
#include "plugin/ostralune.h"

namespace {

// Left, top, right and bottom, in a header 64 units high.
constexpr ui::Rect kNinePointRect(4, 4, 60, 60), kLogoRect(86, 0, 516, 64);
constexpr ui::Rect kPreviousPresetRect(681, 16, 705, 48), kPresetRect(709, 16, 894, 48),
    kNextPresetRect(898, 16, 922, 48);
constexpr ui::Rect kUndoRect(930, 19, 956, 45), kRedoRect(962, 19, 988, 45), kMenuRect(994, 19, 1020, 45);
// Overlaps the quality meter's place, which runs from 1024 to 1118.
constexpr ui::Rect kUpdateRect(1030, 19, 1126, 45);
// These four form two columns of two, each 62 by 20, with 6 units between both rows and columns.
constexpr ui::Rect kPanicRect(1518, 9, 1580, 29), kDroneRect(1518, 35, 1580, 55);
constexpr ui::Rect kBinauralRect(1450, 9, 1512, 29), kCoresRect(1450, 35, 1512, 55);
/// The preset arrows light in the header's accent while held, with labels a size above the pages' buttons.
constexpr editor::ActionButtonStyle kHeaderButtonStyle{ui::Rgb(210, 90, 240), 12};
// The vectoroscope stands inside the logo's rectangle, which runs from 86 to 516.
constexpr ui::Rect kVectoroscopeRect(275, 4, 331, 60), kScopeRect(1122, 6, 1372, 58), kQualityRect(1024, 4, 1118, 60);

}  // namespace

// The result is returned by value, so no callback may capture `header` itself; they capture the
// controls or the plugin's objects instead.
HeaderBar BuildHeader(ui::Control& root, const HeaderParts& parts) {
  Ostralune& plugin = parts.plugin;
  editor::EditorContext& context = parts.context;
  HeaderBar header;
  header.ninePoint = editor::AddDisplay(context, root, editor::DisplayKind::ChakraFigure, 1);
  editor::Place(header.ninePoint, kNinePointRect);
  root.Add<Logo>(kLogoRect);
  // The displays come from the registry and may be null where no family has registered the kind,
  // so users of these pointers have to check them.
  header.vectoroscope = editor::AddDisplay(context, root, editor::DisplayKind::Vectoroscope);
  editor::Place(header.vectoroscope, kVectoroscopeRect);
  header.presets = &root.Add<PresetSelector>(context, kPresetRect, plugin.Presets());
  // The selector starts with the name of the sound already loaded, as the editor can open long
  // after a preset was chosen.
  header.presets->SetName(plugin.Sound().PresetName());
  // A reference to the control itself, which the arrows' callbacks can keep after this function
  // has returned.
  PresetSelector& presets = *header.presets;
  root.Add<editor::ActionButton>(
      context, kPreviousPresetRect, "<", [&presets] { presets.Step(-1); }, kHeaderButtonStyle);
  root.Add<editor::ActionButton>(
      context, kNextPresetRect, ">", [&presets] { presets.Step(+1); }, kHeaderButtonStyle);
  // Undo and redo are given the same history.
  header.undo =
      &root.Add<HeaderIconButton>(context, kUndoRect, HeaderIconButton::Kind::Undo, plugin.History(), "Undo (Ctrl+Z)");
  header.redo =
      &root.Add<HeaderIconButton>(context, kRedoRect, HeaderIconButton::Kind::Redo, plugin.History(), "Redo (Ctrl+Y)");
  // Takes the function that builds the menu, so what the menu holds is decided outside the header.
  header.menu =
      &root.Add<HeaderIconButton>(context, kMenuRect, parts.buildMainMenu,
                                  "Main menu: presets, tuning, keyboard, theme, preferences, feedback and more");
  // Sent as an ordinary controller message, the same request that a MIDI keyboard can make.
  header.panic = &root.Add<GlowButton>(
      context, kPanicRect, "PANIC", true,
      [&plugin] { plugin.SendMidiFromEditor(MidiMessage::Make(MidiStatus::Controller, 0, kCcAllNotesOff, 0)); },
      "All notes off (panic)");
  // The drone is looked up at the click, not when the header is built.
  header.drone = &root.Add<GlowButton>(
      context, kDroneRect, "DRONE", false, [&plugin] { plugin.GetPerformance().GetDrone().Toggle(); },
      "Drone hold toggle");
  header.binaural = &root.Add<BinauralLamp>(kBinauralRect, plugin);
  header.cores = &root.Add<CoresButton>(context, kCoresRect, plugin.UserPreferences());
  header.quality = editor::AddDisplay(context, root, editor::DisplayKind::QualityMeter);
  editor::Place(header.quality, kQualityRect);
  header.scope = editor::AddDisplay(context, root, editor::DisplayKind::Scope);
  editor::Place(header.scope, kScopeRect);
  // The update notice shares its place with the quality meter, and is attached after it: while it shows it takes the
  // clicks there, and while it is hidden the meter does.
  header.update = &root.Add<UpdatePill>(kUpdateRect, [&updates = plugin.Updates()]() -> std::optional<AvailableUpdate> {
    // Nothing is read from the check before it has finished; until then the pill is told that
    // there is no update and asks again on a later tick.
    if (!updates.Finished()) return std::nullopt;
    return updates.Available();
  });
  return header;
}
