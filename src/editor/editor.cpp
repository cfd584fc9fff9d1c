#include "editor/editor.h"

#include <initializer_list>
#include <ranges>

#include "base/shared_service.h"
#include "editor/browser/preset_browser.h"
#include "editor/fxdisplays/filter_popup.h"
#include "editor/fxdisplays/lissajous_popup.h"
#include "editor/header/header_controls.h"
#include "editor/header/history_button.h"
#include "editor/header/main_menu.h"
#include "editor/header/preset_selector.h"
#include "editor/keys/mini_keys.h"
#include "editor/keys/wheel.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/oscillator/wave_popup.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/display_registry.h"
#include "editor/sampler/sample_view.h"
#include "editor/shell/about_overlay.h"
#include "editor/shell/audio_in_panel.h"
#include "editor/shell/layout_state.h"
#include "editor/shell/mod_drag_overlay.h"
#include "editor/shell/param_tooltips.h"
#include "editor/shell/preferences_overlay.h"
#include "editor/shell/tooltip_overlay.h"
#include "editor/skins/skin_editor.h"
#include "editor/theme/palette.h"
#include "editor/wavebrowser/wave_browser.h"
#include "editor/wavetable/wt_editor.h"
#include "model/effects/eq_compare.h"
#include "model/params/param_info.h"
#include "platform/files.h"
#include "plugin/ostralune.h"
#include "plugin/session/job_runner.h"
#include "plugin/session/preset_actions.h"
#include "plugin/session/support_requests.h"
#include "ui/canvas.h"
#include "ui/dialogs/message.h"
#include "ui/resize_corner.h"

namespace {

constexpr float kCompactEditorHeight = 840;
/// How often the shown page's sections and the greying rules follow what changes without a call from the plug-in.
/// Greying also follows every parameter change at once, so only what no change announces waits; four times a second
/// is quicker than a glance, and the open window costs less at rest than at 160 ms.
constexpr int64_t kSlowTickMs = 250;
constexpr float kResizeCornerSize = 16;
constexpr ui::ResizeCorner::Colors kResizeCornerColors = {ui::Rgba(100, 120, 180, 40), ui::Rgba(120, 160, 220, 80),
                                                          ui::Rgba(140, 180, 255, 120)};

class Background final : public editor::Widget {
 public:
  explicit Background(editor::EditorContext& context) : Widget(context, {}) {}
  // Only between the pages' opaque panels and displays.
  void Draw(ui::Canvas& canvas) const override {
    canvas.DrawAround(Bounds(), canvas.GroundsAhead(),
                      [&] { canvas.FillRect(Bounds(), Pal(editor::Col::Background0)); });
  }
  void OnAttached() override { Tick(); }
  void Tick() override { SetBounds(GetScene().Bounds()); }
};

ParamId ToId(int param) { return static_cast<ParamId>(param); }

// The preset browser covers the pages and the keyboard, down to the editor's foot at either of its heights.
ui::Rect BrowserBounds(const ui::Scene& scene) {
  return {0, Pages::kPageRect.top, kEditorWidth, scene.Bounds().bottom};
}

// The computer keyboard's arrows move its octave, and its brackets its velocity.
int OctaveStepOf(ui::Key key) {
  if (key == ui::Key::Up || key == ui::Key::Right) return +1;
  if (key == ui::Key::Down || key == ui::Key::Left) return -1;
  return 0;
}

/// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
bool IsUndoShortcut(const ui::KeyEvent& event) { return event.IsCtrl('z') || event.IsCtrl('y'); }

int VelocityStepOf(ui::Key key) {
  if (key == ui::Key('[')) return -1;
  if (key == ui::Key(']')) return +1;
  return 0;
}

Preferences* PreferencesOf(Plugin& plugin) {
  auto* synth = dynamic_cast<Ostralune*>(&plugin);
  return synth ? &synth->UserPreferences().Stored() : nullptr;
}

}  // namespace

/// Lets the editor follow the look of the preferences, once a frame.
class Editor::ThemeWatch final : public ui::Control {
 public:
  explicit ThemeWatch(Editor& editor) : editor_(editor) {}
  void Tick() override { editor_.PollLook(); }  // which may remove this watch

 private:
  Editor& editor_;
};

/// Hands the editor what the plug-in asked of it, once a frame.
class Editor::Inbox final : public ui::Control {
 public:
  explicit Inbox(Editor& editor) : editor_(editor) {}
  void Tick() override {
    editor_.TakeListenerRequests();
    editor_.FollowKeyboardOwner();
  }

