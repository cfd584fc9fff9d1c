#pragma once

#include <array>
#include <functional>

#include "editor/simple/simple_view.h"

class Ostralune;
struct ShellControls;

namespace editor {

class EditorContext;
class KVModeBtn;
class KVSimpleOverlay;

/// The simple view in one editor window: the overlay over the pages, the FULL and SIMPLE buttons of the header, and
/// the switch between the two views. Made anew with each build of the layout.
class SimpleViewHost {
 public:
  static constexpr ui::Rect kSimpleButtonRect{1382, 9, 1444, 29}, kFullButtonRect{1382, 35, 1444, 55};

  /// After the header, the keyboard strip and the pages, which `shell` must keep holding.
  void Build(EditorContext& context, ui::Control& root, Ostralune& plugin, const ShellControls& shell,
             std::function<void()> openBrowser);
  /// Shows the view that the preferences ask for.
  void ApplyPreference();
  /// With `save`, the choice is kept in the preferences.
  void Set(bool on, bool save);
  /// Lays the simple view out anew for the keyboard strip hidden or shown, and the editor's height that goes with it.
  void FollowKeyboardStrip();
  bool IsOn() const;
  KVSimpleOverlay* Overlay() const { return overlay_; }

 private:
  void ShowPages(bool shown) const;
  SimpleViewFrame Frame() const;

  Ostralune* plugin_ = nullptr;
  const ShellControls* shell_ = nullptr;
  ui::Control* root_ = nullptr;
  KVSimpleOverlay* overlay_ = nullptr;
  std::array<KVModeBtn*, 2> buttons_{};
  SimpleViewMemory memory_;
};

}  // namespace editor
