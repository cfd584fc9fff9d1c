/*
 * Offers three views of the sampler's section: a scrolling list of names, a seating chart and the
 * articulation cards. A click writes `kSampSection` or `kSampArticul` through `ParamEdits`, and
 * the Tick of each control reads the parameters back, so a choice made in one view reaches the
 * others without any link between them. Each Tick compares what it read with a stored copy and
 * asks for a redraw only on a difference. The section number ties the views together: a list row
 * finds it through `order_`, and a seat's place in `kSeats` is that number.
 */
#include "editor/zones/orchestra_panels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "model/params/param_ids.h"
#include "model/params/param_info.h"
#include "model/sampler/sampler_content.h"
#include "plugin/instruments/orchestra.h"
#include "ui/canvas.h"
#include "ui/scene.h"
#include "ui/text.h"

namespace editor {
namespace {

// Refresh collects all the section names just to compare them, so the list does it four times a
// second at most, not on every tick.
constexpr std::int64_t kListPollMs = 250;
// The chart's outer limit in seating radii. Radius leaves room for it, and SeatAt and DrawSeat cut
// a seat's outer edge to it alike; the widest seats end at 1.18, so the present table stays whole.
constexpr float kSeatClamp = 1.2f;
// The podium disc at the chart's centre, as a share of the radius, and the room kept around the chart.
constexpr float kDiscShare = 0.2f, kDiscMargin = 2, kTopMargin = 6;
// Steps along each arc of a seat: 24 steps need 25 points, so a seat's polygon has 50.
constexpr int kArcSegments = 24;
constexpr int kMaskedSeats = 32;  // the seating's masks hold a bit for each of the first 32
constexpr ui::Color kGold = ui::Rgb(255, 220, 80);

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180; }

/// Each channel by `factor`, and `add` added, within 0..255.
ui::Color Scaled(ui::Color c, float factor, int add = 0) {
  // Rounds before adding and clamps last: 250 by 0.25 gives 63, and 250 by 1 with 50 added stops
  // at 255. Alpha passes through unchanged.
  const auto channel = [&](int v) { return std::clamp(static_cast<int>(std::lround(v * factor)) + add, 0, 255); };
  return ui::Rgba(channel(c.r), channel(c.g), channel(c.b), c.a);
}

}  // namespace

