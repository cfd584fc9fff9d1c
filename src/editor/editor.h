#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_size.h"
#include "editor/instrument_link.h"
#include "editor/links/param_edits.h"
#include "editor/modulation/modulation_hooks.h"
#include "editor/scale_watch.h"
#include "editor/shell/modal_overlays.h"
#include "editor/shell/notice_board.h"
#include "editor/shell/shell_controls.h"
#include "editor/simple/simple_view_host.h"
#include "editor/theme/look_poll.h"
#include "plugin/editor_listener.h"
#include "ui/scene.h"
#include "ui/window.h"

class Ostralune;
class Plugin;
namespace editor {
class SampleView;
}

/// The editor from one opening to its closing: its controls, their link to the parameters, and their window. It works
/// without a window too, as tests use it. Main thread; the plug-in outlives it.
class Editor final : private ui::ParamHost, private EditorListener, private editor::ScaledWindow {
 public:
  explicit Editor(Plugin& plugin);
  /// Not from inside a control's handler.
  ~Editor() override;

  /// Opens the window, alone or in a parent. False when there is no display or no OpenGL 3.3.
  bool Open(ui::WindowOptions options);
  /// For a program's own window, which moves back onto the monitor when it reaches past it.
  void KeepWindowOnMonitor() { scaleWatch_.KeepFrameOnMonitor(); }
  /// For a program's own window, once its frame holds it and before it is shown.
  void FitWindowToMonitor() { scaleWatch_.FitBeforeShown(); }

  ui::Scene& GetScene() { return scene_; }
  /// After a successful `Open`. Its owner pumps it, and gives the plug-in its idle tick on the same thread.
  ui::Window& GetWindow() { return *window_; }

  /// The size to use in place of one that the host proposes.
  ui::PixelSize ConstrainResize(ui::PixelSize proposed) const;
  /// Takes the scale that fits the parent. The window follows, and reports that through its `onResize`.
  void OnParentWindowResize(ui::PixelSize parent);
  /// Toggles the about view. False when there is none, and the host should show a box of its own.
  bool OnHostRequestingAboutBox();

  /// The frame's controls; empty for a plug-in that is not the synthesizer.
  const ShellControls& Controls() const { return controls_; }
  editor::SimpleViewHost& SimpleView() { return simple_; }
  const NoticeBoard& Notices() const { return notices_; }
  const ModalOverlays& Overlays() const { return overlays_; }
  editor::EditorContext& Context() { return context_; }
  /// Builds every control again, as after a change of theme, keeping the page and an open preferences panel.
  void Rebuild();

 private:
  class ThemeWatch;
  class Inbox;
  struct PendingNotice {
    std::string text;
    double seconds;
    bool untilAction = false;
    bool ofSampler = false;  ///< Told of a sampler load or edit, and goes with the next load that lands.
  };

  void BuildLayout();
  /// Until the user's next action; one that `endsWithNextLoad` goes sooner if a sampler load lands.
  void ShowLastingSamplerNotice(std::string_view text, bool endsWithNextLoad);
  void BuildOverlays();
  void BuildWaveBrowser();
  void BuildWavetableEditor();
  void RaiseShellOverlays();
  /// Counts the preset browser among the overlays that cover the editor while it is open.
  void NoteBrowserOpen(bool open);
  void StyleMenus();
  ui::Menu BuildMainMenu();
  void SetKeyboardHidden(bool hidden);
  void ShowSkinEditor(bool shown);
  void LoadPresetFile(const std::string& path);
  void SendBugReport();
  void OfferBugReport();
  editor::SampleView* SampleViewInSight();
  /// Follows the look that the preferences ask for: a new palette, and the layout built again in it.
  void PollLook();
  bool OverlayHoldsLook() const;
  bool PopupHoldsLook() const;
  void OnClose();
  bool HandleEditorKey(const ui::KeyEvent& event);
  bool HandleEditorKeyUp(const ui::KeyEvent& event);
  bool PlayQwertyKey(const ui::KeyEvent& event);
  /// The about box or the preferences, whichever is shown on top; null when neither is.
  ModalOverlay* ShownModalBox() const;
  /// True when Escape closed a floating window.
  bool CloseFrontFloatingWindow();
  /// True when the wave pop-up or the Lissajous view shows in front of `control`, one of the window's overlays.
  bool FloatsInFront(const ui::Control& control);
  void ReleaseQwertyNotes();
  void FollowKeyboardOwner();
  float ScreenScale() const override { return scene_.GetDesktop().ScreenScale(); }
  float DrawScale() const override { return scene_.DrawScale(); }
  void SetDrawScale(float scale) override { scene_.SetDrawScale(scale); }
  std::optional<platform::WindowPlace> Place() const override;
  void MoveFrame(int left, int top) override;
  float BaseHeight() const;

