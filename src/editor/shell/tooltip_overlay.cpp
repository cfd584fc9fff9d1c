#include "editor/shell/tooltip_overlay.h"

#include <algorithm>
#include <cstdio>

#include "base/text.h"
#include "editor/shell/modal_overlays.h"
#include "editor/shell/notice_board.h"
#include "editor/widgets/multi_check.h"
#include "model/params/param_info.h"
#include "model/params/param_text.h"
#include "plugin/ostralune.h"
#include "ui/canvas.h"
#include "ui/scene.h"

namespace {

constexpr float kBodySize = 10, kTitleSize = 11.5f, kValueSize = 9.5f;
constexpr float kBannerTop = 118, kBannerHeight = 24, kBannerBelowLearn = 30;
constexpr float kLearnBannerWidth = 560, kNoticeBannerWidth = 620;
/// What a banner keeps clear of its frame on either side of its text.
constexpr float kBannerTextInset = 6;
constexpr size_t kMaxValueLine = 127, kMaxLearnBanner = 199;
constexpr ui::Color kBannerFill = ui::Rgba(255, 196, 74, 235), kBannerFrame = ui::Rgb(120, 88, 20);
constexpr ui::Color kBannerText = ui::Rgb(20, 22, 28);
constexpr ui::Color kBodyColor = ui::Rgb(214, 218, 226);

void DrawBanner(ui::Canvas& canvas, float editorWidth, float width, float top, const std::string& text) {
  const float bannerWidth = std::min(editorWidth - 24, width);
  const ui::Rect banner((editorWidth - bannerWidth) / 2, top, (editorWidth + bannerWidth) / 2, top + kBannerHeight);
  canvas.FillRoundRect(banner, 5, kBannerFill);
  canvas.StrokeRoundRect(banner, 5, kBannerFrame, 1.4f);
  // A notice that names a long file ends in an ellipsis inside the banner.
  if (!text.empty())
    canvas.Text(ui::Ellipsized(text, banner.Width() - 2 * kBannerTextInset, 12), banner, {12, kBannerText});
}

/// The parameter that the part of the control under the pointer edits. One that edits several at once, as an
/// envelope's editor or an XY pad does, names one only over a handle of it: the help of the first would describe only
/// a part of it.
int ParamAt(const ui::Control& control, ui::Point pointer) {
  if (control.ValueCount() == 1) return control.Param();
  const int index = control.ValueIndexAt(pointer);
  return index >= 0 && index < control.ValueCount() ? control.Param(index) : ui::kNoParam;
}

}  // namespace

TooltipOverlay::TooltipOverlay(editor::EditorContext& context, const ui::Rect& bounds, Ostralune& plugin,
                               const NoticeBoard& notices, const ModalOverlays& overlays)
    : Widget(context, bounds), plugin_(plugin), notices_(notices), overlays_(overlays) {
  SetIgnoresMouse(true);
  // Shown where the pointer rests, which is when hidden pages are drawn ahead: a picture holding it would not serve.
  SetFloatsOverPagesAhead(true);
}

ui::Control* TooltipOverlay::HoveredControl() const {
  const ui::InputRouter& input = GetScene().Input();
  ui::Control* control = input.Hovered();
  // A held button keeps the hover on the pressed control; a drag that takes the pointer off it has left it all the
  // same, such as a modulation source dragged to its target.
  if (control && input.Pressed() && !control->IsHit(input.MousePos())) return nullptr;
  return control && control != this && control->IsVisible() ? control : nullptr;
}

bool TooltipOverlay::FillTexts() {
  const ui::Control* control = hovered_.Get();
  if (!control || !control->IsVisible()) return false;
  const int param = ParamAt(*control, GetScene().Input().MousePos());
  const editor::ParamFacts& params = Context().Params();
  if (param >= 0 && params.Exists(param)) {
    if (const auto help = params.HelpFor(param)) {
      title_ = help->title;
      text_ = help->text;
      category_ = help->category;
      return true;
    }
    title_ = params.Name(param);
    text_ = control->Tooltip();
    category_ = 0;
    return !text_.empty();
  }
  if (!control->Tooltip().empty()) {
    title_ = "Info";
    text_ = control->Tooltip();
    category_ = 0;
    return true;
  }
  return FillFromFirstChecked(*control);
}

