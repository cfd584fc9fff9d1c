#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_rig.h"

namespace {

/// A display that the tick marked, and whether the picture then drawn showed something new in it.
struct Watched {
  std::string name;
  const ui::Control* control;
  std::vector<ui::Color> last;
  int marks = 0, unchanged = 0;
};

/// The window's pixels inside `area`.
std::vector<ui::Color> PixelsIn(const ui::Image& image, const ui::Rect& area) {
  std::vector<ui::Color> pixels;
  for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y)
    for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x) pixels.push_back(image.At(x, y));
  return pixels;
}

class LiveMarks : public test::EditorRig {
 protected:
  /// Whether a control has asked to be drawn again inside `control` since the last picture (the scene's own marks,
  /// such as the whole window's, left out).
  bool Marked(const ui::Control& control) {
    ui::Scene& scene = editor->GetScene();
    const ui::DirtyRegion marked = scene.DirtyBeside(&scene.Root());
    for (const ui::Rect& rect : marked.Rects())
      if (rect.Intersects(control.DrawArea())) return true;
    return false;
  }

  /// Plays that many frames of 16 ms as the program does, taking a picture after each, and counts the marks of each
  /// display that left its pixels as they were.
  void Watch(std::vector<Watched>& displays, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      host.Render(768);
      user.Frame(test::UiDriver::kFrameMs);
      std::vector<bool> marked;
      for (const Watched& display : displays) marked.push_back(Marked(*display.control));
      const ui::Image picture = user.Screenshot();
      for (size_t i = 0; i < displays.size(); ++i) {
        std::vector<ui::Color> pixels = PixelsIn(picture, displays[i].control->Bounds());
        if (marked[i]) {
          ++displays[i].marks;
          displays[i].unchanged += pixels == displays[i].last;
        }
        displays[i].last = std::move(pixels);
      }
    }
  }
};

// A note played and let go, and the header's live displays watched until long after its sound has gone: the
// goniometer's figure as the output falls silent, the scope's spectrum as its last bins sink below a pixel, and the
// quality box's load, which moves by less than the whole percents it shows.
TEST_F(LiveMarks, TheHeadersDisplaysMarkThemselvesOnlyWhenTheirPictureChanges) {
  const auto& header = editor->Controls().header;
  int look = 0;
  editor->Context().Links().quality.loadPercent = [&look] { return 20 + 0.1f * (++look % 5); };
  std::vector<Watched> displays = {{"the goniometer", header.vectoroscope, {}},
                                   {"the scope", header.scope, {}},
                                   {"the quality box", header.quality, {}}};
  Watch(displays, 30);
  for (Watched& display : displays) display.marks = display.unchanged = 0;
  host.NoteOn(60, 110);
  Watch(displays, 60);
  host.NoteOff(60);
  Watch(displays, 500);
  for (const Watched& display : displays) {
    EXPECT_GE(display.marks, 2) << display.name;
    EXPECT_EQ(display.unchanged, 0) << display.name << ": " << display.unchanged << " of " << display.marks
                                    << " marks drew what it showed before";
  }
}

}  // namespace