 private:
  Editor& editor_;
};

Editor::Editor(Plugin& plugin)
    : plugin_(plugin),
      synth_(dynamic_cast<Ostralune*>(&plugin)),
      link_(plugin, [this] { return scene_.NowMs(); }),
      paramEdits_(*this, link_.params),
      context_(scene_, link_.params),
      modulation_(synth_ ? std::make_unique<kvmoddrag::WindowModulation>(context_, *synth_) : nullptr),
      look_(
          [&plugin] {
            const Preferences* preferences = PreferencesOf(plugin);
            return preferences ? editor::ReadLookSettings(*preferences) : editor::LookSettings{};
          },
          [this] {
            return scene_.Input().Pressed() || PopupHoldsLook() || scene_.Gestures().IsActive() ||
                   context_.modDrag.active || OverlayHoldsLook();
          }),
      scene_(kEditorWidth, BaseHeight(), *this),
      scaleWatch_(*this, [this](int percent) {
        if (Preferences* preferences = PreferencesOf(plugin_))
          (void)preferences->Set(preference::kGuiScalePct, percent);
      }) {
  scene_.SetDrawScaleLimits(kMinEditorScale, kMaxEditorScale);
  context_.SetMacros(link_.macros);
  context_.SetPalette(look_.Current());
  if (!synth_) context_.SetLive(link_.live);
  if (synth_) context_.SetLinks(editor::LinksTo(*synth_, paramEdits_, context_.Live(), &modulation_->Host()));
  if (synth_) {
    modulation_->Hooks().overlaysCover = [this](const ui::Rect& area) { return overlays_.Covers(area); };
    context_.SetFloatsInFront([this](const ui::Control& overlay) { return FloatsInFront(overlay); });
    const Preferences& preferences = synth_->UserPreferences().Stored();
    if (const auto scale = DrawScaleForPreference(preferences.Get(preference::kGuiScalePct)))
      scene_.SetDrawScale(*scale);
    scene_.SetLargeLabels(preferences.Get(preference::kLargeLabels));
  }
  scaleWatch_.Opened();
  BuildLayout();
  if (synth_) controls_.pages.Show(Pages::PageForLastTab(synth_->UserPreferences().Stored().Get(preference::kLastTab)));
  scene_.onKeyDown = [this](const ui::KeyEvent& event) { return HandleEditorKey(event); };
  scene_.onKeyUp = [this](const ui::KeyEvent& event) { return HandleEditorKeyUp(event); };
  scene_.onKeysLost = [this] { ReleaseQwertyNotes(); };
  plugin_.OnEditorOpen(true);
  if (synth_) {
    plugin_.SetEditorListener(this);
    presetName_ = synth_->Sound().PresetName();
    OfferBugReport();
  }
}

Editor::~Editor() { OnClose(); }

float Editor::BaseHeight() const {
  return synth_ && synth_->EditorState().keyboardHidden ? kCompactEditorHeight : kEditorHeight;
}

// Everything that the editor holds down lets go before the controls go, so that no note hangs.
void Editor::OnClose() {
  scaleWatch_.Closed();
  if (synth_) {
    plugin_.ClearEditorListener(this);
    (void)synth_->UserPreferences().Stored().Set(preference::kLastTab, controls_.pages.Shown());
    controls_.keyboard.ReleaseHeldInput();
    context_.modDrag.active = false;
    ReleaseQwertyNotes();
    synth_->GetPerformance().Learn().Arm(kNoLearnTarget);
    synth_->Audio().Preview().Stop();
    synth_->Presets().Preview().Stop();
  }
  plugin_.OnEditorOpen(false);
}

void Editor::BuildLayout() {
  StyleMenus();
  ui::Control& root = scene_.Root();
  root.Add<Background>(context_);
  if (synth_) {
    const Preferences& preferences = synth_->UserPreferences().Stored();
    // The presets folder is there from the first opening, for the user to find and fill.
    (void)preferences.GetLibraryFolderPath(preference::kPresets);
    context_.tooltipsOn = synth_->EditorState().tooltipsOn;
    context_.hideKnobValues = preferences.Get(preference::kHideKnobValues);
    controls_.header = BuildHeader(root, {context_, *synth_, [this] { return BuildMainMenu(); }});
    controls_.keyboard = BuildKeyboardStrip(context_, root, *synth_);
    controls_.keyboard.panel->SetHidden(synth_->EditorState().keyboardHidden);
    controls_.pages = Pages(context_, root);
    simple_.Build(context_, root, *synth_, controls_, [this] {
      if (controls_.overlays.browser) controls_.overlays.browser->Open();
    });
  }
  root.Add<ui::ResizeCorner>(kResizeCornerSize, kResizeCornerColors);
  if (synth_) BuildOverlays();
  if (synth_) simple_.ApplyPreference();
  if (synth_ && synth_->EditorState().skinEditorShown) ShowSkinEditor(true);
  FillParamTooltips(root);
  context_.Greying().Forget();
  if (synth_) context_.Greying().Apply(root, paramEdits_);
}

