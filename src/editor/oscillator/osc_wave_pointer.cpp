/*
 * Turns presses, drags and the wheel into parameter changes, view changes and opened popups. A
 * press picks at most one drag mode (orbit, pan or a marker), the drag acts on that mode, and the
 * release clears it. Parameter changes are bracketed by Begin and End; for a marker that bracket
 * spans several events, so markerGesture_ remembers that it is open.
 */
#include "editor/oscillator/osc_wave_display.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/oscillator/wave_popup.h"
#include "editor/pages/control_tags.h"
#include "editor/wavebrowser/wave_browser.h"
#include "editor/wavetable/wt_editor.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

/// A drag turns the 3D view by this much a pixel.
constexpr float kOrbitPerPixel = 0.008f;
constexpr float kMin3DZoom = 0.4f, kMax3DZoom = 4, k3DZoomStep = 1.1f;
// The wheel multiplies the zoom by the step raised to its delta, so equal turns up and down cancel
// out unless a limit is hit.
constexpr float kMaxSampleZoom = 16, kSampleZoomStep = 1.2f;

}  // namespace

void OscWaveDisplay::OpenBrowser() {
  if (auto* browser = dynamic_cast<WaveBrowser*>(Context().GetScene().Root().FindByTag(TagOf(ControlTag::WaveBrowser))))
    browser->Open(osc_, Bounds());
}

// A waiting sound takes the press before any button does. Its path is moved out first, so
// whichever press comes next ends the choice, and a right press drops the sound.
void OscWaveDisplay::OnMouseDown(const ui::MouseEvent& event) {
  const PageLinks& links = Context().Links();
  if (onSelectOsc) onSelectOsc(osc_);
  DismissNotice();
  if (!pendingAudio_.empty()) {
    const std::string path = std::exchange(pendingAudio_, {});
    SetDirty();
    if (event.button == ui::Button::Right) return;
    const int row = ChoiceRowAt(event.pos.y);
    // ConvertAudio returns true even if the analysis fails, having shown a notice, so a failed
    // conversion does not go on to load the file as a sample. Row 3 asks for the sample directly.
    if (row >= 0 && row <= 2 && ConvertAudio(path, row)) return;
    if (row < 0 || row == 3) ImportSamples({path});
    return;
  }
  if (event.button != ui::Button::Left || !links.params) return;
  const ui::Point at = event.pos;
  // The view button lies inside the body, so it has to be tested before the orbit and marker
  // branches, which would otherwise take its presses.
  if (ViewButton().Contains(at)) {
    // A single frame has nothing to stand behind it: the button only redraws.
    if (distinctFrames_) {
      const ParamId id = kOscIds.view3D[static_cast<std::size_t>(osc_)];
      links.params->Begin(id);
      links.params->SetPlain(id, links.params->IsOn(id) ? 0 : 1);
      links.params->End(id);
    }
    SetDirty();
  } else if (EditButton().Contains(at)) {
    ui::Control* found = Context().GetScene().Root().FindByTag(static_cast<int>(ControlTag::WavetableEditor));
    if (auto* editor = dynamic_cast<KVWtEditor*>(found)) editor->Open(osc_);
  } else if (PowerButton().Contains(at)) {
    const ParamId id = kOscIds.on[osc_];
    links.params->Begin(id);
    links.params->SetPlain(id, IsOn() ? 0 : 1);
    // With a sample source the arrows are skipped. They lie above top + 20, so a press there
    // misses the drag branches too and opens the browser.
    links.params->End(id);
  } else if (!sampleSource_ && PreviousArrow().Contains(at)) {
    StepWave(-1);
  } else if (!sampleSource_ && NextArrow().Contains(at)) {
    StepWave(+1);
  } else if (DrawButton().Contains(at)) {
    if (auto* popup = dynamic_cast<WavePopup*>(Context().GetScene().Root().FindByTag(TagOf(ControlTag::WavePopup))))
      popup->Show();
  } else if (Shows3D() && at.y > Bounds().top + 20 && !HintBox().Contains(at)) {
    orbiting_ = true;
  } else if (sampleView_ && at.y > Bounds().top + 20 && !HintBox().Contains(at)) {
    // The nearer marker within 10 px, the start one on a tie; else a zoomed view pans.
    const auto [start, end] = SampleRange();
    // Distances are in pixels, so zooming in separates markers that are close together. With the
    // start at x 100 and the end at 106, a press at 105 takes the end (5 against 1).
    const float ds = std::abs(at.x - XOfSample(start));
    const float de = std::abs(at.x - XOfSample(end));
    if (ds < 10 && ds <= de)
      markerDrag_ = 1;
    else if (de < 10)
      markerDrag_ = 2;
    else
      panning_ = sampleZoom_.zoom > 1.001f;
  } else {
    OpenBrowser();
  }
}

