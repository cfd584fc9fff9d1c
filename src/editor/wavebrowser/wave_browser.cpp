#include "editor/wavebrowser/wave_browser.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/oscillator/osc_preview.h"
#include "editor/pages/control_tags.h"
#include "editor/passes/gl_waterfall.h"
#include "files/library/user_data_folder.h"
#include "files/library/wavetable_library.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/wavetable.h"
#include "plugin/audio/preview_player.h"
#include "plugin/wavetables/osc_tables.h"

namespace editor {
namespace {

constexpr const char* kFavouritesFile = "Wavetable Favorites.txt";
constexpr float kAuditionGain = 0.6f;
constexpr ui::Color kPanelFill = ui::Rgb(22, 24, 30);
constexpr float kPanelRadius = 8;
/// How far a panel's outline reaches past its edge, its smoothing included.
constexpr float kListEdge = 2;
constexpr ui::Color kHoverOutline = ui::Rgb(150, 220, 255);
constexpr ui::Color kGold = ui::Rgb(236, 190, 70);
/// The waterfall's view of a card: from above and a little to the side.
constexpr float kCardYaw = 0.45f, kCardPitch = 2.5915928f, kCardZoom = 1.3f;

constexpr float kCardNameSize = 11, kCategorySize = 12;
/// From a category row's width to its text's: the margin at the left and the room of the chevron at the right.
constexpr float kCategoryTextInset = 8 + 18;

/// "Name  (count)", the name cut to an ellipsis so that the whole fits into `width`.
std::string CategoryLabel(const std::string& category, int count, float width) {
  const std::string tail = "  (" + std::to_string(count) + ")";
  const float room = std::max(0.0f, width - ui::TextWidth(tail, kCategorySize));
  return ui::Ellipsized(category, room, kCategorySize) + tail;
}

/// A sample source becomes its wavetable twin: Sample, Gran Smp and Gran Smp Follow are one above theirs.
int WavetableTwin(int source) { return IsSampleSource(source) ? source - 1 : source; }

void DrawFlatWave(ui::Canvas& canvas, const ui::Rect& area, const float* points, ui::Color colour) {
  canvas.FillOpaqueRoundRect(area, 0, ui::Rgb(12, 14, 22));
  const float mid = (area.top + area.bottom) / 2;
  canvas.Line({area.left, mid}, {area.right, mid}, ui::Rgba(120, 130, 150, 70), 1);
  std::vector<ui::Point> curve(WaveCardPreview::kPoints);
  for (int i = 0; i < WaveCardPreview::kPoints; ++i)
    curve[static_cast<std::size_t>(i)] = {area.left + static_cast<float>(i) / 127 * area.Width(),
                                          mid - std::clamp(points[i], -1.0f, 1.0f) * 0.4f * area.Height()};
  canvas.Fill(ui::Path().AddAreaToLevel(curve, mid), colour.WithAlpha(90));
  canvas.Polyline(curve, colour, ui::Pen::Round(1.3f));
}

/// A panel with its outline and its shadow, which falls below it and to its right.
ui::Rect PanelArea(const ui::Rect& box) { return box.Inset(-2, -2, -5, -6); }

bool OverThumb(const WaveScrollBar& bar, ui::Point mouse) {
  return bar.track.Contains(mouse) && mouse.y >= bar.thumbTop && mouse.y <= bar.thumbTop + bar.thumbLength;
}

/// A track and its thumb, lit while dragged or under the mouse; nothing when there is no track.
void DrawScrollBar(ui::Canvas& canvas, const WaveScrollBar& bar, bool dragging, ui::Point mouse, ui::Color accent) {
  if (bar.track.IsEmpty()) return;
  canvas.FillRoundRect(bar.track, 4, kPanelFill);
  const bool lit = dragging || OverThumb(bar, mouse);
  canvas.FillRoundRect({bar.track.left + 1, bar.thumbTop, bar.track.right - 1, bar.thumbTop + bar.thumbLength}, 4,
                       accent.WithAlpha(lit ? 255 : 190));
}

}  // namespace

WaveBrowser::WaveBrowser(EditorContext& context) : Widget(context, {}), favourites_(UserDataPath(kFavouritesFile)) {
  SetTag(TagOf(ControlTag::WaveBrowser));
  SetHidden(true);
  SetCoversBeneath(true);
}

WaveBrowser::~WaveBrowser() = default;

ParamId WaveBrowser::WaveParam() const { return kOscIds.wave[static_cast<std::size_t>(osc_)]; }

int WaveBrowser::CurrentWave() const {
  const ParamEdits* params = Context().Links().params;
  return params ? params->Index(WaveParam()) : -1;
}

void WaveBrowser::Open(int osc, const ui::Rect& anchor) {
  WavetableLibrary* library = Context().Links().wavetables;
  // Open already, it may move to another anchor.
  SetDirty();
  osc_ = std::clamp(osc, 0, 2);
  anchor_ = anchor;
  // The folder is looked at again each time, so that a file the user just saved there is offered; the cards of the
  // last look show meanwhile, and the new ones come as the loader finds them.
  if (library) {
    if (!loader_) loader_ = std::make_unique<WaveCardLoader>(*library);
    if (entries_.empty()) RebuildEntries();
    loader_->Rescan();
  }
  // Another window may have starred some. A file that cannot be read is said at once, not only at the next star.
  const Outcome loaded = favourites_.Load();
  ShowNotice(loaded ? std::string{} : "Favourites could not be read: " + loaded.GetError().message);
  RefreshFavouriteFlags();
  const int current = currentMarked_ = CurrentWave();
  category_ = 0;
  for (const Entry& entry : entries_)
    if (entry.id == current) {
      const auto found = std::ranges::find(categories_, entry.category);
      if (found != categories_.end()) category_ = static_cast<int>(found - categories_.begin());
    }
  scroll_ = 0;
  hoveredEntry_ = litMarked_ = -1;
  hoveredHotspot_ = hotspotMarked_ = 0;
  SetBounds(GetScene().Bounds());
  const bool wasOpen = std::exchange(open_, true);
  // Laid out before it shows, so that showing it repaints where its panels now stand rather than where they last did.
  Layout();
  SetHidden(false);
  // Over whatever came after it; the window puts its own overlays back above it when it is told of the opening.
  if (!wasOpen) {
    lastTickMs_ = GetScene().NowMs();
    BringToFront();
    GetScene().Input().NotePanelPress();
  }
  TakeFocus();
  ShowCategoryRow();
  SetDirty();
  if (!wasOpen && onOpenChanged) onOpenChanged(true);
}

void WaveBrowser::Close() {
  if (!open_) return;
  GetScene().Input().NotePanelPress();
  GetScene().Input().NotePopupClosed();
  if (PreviewingId() >= 0 && Context().Links().preview) Context().Links().preview->Stop();
  audition_ = nullptr;
  auditionId_ = -1;
  open_ = false;
  hoveredEntry_ = -1;
  rotatingEntry_ = -1;
  draggingThumb_ = draggingCategoryThumb_ = false;
  ReleaseFocus();
  // What it uncovers in one piece: the page's controls across the seam of its two panels then find all that lies
  // beneath them drawn in the same repaint, and come back as they kept it.
  SetAreaDirty(DrawArea());
  SetHidden(true);
  if (onOpenChanged) onOpenChanged(false);
}

void WaveBrowser::RebuildEntries() {
  WavetableLibrary& library = *Context().Links().wavetables;
  entries_.clear();
  const int count = library.Count();
  for (int id = 0; id < count; ++id) {
    if (id == kEditorLiveWave) continue;
    Entry entry;
    entry.id = id;
    entry.kind = WaveKindOfIndex(id);
    if (id < kFirstFileWave) {
      if (!IsBuiltinWave(id)) continue;
      entry.name = library.NameAt(id);
    } else {
      const std::optional<WavetableEntry> file = library.EntryAt(id);
      if (!file || file->missingFile) continue;
      entry.name = file->Name();
      entry.category = file->Folder();
    }
    if (entry.category.empty()) entry.category = WaveKindName(entry.kind);
    if (entry.name.empty()) continue;
    entries_.push_back(std::move(entry));
  }
  categories_ = {"All", "Favorites"};
  for (const Entry& entry : entries_)
    if (std::ranges::find(categories_.begin() + 2, categories_.end(), entry.category) == categories_.end())
      categories_.push_back(entry.category);
  if (category_ >= static_cast<int>(categories_.size())) category_ = 0;
  CountCategories();
}

void WaveBrowser::CountCategories() {
  categoryCounts_.assign(categories_.size(), 0);
  for (int row = 0; row < static_cast<int>(categories_.size()); ++row)
    categoryCounts_[static_cast<std::size_t>(row)] =
        static_cast<int>(std::ranges::count_if(entries_, [&](const Entry& entry) { return InCategory(entry, row); }));
}

std::string WaveBrowser::FavouriteKey(int id) const {
  WavetableLibrary* library = Context().Links().wavetables;
  if (!library) return {};
  const std::string key = library->KeyAt(id);
  return key.empty() ? "builtin/" + library->NameAt(id) : key;
}

void WaveBrowser::RefreshFavouriteFlags() {
  for (Entry& entry : entries_) entry.favourite = favourites_.Contains(FavouriteKey(entry.id));
  CountCategories();
}

bool WaveBrowser::InCategory(const Entry& entry, int category) const {
  if (category == 0) return true;
  if (category == 1) return entry.favourite;
  return category < static_cast<int>(categories_.size()) && entry.category == categories_[category];
}

void WaveBrowser::Layout() {
  std::vector<int> visible;
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
    if (InCategory(entries_[static_cast<std::size_t>(i)], category_)) visible.push_back(i);
  const WaveBrowserMetrics metrics =
      ComputeWaveBrowserMetrics(static_cast<int>(categories_.size()), static_cast<int>(visible.size()));
  // The panels may grow or shrink with the cards they hold: where they stood is drawn again too. A column that stays
  // where it stood is left to the caller, which knows what changed in it.
  const WaveBrowserPanel before = Panel();
  MarkPanel(before.list);
  if (WaveBrowserPanel(Bounds(), anchor_, metrics).categories != before.categories) MarkPanel(before.categories);
  visible_ = std::move(visible);
  metrics_ = metrics;
  const WaveBrowserPanel panel = Panel();
  contentHeight_ = WaveCardGrid(panel.content).ContentHeight(static_cast<int>(visible_.size()));
  ScrollTo(scroll_);
  ScrollCategoriesTo(categoryScroll_);
}

WaveCategoryColumn WaveBrowser::Column() const {
  return WaveCategoryColumn(Panel().categories, static_cast<int>(categories_.size()));
}

void WaveBrowser::ScrollCategoriesTo(float scroll) { categoryScroll_ = std::clamp(scroll, 0.0f, Column().MaxScroll()); }

void WaveBrowser::ShowCategoryRow() {
  const WaveCategoryColumn column = Column();
  const ui::Rect row = column.Row(category_, categoryScroll_);
  if (row.top < column.rows.top) ScrollCategoriesTo(categoryScroll_ - (column.rows.top - row.top));
  if (row.bottom > column.rows.bottom) ScrollCategoriesTo(categoryScroll_ + (row.bottom - column.rows.bottom));
}

void WaveBrowser::ScrollTo(float scroll) {
  scroll_ = std::clamp(scroll, 0.0f, std::max(0.0f, contentHeight_ - Panel().VisibleHeight()));
  hoveredEntry_ = EntryAt(mouse_);
}

void WaveBrowser::SelectCategory(int category) {
  if (category == category_) return;
  const ui::Rect columnBefore = Panel().categories;
  const float columnScrollBefore = categoryScroll_;
  const int before = std::exchange(category_, category);
  scroll_ = 0;
  Layout();
  const WaveBrowserPanel panel = Panel();
  MarkPanel(panel.list);
  // Where the column stays as it was, only the rows of the old and the new choice change in it.
  if (panel.categories != columnBefore || categoryScroll_ != columnScrollBefore) return MarkPanel(panel.categories);
  for (const int row : {before, category_}) SetAreaDirty(CategoryRow(row).Inset(-2));
}

ui::Rect WaveBrowser::CardRect(int slot) const {
  const WaveBrowserPanel panel = Panel();
  const ui::Rect card = WaveCardGrid(panel.content).Card(panel.content, slot);
  return {card.left, card.top - scroll_, card.right, card.bottom - scroll_};
}

ui::Rect WaveBrowser::CategoryRow(int category) const { return Column().Row(category, categoryScroll_); }

int WaveBrowser::CategoryAt(ui::Point at) const {
  if (!open_) return -1;
  const WaveCategoryColumn column = Column();
  if (!column.rows.Contains(at)) return -1;
  for (int row = 0; row < static_cast<int>(categories_.size()); ++row)
    if (column.Row(row, categoryScroll_).Contains(at)) return row;
  return -1;
}

int WaveBrowser::EntryAt(ui::Point at) const {
  if (!open_ || !Panel().content.Contains(at)) return -1;
  for (int slot = 0; slot < static_cast<int>(visible_.size()); ++slot)
    if (CardRect(slot).Contains(at)) return visible_[static_cast<std::size_t>(slot)];
  return -1;
}

void WaveBrowser::Tick() {
  if (!open_) return;
  if (const int previewing = PreviewingId(); previewing != previewingId_) {
    previewingId_ = previewing;
    SetDirty();
  }
  if (loader_) FollowLoader();
  // Last, so that a card that the loader changed is marked in the same frame.
  const WaveBrowserPanel panel = Panel();
  MarkCardsOfANewWave(panel);
  MarkCardsTheWheelChanged(panel);
}

// The category stays as the user chose it: only the cards in it of the two waves change.
void WaveBrowser::MarkCardsOfANewWave(const WaveBrowserPanel& panel) {
  const int current = CurrentWave();
  if (current == currentMarked_) return;
  for (const int id : {std::exchange(currentMarked_, current), current}) {
    const auto found = std::ranges::lower_bound(entries_, id, {}, &Entry::id);
    if (found != entries_.end() && found->id == id) MarkCardOfEntry(static_cast<int>(found - entries_.begin()), panel);
  }
}

void WaveBrowser::FollowLoader() {
  newCards_ = {};
  TakeLoaderResults();
  AskForPreviews();
  // Far cards give up their passes; a new one is drawn a frame at a time, and not in a frame that follows a long one,
  // such as the opening's, without a rest between them. Only one frame in a row waits, so that where every frame is
  // long the cards still come. Nor is one made while the wheel turns, in a frame that scrolls the list or in the pause
  // between two turns of the hand, which the pass would make the next step wait for: the cards that come into view
  // meanwhile show their flat wave until it stops.
  const int64_t now = GetScene().NowMs();
  const bool wait = now - std::exchange(lastTickMs_, now) > kLongFrameMs && !passWaited_;
  passWaited_ = wait;
  const bool turning = now - lastWheelMs_ < kPassesAfterWheelMs;
  const WaveBrowserPanel panel = Panel();
  const float reach = 2 * panel.VisibleHeight();
  int newPasses = wait || turning ? 0 : kNewPassesPerFrame;
  for (int slot = 0; slot < static_cast<int>(visible_.size()); ++slot) {
    Entry& entry = entries_[static_cast<std::size_t>(visible_[static_cast<std::size_t>(slot)])];
    const ui::Rect card = CardRect(slot);
    if (card.bottom < panel.content.top - reach || card.top > panel.content.bottom + reach) {
      entry.waterfall.reset();
      continue;
    }
    if (!card.Intersects(panel.content) || !entry.loaded || entry.preview->frames < 2 || entry.waterfall) continue;
    if (newPasses <= 0) continue;
    --newPasses;
    entry.waterfall = std::make_shared<GLWaterfall>();
    RedrawCard(slot, panel);
  }
  for (const ui::Rect& cards : newCards_.Rects()) SetAreaDirty(cards);
}

void WaveBrowser::TakeLoaderResults() {
  if (const std::optional<bool> changed = loader_->TakeRescan(); changed && *changed) {
    RebuildEntries();
    RefreshFavouriteFlags();
    Layout();
    SetDirty();
  }
  const WaveBrowserPanel panel = Panel();
  for (auto& [id, preview] : loader_->TakeDone()) {
    // The entries stand in the order of their index.
    const auto found = std::ranges::lower_bound(entries_, id, {}, &Entry::id);
    if (found == entries_.end() || found->id != id || found->loaded) continue;
    found->preview = std::move(preview);
    found->loaded = true;
    // It shows on its card alone, if that is in sight.
    const auto slot = std::ranges::find(visible_, static_cast<int>(found - entries_.begin()));
    if (slot != visible_.end()) RedrawCard(static_cast<int>(slot - visible_.begin()), panel);
  }
}

// A card's new picture changes the card alone: the rest of the panels and the page beside them stay as they are. The
// cards of a frame that lie side by side are drawn again as one, and those apart each alone, so that the cards between
// them, which the wheel may only have moved, are not drawn again.
void WaveBrowser::RedrawCard(int slot, const WaveBrowserPanel& panel) {
  newCards_.Add(CardRect(slot).Inset(-2).Intersection(panel.content));
}

// The cards in view first, then those a screen above and below, so that a scroll finds them made.
void WaveBrowser::AskForPreviews() {
  const WaveBrowserPanel panel = Panel();
  const float height = panel.VisibleHeight();
  std::vector<int> inView, near;
  for (int slot = 0; slot < static_cast<int>(visible_.size()); ++slot) {
    const Entry& entry = entries_[static_cast<std::size_t>(visible_[static_cast<std::size_t>(slot)])];
    if (entry.loaded) continue;
    const ui::Rect card = CardRect(slot);
    if (card.Intersects(panel.content))
      inView.push_back(entry.id);
    else if (card.bottom >= panel.content.top - height && card.top <= panel.content.bottom + height)
      near.push_back(entry.id);
  }
  inView.insert(inView.end(), near.begin(), near.end());
  loader_->Want(std::move(inView));
}

// Many steps of the wheel, or moves of the pointer, may come in one frame, each lighting the card then under the
// pointer, or a part of it, and the wheel's cutting others at the list's edges: only the look the frame began with and
// the one it ends with show. A card lit then and not now, or the other way, is drawn again; and so is a flat wave cut
// by an edge then and not now, or the other way, since one drawn cut there rounds its translucent fill otherwise than
// drawn whole.
void WaveBrowser::MarkCardsTheWheelChanged(const WaveBrowserPanel& panel) {
  const auto mark = [&](int slot) {
    if (slot >= 0 && slot < static_cast<int>(visible_.size()))
      SetAreaDirty(CardRect(slot).Inset(-2).Intersection(panel.content));
  };
  if (litMarked_ != hoveredEntry_ || hotspotMarked_ != hoveredHotspot_) {
    MarkCardOfEntry(std::exchange(litMarked_, hoveredEntry_), panel);
    if (hoveredEntry_ != -1) MarkCardOfEntry(hoveredEntry_, panel);
    hotspotMarked_ = hoveredHotspot_;
  }
  std::vector<int> cut = CutFlatWaves(panel);
  std::vector<int> changed;
  std::ranges::set_symmetric_difference(cut, cutMarked_, std::back_inserter(changed));
  for (const int slot : changed) mark(slot);
  cutMarked_ = std::move(cut);
}

void WaveBrowser::MarkCardOfEntry(int entry, const WaveBrowserPanel& panel) {
  const auto slot = std::ranges::find(visible_, entry);
  if (entry >= 0 && slot != visible_.end())
    SetAreaDirty(CardRect(static_cast<int>(slot - visible_.begin())).Inset(-2).Intersection(panel.content));
}

std::vector<int> WaveBrowser::CutFlatWaves(const WaveBrowserPanel& panel) const {
  std::vector<int> cut;
  const WaveCardGrid grid(panel.content);
  const float pitch = grid.height + WaveCardGrid::kGap;
  const int count = static_cast<int>(visible_.size());
  for (const float edge : {panel.content.top, panel.content.bottom}) {
    // The one row of cards that may reach across the edge.
    const int row = static_cast<int>(std::floor((edge - panel.content.top + scroll_) / pitch));
    for (int slot = 2 * std::max(0, row); slot < std::min(count, 2 * row + 2); ++slot) {
      const Entry& entry = entries_[static_cast<std::size_t>(visible_[static_cast<std::size_t>(slot)])];
      if (!entry.preview || (entry.preview->frames >= 2 && entry.waterfall)) continue;
      const ui::Rect card = CardRect(slot);
      if (card.top < edge && card.bottom > edge) cut.push_back(slot);
    }
  }
  std::ranges::sort(cut);
  cut.erase(std::ranges::unique(cut).begin(), cut.end());
  return cut;
}

std::string WaveBrowser::LimitNotice() const {
  WavetableLibrary* library = Context().Links().wavetables;
  const int leftOut = library ? library->LeftOut() : 0;
  if (leftOut <= 0) return {};
  return std::to_string(leftOut) + (leftOut == 1 ? " wavetable" : " wavetables") + " left out: the library holds " +
         LibraryLimitText();
}

void WaveBrowser::ChooseWave(int id) {
  const PageLinks& links = Context().Links();
  if (!links.params || id < 0 || id >= kMaxLibraryWaves) return;
  ParamEdits& params = *links.params;
  const ParamId wave = WaveParam(), source = kOscIds.source[static_cast<std::size_t>(osc_)];
  params.Begin(wave);
  params.ChangeNormalized(wave, params.Facts().ToNormalized(wave, id));
  // The old layers and edit table would come back with the first edit of the new wave.
  if (id != kEditorLiveWave && links.tables) links.tables->ResetOscDocs(osc_, false);
  const int from = params.Index(source), to = WavetableTwin(from);
  if (to != from) {
    params.Begin(source);
    params.ChangeNormalized(source, params.Facts().ToNormalized(source, to));
    params.End(source);
  }
  params.End(wave);
}

int WaveBrowser::PreviewingId() const {
  const PreviewPlayer* player = Context().Links().preview;
  if (!player || !audition_ || player->Started() != audition_ || player->Position() == PreviewPlayer::kStopped)
    return -1;
  return auditionId_;
}

void WaveBrowser::TogglePreview(int index) {
  PreviewPlayer* player = Context().Links().preview;
  WavetableLibrary* library = Context().Links().wavetables;
  if (!player || !library || index < 0 || index >= static_cast<int>(entries_.size())) return;
  const int id = entries_[static_cast<std::size_t>(index)].id;
  if (PreviewingId() == id) {
    player->Stop();
    audition_ = nullptr;
    auditionId_ = -1;
  } else {
    // As for its card: a built-in wave plays from the library's own table, while a file that cannot be read is not
    // replaced by the stand-in that an oscillator would play.
    WavetableRef table = library->LoadTableCopy(id);
    if (!table && id < kFirstFileWave) table = library->Load(id);
    std::shared_ptr<PreviewPCM> pcm = table ? RenderWaveAudition(*table) : nullptr;
    const bool rendered = pcm != nullptr;
    if (rendered) {
      audition_ = pcm.get();
      auditionId_ = id;
      player->Start(std::move(pcm), kAuditionGain);
    }
    // The button stays a play button; the user is told why nothing sounds.
    ShowNotice(rendered ? std::string{}
                        : "\"" + entries_[static_cast<std::size_t>(index)].name +
                              "\" cannot be auditioned: its file could not be read");
  }
  previewingId_ = PreviewingId();
  SetDirty();
}

// What failed is said until the next press in the browser, so that it is never gone before it is read.
void WaveBrowser::ShowNotice(std::string text) {
  notice_ = std::move(text);
  SetDirty();
}

void WaveBrowser::ToggleFavourite(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  const std::string key = FavouriteKey(entries_[static_cast<std::size_t>(index)].id);
  // The file as it is now: another window may have changed it, and one that cannot be read is left alone.
  const Outcome stored = favourites_.Set(key, !favourites_.Contains(key));
  ShowNotice(stored ? std::string{} : "Favourites not saved: " + stored.GetError().message);
  RefreshFavouriteFlags();
  if (category_ == 1) Layout();
  SetDirty();
}

void WaveBrowser::OnMouseDown(const ui::MouseEvent& event) {
  if (!open_) return;
  if (!notice_.empty()) ShowNotice({});
  mouse_ = event.pos;
  const int entry = EntryAt(event.pos);
  if (event.button == ui::Button::Right) {
    if (entry >= 0 && entries_[static_cast<std::size_t>(entry)].loaded &&
        entries_[static_cast<std::size_t>(entry)].preview->frames >= 2)
      rotatingEntry_ = entry;
    return;
  }
  if (event.button != ui::Button::Left) return;
  const WaveBrowserPanel panel = Panel();
  const WaveScrollBar bar(panel.content, contentHeight_, scroll_);
  if (!bar.track.IsEmpty() && bar.track.Contains(event.pos)) {
    if (event.pos.y >= bar.thumbTop && event.pos.y <= bar.thumbTop + bar.thumbLength)
      draggingThumb_ = true;
    else
      ScrollTo(bar.ScrollForThumb(event.pos.y - bar.thumbLength / 2, contentHeight_, panel.VisibleHeight()));
    SetDirty();
    return;
  }
  const WaveCategoryColumn column = Column();
  const WaveScrollBar columnBar = column.Bar(categoryScroll_);
  if (!columnBar.track.IsEmpty() && columnBar.track.Contains(event.pos)) {
    if (event.pos.y >= columnBar.thumbTop && event.pos.y <= columnBar.thumbTop + columnBar.thumbLength)
      draggingCategoryThumb_ = true;
    else
      ScrollCategoriesTo(
          columnBar.ScrollForThumb(event.pos.y - columnBar.thumbLength / 2, column.rowsHeight, column.rows.Height()));
    SetDirty();
    return;
  }
  if (const int row = CategoryAt(event.pos); row >= 0) return SelectCategory(row);
  if (entry >= 0) {
    const Entry& card = entries_[static_cast<std::size_t>(entry)];
    const auto slot = std::ranges::find(visible_, entry) - visible_.begin();
    const int hotspot = WaveCardHotspot(CardRect(static_cast<int>(slot)), event.pos);
    if (hotspot == 1) return ToggleFavourite(entry);
    if (hotspot == 2) return TogglePreview(entry);
    ChooseWave(card.id);
    return Close();
  }
  if (!panel.categories.Contains(event.pos) && !panel.list.Contains(event.pos)) Close();
}

void WaveBrowser::OnMouseDrag(const ui::MouseEvent& event) {
  mouse_ = event.pos;
  if (rotatingEntry_ >= 0 && rotatingEntry_ < static_cast<int>(entries_.size())) {
    Entry& entry = entries_[static_cast<std::size_t>(rotatingEntry_)];
    entry.yawOffset += event.delta.x * kTurnPerPixel;
    entry.pitchOffset =
        std::clamp(entry.pitchOffset - event.delta.y * kTurnPerPixel, -kMaxPitchOffset, kMaxPitchOffset);
    SetDirty();
  } else if (draggingThumb_) {
    const WaveBrowserPanel panel = Panel();
    const WaveScrollBar bar(panel.content, contentHeight_, scroll_);
    ScrollTo(bar.ScrollForThumb(event.pos.y - bar.thumbLength / 2, contentHeight_, panel.VisibleHeight()));
    SetDirty();
  } else if (draggingCategoryThumb_) {
    const WaveCategoryColumn column = Column();
    const WaveScrollBar bar = column.Bar(categoryScroll_);
    ScrollCategoriesTo(bar.ScrollForThumb(event.pos.y - bar.thumbLength / 2, column.rowsHeight, column.rows.Height()));
    hoveredCategory_ = CategoryAt(event.pos);
    SetDirty();
  }
}

void WaveBrowser::OnMouseUp(const ui::MouseEvent&) {
  if (rotatingEntry_ >= 0 || draggingThumb_ || draggingCategoryThumb_) SetDirty();
  rotatingEntry_ = -1;
  draggingThumb_ = draggingCategoryThumb_ = false;
}

// What the pointer lights is drawn again alone: the card it left and the one it reached (at the next tick, as for the
// wheel), the category rows likewise but for the chosen one, which looks the same under the pointer, and a bar's thumb
// as it comes under the pointer or leaves it.
void WaveBrowser::OnMouseOver(const ui::MouseEvent& event) {
  if (!open_) return;
  const ui::Point before = std::exchange(mouse_, event.pos);
  const int entry = EntryAt(event.pos);
  int hotspot = 0;
  if (entry >= 0) {
    const auto slot = std::ranges::find(visible_, entry) - visible_.begin();
    hotspot = WaveCardHotspot(CardRect(static_cast<int>(slot)), event.pos);
  }
  const int category = CategoryAt(event.pos);
  const WaveBrowserPanel panel = Panel();
  const WaveCategoryColumn column = Column();
  if (category != hoveredCategory_)
    for (const int row : {hoveredCategory_, category})
      if (row >= 0 && row != category_)
        SetAreaDirty(column.Row(row, categoryScroll_).Inset(-1).Intersection(column.rows));
  for (const WaveScrollBar& bar : {WaveScrollBar(panel.content, contentHeight_, scroll_), column.Bar(categoryScroll_)})
    if (!bar.track.IsEmpty() && OverThumb(bar, before) != OverThumb(bar, event.pos)) SetAreaDirty(bar.track.Inset(-1));
  hoveredEntry_ = entry;
  hoveredHotspot_ = hotspot;
  hoveredCategory_ = category;
}

bool WaveBrowser::OnWheel(const ui::WheelEvent& event) {
  if (!open_) return false;
  const WaveBrowserPanel panel = Panel();
  mouse_ = event.pos;
  if (panel.categories.Contains(event.pos)) {
    if (Column().Scrolls()) {
      ScrollCategoriesTo(categoryScroll_ - event.delta * kWheelStep);
      hoveredCategory_ = CategoryAt(event.pos);
      SetDirty();
    }
    return true;
  }
  if (WaveScrollBar(panel.content, contentHeight_, scroll_).track.IsEmpty()) return true;
  // A step of whole pixels, so that the cards drawn at the last one may be moved as they stand.
  const float pixels = GetScene().GetDesktop().PixelScale();
  const float before = scroll_;
  ScrollTo(scroll_ - event.delta * std::max(1.0f, std::round(kWheelStep * pixels)) / pixels);
  lastWheelMs_ = GetScene().NowMs();
  // The cards move within the list over its opaque ground, and only the rows they bring in are drawn, with their bar:
  // its outline, the column and the page around it stay as they are. The list's opaque middle holds them, and the page
  // beneath it is not drawn again. The cards whose look the move changes are marked once the frame's steps are in.
  if (OpaqueArea().IsEmpty()) {
    SetAreaDirty(panel.list.Inset(kPanelRadius));
    return true;
  }
  MoveDrawn(panel.content, before - scroll_);
  // Of the bar, where its thumb stood and where it stands now.
  for (const float scroll : {before, scroll_}) {
    const WaveScrollBar bar(panel.content, contentHeight_, scroll);
    SetAreaDirty({bar.track.left - 1, bar.thumbTop - 1, bar.track.right + 1, bar.thumbTop + bar.thumbLength + 1});
  }
  return true;
}

// The arrows walk the cards, Enter chooses the one walked to, Space auditions it, Escape closes.
bool WaveBrowser::OnKeyDown(const ui::KeyEvent& event) {
  if (!open_) return false;
  if (event.key == ui::Key::Escape) {
    // A floating window shown over the browser closes first.
    if (Context().FloatsInFront(*this)) return false;
    Close();
    return true;
  }
  const auto at = std::ranges::find(visible_, hoveredEntry_);
  const int slot = at == visible_.end() ? -1 : static_cast<int>(at - visible_.begin());
  int step = 0;
  switch (event.key) {
    case ui::Key::Left: step = -1; break;
    case ui::Key::Right: step = 1; break;
    case ui::Key::Up: step = -2; break;
    case ui::Key::Down: step = 2; break;
    // With no card walked to or under the pointer, Enter and Space are the host's, as its transport's space bar.
    case ui::Key::Enter:
      if (slot < 0) return false;
      ChooseWave(entries_[static_cast<std::size_t>(hoveredEntry_)].id);
      Close();
      return true;
    case ui::Key::Space:
      if (slot < 0) return false;
      TogglePreview(hoveredEntry_);
      return true;
    default: return false;
  }
  if (visible_.empty()) return true;
  const int next = std::clamp(slot < 0 ? 0 : slot + step, 0, static_cast<int>(visible_.size()) - 1);
  hoveredEntry_ = visible_[static_cast<std::size_t>(next)];
  hoveredHotspot_ = 0;
  // Scrolls just far enough to show the card.
  const WaveBrowserPanel panel = Panel();
  const ui::Rect card = CardRect(next);
  if (card.top < panel.content.top) scroll_ -= panel.content.top - card.top;
  if (card.bottom > panel.content.bottom) scroll_ += card.bottom - panel.content.bottom;
  scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, contentHeight_ - panel.VisibleHeight()));
  SetDirty();
  return true;
}