// The pop-up menus and message boxes in the palette's colours; disabled entries keep the toolkit's own.
void Editor::StyleMenus() {
  const editor::Palette& palette = context_.GetPalette();
  ui::DialogStyle& style = scene_.dialogStyle;
  style.text = palette.Themed(ui::Rgb(200, 205, 215));
  style.background = palette[editor::Col::Panel0];
  style.highlight = palette[editor::Col::Accent7];
  style.highlightText = palette[editor::Col::Text0];
  style.separator = palette.Themed(ui::Rgba(100, 105, 120, 80));
}

void Editor::BuildOverlays() {
  ui::Control& root = scene_.Root();
  const ui::Rect full(0, 0, kEditorWidth, kEditorHeight);
  ShellOverlays& overlays = controls_.overlays;
  Preferences& preferences = synth_->UserPreferences().Stored();
  overlays.browser = &root.Add<editor::KVPresetBrowser>(context_, BrowserBounds(scene_), *synth_);
  overlays.browser->onOpenChanged = [this](bool open) {
    NoteBrowserOpen(open);
    if (open && synth_->EditorState().skinEditorShown) ShowSkinEditor(false);
  };
  NoteBrowserOpen(overlays.browser->IsOpen());
  controls_.header.presets->isBrowserOpen = [this] { return controls_.overlays.browser->IsOpen(); };
  controls_.header.presets->showBrowser = [this](bool open) {
    open ? controls_.overlays.browser->Open() : controls_.overlays.browser->Close();
  };
  BuildWaveBrowser();
  BuildWavetableEditor();
  overlays.lissajous = editor::AddDisplay(context_, root, editor::DisplayKind::LissajousPopup);
  overlays.modDrag = &root.Add<ModDragOverlay>(full, context_.modDrag);
  context_.SetModDragShown([shown = ui::ControlRef(overlays.modDrag)] {
    if (auto* overlay = dynamic_cast<ModDragOverlay*>(shown.Get())) overlay->Follow();
  });
  overlays.about = &root.Add<AboutOverlay>(context_, full, overlays_);
  overlays.preferences = &root.Add<PreferencesOverlay>(context_, full, overlays_, preferences);
  root.Add<ThemeWatch>(*this);
  root.Add<Inbox>(*this);
  overlays.tooltips = &root.Add<TooltipOverlay>(context_, full, *synth_, notices_, overlays_);
}

// Opened by a wave display for its oscillator; the drawn-wave pop-up lies under it.
void Editor::BuildWaveBrowser() {
  ui::Control& root = scene_.Root();
  auto* wavePopup =
      dynamic_cast<editor::WavePopup*>(editor::AddDisplay(context_, root, editor::DisplayKind::WavePopup));
  if (wavePopup) wavePopup->onShown = [this] { RaiseShellOverlays(); };
  auto* browser =
      dynamic_cast<editor::WaveBrowser*>(editor::AddDisplay(context_, root, editor::DisplayKind::WaveBrowser));
  if (!browser) return;
  // Only what its two panels hide is covered: the page beside them stays in plain view.
  browser->onOpenChanged = [this, browser](bool open) {
    if (open)
      overlays_.Register(browser, [browser] {
        const editor::WaveBrowserPanel panel = browser->Panel();
        return std::vector{panel.categories, panel.list};
      });
    else
      overlays_.Unregister(browser);
    if (open) RaiseShellOverlays();
  };
}

// Covers the window below the header while open, and then the header takes no clicks.
void Editor::BuildWavetableEditor() {
  ui::Control& root = scene_.Root();
  auto* wavetables =
      dynamic_cast<editor::KVWtEditor*>(editor::AddDisplay(context_, root, editor::DisplayKind::WavetableEditor, 0));
  controls_.overlays.wavetables = wavetables;
  if (!wavetables) return;
  wavetables->SetBounds(editor::KVWtEditor::kBounds);
  wavetables->onOpenChanged = [this, wavetables](bool open) {
    open ? overlays_.Register(wavetables, [] { return std::vector{editor::KVWtEditor::kBounds}; })
         : overlays_.Unregister(wavetables);
    if (open) RaiseShellOverlays();
  };
  root.Add<editor::KVHeaderGuard>(ui::Rect(0, 0, kEditorWidth, editor::KVWtEditor::kBounds.top), *wavetables);
}