// The order matters: a seat's index is written to `kSampSection`, passed to the library as the
// section and used as the bit in the solo and mute masks, so moving a row would make it stand for
// another section. Seats that touch share their boundary values, and SeatAt settles such a point
// by this order.
const OrchestraSeat kSeats[kOrchestraSeats] = {
    {"violin1", "VIOLINS 1", 0, 140, 172, 0.40f, 0.62f, ui::Rgb(250, 220, 90)},
    {"violin2", "VIOLINS 2", 0, 108, 140, 0.40f, 0.62f, ui::Rgb(250, 220, 90)},
    {"viola", "VIOLAS", 0, 72, 108, 0.40f, 0.62f, ui::Rgb(250, 220, 90)},
    {"cello", "CELLOS", 0, 38, 72, 0.40f, 0.62f, ui::Rgb(250, 220, 90)},
    {"bass", "BASSES", 0, 8, 38, 0.40f, 0.62f, ui::Rgb(250, 220, 90)},
    {"harp", "HARP", 0, 172, 180, 0.40f, 0.62f, ui::Rgb(180, 140, 220)},
    {"flute", "FLUTES", 2, 148, 180, 0.62f, 0.81f, ui::Rgb(120, 200, 220)},
    {"oboe", "OBOES", 2, 118, 148, 0.62f, 0.81f, ui::Rgb(120, 200, 220)},
    {"clarinet", "CLARINETS", 2, 90, 118, 0.62f, 0.81f, ui::Rgb(120, 200, 220)},
    {"bassoon", "BASSOONS", 2, 62, 90, 0.62f, 0.81f, ui::Rgb(120, 200, 220)},
    {"horn", "FRENCH HORNS", 1, 155, 180, 0.81f, 1.00f, ui::Rgb(220, 130, 70)},
    {"trumpet", "TRUMPETS", 1, 50, 78, 0.81f, 1.00f, ui::Rgb(220, 130, 70)},
    {"trombone", "TROMBONES", 1, 22, 50, 0.81f, 1.00f, ui::Rgb(220, 130, 70)},
    {"tuba", "TUBA", 1, 0, 22, 0.81f, 1.00f, ui::Rgb(220, 130, 70)},
    {"timpani", "TIMPANI", 3, 130, 155, 0.81f, 1.00f, ui::Rgb(220, 80, 80)},
    {"bassdrum", "BASS DRUM", 3, 78, 96, 0.81f, 1.00f, ui::Rgb(220, 80, 80)},
    {"snare", "SNARE", 3, 96, 113, 0.81f, 1.00f, ui::Rgb(220, 80, 80)},
    {"cymbals", "CYMBALS", 3, 113, 130, 0.81f, 1.00f, ui::Rgb(220, 80, 80)},
    {"glockenspiel", "GLOCKENS.", 3, 36, 50, 0.62f, 0.81f, ui::Rgb(220, 80, 80)},
    {"vibraphone", "VIBRAPH.", 3, 50, 62, 0.62f, 0.81f, ui::Rgb(220, 80, 80)},
    {"xylophone", "XYLOPH.", 3, 22, 36, 0.62f, 0.81f, ui::Rgb(220, 80, 80)},
    {"tubularbells", "TUB.BELLS", 3, 8, 22, 0.62f, 0.81f, ui::Rgb(220, 80, 80)},
    {"celesta", "CELESTA", 4, 80, 100, 0.22f, 0.40f, ui::Rgb(200, 200, 200)},
    {"choirmale", "CHOIR M", 5, 0, 80, 0.22f, 0.40f, ui::Rgb(140, 220, 140)},
    {"choirfemale", "CHOIR F", 5, 100, 180, 0.22f, 0.40f, ui::Rgb(140, 220, 140)},
    {"piano", "PIANO", 4, 173.75f, 180, 1.00f, 1.18f, ui::Rgb(230, 200, 130)},
    {"organ", "ORGAN", 4, 167.5f, 173.75f, 1.00f, 1.18f, ui::Rgb(220, 180, 130)},
    {"marimba", "MARIMBA", 3, 161.25f, 167.5f, 1.00f, 1.18f, ui::Rgb(200, 120, 90)},
    {"anvil", "ANVIL", 3, 155, 161.25f, 1.00f, 1.18f, ui::Rgb(180, 100, 80)},
    {"gong", "GONG", 3, 18.75f, 25, 1.00f, 1.18f, ui::Rgb(210, 130, 80)},
    {"triangle", "TRIANGLE", 3, 12.5f, 18.75f, 1.00f, 1.18f, ui::Rgb(220, 150, 90)},
    {"woodblock", "WOODBLOCK", 3, 6.25f, 12.5f, 1.00f, 1.18f, ui::Rgb(190, 130, 90)},
    {"tambourine", "TAMBOURINE", 3, 0, 6.25f, 1.00f, 1.18f, ui::Rgb(200, 140, 100)},
};

const char* FamilyName(int family) {
  // Indexed by `OrchestraSeat::family`, so the two must keep the same order; a number outside 0..5
  // gives an empty text.
  static constexpr const char* kFamilies[] = {"Strings", "Brass", "Woodwinds", "Percussion", "Keys", "Vocals"};
  return family >= 0 && family < 6 ? kFamilies[family] : "";
}

// --- The INSTRUMENTS list.

std::vector<int> NameOrder(const std::vector<std::string>& names) {
  // Folds only A to Z, byte by byte, so the result does not depend on the locale and the bytes of
  // other characters stay as they are.
  const auto lower = [](const std::string& s) {
    std::string l = s;
    for (char& c : l)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return l;
  };
  std::vector<int> order(names.size());
  for (int i = 0; i < std::ssize(order); ++i) order[i] = i;
  // Sorts indices, not names, so that each row still leads to its section: "Viola", "bass",
  // "Cello" gives 1, 2, 0. Being stable, it keeps names that differ only in case in section order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lower(names[a]) < lower(names[b]); });
  return order;
}

OrchestraGrid::OrchestraGrid(EditorContext& context)
    : Widget(context, {}), orchestra_(context.Links().orchestra), params_(context.Links().params) {}