// The outlines reach a pixel out, the shadows 2 to the right and 3 down, their edges a pixel more.
ui::Rect WaveBrowser::DrawArea() const { return PanelArea(Panel().panel); }

void WaveBrowser::SetDirty() {
  const WaveBrowserPanel panel = Panel();
  for (const ui::Rect& box : {panel.categories, panel.list}) MarkPanel(box);
}

void WaveBrowser::MarkPanel(const ui::Rect& box) { SetAreaDirty(PanelArea(box)); }

ui::Rect WaveBrowser::KeptArea() const { return open_ ? PanelArea(Panel().categories) : ui::Rect(); }

ui::Rect WaveBrowser::SecondKeptArea() const { return open_ ? PanelArea(Panel().list) : ui::Rect(); }

// The list's panel, clear of its rounded corners: the column beside it does not meet it without a seam.
ui::Rect WaveBrowser::OpaqueArea() const {
  return open_ && Pal().Themed(kPanelFill).a == 255 ? Panel().list.Inset(kPanelRadius) : ui::Rect();
}

// The column, clear of its corners likewise, and of its outline at its sides: its rows reach nearer those than the
// corners' curve.
ui::Rect WaveBrowser::SecondOpaqueArea() const {
  return open_ && Pal().Themed(kPanelFill).a == 255 ? Panel().categories.Inset(kListEdge, kPanelRadius) : ui::Rect();
}

