#include "editor/simple/simple_view_host.h"

#include <array>

#include "editor/header/preset_selector.h"
#include "editor/keys/mini_keys.h"
#include "editor/keys/octave_button.h"
#include "editor/keys/wheel.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/pages/display_registry.h"
#include "editor/shell/shell_controls.h"
#include "editor/simple/mode_button.h"
#include "editor/simple/simple_overlay.h"
#include "editor/simple/simple_strip.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/pad_grid.h"
#include "files/library/preference_keys.h"
#include "plugin/ostralune.h"

namespace editor {
namespace {

/// The simple view's displays by its own numbering: oscillator wave, filter, envelope, LFO.
constexpr std::array<DisplayKind, KVSimpleOverlay::kDisplayCounts.size()> kSimpleDisplayKinds = {
    DisplayKind::OscWave, DisplayKind::FilterPopup, DisplayKind::EnvelopeEditor, DisplayKind::LfoDisplay};

KVSimpleOverlay::ControlFactory DisplaysFrom(EditorContext& context) {
  return [&context](int kind, int index) -> std::unique_ptr<ui::Control> {
    if (kind < 0 || kind >= static_cast<int>(kSimpleDisplayKinds.size())) return nullptr;
    std::unique_ptr<ui::Control> display =
        context.Displays().Make(context, kSimpleDisplayKinds[static_cast<size_t>(kind)], index);
    // The VOICE page's wave displays take the files dropped on them; the simple view's are for looking and choosing.
    if (auto* wave = dynamic_cast<OscWaveDisplay*>(display.get())) wave->SetImportsFiles(false);
    return display;
  };
}

}  // namespace

void SimpleViewHost::Build(EditorContext& context, ui::Control& root, Ostralune& plugin, const ShellControls& shell,
                           std::function<void()> openBrowser) {
  plugin_ = &plugin;
  shell_ = &shell;
  root_ = &root;
  const int firstKey = memory_.simpleFirstKey;
  memory_ = {};
  memory_.simpleFirstKey = firstKey;
  overlay_ = &root.Add<KVSimpleOverlay>(context, Pages::kPageRect, plugin, DisplaysFrom(context));
  overlay_->whileShown = [this] {
    // Kept as the user moves it, so that a layout built anew shows the same octave.
    if (const MiniKeys* keys = shell_->keyboard.keys; keys && memory_.saved)
      memory_.simpleFirstKey = keys->Range().first;
    for (int i = 0; i < Pages::kCount; ++i)
      if (!shell_->pages.Page(i).IsHidden()) return ShowPages(false);
  };
  overlay_->Strip().step = [this](int direction) {
    if (shell_->header.presets) shell_->header.presets->Step(direction);
  };
  overlay_->Strip().openBrowser = std::move(openBrowser);
  const auto shown = [this] { return IsOn(); };
  const auto choose = [this](bool simple) { Set(simple, true); };
  buttons_ = {&root.Add<KVModeBtn>(context, kSimpleButtonRect, KVModeBtn::kSimple, shown, choose),
              &root.Add<KVModeBtn>(context, kFullButtonRect, KVModeBtn::kFull, shown, choose)};
  LayOutSimpleViewAhead(Frame());
}

void SimpleViewHost::ApplyPreference() {
  if (plugin_ && plugin_->UserPreferences().Stored().Get(preference::kSimpleView)) Set(true, false);
}

bool SimpleViewHost::IsOn() const { return overlay_ && overlay_->IsShown(); }

void SimpleViewHost::Set(bool on, bool save) {
  if (!overlay_) return;
  // The window keeps its picture of the page that the view takes the place of, to show it again on the way back.
  const bool keep = on && !IsOn() && overlay_->IsAttached();
  if (keep) {
    // The switch moves the keyboard strip into the view's company, and on the way back where it stood.
    const KeyboardStrip& strip = shell_->keyboard;
    const std::array<ui::Control*, 7> broughtAlong = {strip.panel,      strip.pitch,    strip.modulation, strip.keys,
                                                      strip.octaveDown, strip.octaveUp, strip.pads};
    overlay_->GetScene().NoteShownToKeep(shell_->pages.Page(shell_->pages.Shown()), *overlay_, broughtAlong);
  }
  SetSimpleView(Frame(), memory_, on, save ? &plugin_->UserPreferences().Stored() : nullptr);
  if (keep) overlay_->GetScene().KeepNoted();
  // The two buttons take the view shown at once, so that no frame painted before the next tick shows the one before.
  for (KVModeBtn* button : buttons_)
    if (button) button->Follow();
}

void SimpleViewHost::FollowKeyboardStrip() {
  if (IsOn()) return Set(true, false);
  if (overlay_) LayOutSimpleViewAhead(Frame());
}

void SimpleViewHost::ShowPages(bool shown) const {
  const Pages& pages = shell_->pages;
  if (shown) {
    pages.Show(pages.Shown());
  } else {
    for (int i = 0; i < Pages::kCount; ++i) pages.Page(i).SetHidden(true);
  }
  pages.Tabs().SetHidden(!shown);
  for (TabSelFrame* frame : root_->All<TabSelFrame>()) frame->SetHidden(!shown);
}

SimpleViewFrame SimpleViewHost::Frame() const {
  const KeyboardStrip& keys = shell_->keyboard;
  MiniKeys* mini = keys.keys;
  SimpleViewFrame frame{.overlay = overlay_,
                        .showPages = [this](bool shown) { ShowPages(shown); },
                        .keyboardPanel = keys.panel,
                        .pitchWheel = keys.pitch,
                        .modWheel = keys.modulation,
                        .keys = mini,
                        .octaveDown = keys.octaveDown,
                        .octaveUp = keys.octaveUp,
                        .pads = keys.pads,
                        .padsChosen = keys.pads && keys.pads->Settings().showPads,
                        .setKeyRange = {},
                        .firstKey = {},
                        .editorWidth = overlay_->GetScene().Bounds().Width(),
                        .editorHeight = overlay_->GetScene().Bounds().Height(),
                        .keyboardHidden = plugin_->EditorState().keyboardHidden};
  if (mini) {
    frame.setKeyRange = [mini](int first, int end) { mini->SetKeyRange(first, end); };
    frame.firstKey = [mini] { return mini->Range().first; };
  }
  return frame;
}

}  // namespace editor