// The wave browser, the wavetable editor and the wave pop-up come to the front as they open; the modulation drag, the
// about and preferences panels and the tooltips stay above them, in their order, so that none of them opens hidden
// under one.
void Editor::RaiseShellOverlays() {
  const ShellOverlays& overlays = controls_.overlays;
  for (ui::Control* overlay :
       std::initializer_list<ui::Control*>{overlays.modDrag, overlays.about, overlays.preferences, overlays.tooltips})
    if (overlay) overlay->BringToFront();
}

void Editor::NoteBrowserOpen(bool open) {
  if (open == browserCounted_) return;
  browserCounted_ = open;
  // Counted across a rebuild, which replaces the browser: its entry reads whichever stands.
  if (!open) return overlays_.Unregister(&browserCounted_);
  overlays_.Register(&browserCounted_, [this] {
    const ui::Control* browser = controls_.overlays.browser;
    return std::vector{browser ? browser->Bounds() : ui::Rect()};
  });
}

// The preferences overlay, where the look is chosen, and the preset browser come back after a rebuild; any other
// overlay would be lost.
bool Editor::OverlayHoldsLook() const {
  const bool preferencesOpen = controls_.overlays.preferences && controls_.overlays.preferences->IsShown();
  return overlays_.OpenCount() > (preferencesOpen ? 1u : 0u) + (browserCounted_ ? 1u : 0u);
}

// A menu or list that is open waits for the user's choice. The filters window is no such thing: it comes through a
// rebuild where it was.
bool Editor::PopupHoldsLook() const {
  const ui::Control* top = scene_.TopPopup();
  return top && !dynamic_cast<const editor::TripleFilterPopup*>(top);
}

void Editor::Rebuild() {
  controls_.keyboard.ReleaseHeldInput();
  context_.modDrag.active = false;
  context_.modDrag.source = 0;
  if (synth_) {
    synth_->GetPerformance().Learn().Arm(kNoLearnTarget);
    synth_->Presets().Preview().Stop();
    // What a browser or the sample view auditions ends with the controls that started it, as at a close.
    synth_->Editing().Previews().StopPreviewPcm();
  }
  const int page = controls_.pages.Shown();
  const bool preferencesOpen = controls_.overlays.preferences && controls_.overlays.preferences->IsShown();
  // The filters window lies among the pop-ups, beyond the layout, and is bound to its controls: it goes with them, and
  // the new layout opens it again where it lay.
  for (editor::TripleFilterPopup* floating : scene_.Popups().All<editor::TripleFilterPopup>()) floating->Withdraw();
  scene_.Root().RemoveChildren();
  controls_ = {};
  BuildLayout();
  controls_.pages.Show(page);
  if (preferencesOpen) controls_.overlays.preferences->Show();
  scene_.InvalidateAll();
}

ui::Menu Editor::BuildMainMenu() {
  MainMenuTargets targets{
      .plugin = *synth_,
      .context = context_,
      .owner = *controls_.header.menu,
      .about = *controls_.overlays.about,
      .preferences = *controls_.overlays.preferences,
      .setKeyboardHidden = [this](bool hidden) { SetKeyboardHidden(hidden); },
      .relayoutPages = [this] { controls_.pages.RelayoutAll(); },
      .initPreset = [this] { (void)synth_->Presets().RequestFileAction(FileAction::Init, {}, "Init"); },
      .savePreset = [this] { controls_.overlays.browser->SaveFromMenu(); },
      .toggleBrowser = [this] { controls_.overlays.browser->Toggle(); },
      .loadPreset = [this](const std::string& path) { LoadPresetFile(path); },
      .sendBugReport = [this] { SendBugReport(); },
      .sendFeedback = [this] { ui::ShowMessage(scene_.Root(), "Ostralune Feedback", SendFeedbackMail()); },
      .skinEditorShown = synth_->EditorState().skinEditorShown,
      .toggleSkinEditor = [this] { ShowSkinEditor(!synth_->EditorState().skinEditorShown); }};
  return ::BuildMainMenu(targets);
}

