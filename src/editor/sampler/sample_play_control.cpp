/*
 * Implements two preview buttons and a row of play modes in one widget, told apart by mode_. A
 * press is remembered in pressed_ and acts on release, if the pointer is still on the same part.
 * What the buttons show comes from look_, a snapshot that LookAgain renews from Tick and from the
 * clicks, marking the widget when it differs. Hover changes mark only the parts whose lighting
 * changes. Previews are started and stopped through the sampler link, where state 1 stands for the
 * whole sample and 2 for the pieces.
 */
#include "editor/sampler/sample_play_control.h"

#include <algorithm>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/sampler/sample_view.h"
#include "editor/theme/palette.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "ui/canvas.h"

namespace editor {
namespace {

// The position in this list is the plain value written to kSampPlayMode, so the order must not
// change on its own.
constexpr const char* kModeNames[] = {"Off", "Loop", "One-Shot", "Reverse", "Loop Rev", "Loop F-R"};
// Indexed by Mode, in the order of its enumerators.
constexpr const char* kTooltips[] = {
    "P/B M: play the whole sample (no DAW or MIDI needed); follows the play mode. Click again to stop.",
    "P/B Chops: play the slices one after another; the playing slice lights up. Click again to stop.",
    "Play mode: Off / Loop / One-Shot / Reverse / Loop Rev / Loop F-R"};

}  // namespace

// Only the play-mode row is tied to a parameter; the two buttons start previews and have none.
SamplePlayControl::SamplePlayControl(EditorContext& context, Mode mode, SampleView* view, ParamEdits* params)
    : Widget(context, {}, mode == Mode::PlayModes ? kSampPlayMode : ui::kNoParam),
      mode_(mode),
      view_(view),
      params_(params) {
  SetTooltip(kTooltips[static_cast<int>(mode)]);
}

void SamplePlayControl::SetCaption(std::string caption, float height) {
  caption_ = std::move(caption);
  // An empty caption takes no height, so the button then fills the whole widget.
  captionHeight_ = caption_.empty() ? 0 : height;
  SetDirty();
}

ui::Rect SamplePlayControl::ButtonRect() const {
  const ui::Rect b = Bounds();
  return {b.left, b.top + captionHeight_, b.right, b.bottom};
}

ui::Rect SamplePlayControl::Segment(int i) const {
  const ui::Rect b = ButtonRect();
  const float width = b.Width() / kPlayModes;
  // Inner edges give up 1.5 each, which leaves a gap of 3 between neighbours. At a width of 300
  // the first segment ends at 48.5 and the second starts at 51.5. The 5 is the last index of the
  // six and goes with kPlayModes.
  const float left = b.left + i * width + (i > 0 ? 1.5f : 0), right = b.left + (i + 1) * width - (i < 5 ? 1.5f : 0);
  return {left, b.top, right, b.bottom};
}

int SamplePlayControl::SegmentAt(ui::Point at) const {
  if (mode_ != Mode::PlayModes) return -1;
  // A point in the gap between two segments belongs to neither and gives -1.
  for (int i = 0; i < kPlayModes; ++i)
    if (Segment(i).Contains(at)) return i;
  return -1;
}

bool SamplePlayControl::IsAvailable() const {
  if (mode_ == Mode::PlayModes) return true;
  SamplerEditing* editing = Context().Links().sampler;
  return editing && editing->Slices().CanPreview(mode_ == Mode::WholeSample ? 1 : 2);
}

bool SamplePlayControl::Plays() const {
  SamplerEditing* editing = Context().Links().sampler;
  return editing && editing->Previews().PreviewState() == (mode_ == Mode::WholeSample ? 1 : 2);
}

void SamplePlayControl::Explain() const {
  SamplerEditing* editing = Context().Links().sampler;
  if (!view_ || !editing) return;
  const bool any = view_->Actions().HasZonesOrPieces();
  // The order matters: live chop and a load under way are named first, because advice about the
  // sample itself would not help while either lasts.
  if (editing->Chop().IsLiveChopActive())
    view_->ShowMessage("Finish the live chop first (right-click the waveform)");
  else if (view_->Actions().Busy())
    // What is loaded now tells nothing of what the load brings: it only has to end.
    view_->ShowMessage(SampleActions::kLoadUnderWay);
  else if (mode_ == Mode::Pieces && any)
    view_->ShowMessage("Chop the sample first");
  else if (any)
    view_->ShowMessage("P/B plays a single sample (not a multi-zone instrument)");
  else
    view_->ShowMessage("Load a sample first");
}

int SamplePlayControl::PartAt(ui::Point at) const {
  if (mode_ == Mode::PlayModes) return SegmentAt(at);
  return ButtonRect().Contains(at) ? 0 : -1;
}

int SamplePlayControl::LitPart() const {
  // A pressed part has its own look, so hovering adds nothing to it.
  if (hovered_ < 0 || hovered_ == pressed_) return -1;
  if (mode_ == Mode::PlayModes)
    return params_ && hovered_ == std::clamp(params_->Index(kSampPlayMode), 0, kPlayModes - 1) ? -1 : hovered_;
  return look_.available && !look_.plays ? hovered_ : -1;
}

void SamplePlayControl::MarkPart(int part) {
  if (part < 0) return;
  // One unit larger on each side, so that the edge of the outline is repainted as well.
  SetAreaDirty((mode_ == Mode::PlayModes ? Segment(part) : ButtonRect()).Inset(-1));
}

void SamplePlayControl::OnMouseOver(const ui::MouseEvent& event) {
  if (const int part = PartAt(event.pos); part != hovered_) {
    // Taken before hovered_ changes, since LitPart depends on it. Both the old and the new part
    // need repainting, and moves that change no lighting cost no redraw.
    const int lit = LitPart();
    hovered_ = part;
    if (LitPart() != lit) {
      MarkPart(lit);
      MarkPart(LitPart());
    }
  }
}

void SamplePlayControl::OnMouseOut() {
  // The parts are marked before the fields are cleared; afterwards nothing would tell which ones
  // were lit. Clearing pressed_ also drops the press, so a release that follows does nothing.
  MarkPart(LitPart());
  MarkPart(pressed_);
  hovered_ = pressed_ = -1;
}

void SamplePlayControl::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  if (mode_ == Mode::PlayModes) {
    pressed_ = SegmentAt(event.pos);
  } else if (ButtonRect().Contains(event.pos)) {
    // A button that cannot be used gives its reason and never counts as pressed, so the release
    // has nothing to act on.
    if (!IsAvailable()) return Explain();
    pressed_ = 0;
    // Pressed as soon as it may be, before a look has seen that, it shows so in the press's own picture.
    LookAgain();
  }
  SetDirty();
}

