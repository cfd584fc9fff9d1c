#pragma once

#include <memory>

#include "editor/editor.h"
#include "editor/pages/display_registry.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace test {

/// A real instrument with its editor, a host that plays it and a user at the window.
class EditorRig : public LibraryFixture {
 protected:
  EditorRig() {
    // The header's DSP reading is the wall time that each block took, and it rightly shows a busy machine: hold it
    // still, so that only the sound and the settings wake the displays.
    editor->Context().Links().quality.loadPercent = [] { return 2.0f; };
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  /// As the host sets it, and as the editor hears of it in its next frame.
  void Set(ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
  }
  /// A display on the shown page, at `bounds`; null when nobody makes it.
  ui::Control* Display(editor::DisplayKind kind, int index, const ui::Rect& bounds = {100, 100, 400, 260}) {
    ui::Control* control = editor::AddDisplay(editor->Context(), editor->Controls().pages.Page(0), kind, index);
    if (control) control->SetBounds(bounds);
    return control;
  }
  /// Plays on while the window draws, a frame of 33 ms at a time.
  void PlayFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      host.Render(1600);
      user.Frame(33);
    }
  }
  /// How many of that many frames, played from now, needed a repaint.
  int RepaintsOver(int frames) {
    user.TakeRepaint();
    int repaints = 0;
    for (int frame = 0; frame < frames; ++frame) {
      host.Render(1600);
      user.Frame(33);
      repaints += user.TakeRepaint();
    }
    return repaints;
  }

  /// All that the controls and the scene have marked since the last picture: each mark is the scene's own or not.
  static ui::DirtyRegion Marked(ui::Scene& scene) {
    ui::DirtyRegion marked;
    for (const ui::Control* besides :
         {static_cast<const ui::Control*>(nullptr), static_cast<const ui::Control*>(&scene.Root())}) {
      const ui::DirtyRegion some = scene.DirtyBeside(besides);
      for (const ui::Rect& rect : some.Rects()) marked.Add(rect);
    }
    return marked;
  }
  static float AreaOf(const ui::DirtyRegion& region) {
    float area = 0;
    for (const ui::Rect& rect : region.Rects()) area += rect.Width() * rect.Height();
    return area;
  }

  TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  UiDriver user{editor->GetScene()};
};

}  // namespace test
