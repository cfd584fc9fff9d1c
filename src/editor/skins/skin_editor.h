#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/pages/control_tags.h"
#include "editor/widgets/widget.h"

class Preferences;

namespace editor {

/// What a part of the interface is called and which colour roles draw it.
struct SkinPick {
  std::string name;
  std::vector<SkinRole> roles;

  bool operator==(const SkinPick&) const = default;
};

/// The pick of a control by the kind of its class; "Background" without one.
SkinPick SkinKeyMap(const ui::Control* control);

/// The overlay in which the user recolours the interface: it dims and outlines the controls, names the roles of the
/// one under the mouse, opens a colour chooser or a menu of roles on a click, and takes colours from anywhere on the
/// screen with an eyedropper. Every edit is stored straight into the current skin.
class KVSkinEditor : public Widget {
 public:
  static constexpr int kTag = TagOf(ControlTag::SkinEditor);

  /// `done` for "Done" and Escape; `showPage` selects page 0 voice, 1 sampler, 2 effects, 3 matrix.
  KVSkinEditor(EditorContext& context, Preferences& preferences, std::function<void()> done,
               std::function<void(int page)> showPage);

  // The bottom panel, in the overlay's place.
  static ui::Rect PanelRect(const ui::Rect& overlay);
  /// 0..3 the pages, 4 "Save...", 5 "Load...", 6 "Reset", 7 "Done".
  static ui::Rect ButtonRect(const ui::Rect& overlay, int button);
  /// The smallest shown control there, other than this, that is neither tiny nor larger than 60 % of the window.
  ui::Control* FindControlUnder(ui::Point pos) const;

  void EditRoleColor(SkinRole role);
  void StartEyedropper(SkinRole role);
  void EndEyedropper();
  std::optional<SkinRole> EyedropperRole() const { return eyedropper_; }

  void Draw(ui::Canvas& canvas) const override;
  ui::Rect DrawArea() const override { return Bounds(); }
  void OnAttached() override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  /// Escape ends the eyedropper, else the editing; shortcuts do nothing. The other keys play the computer keyboard, and
  /// the editor keeps them all from the host while this is open.
  bool OnKeyDown(const ui::KeyEvent& event) override;
  bool TakesTyping() const override { return false; }
  bool HandlesRightClick() const override { return true; }

 private:
  void PressPanel(ui::Point pos);
  void OpenRoleMenu(ui::Point pos);
  void ReadPreview(ui::Point pos);
  void DrawOutlines(ui::Canvas& canvas) const;
  void DrawHoverLabel(ui::Canvas& canvas) const;
  void DrawEyedropper(ui::Canvas& canvas) const;
  void DrawPanel(ui::Canvas& canvas) const;

  Preferences& preferences_;
  std::function<void()> done_;
  std::function<void(int)> showPage_;
  std::optional<SkinRole> eyedropper_;
  bool dragging_ = false;
  std::optional<ui::Color> preview_;
  SkinPick clickPick_, hoverPick_;
  ui::Rect hoverRect_;
  bool hovering_ = false;
  ui::Point mouse_{-1, -1};
};

/// Puts the skin editor over the whole window, above all else, or takes it away; nothing when it is so already.
/// "Done" and Escape take it away and then call `closed`.
void ShowSkinEditor(EditorContext& context, Preferences& preferences, bool shown,
                    std::function<void(int page)> showPage, std::function<void()> closed);

}  // namespace editor