// While the skin editor is open, which changes the skin as the user works, only the palette follows; the layout is
// built again once it closes.
void Editor::PollLook() {
  if (auto palette = look_.Poll(scene_.NowMs())) {
    context_.SetPalette(std::move(*palette));
    rebuildPending_ = true;
  }
  if (!rebuildPending_ || scene_.Find<editor::KVSkinEditor>(editor::KVSkinEditor::kTag)) return;
  rebuildPending_ = false;
  Rebuild();
}

void Editor::LoadPresetFile(const std::string& path) {
  const Outcome loaded = synth_->Presets().RequestFileAction(FileAction::LoadPreset, path,
                                                             platform::FromPath(platform::ToPath(path).stem()));
  if (!loaded) ui::ShowMessage(scene_.Root(), product::kName, loaded.GetError().message);
}

void Editor::SendBugReport() {
  const Result<BugReportDone> report = WriteBugReport(*synth_);
  if (!report) return ui::ShowMessage(scene_.Root(), product::kName, report.GetError().message);
  scene_.GetDesktop().SetClipboardText(report->path);
  ui::ShowMessage(scene_.Root(), product::kName, report->message);
}

// After a crash, the first editor that opens in the process asks once whether to report it. It opens with the window,
// while the user may already be playing the computer keyboard, so no key answers it.
void Editor::OfferBugReport() {
  if (!ShouldOfferBugReport()) return;
  ui::AskWithPointer(scene_.Root(), "Ostralune \u2014 Send Bug Report?", kCrashPromptMessage, ui::Buttons::YesNo,
                     [this](ui::Answer answer) { answer == ui::Answer::Yes ? SendBugReport() : DeclineBugReport(); });
}

// The skin editor outlines the controls of the page under it, so it and the preset browser take turns.
void Editor::ShowSkinEditor(bool shown) {
  if (shown && controls_.overlays.browser) controls_.overlays.browser->Close();
  synth_->EditorState().skinEditorShown = shown;
  editor::ShowSkinEditor(
      context_, synth_->UserPreferences().Stored(), shown, [this](int page) { controls_.pages.Show(page); },
      [this] { synth_->EditorState().skinEditorShown = false; });
}

void Editor::SetKeyboardHidden(bool hidden) {
  controls_.keyboard.ReleaseHeldInput();
  controls_.keyboard.panel->SetHidden(hidden);
  scene_.SetSize(kEditorWidth, hidden ? kCompactEditorHeight : kEditorHeight);
  simple_.FollowKeyboardStrip();
  if (controls_.overlays.browser) controls_.overlays.browser->SetBounds(BrowserBounds(scene_));
  // The windows that float over the pages stay whole inside the editor made shorter, as a drag by their title keeps
  // them: what lay below its new edge could be neither seen nor reached, and their first move leapt up under the hand.
  // The filters window is never open here: the press that opens the menu closes it.
  for (ui::Control* floating :
       {scene_.Root().FindByTag(editor::TagOf(editor::ControlTag::WavePopup)), controls_.overlays.lissajous})
    if (floating) floating->SetBounds(floating->Bounds().KeptInside(scene_.Bounds()));
}

// The keys that no control took: a text field being typed into has had them all. The sample view's tap keys come
// before the piano; the undo shortcuts step the open wavetable editor's own history in place of the sound's.
bool Editor::HandleEditorKey(const ui::KeyEvent& event) {
  // Under an open menu, message box or list only the piano plays: no shortcut or panel acts behind it, nor the host.
  if (scene_.Input().KeysHeldBack()) {
    if (synth_) PlayQwertyKey(event);
    return true;
  }
  // The about box and the preferences hide the whole editor, the header's undo arrows with it: under them the piano
  // plays, and Escape closes them as a click does, wherever the pointer is. No shortcut of the editor changes the sound
  // unseen and no panel beneath takes a key, but what neither the box nor the piano takes goes on to the host, as its
  // transport's space bar, which a user playing with a box left open still expects.
  if (ModalOverlay* box = ShownModalBox()) {
    if (event.key == ui::Key::Escape) {
      box->Close();
      return true;
    }
    const bool played = synth_ && PlayQwertyKey(event);
    return played || IsUndoShortcut(event);
  }
  if (context_.Keys().Offer(event)) return true;
  // The open preset browser answers its keys wherever the pointer is, also once a click beside it, in the header, has
  // taken its focus: Escape closes its form or itself, the arrows move its list.
  if (controls_.overlays.browser && controls_.overlays.browser->OnKeyDown(event)) return true;
  if (event.key == ui::Key::Escape && CloseFrontFloatingWindow()) return true;
  const bool played = synth_ && PlayQwertyKey(event);
  if (IsUndoShortcut(event)) {
    const bool redo = event.IsCtrl('y') || event.mods.shift;
    if (!context_.Keys().Undo(redo)) redo ? plugin_.Redo() : plugin_.Undo();
    return true;
  }
  // The open skin editor keeps every key from the host, though the computer keyboard plays under it.
  return played || scene_.Find<editor::KVSkinEditor>(editor::KVSkinEditor::kTag) != nullptr;
}

