#include "editor/browser/preset_browser.h"

#include <algorithm>
#include <utility>

#include "platform/files.h"
#include "plugin/editor_listener.h"
#include "plugin/ostralune.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/line_editor.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"
#include "ui/text.h"

namespace editor {
namespace {

constexpr float kCardInset = 10, kPad = 14, kHeaderHeight = 48, kSideWidth = 210, kFooterHeight = 64;
constexpr float kFormWidth = 560, kFieldHeight = 30, kFieldGap = 12, kLabelWidth = 110;
constexpr float kButtonWidth = 120, kButtonHeight = 32;
constexpr size_t kMaxNameBytes = 120, kMaxFieldBytes = 240, kMaxDescriptionBytes = 1000;
constexpr const char* kNewPresetName = "New Preset";
constexpr const char* kAll = "All";
constexpr const char* kBankExtension = "kvxbank";
/// The name of a bank of all presets.
constexpr const char* kAllPresetsBank = "Presets";

struct FieldRow {
  const char* label;
  std::string PresetSaveForm::*member;
  size_t maxBytes;
  bool offersChoices;
};
constexpr FieldRow kFields[PresetBrowserLayout::kFieldCount] = {
    {"Name", &PresetSaveForm::name, kMaxNameBytes, false},
    {"Bank", &PresetSaveForm::bank, kMaxNameBytes, true},
    {"Author", &PresetSaveForm::author, kMaxFieldBytes, false},
    {"Category", &PresetSaveForm::category, kMaxFieldBytes, true},
    {"Tags", &PresetSaveForm::tags, kMaxFieldBytes, false},
    {"Description", &PresetSaveForm::description, kMaxDescriptionBytes, false},
};

// The field that Tab (+1) or Shift+Tab (-1) goes to, round the form; from -1, the first or the last.
int NextField(int field, int step) {
  constexpr int kCount = PresetBrowserLayout::kFieldCount;
  if (field < 0) return step > 0 ? 0 : kCount - 1;
  return (field + step + kCount) % kCount;
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

PresetBrowserLayout::PresetBrowserLayout(const ui::Rect& bounds)
    : card(bounds.Inset(kCardInset)),
      headerStrip(card.TopStrip(kHeaderHeight)),
      footerStrip(card.BottomStrip(kFooterHeight)) {
  const ui::Rect header = headerStrip.Inset(kPad, 8);
  title = header.LeftStrip(kSideWidth - kPad);
  close = header.RightStrip(32);
  favourites = ui::Rect(close.left - 140, header.top, close.left - 12, header.bottom);
  search = ui::Rect(title.right + kPad, header.top, favourites.left - kPad, header.bottom);
  const ui::Rect body = card.Inset(kPad, kHeaderHeight, kPad, kFooterHeight);
  side = body.LeftStrip(kSideWidth - kPad);
  list = ui::Rect(side.right + kPad, body.top, body.right, body.bottom);
  footer = card.BottomStrip(kFooterHeight).Inset(kPad, 12);
  closeButton = footer.RightStrip(kButtonWidth);
  saveButton = closeButton.Moved(-(kButtonWidth + 10), 0);
  importButton = saveButton.Moved(-(kButtonWidth + 10), 0);
  exportButton = importButton.Moved(-(kButtonWidth + 10), 0);
  description = ui::Rect(footer.left, footer.top, exportButton.left - kPad, footer.bottom);

  const float formHeight = 70 + kFieldCount * (kFieldHeight + kFieldGap) + kButtonHeight + 20;
  form = card.Centred(kFormWidth, formHeight);
  for (int i = 0; i < kFieldCount; ++i) {
    const float top = form.top + 56 + static_cast<float>(i) * (kFieldHeight + kFieldGap);
    fields[i] = ui::Rect(form.left + 24 + kLabelWidth, top, form.right - 24, top + kFieldHeight);
  }
  saveCancel =
      ui::Rect(form.right - 24 - kButtonWidth, form.bottom - 20 - kButtonHeight, form.right - 24, form.bottom - 20);
  saveConfirm = saveCancel.Moved(-(kButtonWidth + 10), 0);
}

ui::Rect PresetBrowserLayout::Row(int visible) const {
  const float top = list.top + kRowHeight * static_cast<float>(visible + 1);
  return {list.left, top, list.right, top + kRowHeight};
}

PresetBrowserLayout::Cells PresetBrowserLayout::CellsOf(const ui::Rect& row) const {
  constexpr float kNameColumn = 0.42f, kBankColumn = 0.18f, kCategoryColumn = 0.2f;
  const ui::Rect star = StarOf(row);
  const float inner = row.Width() - star.Width();
  Cells c;
  c.star = star;
  c.name = ui::Rect(star.right, row.top, star.right + inner * kNameColumn, row.bottom);
  c.bank = ui::Rect(c.name.right, row.top, c.name.right + inner * kBankColumn, row.bottom);
  c.category = ui::Rect(c.bank.right, row.top, c.bank.right + inner * kCategoryColumn, row.bottom);
  c.author = ui::Rect(c.category.right, row.top, row.right, row.bottom);
  return c;
}

ui::Rect PresetBrowserLayout::ListBody() const {
  return {list.left + 2, Row(0).top, list.right - 2, Row(VisibleRows() - 1).bottom};
}

ui::Rect PresetBrowserLayout::SideRow(int index) const {
  // A heading stands before the banks and another before the categories.
  const float top = side.top + 4 + kSideRowHeight * static_cast<float>(index + 1);
  return {side.left, top, side.right, top + kSideRowHeight};
}

KVPresetBrowser::KVPresetBrowser(EditorContext& context, const ui::Rect& bounds, Ostralune& plugin)
    : Widget(context, bounds),
      plugin_(plugin),
      presets_(plugin.Presets()),
      state_(context.State<PresetBrowserState>()) {
  SetTag(kTag);
  SetCoversBeneath(true);
  SetHidden(!state_.open);
}

void KVPresetBrowser::Open() {
  state_.open = true;
  state_.selectedPath = presets_.CurrentPath();
  // The folder is read again once the card is on the screen: on a machine of few cores the scan would take one of them
  // from the renderer as it draws the card, however low its priority. So is an index made now, at the first opening.
  PresetIndex& index = presets_.IndexToRescan();
  (void)index.ReloadFavourites();  // another instance may have starred some
  index.ExpectRescan();
  ticksToRescan_ = kTicksToRescan;
  generationSeen_ = UINT64_MAX;
  scanningSeen_ = index.Scanning();
  Refilter();
  KeepSelectionInView();
  SetHidden(false);
  TakeFocus();
  SetDirty();
  if (onOpenChanged) onOpenChanged(true);
}

KVPresetBrowser::~KVPresetBrowser() { RescanIfDue(); }

void KVPresetBrowser::RescanIfDue() {
  if (std::exchange(ticksToRescan_, 0) > 0) presets_.Index().Rescan();
}

void KVPresetBrowser::Close() {
  RescanIfDue();
  const bool wasOpen = state_.open;
  state_.open = false;
  state_.saving = false;
  SetHidden(true);
  SetDirty();
  if (wasOpen && onOpenChanged) onOpenChanged(false);
}

void KVPresetBrowser::SavePreset() {
  const SoundDetails details = plugin_.Sound().Details();
  PresetSaveForm& form = state_.form;
  form.name = details.presetName.empty() || details.presetName == "Init" ? kNewPresetName : details.presetName;
  const std::optional<PresetEntry> current = presets_.Index().Find(presets_.CurrentPath());
  form.bank = current ? current->bank : kUserBank;
  form.author = details.meta.author;
  form.category = details.meta.category;
  form.tags = details.meta.tags;
  form.description = details.meta.desc;
  state_.saving = true;
  SetDirty();
  // The name is being edited and selected from the start, so that what is typed at once replaces it.
  EditField(0);
}

void KVPresetBrowser::SaveFromMenu() {
  if (!IsOpen()) Open();
  SavePreset();
}

int KVPresetBrowser::SelectedRow() const { return SelectedRowFor(CurrentSound()); }

KVPresetBrowser::Sound KVPresetBrowser::CurrentSound() const {
  return {presets_.CurrentPath(), plugin_.Sound().PresetName()};
}

namespace {

int RowWhere(const std::vector<PresetEntry>& rows, auto&& matches) {
  const auto found = std::ranges::find_if(rows, matches);
  return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

}  // namespace

int KVPresetBrowser::SelectedRowFor(const Sound& sound) const {
  if (!state_.selectedPath.empty())
    if (const int selected = RowWhere(rows_, [this](const PresetEntry& e) { return e.path == state_.selectedPath; });
        selected >= 0)
      return selected;
  return LoadedRowFor(sound);
}

int KVPresetBrowser::LoadedRowFor(const Sound& sound) const {
  if (!sound.path.empty()) return RowWhere(rows_, [&](const PresetEntry& e) { return e.path == sound.path; });
  return RowWhere(rows_, [&](const PresetEntry& e) { return e.name == sound.name; });
}

bool KVPresetBrowser::Filtered() const {
  return state_.favouritesOnly || !state_.bank.empty() || !state_.category.empty() || !state_.search.empty();
}

void KVPresetBrowser::Select(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const ListLook before = LookOfList(CurrentSound());
  const PresetEntry& entry = rows_[static_cast<size_t>(row)];
  state_.selectedPath = entry.path;
  // By its row: Init has no path to be found by, and the current preset is still the one it replaces.
  KeepInView(row);
  const FileAction action = IsInit(entry) ? FileAction::Init : FileAction::LoadPreset;
  if (presets_.ChooseFromList(action, entry.path, entry.name)) presets_.Preview().Queue(kPreviewNote, kPreviewMs);
  ListChanged(before, false);
}

int KVPresetBrowser::SideEntryCount() const {
  return static_cast<int>(banks_.size() + categories_.size()) + 3;  // "All" twice and the categories' heading
}

void KVPresetBrowser::Refilter(std::optional<int> firstRow) {
  const ListLook before = LookOfList(CurrentSound());
  if (firstRow) state_.firstRow = *firstRow;
  PresetIndex& index = presets_.IndexToRescan();
  generationSeen_ = index.Generation();
  std::vector<std::string> banks = index.Banks(), categories = index.Categories();
  // The side shows the banks and categories, and which of them filter the list.
  const bool sideChanged = banks != banks_ || categories != categories_;
  banks_ = std::move(banks);
  categories_ = std::move(categories);
  rows_ = index.Search({.bank = state_.bank,
                        .category = state_.category,
                        .text = state_.search,
                        .favouritesOnly = state_.favouritesOnly});
  // The way back to a new sound heads the list while nothing filters it.
  if (!Filtered()) rows_.insert(rows_.begin(), PresetEntry{.name = kInitName});
  const int most = std::max(0, static_cast<int>(rows_.size()) - Layout().VisibleRows());
  state_.firstRow = std::clamp(state_.firstRow, 0, most);
  // New banks or categories move the side's entries; the rest of the card shows what the list shows.
  if (sideChanged) SetAreaDirty(Layout().side);
  ListChanged(before, true);
}

std::string KVPresetBrowser::EmptyListMessage() const {
  if (scanningSeen_) return "Reading the presets folder...";
  return state_.search.empty() && !state_.favouritesOnly && state_.bank.empty() && state_.category.empty()
             ? "No presets yet. Save the sound with \"Save As...\"."
             : "No preset matches.";
}

ui::Rect KVPresetBrowser::MessageBox() const {
  const ui::Rect strip = Layout().Message();
  const float half = ui::TextWidth(EmptyListMessage(), kMessageTextSize) / 2 + kMessageOverhang;
  const float middle = strip.Centre().x;
  return ui::Rect(middle - half, strip.top, middle + half, strip.bottom).Intersection(strip.Inset(-kMessageOverhang));
}

KVPresetBrowser::ListLook KVPresetBrowser::LookOfList(const Sound& sound) const {
  ListLook look;
  look.count = rows_.size();
  look.firstRow = state_.firstRow;
  look.search = state_.search;
  look.favouritesOnly = state_.favouritesOnly;
  const int selected = SelectedRowFor(sound), loaded = LoadedRowFor(sound);
  if (selected >= 0) look.described = rows_[static_cast<size_t>(selected)];
  const int visible = Layout().VisibleRows();
  look.rows.resize(static_cast<size_t>(std::max(0, visible)));
  for (int slot = 0; slot < visible; ++slot) {
    const int index = state_.firstRow + slot;
    if (index >= static_cast<int>(rows_.size())) break;
    const PresetEntry& entry = rows_[static_cast<size_t>(index)];
    look.rows[static_cast<size_t>(slot)] = {entry, index % 2 == 1, index == selected, index == loaded};
  }
  return look;
}

// Which of a row's cells, as `PresetBrowserLayout::Cells::All` lists them, show something else: all of them where the
// row's light changes or a preset comes or goes, else only those whose texts differ. A search that narrows the list
// changes the names of every row in sight, but seldom their categories and authors.
std::array<bool, 5> KVPresetBrowser::ChangedCells(const RowLook& before, const RowLook& now) {
  if (!before.entry || !now.entry || before.odd != now.odd || before.selected != now.selected ||
      before.loaded != now.loaded)
    return {true, true, true, true, true};
  const PresetEntry &was = *before.entry, &is = *now.entry;
  return {was.favourite != is.favourite || IsInit(was) != IsInit(is),
          was.name != is.name || was.readable != is.readable, was.bank != is.bank,
          was.meta.category != is.meta.category, was.meta.author != is.meta.author};
}

void KVPresetBrowser::SetListDirty(const ListLook& before, bool withHeader) {
  const PresetBrowserLayout layout = Layout();
  const ListLook now = LookOfList(CurrentSound());
  const ui::Rect body = layout.ListBody();
  // The message of an empty list lies among the rows. An empty list read again as it was changes neither, nor its
  // message, which follows the search and the favourites' switch (and the folder's reading, marked apart).
  const bool emptyAsBefore = before.rows == now.rows && before.count == now.count && before.search == now.search &&
                             before.favouritesOnly == now.favouritesOnly;
  if (before.count <= 1 || now.count <= 1 || before.rows.size() != now.rows.size()) {
    if (!emptyAsBefore) SetAreaDirty(body);
  } else {
    // Each column's cells that changed in rows one below the other are marked as one, so that the window's few
    // rectangles hold them apart from the cells that stand.
    std::array<ui::Rect, 5> runs{};
    const auto endRun = [&](ui::Rect& run) {
      if (!run.IsEmpty()) SetAreaDirty(run.Intersection(body));
      run = {};
    };
    for (size_t slot = 0; slot < now.rows.size(); ++slot) {
      const std::array<bool, 5> changed =
          now.rows[slot] == before.rows[slot] ? std::array<bool, 5>{} : ChangedCells(before.rows[slot], now.rows[slot]);
      const std::array<ui::Rect, 5> cells = layout.CellsOf(layout.Row(static_cast<int>(slot))).All();
      for (size_t column = 0; column < cells.size(); ++column) {
        if (!changed[column])
          endRun(runs[column]);
        else
          runs[column] = runs[column].IsEmpty() ? cells[column] : runs[column].Union(cells[column]);
      }
    }
    for (ui::Rect& run : runs) endRun(run);
    // The scroll bar beside the rows.
    if (now.count != before.count || now.firstRow != before.firstRow)
      SetAreaDirty({body.right - 8, body.top, body.right, body.bottom});
  }
  // The shadow of a selected row's name and tags may reach a little out of the description.
  if (now.described != before.described) SetAreaDirty(layout.description.Inset(-2));
  if (!withHeader) return;
  // The count, the search's text and the favourites' switch.
  if (now.count != before.count)
    SetAreaDirty({layout.title.left, layout.title.top, layout.search.right, layout.title.bottom});
  if (now.search != before.search) SetAreaDirty(layout.search.Inset(-2));
  if (now.favouritesOnly != before.favouritesOnly) SetAreaDirty(layout.favourites.Inset(-2));
}

void KVPresetBrowser::ListChanged(const ListLook& before, bool withHeader) {
  if (!unmarked_) unmarked_ = Unmarked{before};
  unmarked_->withHeader |= withHeader;
}

void KVPresetBrowser::KeepSelectionInView() { KeepInView(SelectedRow()); }

void KVPresetBrowser::KeepInView(int row) {
  const int visible = Layout().VisibleRows();
  if (row < 0) return;
  if (row < state_.firstRow) state_.firstRow = row;
  if (row >= state_.firstRow + visible) state_.firstRow = row - visible + 1;
}

void KVPresetBrowser::Tick() {
  if (!IsOpen()) {
    unmarked_.reset();
    return;
  }
  if (ticksToRescan_ > 0 && --ticksToRescan_ == 0) presets_.Index().Rescan();
  if (presets_.Index().Generation() != generationSeen_) Refilter();
  // A read that finds nothing new changes no row, but an empty list's message says whether the folder is being read:
  // that line alone, which an overlay's opaque panel may hide while the rest of the list shows beside it.
  if (const bool scanning = presets_.Index().Scanning(); scanning != scanningSeen_) {
    if (ShowsMessage()) SetAreaDirty(MessageBox());
    scanningSeen_ = scanning;
    if (ShowsMessage()) SetAreaDirty(MessageBox());
  }
  // A sound loaded by other means than the list (the header's steps and menu, a file, undo, the host) takes the
  // selection with it, as one chosen in the list does; while a choice waits for loads to end, the selection stays on
  // the row chosen.
  if (Sound sound = CurrentSound(); sound != soundSeen_) {
    ListChanged(LookOfList(soundSeen_), false);
    soundSeen_ = std::move(sound);
    if (presets_.PendingAction() == FileAction::None) {
      state_.selectedPath = soundSeen_.path;
      KeepSelectionInView();
    }
  }
  if (unmarked_) SetListDirty(unmarked_->before, unmarked_->withHeader);
  unmarked_.reset();
}

const char* KVPresetBrowser::FieldLabel(int field) { return kFields[field].label; }
bool KVPresetBrowser::FieldOffersChoices(int field) { return kFields[field].offersChoices; }

std::string& KVPresetBrowser::Field(int field) { return state_.form.*kFields[field].member; }
const std::string& KVPresetBrowser::Field(int field) const { return state_.form.*kFields[field].member; }

void KVPresetBrowser::ExportBank() {
  std::vector<PresetEntry> presets;
  std::ranges::copy_if(rows_, std::back_inserter(presets), [](const PresetEntry& row) { return !IsInit(row); });
  if (presets.empty()) return ui::ShowMessage(*this, "Export Bank", "No presets are listed.");
  const std::string name = state_.bank.empty() ? kAllPresetsBank : state_.bank;
  ui::ChooseFileToSave(*this, {.title = "Export Bank", .name = name, .extensions = {kBankExtension}},
                       [this, name, presets](const std::string& path) {
                         if (Outcome exported = presets_.ExportBank(name, presets, path); !exported)
                           ui::ShowMessage(*this, "Export Bank", exported.GetError().message);
                       });
}

void KVPresetBrowser::ImportBank() {
  ui::ChooseFileToOpen(*this, {.title = "Import Bank", .extensions = {kBankExtension}},
                       [this](const std::string& path) {
                         const Result<std::string> imported = presets_.ImportBank(path);
                         ui::ShowMessage(*this, "Import Bank", imported ? *imported : imported.GetError().message);
                       });
}

void KVPresetBrowser::OnMouseDown(const ui::MouseEvent& event) {
  if (!IsOpen()) return;
  TakeFocus();
  const PresetBrowserLayout layout = Layout();
  const ui::Point pos = event.pos;
  if (state_.saving) {
    ClickForm(pos);
  } else if (layout.close.Contains(pos) || layout.closeButton.Contains(pos)) {
    Close();
  } else if (layout.saveButton.Contains(pos)) {
    SavePreset();
  } else if (layout.exportButton.Contains(pos)) {
    ExportBank();
  } else if (layout.importButton.Contains(pos)) {
    ImportBank();
  } else if (layout.search.Contains(pos)) {
    EditSearch();
  } else if (layout.favourites.Contains(pos)) {
    ListChanged(LookOfList(CurrentSound()), true);
    state_.favouritesOnly = !state_.favouritesOnly;
    Refilter();
  } else if (layout.side.Contains(pos)) {
    ClickSide(pos);
  } else if (layout.list.Contains(pos)) {
    ClickList(pos);
  }
}

void KVPresetBrowser::ClickList(ui::Point pos) {
  const PresetBrowserLayout layout = Layout();
  for (int visible = 0; visible < layout.VisibleRows(); ++visible) {
    const ui::Rect row = layout.Row(visible);
    if (!row.Contains(pos)) continue;
    const int index = state_.firstRow + visible;
    if (index >= static_cast<int>(rows_.size())) return;
    if (layout.StarOf(row).Contains(pos) && !IsInit(rows_[static_cast<size_t>(index)])) {
      const PresetEntry& entry = rows_[static_cast<size_t>(index)];
      if (Outcome set = presets_.Index().SetFavourite(entry.path, !entry.favourite); !set)
        ui::ShowMessage(*this, "Favourites", set.GetError().message);
      Refilter();
      return;
    }
    Select(index);
    return;
  }
}

void KVPresetBrowser::ClickSide(ui::Point pos) {
  const int banks = static_cast<int>(banks_.size());
  for (int i = 0; i < SideEntryCount(); ++i) {
    if (!SideEntryRect(i).Contains(pos)) continue;
    if (i <= banks) {
      state_.bank = i == 0 ? std::string() : banks_[static_cast<size_t>(i - 1)];
    } else if (i >= banks + 2) {
      const int c = i - banks - 2;
      state_.category = c == 0 ? std::string() : categories_[static_cast<size_t>(c - 1)];
    } else {
      return;  // the heading
    }
    // The light moves from one entry of the side to another; the list shows only what it changed.
    SetAreaDirty(Layout().side.Inset(-2));
    Refilter(0);
    return;
  }
}

void KVPresetBrowser::EditSearch() {
  ui::EditLine(*this, {.box = Layout().search.Inset(28, 2, 2, 2),
                       .text = state_.search,
                       .onCommit =
                           [this](const std::string& text) {
                             ListChanged(LookOfList(CurrentSound()), true);
                             state_.search = text;
                             Refilter();
                             SearchLineGone();
                           },
                       .maxBytes = kMaxFieldBytes,
                       .textSize = 14,
                       .onChange =
                           [this](const std::string& text) {
                             ListChanged(LookOfList(CurrentSound()), true);
                             state_.search = text;
                             Refilter(0);
                           },
                       .onCancel = [this] { SearchLineGone(); },
                       // The line has no use for Up and Down, nor for Home and End while it is empty.
                       .onOwnerKey =
                           [this](const ui::KeyEvent& event) {
                             const bool caretKey = event.key == ui::Key::Home || event.key == ui::Key::End;
                             return (!caretKey || state_.search.empty()) && ListKey(event.key);
                           }});
}

void KVPresetBrowser::SearchLineGone() { SetAreaDirty(Layout().search.Inset(-2)); }

void KVPresetBrowser::ClickForm(ui::Point pos) {
  const PresetBrowserLayout layout = Layout();
  if (layout.saveCancel.Contains(pos)) {
    state_.saving = false;
    SetDirty();
    return;
  }
  if (layout.saveConfirm.Contains(pos)) {
    ConfirmSave();
    return;
  }
  for (int i = 0; i < PresetBrowserLayout::kFieldCount; ++i) {
    if (!layout.fields[i].Contains(pos)) continue;
    if (kFields[i].offersChoices && layout.ChoiceOf(i).Contains(pos))
      OfferChoices(i);
    else
      EditField(i);
    return;
  }
}

void KVPresetBrowser::EditField(int field) {
  lastEditedField_ = field;
  ui::EditLine(*this, {.box = Layout().fields[field].Inset(6, 2, kFields[field].offersChoices ? 26 : 6, 2),
                       .text = Field(field),
                       .onCommit =
                           [this, field](const std::string& text) {
                             Field(field) = text;
                             SetDirty();
                           },
                       .maxBytes = kFields[field].maxBytes,
                       .textSize = 14,
                       .onCancel = [this] { lastEditedField_ = -1; },
                       .onTab = [this, field](int step) { EditField(NextField(field, step)); }});
}

void KVPresetBrowser::TellOverForm(const std::string& text, ui::Buttons buttons, std::function<void(ui::Answer)> done) {
  ui::ShowMessage(*this, "Save Preset", text, buttons, [this, done = std::move(done)](ui::Answer answer) {
    if (done) done(answer);
    // Unless what the answer did put another message up.
    if (state_.saving && lastEditedField_ >= 0 && !GetScene().TopPopup()) EditField(lastEditedField_);
  });
}

void KVPresetBrowser::OfferChoices(int field) {
  std::vector<std::string> choices = field == 1 ? banks_ : categories_;
  if (field == 1 && std::find(choices.begin(), choices.end(), kUserBank) == choices.end())
    choices.insert(choices.begin(), kUserBank);
  if (choices.empty()) return EditField(field);
  ui::Menu menu;
  for (const std::string& choice : choices)
    menu.Add(choice,
             [this, field, choice] {
               Field(field) = choice;
               SetDirty();
             })
        .Checked(choice == Field(field));
  ui::ShowMenu(*this, std::move(menu), Layout().fields[field]);
}

// Asks before it replaces a preset of the same bank and name.
void KVPresetBrowser::ConfirmSave() {
  PresetSaveForm& form = state_.form;
  form.name = Trimmed(form.name);
  form.bank = Trimmed(form.bank);
  if (form.name.empty()) {
    lastEditedField_ = 0;  // the name is what is asked for
    TellOverForm("Please give the preset a name.");
    return;
  }
  const std::string path = presets_.Index().PathFor(form.bank, form.name);
  if (path.empty()) {
    TellOverForm("There is no presets folder.");
    return;
  }
  if (platform::IsMissing(path)) {
    WriteForm();
    return;
  }
  const std::string bank = form.bank.empty() ? kUserBank : form.bank;
  TellOverForm("\"" + form.name + "\" already exists in the bank \"" + bank + "\". Replace it?", ui::Buttons::YesNo,
               [this](ui::Answer answer) {
                 if (answer == ui::Answer::Yes) WriteForm();
               });
}

void KVPresetBrowser::WriteForm() {
  const PresetSaveForm& form = state_.form;
  PresetMeta meta = plugin_.Sound().Details().meta;
  meta.author = Trimmed(form.author);
  meta.category = Trimmed(form.category);
  meta.tags = Trimmed(form.tags);
  meta.desc = form.description;
  Result<std::string> saved = presets_.Save(form.bank, form.name, meta);
  if (!saved) {
    TellOverForm("The preset could not be saved. " + saved.GetError().message);
    return;
  }
  // The form's shade goes from the whole card, as when it is cancelled.
  state_.saving = false;
  SetDirty();
  state_.selectedPath = *saved;
  Refilter();
  KeepSelectionInView();
}

bool KVPresetBrowser::OnWheel(const ui::WheelEvent& event) {
  if (!IsOpen() || state_.saving) return IsOpen();
  const PresetBrowserLayout layout = Layout();
  const int step = static_cast<int>(event.delta * 3);
  // A step past either end of a list moves nothing and draws nothing.
  if (layout.side.Contains(event.pos)) {
    const int shown = static_cast<int>(layout.side.Height() / PresetBrowserLayout::kSideRowHeight) - 2;
    const int first = std::clamp(state_.firstSide - step, 0, std::max(0, SideEntryCount() - shown));
    if (first == state_.firstSide) return true;
    state_.firstSide = first;
    SetAreaDirty(layout.side.Inset(-2));
  } else {
    const int most = std::max(0, static_cast<int>(rows_.size()) - layout.VisibleRows());
    const int first = std::clamp(state_.firstRow - step, 0, most);
    if (first == state_.firstRow) return true;
    state_.firstRow = first;
    SetAreaDirty(layout.ListBody());
  }
  return true;
}

bool KVPresetBrowser::OnKeyDown(const ui::KeyEvent& event) {
  if (!IsOpen()) return false;
  if (event.key == ui::Key::Escape) {
    // A floating window over the browser closes first.
    if (Context().FloatsInFront(*this)) return false;
    if (!state_.saving) {
      Close();
      return true;
    }
    state_.saving = false;
    SetDirty();
    return true;
  }
  if (state_.saving) {
    if (event.key == ui::Key::Tab) {
      EditField(NextField(-1, event.mods.shift ? -1 : 1));
      return true;
    }
    if (event.key != ui::Key::Enter) return false;
    ConfirmSave();
    return true;
  }
  return ListKey(event.key);
}

bool KVPresetBrowser::ListKey(ui::Key key) {
  const int count = static_cast<int>(rows_.size()), page = std::max(1, Layout().VisibleRows() - 1);
  if (count == 0) return false;
  const int row = SelectedRow();
  int next = row;
  switch (key) {
    case ui::Key::Down: next = row < 0 ? 0 : row + 1; break;
    case ui::Key::Up: next = row < 0 ? count - 1 : row - 1; break;
    case ui::Key::PageDown: next = row + page; break;
    case ui::Key::PageUp: next = row - page; break;
    case ui::Key::Home: next = 0; break;
    case ui::Key::End: next = count - 1; break;
    default: return false;
  }
  next = std::clamp(next, 0, count - 1);
  if (next != row) Select(next);
  return true;
}

KVPresetBrowser::Lit KVPresetBrowser::LitAt(ui::Point pos) const {
  const PresetBrowserLayout layout = Layout();
  if (state_.saving) {
    for (const ui::Rect& box : layout.fields)
      if (box.Contains(pos)) return {box};
    for (const ui::Rect& box : {layout.saveConfirm, layout.saveCancel})
      if (box.Contains(pos)) return {box};
    return {};
  }
  for (const ui::Rect& box :
       {layout.search, layout.close, layout.exportButton, layout.importButton, layout.saveButton, layout.closeButton})
    if (box.Contains(pos)) return {box};
  if (layout.list.Contains(pos)) {
    for (int visible = 0; visible < layout.VisibleRows(); ++visible) {
      const ui::Rect row = layout.Row(visible);
      if (!row.Contains(pos)) continue;
      // A row lights as the list draws it: not below the list's end, and the selected one shows its selection
      // instead; a star lights only where it is not chosen already.
      const int index = state_.firstRow + visible;
      if (index >= static_cast<int>(rows_.size())) return {};
      const PresetEntry& entry = rows_[static_cast<size_t>(index)];
      const bool star = layout.StarOf(row).Contains(pos) && !IsInit(entry) && !entry.favourite;
      if (!star && index == SelectedRow()) return {};
      return {row.Intersection(layout.ListBody()), star};
    }
    return {};
  }
  if (layout.side.Contains(pos)) {
    for (int index = 0; index < SideEntryCount(); ++index)
      if (const ui::Rect row = SideEntryRect(index).Inset(4, 1); row.Contains(pos)) return {row};
  }
  return {};
}

void KVPresetBrowser::OnMouseOver(const ui::MouseEvent& event) {
  const Lit before = LitAt(hover_), now = LitAt(event.pos);
  hover_ = event.pos;
  if (now == before) return;
  // A box's outline reaches half its width outside it.
  for (const Lit& lit : {before, now})
    if (!lit.area.IsEmpty()) SetAreaDirty(lit.area.Inset(-2));
}

void KVPresetBrowser::OnMouseOut() {
  const Lit before = LitAt(hover_);
  hover_ = {-1, -1};
  if (!before.area.IsEmpty()) SetAreaDirty(before.area.Inset(-2));
}

}  // namespace editor