// Leaves 22 px above for the tab and the chosen name and 12 px on the right for the scroll bar.
// Hit testing, scrolling and drawing all start from this rectangle, which keeps a click on the row
// drawn under it.
ui::Rect OrchestraGrid::ListArea() const {
  const ui::Rect b = Bounds();
  return {b.left + 4, b.top + 22, b.right - 12, b.bottom - 4};
}

// Twenty rows take 480 px, so a list 240 px high can scroll by 240. A list that fits gives 0,
// which also turns off the bar and the wheel.
float OrchestraGrid::MaxScroll() const {
  return std::max(0.0f, static_cast<float>(order_.size()) * kRowHeight - ListArea().Height());
}

int OrchestraGrid::RowAt(ui::Point at) const {
  if (!ListArea().Contains(at)) return -1;
  // With the list scrolled by 30, a point 10 px below its top gives 40 / 24, which is row 1.
  const int row = static_cast<int>((at.y - ListArea().top + scroll_) / kRowHeight);
  // The empty space below the last row belongs to no row.
  return row < std::ssize(order_) ? row : -1;
}

void OrchestraGrid::Refresh() {
  std::vector<std::string> names;
  const int count = orchestra_ ? orchestra_->SectionCount() : 0;
  for (int i = 0; i < count; ++i) names.push_back(orchestra_->SectionName(i));
  // Unchanged names end the poll here, so the user's scroll position survives it.
  if (names == names_) return;
  names_ = std::move(names);
  order_ = NameOrder(names_);
  // The old offset and row may lie beyond the new list. `selected_` stays, since it holds a
  // section number from the parameter and not a row.
  scroll_ = 0, hoverRow_ = -1;
  SetDirty();
}

void OrchestraGrid::Tick() {
  if (!IsVisible()) return;
  // The time is kept while the list is hidden, so a list shown again after a longer pause polls on
  // its first tick.
  if (const std::int64_t now = GetScene().NowMs(); now >= nextPollMs_) {
    nextPollMs_ = now + kListPollMs;
    Refresh();
  }
  // Read outside the poll, so that a section chosen in the seating chart is highlighted here on
  // the next tick.
  const int selected = params_ ? params_->Index(kSampSection) : -1;
  if (selected != selected_) {
    selected_ = selected;
    SetDirty();
  }
}

void OrchestraGrid::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  // The bar's strip lies to the right of the list area, so a press here can never mean a row. The
  // drag flag stays set until the button is released, even if the pointer leaves the strip.
  if (event.pos.x >= Bounds().right - 8 && MaxScroll() > 0) {
    thumbDrag_ = true;
    return ScrollToThumb(event.pos.y);
  }
  const int row = RowAt(event.pos);
  if (row < 0 || !params_) return;
  const int section = order_[row];
  const ParamInfo& info = GetParamInfo(kSampSection);
  // The list may be longer than the parameter's span; a section beyond it cannot be chosen, and
  // the click does nothing.
  if (section > info.max - info.min) return;
  params_->SetPlain(kSampSection, section);
  // Stored at once, so the highlight need not wait for Tick, which then finds no difference if the
  // parameter took the value.
  selected_ = section;
  SetDirty();
}

void OrchestraGrid::OnMouseDrag(const ui::MouseEvent& event) {
  if (thumbDrag_) ScrollToThumb(event.pos.y);
}

// Centres the thumb on the pointer and turns its place on the track into an offset. With 480 px of
// rows in a 240 px list the thumb is 120 px, and a pointer 120 px down gives (120 - 60) / 120 *
// 240 = 120.
void OrchestraGrid::ScrollToThumb(float y) {
  const ui::Rect list = ListArea();
  const float h = list.Height();
  // The lower limits of 1, here and below, prevent a division by zero for an empty list or a thumb
  // as long as its track.
  const float thumb = std::max(20.0f, h * h / std::max(1.0f, order_.size() * kRowHeight));
  scroll_ = std::clamp((y - thumb / 2 - list.top) / std::max(1.0f, h - thumb) * MaxScroll(), 0.0f, MaxScroll());
  SetDirty();
}