  double Value(int param) const override;
  double DefaultValue(int param) const override;
  void BeginEdit(int param) override;
  void Edit(int param, double value) override;
  void EndEdit(int param) override;

  // The plug-in's calls, which may come from another thread that holds the main lock while the window's waits: each is
  // kept, and the window acts on it in its next frame.
  void ShowNotice(std::string_view text, double seconds) override;
  void ShowMessage(std::string_view text) override;
  void ShowAudioInputMode(int mode, bool fromOutside) override;
  void FollowAudioInMode(int mode, bool fromOutside);
  void ShowFailedLoad(LoadTarget target, std::string_view cause) override;
  void ShowDroppedLoad(LoadTarget target, std::string_view notice) override;
  /// Shown as a notice, as the sampler's page has no display of its own to carry it.
  void ShowSamplerMessage(std::string_view text) override;
  void ShowSamplerLoadNotice(std::string_view text) override;
  void SamplerLoadLanded() override;
  void ShowPresetName(std::string_view name) override { presetName_ = name.empty() ? "Init" : std::string(name); }
  void RefreshAllControls() override { refreshRequested_ = true; }
  void IdleTick() override { scaleWatch_.Tick(); }
  void ReloadDocuments() override { pendingPageCalls_.documents = true; }
  void ParamChanged(ParamId id, ParamSource source) override;
  void SamplerZonesChanged() override { pendingPageCalls_.zones = true; }
  void InstrumentNameChanged() override { pendingPageCalls_.instrumentName = true; }
  void ShapesChanged() override { pendingPageCalls_.shapes = true; }
  void ImpulseLoadedChanged(bool loaded) override { pendingPageCalls_.impulse = loaded; }
  /// What the plug-in asked for since the last frame.
  void TakeListenerRequests();
  /// Hands the pages' sections what the plug-in told since the last frame, and greys what the parameters say.
  void ForwardToPages();

  Plugin& plugin_;
  Ostralune* const synth_;
  /// Each parameter's value as `Value` last read it, and that normalised: it is asked for every bound control at every
  /// frame, and converts only a value that changed since. Window thread.
  struct Normalized {
    double plain = std::numeric_limits<double>::quiet_NaN(), normalized = 0;
  };
  mutable std::vector<Normalized> normalized_ = std::vector<Normalized>(kNumParams);
  ModalOverlays overlays_;
  NoticeBoard notices_;
  // The controls of the scene may use the context and what it links to until they are gone.
  editor::InstrumentLink link_;
  editor::ParamEdits paramEdits_;
  editor::EditorContext context_;
  std::unique_ptr<kvmoddrag::WindowModulation> modulation_;
  editor::LookPoll look_;
  ui::Scene scene_;
  ShellControls controls_;
  editor::SimpleViewHost simple_;
  bool browserCounted_ = false;
  /// A popup or a focused control had the keyboard at the last frame.
  bool keyboardTaken_ = false;
  std::unique_ptr<ui::Window> window_;
  editor::ScaleWatch scaleWatch_;
  std::vector<PendingNotice> pendingNotices_;
  int samplerNoticeSerial_ = -1;  ///< That of the notice shown for the sampler, while it may still show.
  bool samplerNoticeOver_ = false;
  std::vector<std::string> pendingMessages_;
  std::vector<std::pair<int, bool>> pendingAudioInModes_;
  std::string presetName_ = "Init";
  bool refreshRequested_ = false;
  /// The calls for the pages' sections, kept until the next frame; each parameter once, in the order it first came.
  struct PendingPageCalls {
    std::vector<ParamId> params;
    std::vector<bool> paramListed = std::vector<bool>(kNumParams);
    bool documents = false, zones = false, instrumentName = false, shapes = false;
    std::optional<bool> impulse;
  };
  PendingPageCalls pendingPageCalls_;
  int64_t lastSlowTickMs_ = INT64_MIN / 2;
  /// A new look came while the skin editor was open; the layout is built in it once that closes.
  bool rebuildPending_ = false;
};