namespace {

/// The wave pop-up or the Lissajous view, shown.
bool IsShownFloatingWindow(const ui::Control& control) {
  if (const auto* popup = dynamic_cast<const editor::WavePopup*>(&control)) return popup->IsShown();
  return dynamic_cast<const editor::LissajousPopup*>(&control) && !control.IsHidden();
}

}  // namespace

// The wave pop-up and the Lissajous view close on Escape wherever the pointer is, as the floating filters do: the one
// in front first. One that the open wavetable editor hides stays, since the user cannot see it go. An open browser
// beneath one leaves it the Escape (`EditorContext::FloatsInFront`), and one above it takes the Escape itself.
bool Editor::CloseFrontFloatingWindow() {
  const ui::Control* wavetables = controls_.overlays.wavetables;
  for (const auto& child : scene_.Root().Children() | std::views::reverse) {
    if (child.get() == wavetables && controls_.overlays.wavetables->IsOpen()) return false;
    if (!IsShownFloatingWindow(*child)) continue;
    if (auto* popup = dynamic_cast<editor::WavePopup*>(child.get()))
      popup->Hide();
    else if (auto* view = dynamic_cast<editor::LissajousPopup*>(child.get()))
      view->Toggle();
    return true;
  }
  return false;
}

bool Editor::FloatsInFront(const ui::Control& control) {
  for (const auto& child : scene_.Root().Children() | std::views::reverse) {
    if (child.get() == &control) return false;
    if (IsShownFloatingWindow(*child)) return true;
  }
  return false;
}

ModalOverlay* Editor::ShownModalBox() const {
  // The preferences lie above the about box.
  for (ModalOverlay* box : {static_cast<ModalOverlay*>(controls_.overlays.preferences),
                            static_cast<ModalOverlay*>(controls_.overlays.about)})
    if (box && box->IsShown()) return box;
  return nullptr;
}

bool Editor::PlayQwertyKey(const ui::KeyEvent& event) {
  QwertyPiano& piano = synth_->EditorState().piano;
  if (!piano.Enabled()) return false;
  const auto send = [this](const MidiMessage& message) { synth_->SendMidiFromEditor(message); };
  // Shortcuts never play, and the Control key itself lets go of what is held. A key with Control is a shortcut, the
  // arrows and brackets too: it goes on to the host and moves neither the octave nor the velocity.
  if (event.mods.ctrl || event.key == ui::Key::CtrlLeft || event.key == ui::Key::CtrlRight) {
    piano.ReleaseQwertyKeys(send);
    return false;
  }
  // The browser's list takes the arrows while it is open.
  const bool browserOpen = controls_.overlays.browser && controls_.overlays.browser->IsOpen();
  if (const int octave = OctaveStepOf(event.key); octave != 0 && !browserOpen) {
    piano.ShiftOctave(octave);
    return true;
  }
  if (const int velocity = VelocityStepOf(event.key); velocity != 0) {
    piano.ShiftVelocity(velocity);
    return true;
  }
  // A key with Shift or Alt goes on to the host, whose shortcuts such keys often are; held notes keep sounding.
  if (event.mods.alt || event.mods.shift) return false;
  return piano.Press(static_cast<char32_t>(event.key), send);
}

// A text field that takes the keyboard also takes the releases of the keys that are down, so the computer keyboard lets
// go of its notes as soon as one does. A menu, a message box or a browser that is stepped by its arrows takes no
// typing, and the notes play on under it.
void Editor::FollowKeyboardOwner() {
  const bool taken = scene_.Input().TypingTaken();
  if (taken && !keyboardTaken_) ReleaseQwertyNotes();
  keyboardTaken_ = taken;
}

void Editor::ReleaseQwertyNotes() {
  if (synth_)
    synth_->EditorState().piano.ReleaseQwertyNotes([this](const MidiMessage& m) { synth_->SendMidiFromEditor(m); });
}

bool Editor::HandleEditorKeyUp(const ui::KeyEvent& event) {
  if (!synth_ || !synth_->EditorState().piano.Enabled()) return false;
  return synth_->EditorState().piano.Release(
      static_cast<char32_t>(event.key), [this](const MidiMessage& message) { synth_->SendMidiFromEditor(message); });
}

