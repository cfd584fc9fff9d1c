#pragma once

#include <array>

#include <optional>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/pages/control_tags.h"
#include "editor/widgets/widget.h"
#include "files/presets/preset_index.h"
#include "ui/dialogs/message.h"

class Ostralune;
class PresetActions;

namespace editor {

/// The fields of the save form, in their order on screen.
struct PresetSaveForm {
  std::string name, bank, author, category, tags, description;
};

/// What the browser keeps of itself across a rebuild of the layout: one per window, in the editor's context.
struct PresetBrowserState {
  bool open = false;
  bool favouritesOnly = false;
  std::string bank, category, search;  ///< Empty for all.
  std::string selectedPath;
  int firstRow = 0;   ///< The row at the top of the list.
  int firstSide = 0;  ///< The same for the banks and categories at the side.
  bool saving = false;
  PresetSaveForm form;
};

/// Where the browser's parts lie inside its bounds. Plain geometry, so that tests can aim at them.
struct PresetBrowserLayout {
  static constexpr float kRowHeight = 26, kSideRowHeight = 22;
  static constexpr int kFieldCount = 6;

  explicit PresetBrowserLayout(const ui::Rect& bounds);

  ui::Rect card;
  /// The strips of the card that hold the header and the footer.
  ui::Rect headerStrip, footerStrip;
  ui::Rect title, search, favourites, close, side, list, footer, description, saveButton, closeButton;
  ui::Rect exportButton, importButton;
  ui::Rect form, fields[kFieldCount], saveConfirm, saveCancel;

  int VisibleRows() const { return static_cast<int>(list.Height() / kRowHeight) - 1; }
  /// The list's row `visible` places below the top, under the column heads.
  ui::Rect Row(int visible) const;
  ui::Rect StarOf(const ui::Rect& row) const { return row.LeftStrip(28); }
  /// A row's cells, left to right; the heads' row has the same.
  struct Cells {
    ui::Rect star, name, bank, category, author;
    std::array<ui::Rect, 5> All() const { return {star, name, bank, category, author}; }
  };
  Cells CellsOf(const ui::Rect& row) const;
  ui::Rect SideRow(int index) const;
  /// The little arrow of a field that offers a choice of existing names.
  ui::Rect ChoiceOf(int field) const { return fields[field].RightStrip(24); }
  /// The rows under the column heads with the scroll bar beside them: what a scroll of the list or a new selection
  /// draws again.
  ui::Rect ListBody() const;
  /// Where an empty list says why it is empty, among its rows.
  ui::Rect Message() const { return list.Inset(0, 60, 0, 0).TopStrip(40); }
};

/// The user's presets over the editor's pages: banks and categories at the side, a search, favourites, the list, and
/// the form that saves the sound as a preset. A click or the arrow keys load a preset and play a note of it.
class KVPresetBrowser final : public Widget {
 public:
  static constexpr int kTag = TagOf(ControlTag::PresetBrowser);
  static constexpr int kPreviewNote = 60;
  static constexpr int kPreviewMs = 700;

  KVPresetBrowser(EditorContext& context, const ui::Rect& bounds, Ostralune& plugin);
  ~KVPresetBrowser() override;

  bool IsOpen() const { return state_.open; }
  /// Shows it with the favourites and the folder read again, and the current preset selected.
  void Open();
  void Close();
  /// After it opened or closed, so that the shell can count it among the overlays that cover the editor.
  std::function<void(bool open)> onOpenChanged;
  void Toggle() { IsOpen() ? Close() : Open(); }
  /// Opens the save form, filled from the current sound ("New Preset" for one without a name, bank "User"), with its
  /// name being edited.
  void SavePreset();
  /// Opens the browser first when it is closed.
  void SaveFromMenu();
  /// Asks where to write the listed presets as one bank file, named after the bank chosen at the side.
  void ExportBank();
  /// Asks for a bank file and adds its presets to the library.
  void ImportBank();

  static constexpr const char* kInitName = "Init";
  /// The row that loads a new sound, which has no file.
  static bool IsInit(const PresetEntry& row) { return row.path.empty(); }

  /// Init, while nothing filters the list, then the presets that the filters let through, in list order.
  const std::vector<PresetEntry>& Rows() const { return rows_; }
  /// The selection when it is a row, else the row of the current preset, else -1.
  int SelectedRow() const;
  /// Moves the selection, loads that preset and plays its note.
  void Select(int row);
  const PresetBrowserState& State() const { return state_; }
  PresetBrowserLayout Layout() const { return PresetBrowserLayout(Bounds()); }
  /// Side entries: "All", the banks, then "All" and the categories.
  int SideEntryCount() const;
  /// Where a side entry is drawn as the side list is scrolled.
  ui::Rect SideEntryRect(int index) const { return Layout().SideRow(index - state_.firstSide); }

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  /// The card, but for its rounded corners, where its ground is opaque; the pages beneath need no drawing there.
  ui::Rect OpaqueArea() const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  /// The first press of a double click did what a click does; the second would act on what that press put under the
  /// pointer, as the next starred sound once a star taken off has taken its row away.
  void OnDoubleClick(const ui::MouseEvent&) override {}
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool OnKeyDown(const ui::KeyEvent& event) override;
  /// Its list takes the arrows; what is typed plays the computer keyboard, until the search line opens.
  bool TakesTyping() const override { return false; }