// The zoom is clamped first because the scroll limit depends on it: zoom 4 shows a quarter of the
// sample, so the scroll may reach 0.75, and zoom 1 allows only 0.
void OscWaveDisplay::ClampSampleView() {
  sampleZoom_.zoom = std::clamp(sampleZoom_.zoom, 1.0f, kMaxSampleZoom);
  sampleZoom_.scroll = std::clamp(sampleZoom_.scroll, 0.0f, 1 - 1 / sampleZoom_.zoom);
  hash_ = 0;
  SetDirty();
}

// On the buttons, or with neither a 3D nor a sample view, the second click counts as another
// press, so quick clicks on an arrow step the wave each time. Elsewhere it resets the view.
void OscWaveDisplay::OnDoubleClick(const ui::MouseEvent& event) {
  const bool onButtons =
      !Body().Contains(event.pos) || ViewButton().Contains(event.pos) || HintBox().Contains(event.pos);
  if (onButtons || (!Shows3D() && !sampleView_)) return OnMouseDown(event);
  if (Shows3D()) {
    view3D_ = {};
    return SetDirty();
  }
  sampleZoom_ = {};
  ClampSampleView();
}

void OscWaveDisplay::OnMouseDrag(const ui::MouseEvent& event) {
  const PageLinks& links = Context().Links();
  if (orbiting_ && Shows3D()) {
    view3D_.yaw += kOrbitPerPixel * event.delta.x;
    view3D_.pitch -= kOrbitPerPixel * event.delta.y;
    return SetDirty();
  }
  if (panning_) {
    // Dividing by the width and the zoom keeps the sample under the pointer: at zoom 2 and a width
    // of 216, dragging 20 px right lowers the scroll by 0.05.
    sampleZoom_.scroll -= event.delta.x / std::max(Bounds().Width() - 16, 1.0f) / sampleZoom_.zoom;
    return ClampSampleView();
  }
  if (!markerDrag_ || !links.params) return;
  // The markers never cross: each stops 0.005 short of the other.
  const std::size_t n = static_cast<std::size_t>(osc_);
  const ParamId id = markerDrag_ == 1 ? kOscIds.sampleStart[n] : kOscIds.sampleEnd[n];
  const double at = std::clamp(static_cast<double>(SampleAtX(event.pos.x)), 0.0, 1.0);
  // With the end at 0.6, a start dragged to 0.8 is held at 0.595.
  const double value = markerDrag_ == 1 ? std::min(links.params->Plain(kOscIds.sampleEnd[n]) - 0.005, at)
                                        : std::max(links.params->Plain(kOscIds.sampleStart[n]) + 0.005, at);
  // Begin waits for the first drag event, so pressing a marker without moving it opens no gesture.
  if (!markerGesture_) links.params->Begin(id);
  markerGesture_ = true;
  links.params->SetPlain(id, std::clamp(value, 0.0, 1.0));
  SetDirty();
}

void OscWaveDisplay::OnMouseUp(const ui::MouseEvent&) {
  const PageLinks& links = Context().Links();
  // End must name the parameter that Begin was given, so this runs before markerDrag_ is cleared.
  if (markerGesture_ && links.params)
    links.params->End(markerDrag_ == 1 ? kOscIds.sampleStart[osc_] : kOscIds.sampleEnd[osc_]);
  markerGesture_ = false;
  markerDrag_ = 0;
  orbiting_ = panning_ = false;
}

void OscWaveDisplay::OnMouseOver(const ui::MouseEvent& event) {
  Widget::OnMouseOver(event);
  if (const bool lit = TitleBox().Contains(event.pos); lit != titleLit_) {
    titleLit_ = lit;
    SetDirty();
  }
  if (pendingAudio_.empty()) return;
  const int row = ChoiceRowAt(event.pos.y);
  // Compared before the new row is stored, so that moving within one row does not redraw.
  if (row != choiceHover_) SetDirty();
  choiceHover_ = row;
}

void OscWaveDisplay::OnMouseOut() {
  if (std::exchange(titleLit_, false)) SetDirty();
}

bool OscWaveDisplay::OnWheel(const ui::WheelEvent& event) {
  if (sampleView_) {
    // The sample position under the pointer stays where it is.
    const ui::Rect b = Bounds();
    // Both values are read before the zoom changes. From zoom 1 with the pointer in the middle, at
    // and share are 0.5; one step to 1.2 gives a scroll of 0.5 - 0.5 / 1.2, about 0.083. Near the
    // sample's ends ClampSampleView may still shift the point.
    const float at = SampleAtX(event.pos.x);
    const float share = std::clamp((event.pos.x - (b.left + 8)) / std::max(b.Width() - 16, 1.0f), 0.0f, 1.0f);
    sampleZoom_.zoom = std::clamp(sampleZoom_.zoom * std::pow(kSampleZoomStep, event.delta), 1.0f, kMaxSampleZoom);
    sampleZoom_.scroll = at - share / sampleZoom_.zoom;
    ClampSampleView();
    return true;
  }
  if (!Shows3D()) return false;
  view3D_.zoom = std::clamp(view3D_.zoom * std::pow(k3DZoomStep, event.delta), kMin3DZoom, kMax3DZoom);
  SetDirty();
  return true;
}

}  // namespace editor