bool Editor::Open(ui::WindowOptions options) {
  window_ = ui::Window::Open(scene_, std::move(options));
  if (!window_) return false;
  scaleWatch_.Opened();
  return true;
}

std::optional<platform::WindowPlace> Editor::Place() const { return window_ ? window_->Place() : std::nullopt; }

void Editor::MoveFrame(int left, int top) {
  if (window_) window_->MoveFrame(left, top);
}

ui::PixelSize Editor::ConstrainResize(ui::PixelSize proposed) const {
  return ConstrainEditorResize(proposed, ScreenScale(), scene_.Bounds().Height());
}

void Editor::OnParentWindowResize(ui::PixelSize parent) {
  if (const auto scale = DrawScaleForParent(parent, scene_.DrawScale(), ScreenScale(), scene_.Bounds().Height()))
    scene_.SetDrawScale(*scale);
}

bool Editor::OnHostRequestingAboutBox() {
  if (!controls_.overlays.about) return false;
  controls_.overlays.about->Toggle();
  return true;
}

void Editor::ShowNotice(std::string_view text, double seconds) {
  pendingNotices_.push_back({std::string(text), seconds});
}

void Editor::ShowMessage(std::string_view text) { pendingMessages_.emplace_back(text); }

// A host that automates the mode while the window draws nothing repeats itself; the same change twice does nothing.
void Editor::ShowAudioInputMode(int mode, bool fromOutside) {
  const std::pair change(mode, fromOutside);
  if (pendingAudioInModes_.empty() || pendingAudioInModes_.back() != change) pendingAudioInModes_.push_back(change);
}

// A mode that a preset or the host sets shows the voice page's audio-input panel, unless the user hid it there.
void Editor::FollowAudioInMode(int mode, bool fromOutside) {
  if (!synth_ ||
      !SyncAudioInPanel(LayoutStateFor(context_), synth_->UserPreferences().Stored(), mode != 0, fromOutside))
    return;
  controls_.pages.VoicePage().RelayoutNowOrWhenShown();
  scene_.InvalidateAll();
}

namespace {
bool IntoSampler(LoadTarget target) {
  return target == LoadTarget::Sampler || target == LoadTarget::SamplerKey || target == LoadTarget::SamplerImpulse;
}
}  // namespace

void Editor::ShowFailedLoad(LoadTarget target, std::string_view cause) {
  if (IntoSampler(target)) return ShowSamplerLoadNotice(cause);
  // A file that cannot be heard as a preview is told where its load would be.
  if (target == LoadTarget::SampleEdit || target == LoadTarget::Preview) return ShowSamplerMessage(cause);
  ShowNotice(cause, NoticeBoard::kUsualSeconds);
}

// Its page is shown and no overlay, such as the preset browser from which a sound was loaded, covers it.
editor::SampleView* Editor::SampleViewInSight() {
  auto* view = scene_.Find<editor::SampleView>(static_cast<int>(editor::ControlTag::SampleView));
  return view && view->IsVisible() && overlays_.OpenCount() == 0 ? view : nullptr;
}

// On the sample view's own line while it is in sight; in the header otherwise.
void Editor::ShowSamplerMessage(std::string_view text) {
  if (text.empty()) return;
  if (editor::SampleView* view = SampleViewInSight()) return view->ShowMessage(std::string(text), true);
  pendingNotices_.push_back({std::string(text), NoticeBoard::kUsualSeconds, false, true});
}

// A load's outcome is read at leisure: what the user chose may have taken a while to fail.
void Editor::ShowSamplerLoadNotice(std::string_view text) { ShowLastingSamplerNotice(text, true); }

// The load that took a dropped one's place lands soon after, and the user is still to learn of the drop.
void Editor::ShowDroppedLoad(LoadTarget target, std::string_view notice) {
  if (!IntoSampler(target)) return ShowFailedLoad(target, notice);
  ShowLastingSamplerNotice(notice, false);
}

void Editor::ShowLastingSamplerNotice(std::string_view text, bool endsWithNextLoad) {
  if (text.empty()) return;
  if (editor::SampleView* view = SampleViewInSight())
    return view->ShowLastingMessage(std::string(text), endsWithNextLoad);
  pendingNotices_.push_back({std::string(text), 0, true, endsWithNextLoad});
}