bool OrchestraGrid::OnWheel(const ui::WheelEvent& event) {
  if (MaxScroll() <= 0) return false;
  // One unit of wheel delta moves two rows, 48 px; a positive delta goes towards the top.
  scroll_ = std::clamp(scroll_ - event.delta * 2 * kRowHeight, 0.0f, MaxScroll());
  // The rows move under a resting pointer, so the row it is over must be found again.
  hoverRow_ = RowAt(event.pos);
  SetDirty();
  return true;
}

void OrchestraGrid::OnMouseOver(const ui::MouseEvent& event) {
  // The exchange stores the new row and yields the old one, so moving within a row causes no
  // redraw.
  if (const int row = RowAt(event.pos); std::exchange(hoverRow_, row) != row) SetDirty();
}

void OrchestraGrid::OnMouseOut() {
  if (std::exchange(hoverRow_, -1) != -1) SetDirty();
}

void OrchestraGrid::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const ui::Rect panel{b.left, b.top + 7, b.right, b.bottom};
  const ui::Color text = Skin(SkinRole::Text, Pal(Col::Text0)), accent = Skin(SkinRole::Accent, Pal(Col::Accent0));
  canvas.FillRoundRect(panel, 6, Skin(SkinRole::Panel, Pal(Col::Panel1)));
  canvas.StrokeRoundRect(panel, 6, Skin(SkinRole::Frame, Pal(Col::Frame0)), 1.5f);
  const ui::Rect tab{b.left + 10, b.top, b.left + 100, b.top + 14};
  canvas.FillRoundRect(tab, 3, Skin(SkinRole::Panel, Pal(Col::Panel2)));
  canvas.FillRect({tab.left + 5, tab.top + 4, tab.left + 11, tab.top + 10}, accent);
  canvas.Text("INSTRUMENTS", {tab.left + 14, tab.top, tab.right, tab.bottom}, {9.5f, text, ui::Align::Left});
  // The parameter may name a section that the library does not have, for example when no library
  // is loaded; then no name is drawn.
  if (selected_ >= 0 && selected_ < std::ssize(names_))
    canvas.Text(ui::Ellipsized(names_[selected_], b.right - tab.right - 18, 11, ui::Font::Bold),
                {tab.right + 6, b.top + 7, b.right - 12, b.top + 22},
                {11, text, ui::Align::Right, ui::VAlign::Middle, ui::Font::Bold});
  const ui::Rect list = ListArea();
  if (order_.empty()) {
    const float y = list.top + 0.36f * list.Height();
    canvas.Text("♪", {list.left, y - 12, list.right, y + 12}, {15, text.WithAlpha(150)});
    canvas.Text("No instruments loaded", {list.left, y + 14, list.right, y + 30}, {12, text.WithAlpha(170)});
    canvas.Text("Scan a folder in the SFZ BROWSER below.", {list.left, y + 30, list.right, y + 44},
                {10, text.WithAlpha(130)});
    return;
  }
  // Starts at the first row in view. Scrolled by 30 that is row 1, whose top lies 6 px above the
  // list and is cut off below.
  const int first = static_cast<int>(scroll_ / kRowHeight);
  for (int row = first; row < std::ssize(order_); ++row) {
    const float top = list.top + row * kRowHeight - scroll_;
    if (top >= list.bottom) break;
    ui::Rect r{list.left, top + 1, list.right, top + kRowHeight - 1};
    r = {r.left, std::max(r.top, list.top), r.right, std::min(r.bottom, list.bottom)};
    // A row of which less than 2 px remains after the cut is left out.
    if (r.Height() < 2) continue;
    const int section = order_[row];
    // Selection is compared by section, hover by display row; the two numberings differ once the
    // names are sorted.
    if (section == selected_) {
      canvas.FillRoundRect(r, 4, accent.WithAlpha(120));
      canvas.FillRect({r.left, r.top, r.left + 3, r.bottom}, accent);
      canvas.StrokeRoundRect(r, 4, accent, 1.2f);
    } else if (row == hoverRow_) {
      canvas.FillRoundRect(r, 4, text.WithAlpha(30));
      canvas.StrokeRoundRect(r, 4, text.WithAlpha(80), 1);
    } else {
      canvas.FillRoundRect(r, 4, Skin(SkinRole::Panel, Pal(row % 2 ? Col::Panel2 : Col::Panel3)));
    }
    canvas.Text(ui::Ellipsized(names_[section], r.Width() - 16, 13), {r.left + 12, r.top, r.right - 4, r.bottom},
                {13, text, ui::Align::Left});
  }
  if (const float most = MaxScroll(); most > 0) {
    // The thumb's length must follow the same formula as in ScrollToThumb, or the thumb would
    // drift away from the pointer during a drag.
    const float h = list.Height(), thumb = std::max(20.0f, h * h / (order_.size() * kRowHeight));
    const float top = list.top + scroll_ / most * (h - thumb);
    canvas.FillRoundRect({b.right - 6, list.top, b.right - 2, list.bottom}, 2, text.WithAlpha(30));
    canvas.FillRoundRect({b.right - 6, top, b.right - 2, top + thumb}, 2, text.WithAlpha(140));
  }
}

