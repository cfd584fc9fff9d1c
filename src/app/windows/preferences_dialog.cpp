/*
 * Runs a modal dialog and builds its controls in code from the layout tables when it opens. A
 * `PreferencesForm` holds the choices: a new selection in a combo box goes to the form, and all
 * lists are then read back from it, so that an effect on other lists shows at once. The ids in
 * `kListIds` tie each list of the form to its combo box in both directions.
 */
#include "app/windows/preferences_dialog.h"

#include <map>
#include <utility>

#include "app/preferences_layout.h"
#include "app/windows/dialog_procedure.h"
#include "app/windows/resource_ids.h"
#include "platform/windows/wide_text.h"

namespace app {
namespace {

constexpr int kNoId = -1, kApplyId = 40024, kConfigId = 40022;

constexpr std::pair<FormList, int> kListIds[] = {
    {FormList::Driver, 40009},           {FormList::InputDevice, 40010}, {FormList::OutputDevice, 40011},
    {FormList::BufferSize, 40012},       {FormList::SampleRate, 40013},  {FormList::InputLeft, 40014},
    {FormList::InputRight, 40015},       {FormList::OutputRight, 40016}, {FormList::OutputLeft, 40017},
    {FormList::MidiInput, 40018},        {FormList::MidiOutput, 40019},  {FormList::MidiInputChannel, 40020},
    {FormList::MidiOutputChannel, 40021}};

// The search result is used unchecked, so a list named in the layout must have a row in the table.
int IdOf(FormList list) { return std::ranges::find(kListIds, list, &std::pair<FormList, int>::first)->second; }

// Windows reports Enter and Esc in a dialog as `IDOK` and `IDCANCEL`, so those two buttons take
// the system's ids.
int IdOf(layout::Action action) {
  switch (action) {
    case layout::Action::Ok: return IDOK;
    case layout::Action::Cancel: return IDCANCEL;
    case layout::Action::Apply: return kApplyId;
    default: return kConfigId;
  }
}

class PreferencesDialog {
 public:
  explicit PreferencesDialog(AppHost& host) : form_(host) {}

  bool HandleMessage(HWND dialog, UINT id, WPARAM wParam, LPARAM) {
    // Set before the dispatch, because `AddControls` already needs the handle during
    // `WM_INITDIALOG`.
    dialog_ = dialog;
    if (id == WM_INITDIALOG) AddControls();
    if (id == WM_COMMAND) OnCommand(LOWORD(wParam), HIWORD(wParam));
    return id == WM_INITDIALOG || id == WM_COMMAND;
  }

 private:
  void AddControl(const wchar_t* kind, DWORD style, const layout::Caption& caption, INT_PTR id) {
    RECT place = {caption.box.x, caption.box.y, caption.box.width, caption.box.height};
    // Converts dialog units to pixels. The rectangle starts as position and size, not as two
    // corners; each field is scaled on its own, so the last two come out as a width and height.
    MapDialogRect(dialog_, &place);
    const HWND control = CreateWindowExW(0, kind, platform::ToWide(caption.text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                         place.left, place.top, place.right, place.bottom, dialog_,
                                         reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    // A control made by hand starts with the system font, not the dialog's.
    SendMessageW(control, WM_SETFONT, SendMessageW(dialog_, WM_GETFONT, 0, 0), FALSE);
  }

  void AddControls() {
    for (const auto& [action, caption] : layout::kButtons) {
      const DWORD look = action == layout::Action::Ok ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
      AddControl(L"BUTTON", look | (action == layout::Action::None ? WS_DISABLED : WS_TABSTOP), caption, IdOf(action));
    }
    for (const layout::List& list : layout::kLists) {
      // As wide as its list, since fonts differ between systems.
      layout::Caption label = list.label;
      label.box.width = std::max(label.box.width, list.box.width);
      AddControl(L"STATIC", SS_LEFTNOWORDWRAP | WS_GROUP, label, kNoId);
      AddControl(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, {"", list.box},
                 IdOf(list.list));
    }
    for (const layout::Caption& group : layout::kGroups) AddControl(L"BUTTON", BS_GROUPBOX, group, kNoId);
    // Comes last, as it sends messages to the combo boxes created above.
    ShowLists();
  }

  void ShowLists() {
    for (const auto& [list, id] : kListIds) {
      const ListContents contents = form_.Contents(list);
      // Refilling a list would disturb the user who is stepping through it.
      if (std::exchange(shown_[list], contents.entries) != contents.entries) {
        SendDlgItemMessageW(dialog_, id, CB_RESETCONTENT, 0, 0);
        for (const std::string& entry : contents.entries)
          SendDlgItemMessageW(dialog_, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::ToWide(entry).c_str()));
      }
      // Needed after a refill, since `CB_RESETCONTENT` drops the selection. `CB_SETCURSEL` sends
      // no `CBN_SELCHANGE`, so this does not lead back into `OnCommand`.
      SendDlgItemMessageW(dialog_, id, CB_SETCURSEL, contents.selected, 0);
    }
  }

  void OnCommand(int control, int notification) {
    if (control == IDOK || control == IDCANCEL) {
      control == IDOK ? form_.Ok() : form_.Cancel();
      EndDialog(dialog_, control);
    } else if (control == kApplyId) {
      form_.Apply();
      ShowLists();
    } else if (notification == CBN_SELCHANGE) {
      for (const auto& [list, id] : kListIds)
        if (id == control) form_.Select(list, static_cast<int>(SendDlgItemMessageW(dialog_, id, CB_GETCURSEL, 0, 0)));
      ShowLists();
    }
  }

  PreferencesForm form_;
  HWND dialog_ = nullptr;
  // The entries each combo box holds now, for comparison with what the form offers next.
  std::map<FormList, std::vector<std::string>> shown_;
};

}  // namespace

void RunPreferencesDialog(HWND owner, AppHost& host) {
  PreferencesDialog dialog(host);
  // Returns only after `EndDialog`, so the local object outlives the window that is given its
  // address.
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PREFERENCES), owner,
                  DialogProcedure<PreferencesDialog>, reinterpret_cast<LPARAM>(&dialog));
}

}  // namespace app
