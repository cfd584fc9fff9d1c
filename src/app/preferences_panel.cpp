/*
 * Draws the preferences dialog from the layout tables and lets the form decide what its lists
 * hold. The drop-down lists keep no contents: each drawing and each press asks the form again, so
 * a choice in one shows in the others after a redraw. Buttons and keys meet in one method, which
 * closes the panel or applies the settings.
 */
#include "app/preferences_panel.h"

#include "ui/canvas.h"
#include "ui/dialogs/dialog_button.h"
#include "ui/dialogs/menu.h"
#include "ui/scene.h"

namespace app {
namespace {

// Scene units to a dialog unit: wide, as sound servers give their devices long names.
constexpr float kUnitWidth = 3, kUnitHeight = 2;
// These are scene units, not dialog units.
constexpr float kTitleHeight = 30, kListHeight = 26, kPadding = 8, kArrowWidth = 22, kRadius = 4;

// Refers to the panel's form, which must outlive it.
class DropDownList final : public ui::Control {
 public:
  DropDownList(const ui::Rect& bounds, PreferencesForm& form, FormList list)
      : Control(bounds), form_(form), list_(list) {
    SetRedrawsOnHover(true);
  }

  void Draw(ui::Canvas& canvas) const override {
    const ui::DialogStyle& style = GetScene().dialogStyle;
    const ListContents contents = form_.Contents(list_);
    canvas.FillRoundRect(Bounds(), kRadius, style.field);
    canvas.StrokeRoundRect(Bounds().Inset(0.5f), kRadius, IsHovered() ? style.accent : style.frame);
    const ui::Rect arrow = Bounds().RightStrip(kArrowWidth).Centred(8, 5);
    canvas.FillTriangle(arrow.At(0, 0), arrow.At(1, 0), arrow.At(0.5f, 1),
                        contents.entries.empty() ? style.frame : style.text);
    // A setting that is not among the entries leaves the field blank, though the list can still be
    // opened.
    if (contents.selected < 0) return;
    const ui::Rect box = Bounds().Inset(kPadding, 0, kArrowWidth, 0);
    canvas.Text(ui::Ellipsized(contents.entries[contents.selected], box.Width(), style.textSize), box,
                {style.textSize, style.highlightText, ui::Align::Left});
  }

  // Each menu item carries its index in the list, which the form checks again against its entries
  // when the item is chosen. An empty list opens no menu.
  void OnMouseDown(const ui::MouseEvent&) override {
    const ListContents contents = form_.Contents(list_);
    ui::Menu menu;
    for (int index = 0; index < std::ssize(contents.entries); ++index)
      menu.Add(contents.entries[index], [this, index] { Select(index); }).Checked(index == contents.selected);
    if (!menu.items.empty()) ui::ShowMenu(*this, std::move(menu), Bounds());
  }

 private:
  void Select(int index) {
    form_.Select(list_, index);
    // The whole panel is redrawn, as one choice can change other lists, such as the sample rates
    // after a device.
    Parent()->SetDirty();
  }

  PreferencesForm& form_;
  FormList list_;
};

}  // namespace

// The size is 223 * 3 = 669 by 309 * 2 + 30 = 648 scene units, the 30 being the title, before
// rounding outwards.
ui::Rect PreferencesPanel::Panel() const {
  return Bounds().Centred(layout::kWidth * kUnitWidth, layout::kHeight * kUnitHeight + kTitleHeight).RoundedOut();
}

// A box at 20, 35 lies 60 to the right of the panel's left edge and 70 + 30 = 100 below its top.
ui::Rect PreferencesPanel::Place(const layout::Box& box) const {
  return ui::Rect::Sized(box.x * kUnitWidth, box.y * kUnitHeight, box.width * kUnitWidth, box.height * kUnitHeight)
      .Moved(Panel().left, Panel().top + kTitleHeight);
}

// The window keeps what the panel shades, which comes back as it was when the panel goes, but for what changed beneath
// meanwhile: opened and closed, it draws the editor neither once more nor anew.
PreferencesPanel::PreferencesPanel(ui::Control& owner, AppHost& host) : Dialog(owner), form_(host) {
  SetCoversBeneath(true);
}

void PreferencesPanel::OnAttached() {
  // The layout's height is that of the dropped-down list, so only the top strip becomes the
  // control.
  for (const layout::List& list : layout::kLists)
    Add<DropDownList>(Place(list.box).TopStrip(kListHeight), form_, list.list);
  for (const auto& [action, caption] : layout::kButtons) {
    const auto run = [this, action = action] { Run(action); };
    Add<ui::DialogButton>(Place(caption.box), caption.text, action == layout::Action::Ok, run)
        .SetDisabled(action == layout::Action::None);
  }
}

void PreferencesPanel::Draw(ui::Canvas& canvas) const {
  const ui::DialogStyle& style = Style();
  canvas.FillRect(Bounds(), style.veil);
  DrawPanel(canvas, Panel());
  canvas.Text("Preferences", Panel().Inset(2 * kPadding, kPadding).TopStrip(kTitleHeight),
              {style.textSize + 2, style.highlightText, ui::Align::Left, ui::VAlign::Middle, ui::Font::Bold});
  for (const layout::Caption& group : layout::kGroups) {
    canvas.StrokeRoundRect(Place(group.box).Inset(0.5f), kRadius, style.frame);
    canvas.Text(group.text, Place(group.box).Inset(kPadding),
                {style.textSize, style.accent, ui::Align::Left, ui::VAlign::Top});
  }
  for (const layout::List& list : layout::kLists) {
    // The label takes its left edge and width from its list, and only its line from the layout's
    // label: "Driver Type" starts at 20 like its list, not at 22.
    const layout::Box label = {list.box.x, list.label.box.y, list.box.width, list.label.box.height};
    canvas.Text(list.label.text, Place(label), {style.textSize, style.text, ui::Align::Left});
  }
}

bool PreferencesPanel::OnKeyDown(const ui::KeyEvent& event) {
  if (event.key == ui::Key::Enter)
    Run(layout::Action::Ok);
  else if (event.key == ui::Key::Escape)
    Run(layout::Action::Cancel);
  else
    return false;
  return true;
}

// OK and Cancel hand the form's work to the closing of the dialog. Apply leaves it open and
// redraws, as the lists may read differently afterwards.
void PreferencesPanel::Run(layout::Action action) {
  if (action == layout::Action::Ok) Close([this] { form_.Ok(); });
  if (action == layout::Action::Cancel) Close([this] { form_.Cancel(); });
  if (action != layout::Action::Apply) return;
  form_.Apply();
  SetDirty();
}

}  // namespace app