void WaveBrowser::Draw(ui::Canvas& canvas) const {
  if (!open_) return;
  const Palette& pal = Pal();
  const ui::Color accent = pal[Col::Accent3];
  const WaveBrowserPanel panel = Panel();
  // Each panel floats over the page: a shadow below and to the right, its body, and an outline in the curve blue. The
  // shadow is drawn only around the body's opaque middle.
  const bool opaque = pal.Themed(kPanelFill).a == 255;
  for (const ui::Rect& box : {panel.categories, panel.list}) {
    const ui::Rect shadow{box.left + 2, box.top + 3, box.right + 2, box.bottom + 3};
    canvas.DrawAround(shadow.Inset(-2), {opaque ? box.Inset(kPanelRadius) : ui::Rect()},
                      [&] { canvas.FillRoundRect(shadow, kPanelRadius, ui::Rgba(0, 0, 0, 160)); });
    canvas.FillOpaqueRoundRect(box, kPanelRadius, pal.Themed(kPanelFill));
    canvas.StrokeRoundRect(box, kPanelRadius, pal[Col::Curve1].WithAlpha(170), 1.4f);
  }
  const int current = CurrentWave();
  {
    // A repaint of one panel, or of a few cards, draws only the cards it meets: those of the rows it reaches.
    const auto clip = canvas.Clip(panel.content);
    const WaveCardGrid grid(panel.content);
    const float pitch = grid.height + WaveCardGrid::kGap;
    const ui::Rect within = canvas.ClipRect();
    const int firstRow = static_cast<int>(std::floor((within.top - panel.content.top + scroll_) / pitch));
    const int lastRow = static_cast<int>(std::floor((within.bottom - panel.content.top + scroll_) / pitch));
    const int end = std::min(static_cast<int>(visible_.size()), 2 * lastRow + 2);
    for (int slot = 2 * std::max(0, firstRow); slot < end; ++slot) {
      const ui::Rect card = CardRect(slot);
      if (card.Intersects(canvas.ClipRect()))
        DrawCard(canvas, entries_[static_cast<std::size_t>(visible_[static_cast<std::size_t>(slot)])], card, current,
                 previewingId_);
    }
  }
  if (category_ == 1 && visible_.empty())
    canvas.Text("Click the dot on a wave to add it here", panel.content, {12, ui::Rgba(186, 190, 202, 200)});
  if (const std::string shown = notice_.empty() ? LimitNotice() : notice_; !shown.empty())
    canvas.Text(shown, {panel.list.left + 10, panel.list.bottom - 16, panel.list.right - 10, panel.list.bottom - 2},
                {10, ui::Rgb(255, 150, 120)});
  DrawScrollBar(canvas, WaveScrollBar(panel.content, contentHeight_, scroll_), draggingThumb_, mouse_, accent);
  DrawCategories(canvas, panel);
}

