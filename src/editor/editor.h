#pragma once

#include <functional>
#include <memory>

#include "editor/editor_context.h"
#include "editor/editor_size.h"
#include "editor/instrument_link.h"
#include "editor/theme/look_poll.h"
#include "ui/scene.h"
#include "ui/window.h"

class Plugin;

/// The editor from one opening to its closing: its controls, their link to the parameters, and their window. It works
/// without a window too, as tests use it. Main thread; the plug-in outlives it.
class Editor final : private ui::ParamHost {
 public:
  explicit Editor(Plugin& plugin);
  /// Not from inside a control's handler.
  ~Editor() override;

  /// Opens the window, alone or in a parent. False when there is no display or no OpenGL 3.3.
  bool Open(ui::WindowOptions options);

  ui::Scene& GetScene() { return scene_; }
  /// The window's palette, links to the instrument and state that outlives a rebuild of the layout.
  editor::EditorContext& Context() { return context_; }
  /// After a successful `Open`. Its owner pumps it, and gives the plug-in its idle tick on the same thread.
  ui::Window& GetWindow() { return *window_; }

  /// The size to use in place of one that the host proposes.
  ui::PixelSize ConstrainResize(ui::PixelSize proposed) const;
  /// Takes the scale that fits the parent. The window follows, and reports that through its `onResize`.
  void OnParentWindowResize(ui::PixelSize parent);
  /// Toggles the about view. False when there is none, and the host should show a box of its own.
  bool OnHostRequestingAboutBox();

  /// Set by the about view.
  std::function<void()> toggleAbout;

 private:
  void BuildLayout();
  /// Follows the look that the preferences ask for: a new palette and the layout built again with it.
  void PollLook();
  bool HandleEditorKey(const ui::KeyEvent& event);
  float ScreenScale() const { return scene_.GetDesktop().ScreenScale(); }

  double Value(int param) const override;
  double DefaultValue(int param) const override;
  void BeginEdit(int param) override;
  void Edit(int param, double value) override;
  void EndEdit(int param) override;

  Plugin& plugin_;
  // The controls of the scene may use the context until they are gone.
  editor::InstrumentLink link_;
  editor::EditorContext context_;
  editor::LookPoll look_;
  ui::Scene scene_;
  std::unique_ptr<ui::Window> window_;
};
