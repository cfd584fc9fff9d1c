#include "editor/editor.h"

#include "files/library/preference_keys.h"
#include "model/params/param_info.h"
#include "plugin/host/plugin.h"
#include "plugin/ostralune.h"
#include "ui/canvas.h"
#include "ui/resize_corner.h"

namespace {

constexpr float kResizeCornerSize = 16;
constexpr ui::ResizeCorner::Colors kResizeCornerColors = {ui::Rgba(100, 120, 180, 40), ui::Rgba(120, 160, 220, 80),
                                                          ui::Rgba(140, 180, 255, 120)};

class Background final : public ui::Control {
 public:
  Background(const editor::EditorContext& context, std::function<void()> poll)
      : context_(context), poll_(std::move(poll)) {}
  void Draw(ui::Canvas& canvas) const override {
    canvas.FillRect(Bounds(), context_.GetPalette()[editor::Col::Background0]);
  }
  void OnAttached() override { SetBounds(GetScene().Bounds()); }
  void Tick() override {
    SetBounds(GetScene().Bounds());
    poll_();
  }

 private:
  const editor::EditorContext& context_;
  std::function<void()> poll_;
};

Preferences* PreferencesOf(Plugin& plugin) {
  auto* synth = dynamic_cast<Ostralune*>(&plugin);
  return synth ? &synth->UserPreferences().Stored() : nullptr;
}

ParamId ToId(int param) { return static_cast<ParamId>(param); }

}  // namespace

Editor::Editor(Plugin& plugin)
    : plugin_(plugin),
      link_(plugin, [this] { return scene_.NowMs(); }),
      context_(scene_, link_.params),
      look_(
          [&plugin] {
            const Preferences* preferences = PreferencesOf(plugin);
            return preferences ? editor::ReadLookSettings(*preferences) : editor::LookSettings{};
          },
          [this] {
            return scene_.IsBusy() || scene_.TopPopup() || context_.modDrag.active ||
                   (context_.holdsLookChange && context_.holdsLookChange());
          }),
      scene_(kEditorWidth, kEditorHeight, *this) {
  scene_.SetDrawScaleLimits(kMinEditorScale, kMaxEditorScale);
  context_.SetLive(link_.live);
  context_.SetMacros(link_.macros);
  context_.SetPalette(look_.Current());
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
  if (const Preferences* preferences = PreferencesOf(plugin_)) {
    context_.hideKnobValues = preferences->Get(preference::kHideKnobValues);
    context_.tooltipsOn = preferences->Get(preference::kTooltipsOn);
  }
  scene_.Root().Add<Background>(context_, [this] { PollLook(); });
  scene_.Root().Add<ui::ResizeCorner>(kResizeCornerSize, kResizeCornerColors);
}

void Editor::PollLook() {
  auto palette = look_.Poll(scene_.NowMs());
  if (!palette) return;
  context_.SetPalette(std::move(*palette));
  // Controls that took colours from the palette when they were made take the new ones.
  scene_.Root().RemoveChildren();
  BuildLayout();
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