void SamplePlayControl::OnMouseUp(const ui::MouseEvent& event) {
  // Cleared before the checks below, so that no early return leaves the part drawn as pressed.
  const int pressed = std::exchange(pressed_, -1);
  SetDirty();
  SamplerEditing* editing = Context().Links().sampler;
  if (pressed < 0 || event.cancelled || !editing) return;
  if (mode_ == Mode::PlayModes) {
    // Sliding to another segment before letting go abandons the choice.
    if (SegmentAt(event.pos) != pressed || !params_) return;
    // Begin and End enclose the new value, so the change forms one complete edit.
    params_->Begin(kSampPlayMode);
    params_->SetPlain(kSampPlayMode, pressed);
    params_->End(kSampPlayMode);
    // A whole-sample preview follows the new mode at once.
    if (editing->Previews().PreviewState() == 1) editing->Slices().StartSamplePreview(1);
    return;
  }
  // Availability is asked again because it can change between press and release, for example when
  // a load begins.
  if (!ButtonRect().Contains(event.pos) || !IsAvailable()) return;
  // Plays asks the sampler itself and not look_, which may be out of date, so the click stops or
  // starts according to the real state.
  if (Plays())
    editing->Previews().StopPreviewPcm();
  else if (editing->Slices().StartSamplePreview(mode_ == Mode::WholeSample ? 1 : 2) && view_)
    view_->FollowPlayhead();
  // The click's own picture shows the preview started or stopped.
  LookAgain();
}

void SamplePlayControl::LookAgain() {
  // Plays compares with state 2 for any mode but WholeSample, so the play-mode row must not ask
  // it, or it would seem to play along with the pieces.
  Look look{.available = IsAvailable(), .plays = mode_ != Mode::PlayModes && Plays()};
  if (mode_ == Mode::PlayModes && params_) look.playMode = params_->Index(kSampPlayMode);
  // Without a difference nothing is marked, so calling this often costs no repaints.
  if (look != look_) {
    look_ = look;
    SetDirty();
  }
}