// A group of check items explains the first one that is on.
bool TooltipOverlay::FillFromFirstChecked(const ui::Control& control) {
  const auto* multi = dynamic_cast<const editor::MultiCheck*>(&control);
  if (!multi) return false;
  const auto& items = multi->Items();
  const auto on = std::find_if(items.begin(), items.end(),
                               [this](const editor::CheckItem& item) { return IsCheckItemOn(Context(), item); });
  if (on == items.end()) return false;
  const auto help = Context().Params().HelpFor(on->param);
  if (!help) return false;
  title_ = help->title;
  text_ = help->text;
  category_ = help->category;
  return true;
}

std::string TooltipOverlay::ValueLine() const {
  const ui::Control* control = hovered_.Get();
  if (!control) return {};
  const int param = ParamAt(*control, GetScene().Input().MousePos());
  if (param < 0 || param >= kNumParams) return {};
  const auto id = static_cast<ParamId>(param);
  const ParamInfo& info = GetParamInfo(id);
  const ParamTextContext context = plugin_.TextContext();
  const std::string value = ParamDisplayText(id, plugin_.Params().Get(id), context);
  std::string line;
  if (!info.valueTexts.empty()) {
    line = value;
  } else {
    const std::string low = ParamDisplayText(id, info.min, context), high = ParamDisplayText(id, info.max, context);
    line = info.label.empty() ? value + "   (" + low + " \u2013 " + high + ")"
                              : value + " " + info.label + "   (" + low + " \u2013 " + high + " " + info.label + ")";
  }
  if (line.size() > kMaxValueLine) line.resize(kMaxValueLine);
  return line;
}

std::vector<std::string> TooltipOverlay::Lines() const {
  std::vector<std::string> lines = ui::WrapText(text_, kBoxWidth - 20, kBodySize);
  if (lines.size() > kMaxLines) {
    lines.resize(kMaxLines);
    lines.back() += " \u2026";
  }
  return lines;
}

ui::Rect PlaceTooltip(ui::Point pointer, float width, float height, const ui::Rect& editor) {
  // The pointer's arrow reaches this far below its tip.
  constexpr float kEdge = 6, kRightOfPointer = 14, kBelowPointer = 20, kAbovePointer = 14;
  // Where both limits cannot hold, the box keeps its right and its lower edge inside the window.
  const float left = std::min(std::max(pointer.x + kRightOfPointer, editor.left + kEdge), editor.right - kEdge - width);
  float top = pointer.y + kBelowPointer;
  if (top + height > editor.bottom - kEdge) top = pointer.y - height - kAbovePointer;
  top = std::min(std::max(top, editor.top + kEdge), editor.bottom - kEdge - height);
  return ui::Rect::Sized(left, top, width, height);
}

ui::Rect TooltipOverlay::BoxRect() const {
  const float height = static_cast<float>(Lines().size()) * kLineHeight + 38 + (ValueLine().empty() ? 0 : 21);
  return PlaceTooltip(anchor_, kBoxWidth, height, GetScene().Bounds());
}

// Decides once a frame what shows; true when that changed.
bool TooltipOverlay::Poll() {
  const int64_t now = GetScene().NowMs();
  const bool notice = notices_.Current(now) != nullptr;
  if (notice != noticeSeen_ || notices_.Serial() != noticeSerialSeen_) {
    noticeSeen_ = notice;
    noticeSerialSeen_ = notices_.Serial();
    return true;
  }
  if (const int learn = plugin_.GetPerformance().Learn().ArmedTarget(); learn != learnTargetSeen_) {
    learnTargetSeen_ = learn;
    return true;
  }
  if (!plugin_.EditorState().tooltipsOn) return std::exchange(shown_, false);
  ui::Control* control = HoveredControl();
  if (control != hovered_.Get()) {
    hovered_ = control;
    hoverSinceMs_ = now;
    dismissed_ = false;
    overlaysSeen_ = overlays_.OpenCount();
    return std::exchange(shown_, false);
  }
  // What the box said about the control, such as how to open a panel, is out of date once one has opened or closed.
  if (std::exchange(overlaysSeen_, overlays_.OpenCount()) != overlays_.OpenCount()) {
    dismissed_ = true;
    return std::exchange(shown_, false);
  }
  if (!shown_ && !dismissed_ && control && now - hoverSinceMs_ >= kDelayMs && FillTexts()) {
    anchor_ = GetScene().Input().MousePos();
    valueSeen_ = ValueLine();
    lastRefreshMs_ = now;
    return shown_ = true;
  }
  if (shown_ && now - lastRefreshMs_ > kRefreshMs) {
    lastRefreshMs_ = now;
    const std::string title = title_, text = text_;
    if (!FillTexts()) return !(shown_ = false);
    if (title != title_ || text != text_) {
      anchor_ = GetScene().Input().MousePos();
      return true;
    }
    if (std::string value = ValueLine(); value != valueSeen_) {
      valueSeen_ = std::move(value);
      return true;
    }
  }
  return false;
}