// What the sampler showed of a failure before is over, wherever it shows.
void Editor::SamplerLoadLanded() {
  if (auto* view = scene_.Find<editor::SampleView>(static_cast<int>(editor::ControlTag::SampleView)))
    view->EndToldMessage();
  std::erase_if(pendingNotices_, [](const PendingNotice& notice) { return notice.ofSampler; });
  samplerNoticeOver_ = true;
}

void Editor::TakeListenerRequests() {
  notices_.ActionsSeen(scene_.Input().Actions());
  if (std::exchange(samplerNoticeOver_, false) && notices_.Serial() == samplerNoticeSerial_) notices_.Clear();
  for (PendingNotice& notice : std::exchange(pendingNotices_, {})) {
    if (notice.untilAction)
      notices_.ShowUntilAction(std::move(notice.text), scene_.Input().Actions());
    else
      notices_.Show(std::move(notice.text), scene_.NowMs(), notice.seconds);
    if (notice.ofSampler) samplerNoticeSerial_ = notices_.Serial();
  }
  for (const auto& [mode, fromOutside] : std::exchange(pendingAudioInModes_, {})) FollowAudioInMode(mode, fromOutside);
  for (std::string& message : std::exchange(pendingMessages_, {}))
    ui::ShowMessage(scene_.Root(), product::kName, std::move(message));
  const bool refresh = std::exchange(refreshRequested_, false);
  ForwardToPages();
  if (refresh) controls_.pages.ForEachSection([](editor::Section& section) { section.Sync(); });
  if (PresetSelector* presets = controls_.header.presets; presets && presets->ShownName() != presetName_)
    presets->SetName(presetName_);
}

void Editor::ParamChanged(ParamId id, ParamSource) {
  if (!IsParamId(id) || pendingPageCalls_.paramListed[static_cast<size_t>(id)]) return;
  pendingPageCalls_.paramListed[static_cast<size_t>(id)] = true;
  pendingPageCalls_.params.push_back(id);
}

void Editor::ForwardToPages() {
  PendingPageCalls& calls = pendingPageCalls_;
  const Pages& pages = controls_.pages;
  const bool paramsChanged = !calls.params.empty();
  for (const ParamId id : calls.params) {
    calls.paramListed[static_cast<size_t>(id)] = false;
    pages.ForEachSection([id](editor::Section& section) { section.ParamChanged(id); });
  }
  calls.params.clear();
  if (std::exchange(calls.documents, false)) {
    // The equalizer's A and B belonged to the sound before.
    if (EqCompare* compare = context_.Links().eqCompare) compare->Reset();
    pages.ForEachSection([](editor::Section& s) { s.DocumentsReloaded(); });
    if (controls_.overlays.wavetables) controls_.overlays.wavetables->ReloadDocuments();
  }
  if (std::exchange(calls.zones, false)) pages.ForEachSection([](editor::Section& s) { s.SamplerZonesChanged(); });
  if (std::exchange(calls.instrumentName, false))
    pages.ForEachSection([](editor::Section& s) { s.InstrumentNameChanged(); });
  if (std::exchange(calls.shapes, false)) {
    pages.ForEachSection([](editor::Section& s) { s.ShapesChanged(); });
    for (editor::OscWaveDisplay* wave : scene_.Root().All<editor::OscWaveDisplay>()) wave->ShapesChanged();
  }
  if (const std::optional<bool> loaded = std::exchange(calls.impulse, std::nullopt))
    pages.ForEachSection([loaded = *loaded](editor::Section& s) { s.ImpulseLoadedChanged(loaded); });
  const int64_t now = scene_.NowMs();
  const bool slowTick = now - lastSlowTickMs_ >= kSlowTickMs;
  if (slowTick) {
    lastSlowTickMs_ = now;
    pages.SlowTick();
  }
  if (synth_ && (paramsChanged || slowTick)) context_.Greying().Apply(scene_.Root(), paramEdits_);
}

double Editor::Value(int param) const {
  const ParamId id = ToId(param);
  const double plain = plugin_.Params().Get(id);
  Normalized& read = normalized_[static_cast<std::size_t>(id)];
  if (!(plain == read.plain)) read = {plain, GetParamInfo(id).ToNormalized(plain)};
  return read.normalized;
}

double Editor::DefaultValue(int param) const { return GetParamInfo(ToId(param)).DefaultNormalized(); }

void Editor::BeginEdit(int param) { plugin_.BeginGesture(ToId(param)); }

void Editor::Edit(int param, double value) {
  plugin_.EditParam(ToId(param), GetParamInfo(ToId(param)).FromNormalized(value), ParamSource::Ui);
}

void Editor::EndEdit(int param) { plugin_.EndGesture(ToId(param)); }