void WaveBrowser::DrawCard(ui::Canvas& canvas, const Entry& entry, const ui::Rect& r, int current,
                           int previewing) const {
  const Palette& pal = Pal();
  const ui::Color accent = pal[Col::Accent3], highlight = pal[Col::Highlight0];
  const int index = static_cast<int>(&entry - entries_.data());
  const bool hovered = index == hoveredEntry_, isCurrent = entry.id == current;
  const ui::Rect area{r.left + 2, r.top + 2, r.right - 2, r.bottom - 18};
  // The card's body is the list's own colour: over the list's opaque ground it shows nothing, and a screen of cards
  // would cost the graphics driver some twenty drawings each. Else the wave's opaque ground hides it beneath that.
  if (pal.Themed(kPanelFill).a != 255)
    canvas.DrawAround(r.Inset(-2), {area}, [&] { canvas.FillOpaqueRoundRect(r, 4, pal.Themed(kPanelFill)); });
  if (hovered)
    canvas.StrokeRoundRect(r, 4, kHoverOutline, 1.6f);
  else if (isCurrent)
    canvas.StrokeRoundRect(r, 4, accent, 1.6f);
  else
    canvas.StrokeRoundRect(r, 4, pal.Themed(ui::Rgba(96, 100, 116, 110)), 1);
  const ui::Color colour = WaveKindColour(entry.kind);
  if (!entry.preview) {
    canvas.FillOpaqueRoundRect(area, 0, ui::Rgb(12, 14, 22));
  } else if (entry.preview->frames < 2 || !entry.waterfall) {
    DrawFlatWave(canvas, area, entry.preview->rows.data(), colour);
  } else {
    GLWaterfall::Inputs inputs;
    inputs.frames = std::span<const float, GLWaterfall::kFrames * GLWaterfall::kSamples>(entry.preview->rows.data(),
                                                                                         entry.preview->rows.size());
    inputs.framesVersion = entry.id;
    inputs.waveColor = colour;
    inputs.view = {kCardYaw + entry.yawOffset, kCardPitch + entry.pitchOffset, kCardZoom, 0.5f};
    canvas.FillOpaqueRoundRect(area, 0, ui::Rgb(12, 14, 22));
    entry.waterfall->Draw(canvas, area, inputs);
  }
  // A long name ends in an ellipsis inside its strip, clear of the star and the play mark.
  const ui::Rect label{r.left + 36, r.bottom - 18, r.right - 36, r.bottom};
  canvas.Text(ui::Ellipsized(entry.name, label.Width(), kCardNameSize), label,
              {kCardNameSize, isCurrent ? highlight : ui::Rgb(220, 230, 240)});
  const ui::Point dot{r.left + 10, r.bottom - 9};
  if (entry.favourite)
    canvas.FillCircle(dot, 4.5f, kGold);
  else if (hovered)
    canvas.StrokeCircle(dot, 4.5f, ui::Rgba(170, 176, 190, hoveredHotspot_ == 1 ? 235 : 150), 1.4f);
  const ui::Point play{r.left + 26, r.bottom - 9};
  if (entry.id == previewing)
    canvas.FillRect(ui::Rect::Around(play, 8, 8), accent);
  else if (hovered)
    canvas.FillTriangle({play.x - 3.5f, play.y - 5}, {play.x - 3.5f, play.y + 5}, {play.x + 5, play.y},
                        hoveredHotspot_ == 2 ? ui::Rgb(220, 226, 240) : ui::Rgb(150, 156, 172));
  if (isCurrent) {
    canvas.FillCircle({r.right - 11, r.top + 9}, 5, ui::Rgba(8, 10, 16, 220));
    canvas.FillCircle({r.right - 11, r.top + 9}, 3.4f, highlight);
  }
}