// --- The seating chart.

OrchestraSeating::OrchestraSeating(EditorContext& context)
    : Widget(context, {}),
      orchestra_(context.Links().orchestra),
      params_(context.Links().params),
      content_(context.Links().samplerContent) {
  SetTooltip("Click an orchestra section to load its samples.");
  // SeatingNow reads the three pointers, so it runs after they are set. Taking the state here
  // gives Draw something valid before the first Tick.
  shown_ = SeatingNow();
}

OrchestraSeating::Seating OrchestraSeating::SeatingNow() const {
  Seating now{.selected = params_ ? params_->Index(kSampSection) : -1};
  if (content_) now.solo = content_->soloSections.Get(), now.muted = content_->mutedSections.Get();
  // There are 33 seats, one more than 32 bits can hold, so the shifted 1 must be 64 bits wide.
  for (int seat = 0; seat < kOrchestraSeats; ++seat)
    if (HasSamples(seat)) now.withSamples |= std::uint64_t{1} << seat;
  return now;
}

void OrchestraSeating::Tick() {
  if (!IsVisible()) return;
  // Draws from a stored state and not from live values, so all seats of one drawing agree with
  // each other.
  if (const Seating now = SeatingNow(); now != shown_) {
    shown_ = now;
    SetDirty();
  }
}

float OrchestraSeating::Radius() const {
  // The outer ring 6 px below the top, the podium disc whole above the bottom.
  const float fromBottom = Bounds().Height() - kTopMargin - kDiscMargin;
  // Height must hold 1.2 radii above the centre and 0.2 below it, width 1.2 on each side within 96
  // percent. For 600 by 288 that is the lesser of 280 / 1.4 = 200 and 288 / 1.2 = 240, so 200.
  return std::max(0.f, std::min(fromBottom / (kSeatClamp + kDiscShare), 0.48f * Bounds().Width() / kSeatClamp));
}

ui::Point OrchestraSeating::Centre() const {
  // With a radius of 200 the centre is 42 px above the bottom, and the outer limit, 240 px further
  // up, ends 6 px below the top.
  return {Bounds().CentreX(), Bounds().bottom - kDiscMargin - kDiscShare * Radius()};
}

int OrchestraSeating::SeatAt(ui::Point at) const {
  const ui::Point c = Centre();
  // Screen y grows downwards, so `up` is reversed to make angles run counter-clockwise as in
  // `kSeats`.
  const float right = at.x - c.x, up = c.y - at.y, d = std::hypot(right, up), g = Radius();
  // The centre has no direction. In a chart of radius 0 each ring shrinks to this point, which
  // would otherwise hit a seat.
  if (d < 1) return -1;
  float angle = std::atan2(up, right) * 180 / std::numbers::pi_v<float>;
  // Points below the centre become 180 to 360 degrees, outside all seats, which span 0 to 180.
  if (angle < 0) angle += 360;
  // Straight up at half the radius is 90 degrees and 0.5, which finds VIOLAS. At exactly 108
  // degrees VIOLINS 2 is met first and wins.
  for (int s = 0; s < kOrchestraSeats; ++s) {
    const OrchestraSeat& seat = kSeats[s];
    if (d >= seat.radius0 * g && d <= std::min(seat.radius1, kSeatClamp) * g && angle >= seat.angle0 &&
        angle <= seat.angle1)
      return s;
  }
  return -1;
}

