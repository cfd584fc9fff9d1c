/*
 * Draws which sound sources feed which filters, effects and arpeggiator, as two columns of nodes
 * joined by curves. `Tick` builds a fresh model from the parameters and the live modulation and
 * adopts it only when a hash of its labels and links has changed. Drawing, hovering and scrolling
 * all read that adopted model, and they take node positions from `Layout` and `NodeY`, so the
 * pointer finds nodes where they are painted. The scroll offset is part of those positions and is
 * kept between 0 and `MaxScroll`.
 */
#include "editor/routing/chain_map.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/theme/palette.h"
#include "editor/widgets/widget.h"
#include "model/effects/fx_sends.h"
#include "model/params/filter_model_names.h"
#include "model/params/modulated_level.h"
#include "ui/canvas.h"
#include "ui/text.h"

namespace editor {
namespace {

// The source number indexes this table and the colours, levels and filter bindings below, so all
// of them must keep the same order.
constexpr std::array<const char*, ChainMapModel::kSources> kSourceNames{"OSC 1", "OSC 2", "OSC 3", "SMP", "MINI"};
constexpr std::array<ui::Color, ChainMapModel::kSources> kSourceColours{ui::Rgb(80, 180, 255), ui::Rgb(120, 200, 255),
                                                                        ui::Rgb(60, 150, 235), ui::Rgb(255, 170, 90),
                                                                        ui::Rgb(150, 220, 255)};
constexpr std::array<ParamId, ChainMapModel::kSources> kSourceLevels{kOsc1Level, kOsc2Level, kOsc3Level, kSampLevel,
                                                                     kNoiseLevel};
// A source must be above this, in the level's plain units, to count as sounding.
constexpr double kSilentLevel = 0.001;
// Each filter's binding of every source: the three oscillators, the sampler and the mini oscillator with the noise.
constexpr std::array<std::array<ParamId, ChainMapModel::kSources>, 3> kFilterBinds{{
    {kOsc1FiltBind, kOsc2FiltBind, kOsc3FiltBind, kSampToF1, kMiniPlusNzToF1},
    {kOsc1F2Bind, kOsc2F2Bind, kOsc3F2Bind, kSampToF2, kMiniPlusNzToF2},
    {kOsc1F3Bind, kOsc2F3Bind, kOsc3F3Bind, kSampToF3, kMiniPlusNzToF3},
}};
constexpr std::array<ui::Color, 3> kFilterColours{ui::Rgb(100, 200, 255), ui::Rgb(255, 180, 100),
                                                  ui::Rgb(140, 230, 160)};

/// The label's size, made smaller to fit `width`, but not below 8.
float FittedSize(std::string_view text, float size, float width) {
  // Takes the width to grow in step with the size: a text 120 wide at 12.5 gets about 10.4 to fit
  // 100. At the floor of 8 it can still be too wide.
  const float natural = ui::TextWidth(text, size);
  return natural > width && natural > 0 ? std::max(8.0f, size * width / natural) : size;
}

/// The larger of the level knob and the level that the modulation makes of it, by the law the engine plays it with:
/// a level at 0 that a macro raises sounds. The oscillators' and the noise's offsets move the square root of the
/// level; the sampler's moves the knob along its travel.
double SourceLevel(const ParamEdits& params, const LiveValues* live, int source) {
  const ParamId id = kSourceLevels[static_cast<size_t>(source)];
  const double level = std::abs(params.Plain(id));
  // Without live values, or with destination 0, the knob alone decides.
  const int destination = live ? live->ModDestFor(id) : 0;
  if (destination == 0) return level;
  const float offset = live->Modulation(destination).offset;
  if (offset == 0 || !std::isfinite(offset)) return level;
  const double normalized = params.Normalized(id);
  // The sampler's offset simply adds to the knob's position: 0.2 with +0.5 gives 0.7, held to
  // 0..1.
  const double moved = id == kSampLevel ? std::clamp(normalized + offset, 0.0, 1.0)
                                        : ModulatedLevel(static_cast<float>(normalized), offset);
  // Taking the larger value means that a modulation which lowers the level never makes a source
  // look silent while its knob is up.
  return std::max(level, std::abs(params.Facts().ToPlain(id, moved)));
}

}  // namespace

ChainMapModel ChainMapModel::Of(const ParamEdits& params, const LiveValues* live) {
  ChainMapModel model;
  for (int s = 0; s < kSources; ++s) model.active[static_cast<size_t>(s)] = SourceLevel(params, live, s) > kSilentLevel;
  std::array<bool, kSources> sending{};
  // Keeps a target when at least one source is switched to it, its node is active and there is
  // room. A negative send means that the source has no switch for this target. Sources are marked
  // as sending before the node is checked, so one that feeds only a switched-off effect still gets
  // its place in the left column.
  const auto consider = [&](Target target) {
    bool any = false;
    for (int s = 0; s < kSources; ++s)
      if (target.sends[s] >= 0 && params.IsOn(static_cast<ParamId>(target.sends[s]))) sending[s] = any = true;
    if (any && ChainMap::IsNodeActive(&params, target.node) && static_cast<int>(model.targets.size()) < kMaxTargets)
      model.targets.push_back(std::move(target));
  };
  // In the order of the rows of `kFilterBinds` and `kFilterColours`. Filters are considered first,
  // then effects, then the arpeggiator, so the later ones are dropped when the list is full.
  static constexpr std::array<ParamId, 3> kModels{kFilterModel, kF2Model, kF3Model};
  for (int f = 0; f < 3; ++f) {
    Target filter{.label = "F" + std::to_string(f + 1) + " " +
                           FilterModelName(static_cast<int>(std::lround(params.Plain(kModels[f])))),
                  .colour = kFilterColours[f]};
    for (int s = 0; s < kSources; ++s) filter.sends[s] = kFilterBinds[f][s];
    consider(std::move(filter));
  }
  for (const FxSendInfo& row : kFxSends) {
    Target effect{.label = std::string(row.title), .colour = ui::Rgb(190, 190, 210), .node = FxIndex(row.id)};
    effect.sends = {row.oscSends[0], row.oscSends[1], row.oscSends[2], row.samplerSend, row.miniSend};
    consider(std::move(effect));
  }
  // The mini oscillator has no send to the arpeggiator, hence the -1.
  Target arp{.label = std::string(kArpSendTitle), .colour = ui::Rgb(190, 190, 210), .node = kArpNode};
  arp.sends = {kArpOscSends[0], kArpOscSends[1], kArpOscSends[2], kArpSamplerSend, -1};
  consider(std::move(arp));

  for (int s = 0; s < kSources; ++s)
    if (sending[s]) model.sources.push_back(s);
  // A link names its source by source number but its target by position in `model.targets`; `Draw`
  // has to look up the source's row.
  for (int s : model.sources)
    for (int t = 0; t < static_cast<int>(model.targets.size()); ++t) {
      const int send = model.targets[t].sends[s];
      // A target is listed if any source feeds it, so each pair's own switch is checked again.
      if (send < 0 || !params.IsOn(static_cast<ParamId>(send))) continue;
      // Leaves only the inner loop, but the list stays full, so later sources add nothing either.
      if (static_cast<int>(model.links.size()) >= kMaxLinks) break;
      model.links.push_back({s, t, !model.active[static_cast<size_t>(s)]});
    }
  return model;
}

// Spreads a column over the height of `Rows()` rows, so that a shorter one spans the same height.
// With `Rows()` at 5, three nodes stand 4 * 34 / 2 = 68 apart and five stand 34 apart. A single
// node stays on the first row, which also avoids dividing by zero.
float ChainMapModel::NodeY(float contentTop, int index, int count) const {
  const float pitch = count >= 2 ? (Rows() - 1) * 34.0f / (count - 1) : 0;
  return contentTop + 34 + index * pitch;
}

ChainMap::ChainMap(EditorContext& context) : context_(context) { SetOpaqueGround(true); }

// Filters always count as active, and so does everything when there are no parameters. The
// arpeggiator needs either of its two units switched on with a mode index of at least 1. An effect
// needs the common switch as well as its own; a node with no row in the table counts as active.
// The range is checked before the number is cast to an effect.
bool ChainMap::IsNodeActive(const ParamEdits* params, int node) {
  if (!params || node == ChainMapModel::kFilterNode) return true;
  if (node == ChainMapModel::kArpNode)
    return (params->IsOn(kArpOn) && params->Index(kArpMode) >= 1) ||
           (params->IsOn(kArp2On) && params->Index(kArp2Mode) >= 1);
  const FxSendInfo* row = node >= 0 && node < kNumFx ? FindFxSends(static_cast<FxId>(node)) : nullptr;
  return !row || (params->IsOn(kFxAllOn) && params->IsOn(row->onSwitch));
}

// The content is 34 a row plus 32, and the view is the height less the 22 of the header. Ten rows
// make 372; in a height of 222 that leaves 372 - 200 = 172 to scroll.
float ChainMap::MaxScroll() const { return std::max(0.0f, model_.Rows() * 34.0f + 32 - (Bounds().Height() - 22)); }

void ChainMap::Tick() {
  const ParamEdits* params = context_.Links().params;
  if (!params || !context_.RedrawDue(*this, 125)) return;
  ChainMapModel model = ChainMapModel::Of(*params, &context_.Live());
  // FNV-1a over the labels and links. Any other part of the model whose change must repaint the
  // map has to be mixed in too.
  uint32_t hash = 2166136261u;
  const auto mix = [&hash](uint32_t v) { hash = (hash ^ v) * 16777619u; };
  for (const auto& t : model.targets)
    for (const char ch : t.label) mix(static_cast<uint8_t>(ch));
  // One number a link: source 1 to target 3, inactive, is 1007. Numbers stay distinct while there
  // are fewer than 500 targets.
  for (const auto& l : model.links) mix(static_cast<uint32_t>(l.source * 1000 + l.target * 2 + l.inactive));
  if (hash != hash_) {
    hash_ = hash;
    // The model is replaced before the clamp, as `MaxScroll` reads it; fewer rows may leave the
    // old offset past the end.
    model_ = std::move(model);
    scroll_ = std::clamp(scroll_, 0.0f, MaxScroll());
    SetDirty();
  }
}

ui::Rect ChainMap::Track() const {
  const ui::Rect& b = Bounds();
  return {b.right - 9, b.top + 22, b.right - 1, b.bottom - 1};
}

ui::Rect ChainMap::Thumb() const {
  const ui::Rect track = Track();
  // The thumb takes the visible share of the content, but at least 20 so that it can be grabbed.
  // With 200 of 372 visible and a track of 199 it is about 107 long.
  const float length = std::max(20.0f, (Bounds().Height() - 22) / (model_.Rows() * 34.0f + 32) * track.Height());
  // The test avoids 0 / 0 when everything fits.
  const float top = track.top + (MaxScroll() > 0 ? scroll_ / MaxScroll() * (track.Height() - length) : 0);
  return {track.left, top, track.right, top + length};
}

// The inverse of `Thumb`: `grab_` is how far below the thumb's top the pointer holds it, and the
// free travel of the track maps to 0..`MaxScroll`. The small minimum guards the division when the
// thumb fills the track.
void ChainMap::ScrollToThumb(float y) {
  const ui::Rect track = Track(), thumb = Thumb();
  scroll_ =
      MaxScroll() * std::clamp((y - grab_ - track.top) / std::max(0.001f, track.Height() - thumb.Height()), 0.0f, 1.0f);
  SetDirty();
}

bool ChainMap::OnWheel(const ui::WheelEvent& event) {
  // A positive delta moves towards the top, 30 for each unit.
  scroll_ = std::clamp(scroll_ - event.delta * 30, 0.0f, MaxScroll());
  SetDirty();
  return true;
}

void ChainMap::OnMouseDown(const ui::MouseEvent& event) {
  if (MaxScroll() <= 0 || !Track().Contains(event.pos)) return;
  const ui::Rect thumb = Thumb();
  thumbDragging_ = true;
  // Held on the thumb, the grabbed point stays under the pointer and nothing jumps; a press
  // elsewhere on the track centres the thumb there.
  grab_ = thumb.Contains(event.pos) ? event.pos.y - thumb.top : thumb.Height() / 2;
  ScrollToThumb(event.pos.y);
}

void ChainMap::OnMouseDrag(const ui::MouseEvent& event) {
  if (thumbDragging_) ScrollToThumb(event.pos.y);
}

void ChainMap::OnMouseUp(const ui::MouseEvent& /*event*/) {
  thumbDragging_ = false;
  hoverSource_ = hoverTarget_ = -1;
  SetDirty();
}

void ChainMap::OnMouseOver(const ui::MouseEvent& event) {
  // Equals the outer radius of a node that is not hovered, 8 + 3, but tested as a square.
  constexpr float kReach = 11;
  int source = -1, target = -1;
  if (const Columns columns = Layout(); columns.drawn) {
    const int ns = static_cast<int>(model_.sources.size()), nt = static_cast<int>(model_.targets.size());
    const auto near = [&](float x, float y) {
      return std::abs(event.pos.x - x) <= kReach && std::abs(event.pos.y - y) <= kReach;
    };
    for (int i = 0; i < ns; ++i)
      if (near(columns.sourceX, model_.NodeY(columns.top, i, ns))) source = model_.sources[i];
    for (int k = 0; k < nt; ++k)
      if (near(columns.targetX, model_.NodeY(columns.top, k, nt))) target = k;
  }
  if (source == hoverSource_ && target == hoverTarget_) return;
  // A source number here, but a position in the target list below; `Draw` compares each in the
  // same way.
  hoverSource_ = source;
  hoverTarget_ = target;
  SetDirty();
}

void ChainMap::OnMouseOut() {
  if (hoverSource_ < 0 && hoverTarget_ < 0) return;
  hoverSource_ = hoverTarget_ = -1;
  SetDirty();
}

ChainMap::Columns ChainMap::Layout() const {
  const ui::Rect& b = Bounds();
  // Room for the scroll bar at the right, only while there is something to scroll.
  const float e = MaxScroll() > 0 ? 8 : 0;
  float sourceWidth = 0, targetWidth = 0;
  for (int s : model_.sources) sourceWidth = std::max(sourceWidth, ui::TextWidth(kSourceNames[s], 12.5f));
  for (const auto& t : model_.targets) targetWidth = std::max(targetWidth, ui::TextWidth(t.label, 12));
  // The inner max keeps the upper bound from falling below the lower one, which `std::clamp`
  // requires: at a width of 200, 22% is only 44, so 53 is used.
  sourceWidth = std::clamp(sourceWidth + 18, 53.0f, std::max(53.0f, 0.22f * b.Width()));
  targetWidth = std::clamp(targetWidth + 18, 69.0f, std::max(69.0f, 0.34f * b.Width()));
  const float i0 = b.left + 6 + sourceWidth + 3, j0 = b.right - 6 - e - targetWidth - 3;
  // The top already includes the scroll offset. With less than 40 between the columns, neither
  // nodes nor links are drawn and nothing can be hovered.
  return {i0, j0, b.top + 22 - scroll_, e, j0 - i0 >= 40};
}

// Must describe the same rectangle, corner radius and panel colour that `Draw` fills first.
ui::Rect ChainMap::OpaqueArea() const {
  const ui::Rect& b = Bounds();
  if (b.Width() < 20 || b.Height() < 20) return {};
  return OpaqueInside({b.left, b.top + 5, b.right, b.bottom}, 4,
                      context_.GetPalette().Skin(SkinRole::Panel, ui::Rgb(48, 48, 48)));
}

// Paints from back to front: panel and title, then links, then the nodes over the ends of the
// links, and the scroll bar last.
void ChainMap::Draw(ui::Canvas& c) const {
  const ui::Rect& b = Bounds();
  if (b.Width() < 20 || b.Height() < 20) return;
  const Palette& palette = context_.GetPalette();
  const ui::Rect body{b.left, b.top + 5, b.right, b.bottom};
  // The signal chain's own panel grey and frame green, which a skin's panel and frame roles replace.
  c.FillRoundRect(body, 4, palette.Skin(SkinRole::Panel, ui::Rgb(48, 48, 48)));
  c.StrokeRoundRect(body.Inset(3), 4, palette.Skin(SkinRole::Frame, ui::Argb(190, 72, 190, 165)), ui::Pen(2));
  const ui::Color titleColour = ui::Rgba(180, 130, 210, 235);
  const ui::Rect pill{b.left + 16, b.top, b.left + 16 + ui::TextWidth("SIGNAL CHAIN", 9.5f) + 18, b.top + 14};
  c.FillRoundRect(pill, 3, palette.Skin(SkinRole::Button, ui::Rgb(24, 26, 32)));
  c.FillRoundRect(ui::Rect::Around({pill.left + 3.5f, pill.CentreY()}, 3, 8), 1.5f, titleColour);
  c.Text("SIGNAL CHAIN", {pill.left + 10, pill.top, pill.right, pill.bottom}, {9.5f, titleColour, ui::Align::Left});
  if (model_.targets.empty()) {
    c.Text("no routing", {b.left, b.top + 22, b.right, b.bottom}, {11, ui::Rgba(180, 180, 200, 170)});
    return;
  }
  const Columns columns = Layout();
  if (!columns.drawn) return;
  const float i0 = columns.sourceX, j0 = columns.targetX, e = columns.targetInset, top = columns.top;
  const int ns = static_cast<int>(model_.sources.size()), nt = static_cast<int>(model_.targets.size());
  const auto sourceRow = [&](int source) {
    return static_cast<int>(std::ranges::find(model_.sources, source) - model_.sources.begin());
  };

  // Keeps scrolled nodes and links off the title. The clip is tied to this object's lifetime, so
  // it must stay a named local until the end of the method.
  const ui::Canvas::Scope clip = c.Clip({b.left + 1, b.top + 21, b.right - 1, b.bottom - 1});
  const int m = static_cast<int>(model_.links.size());
  for (int r = 0; r < m; ++r) {
    const auto& link = model_.links[r];
    const float ys = model_.NodeY(top, sourceRow(link.source), ns), yt = model_.NodeY(top, link.target, nt);
    // Fans the curves out so that they don't coincide: five links get -6, -3, 0, 3 and 6. Only the
    // inner control points move, so the ends stay at their nodes.
    const float o = static_cast<float>((r - m / 2) * 3), mid = (i0 + j0) / 2;
    std::array<ui::Point, 33> curve;
    // A cubic Bezier curve in 32 straight pieces, from 10 right of the source's centre to 10 left
    // of the target's.
    for (int k = 0; k < 33; ++k) {
      const float t = k / 32.0f, u = 1 - t;
      const ui::Point a{i0 + 10, ys}, p{mid - 10, ys + o}, q{mid + 10, yt + o}, d{j0 - 10, yt};
      curve[k] = {u * u * u * a.x + 3 * u * u * t * p.x + 3 * u * t * t * q.x + t * t * t * d.x,
                  u * u * u * a.y + 3 * u * u * t * p.y + 3 * u * t * t * q.y + t * t * t * d.y};
    }
    if (link.inactive) {
      c.Polyline(curve, ui::Rgba(225, 80, 80, 210), ui::Pen::Dashed(1.2f, 5, 4));
    } else {
      // The wide faint stroke goes down first and forms a glow around the narrow bright one.
      c.Polyline(curve, kSourceColours[link.source].WithAlpha(55), ui::Pen(6));
      c.Polyline(curve, kSourceColours[link.source].WithAlpha(200), ui::Pen(2));
    }
  }
  const ui::Color box = palette.Skin(SkinRole::Button, ui::Rgb(26, 29, 38));
  const ParamEdits* params = context_.Links().params;
  for (int i = 0; i < ns; ++i) {
    const int s = model_.sources[i];
    const float y = model_.NodeY(top, i, ns);
    const bool active = params && model_.active[static_cast<size_t>(s)], hovered = s == hoverSource_;
    const ui::Color colour = kSourceColours[s];
    const float r = hovered ? 10 : 8;
    c.FillRoundRect({b.left + 6, y - 12, i0 - 3, y + 12}, 4, box);
    c.StrokeRoundRect({b.left + 6, y - 12, i0 - 3, y + 12}, 4,
                      colour.WithAlpha(hovered  ? 255
                                       : active ? 175
                                                : 70),
                      ui::Pen(1));
    const ui::Rect label{b.left + 7, y - 12, i0 - 12, y + 12};
    c.Text(kSourceNames[s], label,
           {FittedSize(kSourceNames[s], 12.5f, label.Width()), ui::Rgba(225, 232, 242, active ? 235 : 130)});
    c.FillCircle({i0, y}, r + 3, colour.WithAlpha(60));
    c.FillCircle({i0, y}, r - 1, colour.WithAlpha(active ? 255 : 110));
  }
  for (int k = 0; k < nt; ++k) {
    const auto& t = model_.targets[k];
    const float y = model_.NodeY(top, k, nt);
    const bool hovered = k == hoverTarget_;
    const float r = hovered ? 10 : 8;
    // With the scroll bar showing, the box ends 14 from the right edge and so clears the track,
    // which starts at 9.
    c.FillRoundRect({j0 + 3, y - 12, b.right - 6 - e, y + 12}, 4, box);
    c.StrokeRoundRect({j0 + 3, y - 12, b.right - 6 - e, y + 12}, 4, t.colour.WithAlpha(hovered ? 255 : 175),
                      ui::Pen(1));
    const ui::Rect label{j0 + 12, y - 12, b.right - 7 - e, y + 12};
    c.Text(t.label, label, {FittedSize(t.label, 12, label.Width()), ui::Rgba(225, 232, 242, 235)});
    c.FillCircle({j0, y}, r + 3, t.colour.WithAlpha(60));
    c.FillCircle({j0, y}, r - 1, t.colour);
  }
  if (MaxScroll() > 0) {
    c.FillRoundRect(Track(), 3, ui::Rgba(60, 60, 80, 40));
    const ui::Rect thumb = Thumb();
    c.FillRoundRect({thumb.left + 1, thumb.top, thumb.right - 1, thumb.bottom}, 3,
                    thumbDragging_ ? ui::Rgba(150, 180, 230, 200) : ui::Rgba(120, 150, 200, 120));
  }
}

}  // namespace editor