void WaveBrowser::DrawCategories(ui::Canvas& canvas, const WaveBrowserPanel& panel) const {
  const ui::Color accent = Pal(Col::Accent3);
  const WaveCategoryColumn column(panel.categories, static_cast<int>(categories_.size()));
  DrawScrollBar(canvas, column.Bar(categoryScroll_), draggingCategoryThumb_, mouse_, accent);
  const auto clip = canvas.Clip(column.rows);
  for (int row = 0; row < static_cast<int>(categories_.size()); ++row) {
    const ui::Rect r = column.Row(row, categoryScroll_);
    if (!r.Intersects(canvas.ClipRect())) continue;
    const bool selected = row == category_, hovered = row == hoveredCategory_;
    if (selected) {
      canvas.FillRoundRect(r, 4, accent.WithAlpha(235));
      canvas.FillRect({r.left + 4, r.bottom - 2, r.right - 4, r.bottom - 0.5f}, accent);
    } else if (hovered) {
      canvas.FillRoundRect(r, 4, ui::Rgb(52, 54, 62));
    }
    const int count =
        row < static_cast<int>(categoryCounts_.size()) ? categoryCounts_[static_cast<std::size_t>(row)] : 0;
    const ui::Color text = selected ? ui::Rgb(14, 17, 22) : ui::Rgba(186, 190, 202, hovered ? 245 : 205);
    canvas.Text(CategoryLabel(categories_[static_cast<std::size_t>(row)], count, r.Width() - kCategoryTextInset),
                {r.left + 8, r.top, r.right - 8, r.bottom}, {kCategorySize, text, ui::Align::Left});
    const float mid = (r.top + r.bottom) / 2;
    const ui::Point chevron[] = {{r.right - 14, mid - 4}, {r.right - 9, mid}, {r.right - 14, mid + 4}};
    canvas.Polyline(chevron, text, 1.6f);
  }
}

}  // namespace editor