bool OrchestraSeating::HasSamples(int seat) const {
  // Without a library, or with one that has no sections, every seat counts as filled, so the chart
  // is not drawn all dark.
  if (!orchestra_ || orchestra_->SectionCount() <= 0) return true;
  return orchestra_->SectionArticulationMask(seat) != 0;
}

void OrchestraSeating::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  const int seat = SeatAt(event.pos);
  if (seat < 0) return;
  // Shift wins when both keys are held. TAMBOURINE, seat 32, has no bit in the 32-bit masks, so a
  // click on it chooses the section whatever keys are held; the same holds for all seats without
  // sampler content.
  if (content_ && seat < kMaskedSeats && (event.mods.shift || event.mods.alt)) {
    Relaxed<std::uint32_t>& mask = event.mods.shift ? content_->soloSections : content_->mutedSections;
    // Flips one bit, so a second click takes the solo or mute back and other seats keep theirs.
    mask = mask.Get() ^ (std::uint32_t{1} << seat);
  } else if (params_) {
    params_->SetPlain(kSampSection, seat);
  }
  // Takes the new state now, so the redraw shows the click and the next Tick does not ask for the
  // same redraw again.
  shown_ = SeatingNow();
  SetDirty();
}

void OrchestraSeating::OnMouseOver(const ui::MouseEvent& event) {
  if (const int seat = SeatAt(event.pos); std::exchange(hoverSeat_, seat) != seat) SetDirty();
}

void OrchestraSeating::OnMouseOut() {
  if (std::exchange(hoverSeat_, -1) != -1) SetDirty();
}

void OrchestraSeating::DrawSeat(ui::Canvas& canvas, int s, bool hovered) const {
  const OrchestraSeat& seat = kSeats[s];
  const ui::Point c = Centre();
  const float g = Radius(), inner = seat.radius0 * g, outer = std::min(seat.radius1, kSeatClamp) * g;
  const auto at = [&](float radius, float degrees) {
    return ui::Point{c.x + radius * std::cos(Radians(degrees)), c.y - radius * std::sin(Radians(degrees))};
  };
  // The outline follows the outer arc forwards and the inner arc backwards, which closes the
  // sector without its edges crossing.
  std::vector<ui::Point> outline;
  for (int i = 0; i <= kArcSegments; ++i)
    outline.push_back(at(outer, seat.angle0 + (seat.angle1 - seat.angle0) * i / kArcSegments));
  for (int i = kArcSegments; i >= 0; --i)
    outline.push_back(at(inner, seat.angle0 + (seat.angle1 - seat.angle0) * i / kArcSegments));
  const bool available = shown_.withSamples >> s & 1, selected = s == shown_.selected;
  // The steps build on each other, so their order counts: no samples darkens to a quarter, hover
  // and selection brighten, mute darkens what came out of that, and solo replaces it all with
  // gold. A seat both muted and soloed therefore looks soloed.
  ui::Color fill = Scaled(seat.color, available ? 1 : 0.25f);
  // A seat without samples does not light up under the pointer, though it can still be clicked.
  if (hovered && available) fill = Scaled(fill, 1, 50);
  if (selected) fill = Scaled(fill, 1, 90);
  if (s < kMaskedSeats) {
    const std::uint32_t bit = std::uint32_t{1} << s;
    if (shown_.muted & bit) fill = Scaled(fill, 0.2f).WithAlpha(180);
    if (shown_.solo & bit) fill = kGold;
  }
  canvas.FillPolygon(outline, fill);
  const ui::Color edge = selected ? ui::Rgb(245, 245, 245) : ui::Rgb(20, 20, 24);
  // Only the two straight sides get a line; the arcs are left without one.
  for (const float degrees : {seat.angle0, seat.angle1})
    canvas.Line(at(inner, degrees), at(outer, degrees), edge, selected ? 2.0f : 1.0f);
}

