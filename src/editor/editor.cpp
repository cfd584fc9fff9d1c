#include "editor/editor.h"

#include "model/params/param_info.h"
#include "plugin/host/plugin.h"
#include "ui/canvas.h"
#include "ui/resize_corner.h"

namespace {

constexpr ui::Color kBackgroundColor = ui::Hex(0x2B2B2B);
constexpr float kResizeCornerSize = 16;
constexpr ui::ResizeCorner::Colors kResizeCornerColors = {ui::Rgba(100, 120, 180, 40), ui::Rgba(120, 160, 220, 80),
                                                          ui::Rgba(140, 180, 255, 120)};

class Background final : public ui::Control {
 public:
  void Draw(ui::Canvas& canvas) const override { canvas.FillRect(Bounds(), kBackgroundColor); }
  void OnAttached() override { Tick(); }
  void Tick() override { SetBounds(GetScene().Bounds()); }
};

ParamId ToId(int param) { return static_cast<ParamId>(param); }

}  // namespace

Editor::Editor(Plugin& plugin) : plugin_(plugin), scene_(kEditorWidth, kEditorHeight, *this) {
  scene_.SetDrawScaleLimits(kMinEditorScale, kMaxEditorScale);
  BuildLayout();
  scene_.onKeyDown = [this](const ui::KeyEvent& event) { return HandleEditorKey(event); };
  plugin_.OnEditorOpen(true);
}

Editor::~Editor() { plugin_.OnEditorOpen(false); }

bool Editor::HandleEditorKey(const ui::KeyEvent& event) {
  if (!event.IsCtrl('z') && !event.IsCtrl('y')) return false;
  if (event.IsCtrl('y') || event.mods.shift)
    plugin_.Redo();
  else
    plugin_.Undo();
  return true;
}

void Editor::BuildLayout() {
  scene_.Root().Add<Background>();
  scene_.Root().Add<ui::ResizeCorner>(kResizeCornerSize, kResizeCornerColors);
}

bool Editor::Open(ui::WindowOptions options) {
  window_ = ui::Window::Open(scene_, std::move(options));
  return window_ != nullptr;
}

ui::PixelSize Editor::ConstrainResize(ui::PixelSize proposed) const {
  return ConstrainEditorResize(proposed, ScreenScale(), scene_.Bounds().Height());
}

void Editor::OnParentWindowResize(ui::PixelSize parent) {
  if (const auto scale = DrawScaleForParent(parent, scene_.DrawScale(), ScreenScale(), scene_.Bounds().Height()))
    scene_.SetDrawScale(*scale);
}

bool Editor::OnHostRequestingAboutBox() {
  if (toggleAbout) toggleAbout();
  return toggleAbout != nullptr;
}

double Editor::Value(int param) const { return plugin_.Params().GetNormalized(ToId(param)); }

double Editor::DefaultValue(int param) const { return GetParamInfo(ToId(param)).DefaultNormalized(); }

void Editor::BeginEdit(int param) { plugin_.BeginGesture(ToId(param)); }

void Editor::Edit(int param, double value) {
  plugin_.EditParam(ToId(param), GetParamInfo(ToId(param)).FromNormalized(value), ParamSource::Ui);
}

void Editor::EndEdit(int param) { plugin_.EndGesture(ToId(param)); }