void TooltipOverlay::Tick() {
  const ui::Rect before = DrawArea();
  if (!Poll()) return;
  GetScene().InvalidateLeftBy(*this, before);
  SetDirty();
}

ui::Rect TooltipOverlay::DrawArea() const {
  if (!IsAttached()) return {};
  const float width = GetScene().Bounds().Width();
  // The box with its shadow, and both banners wherever they are while either shows. Without a banner the strip is
  // left out: raised above a panel that opens, it would join the panel's area into one across the whole window.
  ui::Rect area = shown_ && hovered_ ? BoxRect().Inset(-2, -2, -5, -5) : ui::Rect();
  if (!noticeSeen_ && learnTargetSeen_ < 0) return area;
  const ui::Rect banners(0, kBannerTop - 2, width, kBannerTop + kBannerBelowLearn + kBannerHeight + 2);
  return area.IsEmpty() ? banners : area.Union(banners);
}

void TooltipOverlay::Draw(ui::Canvas& canvas) const {
  DrawMidiLearnBanner(canvas);
  DrawNoticeBanner(canvas);
  if (shown_ && hovered_) DrawBox(canvas);
}

void TooltipOverlay::DrawMidiLearnBanner(ui::Canvas& canvas) const {
  const int target = plugin_.GetPerformance().Learn().ArmedTarget();
  if (target < 0) return;
  std::string name = target < kNumParams ? GetParamInfo(static_cast<ParamId>(target)).name : std::string();
  if (name.empty()) name = "this parameter";
  std::string text =
      "MIDI Learn: move a controller to assign it to  " + name + "   \u2014 right-click the knob to cancel";
  text.resize(TruncateUtf8(text, kMaxLearnBanner).size());
  DrawBanner(canvas, GetScene().Bounds().Width(), kLearnBannerWidth, kBannerTop, text);
}

void TooltipOverlay::DrawNoticeBanner(ui::Canvas& canvas) const {
  const std::string* notice = notices_.Current(GetScene().NowMs());
  if (!notice) return;
  const bool learning = plugin_.GetPerformance().Learn().ArmedTarget() >= 0;
  DrawBanner(canvas, GetScene().Bounds().Width(), kNoticeBannerWidth, kBannerTop + (learning ? kBannerBelowLearn : 0),
             *notice);
}

void TooltipOverlay::DrawBox(ui::Canvas& canvas) const {
  const ui::Color kCategoryColor = editor::HelpCategoryColor(category_);
  const ui::Rect box = BoxRect();
  canvas.FillRoundRect(box.Inset(3, 3, -3, -3), 6, ui::kBlack.WithAlpha(90));
  canvas.FillRoundRect(box, 6, ui::Rgba(22, 23, 30, 248));
  canvas.StrokeRoundRect(box, 6, kCategoryColor.WithAlpha(150), 1);
  canvas.FillRoundRect({box.left, box.top + 5, box.left + 3, box.bottom - 5}, 1.5f, kCategoryColor.WithAlpha(235));
  const ui::TextStyle body{kBodySize, kBodyColor, ui::Align::Left, ui::VAlign::Top};
  if (!title_.empty())
    canvas.Text(title_, {box.left + 10, box.top + 8, box.right - 10, box.top + 27},
                {kTitleSize, kCategoryColor, ui::Align::Left, ui::VAlign::Top});
  float top = box.top + 28;
  for (const std::string& line : Lines()) {
    canvas.Text(line, {box.left + 10, top, box.right - 10, top + kLineHeight}, body);
    top += kLineHeight;
  }
  const std::string value = ValueLine();
  if (value.empty()) return;
  canvas.Line({box.left + 10, top + 4}, {box.right - 10, top + 4}, ui::Rgba(130, 140, 160, 60), 0.6f);
  canvas.Text(value, {box.left + 10, top + 7, box.right - 10, top + 22},
              {kValueSize, ui::Rgba(165, 210, 190, 230), ui::Align::Left, ui::VAlign::Top});
}