void OrchestraSeating::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const ui::Color text = Skin(SkinRole::Text, Pal(Col::Text0));
  canvas.FillRoundRect(b, 6, ui::Rgb(16, 17, 22));
  canvas.StrokeRoundRect(b, 6, Skin(SkinRole::Frame, Pal(Col::Frame0)), 1);
  for (int s = 0; s < kOrchestraSeats; ++s) DrawSeat(canvas, s, s == hoverSeat_);
  const ui::Point c = Centre();
  const float g = Radius();
  // The disc reaches 0.2 of the radius and the innermost seats begin at 0.22, so it covers none of
  // them.
  canvas.FillCircle(c, kDiscShare * g, ui::Rgb(36, 38, 46));
  canvas.StrokeCircle(c, kDiscShare * g, text.WithAlpha(120), 1);
  canvas.Text("ORCHESTRA", {c.x - 60, c.y - 14, c.x + 60, c.y - 2},
              {11, text, ui::Align::Centre, ui::VAlign::Middle, ui::Font::Bold});
  // Drawn last, since the caption lies over the top of the chart, where the outer seats may reach.
  if (hoverSeat_ >= 0) {
    const ui::Rect box{b.CentreX() - 70, b.top + 4, b.CentreX() + 70, b.top + 28};
    canvas.FillRoundRect(box, 4, ui::Argb(220, 10, 10, 14));
    canvas.Text(kSeats[hoverSeat_].label, {box.left, box.top, box.right, box.top + 13},
                {10, text, ui::Align::Centre, ui::VAlign::Middle, ui::Font::Bold});
    canvas.Text(FamilyName(kSeats[hoverSeat_].family), {box.left, box.top + 13, box.right, box.bottom},
                {8, text.WithAlpha(170)});
  }
}

// --- The articulation cards.

namespace {
// The index is both the value written to `kSampArticul` and the bit tested in the section's mask,
// so the order is fixed by both.
constexpr const char* kCardLabels[] = {"LONG", "STACCATO", "PIZZICATO", "TREMOLO", "ACCENT"};
}

// `index` must be 0..4, as Draw takes the label by it without a check.
ArticulationCard::ArticulationCard(EditorContext& context, int index)
    : Widget(context, {}), orchestra_(context.Links().orchestra), params_(context.Links().params), index_(index) {}

bool ArticulationCard::IsAvailable() const {
  if (!orchestra_ || !params_) return true;
  const std::uint8_t mask = orchestra_->SectionArticulationMask(params_->Index(kSampSection));
  // A mask of 5 has bits 0 and 2, so LONG and PIZZICATO are offered. A mask of 0 offers all five,
  // whereas in the seating chart 0 means a section without samples.
  return mask == 0 || (mask >> index_) & 1;
}

void ArticulationCard::Tick() {
  if (!IsVisible() || !params_) return;
  // Every card follows the section, whose articulations it may lack, and the articulation chosen.
  const int watched = params_->Index(kSampSection) * 8 + params_->Index(kSampArticul);
  // Both values are packed into one number to compare them at once: section 3 with articulation 2
  // gives 26. Pairs stay distinct while the articulation is below 8. The starting value of -999
  // makes the first visible tick ask for a redraw.
  if (std::exchange(watched_, watched) != watched) SetDirty();
}

void ArticulationCard::OnMouseDown(const ui::MouseEvent& event) {
  // IsAvailable is also true without parameters, so the pointer needs its own test before the
  // write.
  if (!event.IsLeft() || !IsAvailable() || !params_) return;
  params_->SetPlain(kSampArticul, index_);
  SetDirty();
}

bool ArticulationCard::IsChosen() const { return params_ && params_->Index(kSampArticul) == index_; }

// The chosen card shows nothing of the pointer over it.
void ArticulationCard::OnMouseOver(const ui::MouseEvent&) {
  // The exchange stands first so that the pointer is recorded even on the chosen card; when
  // another card is chosen, this one then draws its hover border correctly.
  if (!std::exchange(hover_, true) && !IsChosen()) SetDirty();
}

void ArticulationCard::OnMouseOut() {
  if (std::exchange(hover_, false) && !IsChosen()) SetDirty();
}