 private:
  bool Filtered() const;
  void ClickList(ui::Point pos);
  void ClickSide(ui::Point pos);
  void ClickForm(ui::Point pos);
  void EditField(int field);
  void OfferChoices(int field);
  void EditSearch();
  void ConfirmSave();
  void WriteForm();
  /// A message over the form; once it is answered, the form's field that was edited last is edited again while the
  /// form stays, so that what is typed next is the field's, not the computer keyboard's.
  void TellOverForm(const std::string& text, ui::Buttons buttons = ui::Buttons::Ok,
                    std::function<void(ui::Answer)> done = {});
  void KeepSelectionInView();
  void KeepInView(int row);
  /// Up, Down, Page Up, Page Down, Home and End move the selection; false for other keys.
  bool ListKey(ui::Key key);
  static const char* FieldLabel(int field);
  static bool FieldOffersChoices(int field);
  std::string& Field(int field);
  const std::string& Field(int field) const;

  /// What the pointer at `pos` lights, where it lies: a row, a side entry, a button, a box, or nothing. A move that
  /// leaves it the same draws nothing.
  struct Lit {
    ui::Rect area;
    bool star = false;
    bool operator==(const Lit&) const = default;
  };
  Lit LitAt(ui::Point pos) const;
  /// What decides the look of the rows in sight, the scroll bar, the footer's description and the header's count,
  /// with the sound loaded then: a change marks only what differs from the look before it.
  struct RowLook {
    std::optional<PresetEntry> entry;
    bool odd = false, selected = false, loaded = false;
    bool operator==(const RowLook&) const = default;
  };
  struct ListLook {
    std::vector<RowLook> rows;
    std::optional<PresetEntry> described;
    std::size_t count = 0;
    int firstRow = 0;
    std::string search;
    bool favouritesOnly = false;
    bool operator==(const ListLook&) const = default;
  };
  /// The list as drawn before the changes since the last tick, which marks what they changed: two that undo each other
  /// within a frame, as a letter typed and taken back, draw nothing.
  struct Unmarked {
    ListLook before;
    bool withHeader = false;
  };
  /// Whether the list holds no preset but Init, and shows instead why.
  bool ShowsMessage() const { return rows_.size() <= 1 && (rows_.empty() || IsInit(rows_.front())); }
  std::string EmptyListMessage() const;
  /// The message's own line, centred in `PresetBrowserLayout::Message`.
  ui::Rect MessageBox() const;
  /// The sound as the header names it: the file it came from, empty for Init and for a sound that the host or the
  /// program's start restored, and its name.
  struct Sound {
    std::string path, name;
    bool operator==(const Sound&) const = default;
  };
  Sound CurrentSound() const;
  ListLook LookOfList(const Sound& sound) const;
  int SelectedRowFor(const Sound& sound) const;
  /// The row of the sound's file; for a sound from no file, the first row of its name, as the header steps on from it.
  int LoadedRowFor(const Sound& sound) const;
  /// Of the list's rows, the footer's description and the header's count and search, what differs from `before`: what
  /// a new list or selection shows.
  void SetListDirty(const ListLook& before, bool withHeader);
  static std::array<bool, 5> ChangedCells(const RowLook& before, const RowLook& now);
  /// What the search's line drew over its box goes with it: the box is drawn again, as the card draws it.
  void SearchLineGone();
  /// Keeps what the list looked like before a change, for the tick to mark; called before the state changes.
  void ListChanged(const ListLook& before, bool withHeader);
  void Refilter(std::optional<int> firstRow = {});
  /// Starts the scan that opening asked for, if it has not started yet.
  void RescanIfDue();

  void DrawHeader(ui::Canvas& canvas, const PresetBrowserLayout& layout) const;
  void DrawSide(ui::Canvas& canvas, const PresetBrowserLayout& layout) const;
  void DrawList(ui::Canvas& canvas, const PresetBrowserLayout& layout) const;
  void DrawFooter(ui::Canvas& canvas, const PresetBrowserLayout& layout) const;
  void DrawForm(ui::Canvas& canvas, const PresetBrowserLayout& layout) const;
  void DrawButton(ui::Canvas& canvas, const ui::Rect& box, std::string_view label, bool accent,
                  bool ofForm = false) const;
  /// Whether the pointer lights `box`: beneath the save form's shade nothing of the card is lit, as `LitAt` has it.
  bool LitByPointer(const ui::Rect& box, bool ofForm = false) const {
    return ofForm == state_.saving && box.Contains(hover_);
  }
  ui::Color CardColor() const;
  /// The ground of the list and of the side.
  ui::Color ListGround() const;

  Ostralune& plugin_;
  PresetActions& presets_;
  PresetBrowserState& state_;
  std::vector<PresetEntry> rows_;
  std::vector<std::string> banks_, categories_;
  std::uint64_t generationSeen_ = UINT64_MAX;
  bool scanningSeen_ = false;  // whether the folder was being read when the list was last marked for it
  Sound soundSeen_;
  std::optional<Unmarked> unmarked_;
  ui::Point hover_{-1, -1};
  // The ticks until the folder is read again after opening: the first comes before the card's frame is drawn.
  static constexpr int kTicksToRescan = 2;
  // The empty list's message, and what its glyphs may reach beyond the width measured, in scene units.
  static constexpr float kMessageTextSize = 14, kMessageOverhang = 4;
  int ticksToRescan_ = 0;
  int lastEditedField_ = -1;  // of the form, until Escape ends its edit
};

}  // namespace editor