void SamplePlayControl::Tick() {
  SamplerEditing* editing = Context().Links().sampler;
  if (!editing || IsHidden()) return;
  const bool playing = editing->Previews().PreviewState() != 0;
  // The playing piece lights up in the sample view.
  if (mode_ == Mode::Pieces && (editing->Previews().PreviewState() == 2 || litPiece_ >= 0) && view_) {
    // After the preview ends, litPiece_ lets this run once more to fall back to -1. Without that,
    // a new preview beginning with the same piece would not select it.
    const int piece = editing->Previews().PreviewState() == 2 ? editing->Previews().PreviewSliceIndex() : -1;
    if (piece != litPiece_) {
      litPiece_ = piece;
      // The end of the preview leaves the last piece selected.
      if (piece >= 0) view_->SelectPiece(piece);
    }
  }
  // Every frame while a preview plays or was last seen playing, so that its end shows at once; at once too while the
  // page is drawn ahead, whose picture is kept as drawn now.
  if (!Context().RedrawDue(*this, kRecheckMs) && !playing && !look_.plays && !GetScene().FollowingAhead()) return;
  LookAgain();
}

void SamplePlayControl::Draw(ui::Canvas& canvas) const {
  if (Bounds().Width() < 20) return;
  const ui::Color text = Skin(SkinRole::Text, ui::Rgb(225, 225, 235));
  const ui::Color frame = Skin(SkinRole::Frame, ui::Rgb(110, 105, 120));
  const ui::Color button = Skin(SkinRole::Button, ui::Rgb(48, 44, 56));
  const ui::Color lit = ui::Rgb(70, 130, 160);
  if (captionHeight_ > 0)
    canvas.Text(caption_, {Bounds().left, Bounds().top, Bounds().right, Bounds().top + captionHeight_},
                {.size = 10, .color = text.Faded(0.75f)});
  if (mode_ == Mode::PlayModes) {
    // Clamped just as in LitPart, so the segment drawn as chosen is the one that hovering leaves
    // alone.
    const int current = params_ ? std::clamp(params_->Index(kSampPlayMode), 0, kPlayModes - 1) : 0;
    for (int i = 0; i < kPlayModes; ++i) {
      // Half a unit inwards keeps the one-unit outline within the segment.
      const ui::Rect r = Segment(i).Inset(0.5f);
      // A pressed segment already looks chosen, although the parameter changes only on release.
      const bool on = i == current || i == pressed_;
      const ui::Color face = on ? lit : i == hovered_ ? OffsetColor(button, 18, 18, 18) : button;
      canvas.FillRoundRect(r, std::min(6.0f, r.Height() / 2 - 1), face);
      canvas.StrokeRoundRect(r, std::min(6.0f, r.Height() / 2 - 1), frame, ui::Pen(1));
      canvas.Text(kModeNames[i], r, {.size = 9.5f, .color = text, .font = ui::Font::Bold});
    }
    return;
  }
  const ui::Rect r = ButtonRect().Inset(0.5f);
  // At most 6, and always 1 less than half the height on low buttons: a height of 12 gives 5.
  const float radius = std::min(6.0f, r.Height() / 2 - 1);
  const bool available = look_.available, playing = look_.plays;
  // Playing wins over pressed, and pressed over hovered, so a button that plays keeps its lit face
  // under the pointer.
  const ui::Color fill = playing                      ? lit
                         : pressed_ == 0              ? OffsetColor(button, -10, -10, -10)
                         : hovered_ == 0 && available ? OffsetColor(button, 18, 18, 18)
                                                      : button;
  canvas.FillRoundRect(r, radius, available ? fill : fill.Faded(0.45f));
  canvas.StrokeRoundRect(r, radius, available ? frame : frame.Faded(0.4f), ui::Pen(1));
  // The icon shrinks on buttons lower than 20: a height of 16 leaves 6. The label starts 6 to the
  // right of the icon's space.
  const float v = std::min(10.0f, r.Height() - 10), x = r.left + 9, cy = (r.top + r.bottom) / 2;
  const ui::Color icon = available ? text : text.Faded(0.4f);
  // While it plays, the button shows a stop square in place of the play triangle, since the next
  // click stops it.
  if (playing)
    canvas.FillRect({x, cy - 0.42f * v, x + 0.84f * v, cy + 0.42f * v}, icon);
  else
    canvas.FillTriangle({x, cy - v / 2}, {x, cy + v / 2}, {x + 0.86f * v, cy}, icon);
  canvas.Text(mode_ == Mode::WholeSample ? "P/B M" : "P/B Chops", {x + v + 6, r.top, r.right - 4, r.bottom},
              {.size = 10, .color = icon, .align = ui::Align::Left, .font = ui::Font::Bold});
}

}  // namespace editor