void ArticulationCard::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const bool selected = IsChosen(), available = IsAvailable();
  ui::Color fill = Skin(SkinRole::Button, Pal(Col::Button0)), border = Skin(SkinRole::Frame, Pal(Col::Frame0));
  ui::Color text = Skin(SkinRole::Text, Pal(Col::Text0));
  float borderWidth = 1;
  if (selected) {
    fill = ui::Rgb(24, 70, 44), border = ui::Rgb(80, 210, 120), text = ui::Rgb(255, 255, 255), borderWidth = 1.8f;
  } else if (hover_) {
    border = Scaled(border, 1, 40);
  }
  // Applied after the choice of colours, so a chosen card that the section lacks stays green but
  // dimmed.
  if (!available) fill = Scaled(fill, 0.6f), border = Scaled(border, 0.45f), text = Scaled(text, 0.45f);
  canvas.FillRoundRect(b, 6, fill);
  canvas.StrokeRoundRect(b, 6, border, borderWidth);
  DrawIcon(canvas, {b.left, b.top, b.right, b.top + 0.65f * b.Height()}, text);
  // The label grows with the card between 7 and 11: a width of 60 gives 56 / 5.94, about 9.4, and
  // from about 70 on it stays at 11.
  const float size = std::clamp((b.Width() - 4) / 5.94f, 7.0f, 11.0f);
  canvas.Text(kCardLabels[index_], {b.left, b.top + 0.65f * b.Height(), b.right, b.bottom},
              {size, text, ui::Align::Centre, ui::VAlign::Middle, ui::Font::Bold});
  if (!available)
    canvas.Text("N/A", {b.right - 28, b.top + 2, b.right - 2, b.top + 14},
                {9, ui::Rgb(200, 90, 90), ui::Align::Centre, ui::VAlign::Middle, ui::Font::Bold});
}

void ArticulationCard::DrawIcon(ui::Canvas& canvas, const ui::Rect& area, ui::Color color) const {
  const float cx = area.CentreX(), cy = area.CentreY(), half = 0.35f * area.Width();
  // Three faint lines, 5 px apart, lie behind the note. Their length follows the card's width,
  // while the note keeps a fixed size in pixels.
  for (int i = -1; i <= 1; ++i)
    canvas.Line({cx - half, cy + i * 5}, {cx + half, cy + i * 5}, color.WithAlpha(160), 0.5f);
  // The head sits 1 px left of the centre and the stem rises from its right side to 12 px above
  // the centre; the flag, strokes and wedge below are placed to fit these two.
  const ui::Rect head{cx - 5.5f, cy - 1, cx + 3.5f, cy + 5};
  const auto stem = [&] { canvas.Line({head.right - 0.5f, cy + 2}, {head.right - 0.5f, cy - 12}, color, 1.2f); };
  switch (index_) {
    case 0: canvas.FillEllipse({cx - 5.5f, cy - 3.5f, cx + 5.5f, cy + 3.5f}, color); break;
    case 1:
      canvas.FillEllipse(head, color);
      stem();
      canvas.Line({head.right - 0.5f, cy - 12}, {head.right + 5, cy - 7}, color, 1.2f);
      // The dot lies 4.5 px below the head and, with the flag on the stem, sets this icon apart
      // from the other stemmed ones.
      canvas.FillCircle({head.CentreX(), head.bottom + 7.5f - 3}, 1.3f, color);
      break;
    case 2: canvas.Text("pizz", area, {11, color}); break;
    case 3:
      canvas.FillEllipse(head, color);
      stem();
      // Three short strokes cross the stem, each 3.5 px above the last and rising to the right.
      for (int i = 0; i < 3; ++i)
        canvas.Line({head.right - 4, cy - 3 - i * 3.5f}, {head.right + 3, cy - 6 - i * 3.5f}, color, 1.2f);
      break;
    // Card 4, ACCENT, is the only one left for this branch.
    default:
      canvas.FillEllipse(head, color);
      stem();
      // The two lines meet at the right, 15 px above the centre, and form a wedge above the stem.
      canvas.Line({cx - 6, cy - 18}, {cx + 4, cy - 15}, color, 1.6f);
      canvas.Line({cx + 4, cy - 15}, {cx - 6, cy - 12}, color, 1.6f);
      break;
  }
}

}  // namespace editor
