/*
 * Handles presses and drawing while live chop is on, where the user marks cuts by tapping along
 * with the playing sample. PressLiveChop changes the state reached through editing_->Chop() and
 * DrawLiveChop reads it back, so a new tap shows as a line and in the banner's count at the next
 * draw. Both use editing_ without testing it, so it must be set before either runs.
 */
#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "ui/canvas.h"
#include "ui/dialogs/menu.h"
#include "ui/text.h"

namespace editor {
namespace {

/// Live chop's banner at the top of the view, and the tags of its cuts below it; in pixels.
constexpr float kBannerHeight = 16, kBannerTextSize = 10, kCutTagSize = 6, kCutTagGap = 2;
// Indexed by MIDI note modulo 12, so the list has to begin at C.
constexpr const char* kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

}  // namespace

void SampleView::PressLiveChop(const ui::MouseEvent& event) {
  LiveChop& chop = editing_->Chop();
  if (event.IsRight()) {
    const int taps = static_cast<int>(chop.Taps().size());
    ui::Menu menu;
    menu.Add(Format("Chop at %d tap%s", taps, taps == 1 ? "" : "s"), [this] { actions_.FinishLiveChop(*this); })
        .Enabled(taps > 0);
    menu.Add("Play again", [this] {
      // The action runs when the entry is picked, so it tests editing_ and fetches Chop() again
      // instead of keeping the reference above.
      if (editing_) editing_->Chop().PlayLiveChop();
    });
    menu.Add("Clear taps",
             [this] {
               if (editing_) editing_->Chop().ClearTaps();
             })
        .Enabled(taps > 0);
    menu.AddSeparator();
    menu.Add("Cancel live chop", [this] {
      if (editing_) editing_->Chop().EndLiveChop();
    });
    ui::ShowMenu(*this, std::move(menu), event.pos);
    return;
  }
  if (!event.IsLeft()) return;
  // A click taps while the sample plays, and plays it again once it has stopped.
  if (chop.IsLiveChopPlaying())
    chop.AddLiveChopTap();
  else
    chop.PlayLiveChop();
  FollowPlayhead();
  SetDirty();
}

void SampleView::DrawLiveChop(ui::Canvas& canvas, const ui::Rect& area) const {
  LiveChop& chop = editing_->Chop();
  const ui::Color tap = ui::Rgb(250, 120, 90);
  // A negative playhead_ means that there is none to shade up to.
  if (playhead_ >= 0)
    canvas.FillRect({area.left, area.top, FrameX(static_cast<double>(playhead_)), area.bottom},
                    ui::Rgba(255, 255, 255, 14));
  // The cuts hang below the banner, so that neither their lines nor their tags cross its text.
  ui::Rect banner{area.left + 4, area.top + 4, area.right - 4, area.top + 4 + kBannerHeight};
  const float tagTop = banner.bottom + kCutTagGap;
  const std::vector<int> taps = chop.Taps();
  for (const int frameAt : taps) {
    const float x = FrameX(frameAt);
    canvas.Line({x, tagTop}, {x, area.bottom}, tap, ui::Pen(1.6f));
    canvas.FillRect({x - kCutTagSize / 2, tagTop, x + kCutTagSize / 2, tagTop + kCutTagSize}, tap);
  }
  std::string key = "key / MIDI note";
  // A learned key wins over a learned note. Key 0 means none, but note 0 is valid, so a missing
  // note is negative. Note 61 gives 61 % 12 = 1 and 61 / 12 - 1 = 4, shown as "note C#4"; a key
  // code outside printable ASCII shows as '?'.
  if (const int learned = chop.LearnedKey(); learned > 0)
    key = Format("key %c", learned >= 32 && learned <= 126 ? static_cast<char>(learned) : '?');
  else if (const int midi = chop.LearnedNote(); midi >= 0)
    key = Format("note %s%d", kNoteNames[midi % 12], midi / 12 - 1);
  const int cuts = static_cast<int>(taps.size());
  const std::string text =
      chop.IsLiveChopPlaying()
          ? Format("LIVE CHOP — click or press %s on the beat · %d cut%s · right-click to finish", key.c_str(), cuts,
                   cuts == 1 ? "" : "s")
          : Format("LIVE CHOP — stopped: click to play again · %d cut%s · right-click: Chop at taps", cuts,
                   cuts == 1 ? "" : "s");
  // The banner's box is as wide as its text.
  banner.right = std::min(banner.right, banner.left + ui::TextWidth(text, kBannerTextSize) + 12);
  canvas.FillRoundRect(banner, 4, ui::Rgba(0, 0, 0, 150));
  // The 12 pixels are the 6-pixel inset on both sides, so the text is shortened where the view's
  // width has limited the banner.
  canvas.Text(ui::Ellipsized(text, banner.Width() - 12, kBannerTextSize), banner.Inset(6, 0),
              {.size = kBannerTextSize, .color = tap, .align = ui::Align::Left});
}

}  // namespace editor
