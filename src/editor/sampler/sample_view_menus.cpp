/*
 * Builds the sample view's context menu and its tempo grid submenu. Groups of entries appear by
 * what the sampler allows at that moment: chopping, mapping to the keyboard, then edits of the
 * audio itself. Labels, ticks and enabled states are fixed while the menu is built, whereas the
 * lambdas act on the view when an entry is picked. An empty menu is a valid result, which
 * OnMouseDown answers by starting a pan.
 */
#include "editor/sampler/sample_view.h"

#include "base/number_text.h"
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "model/engine_readouts.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "ui/dialogs/menu.h"

namespace editor {

// The entries hold owner by reference, so it must outlive the menu. If beforeChop is set, it runs
// just before the chop does.
ui::Menu SampleView::TempoGridMenu(ui::Control& owner, std::function<void()> beforeChop) {
  const EngineReadouts* engine = Context().Links().engine;
  // The tempo is brought up to date before it is printed below; without engine readouts, 120 BPM
  // stands in.
  actions_.UpdateTempo(engine ? static_cast<double>(engine->tempoBpm) : 120);
  ui::Menu grid;
  grid.Add(Format("Tempo %.1f BPM (%s)", actions_.TempoBpm(), actions_.TempoDetected() ? "detected" : "host"), {})
      .Enabled(false);
  const struct {
    const char* text;
    double beats;
  } steps[] = {{"Chop to bars", 4},
               {"Chop to 1/2 notes", 2},
               {"Chop to 1/4 notes", 1},
               {"Chop to 1/8 notes", 0.5},
               {"Chop to 1/16 notes", 0.25}};
  // The beats are copied into the lambda because steps is gone once this method returns. At 120
  // BPM a beat lasts 0.5 s, so 4 beats make pieces of 2 s and 0.25 beats pieces of 0.125 s.
  for (const auto& step : steps)
    grid.Add(step.text, [this, &owner, beats = step.beats, beforeChop] {
      if (beforeChop) beforeChop();
      actions_.ChopToGrid(owner, beats);
    });
  grid.AddSeparator();
  grid.Add("Use host tempo", [this] { actions_.useHostTempo = !actions_.useHostTempo; }).Checked(actions_.useHostTempo);
  return grid;
}

// Each entry carries its action, as every menu of the editor does; the texts are only what the user reads.
ui::Menu SampleView::ContextMenu(float x) {
  ui::Menu menu;
  // The tests below use editing_ and params_ freely, so this return has to come first.
  if (!editing_ || !params_ || actions_.Busy()) return menu;
  const bool pieces = actions_.HasPieces();
  const bool slicing = params_->IsOn(kSampSliceMode) && actions_.HasZonesOrPieces();
  const bool keyboard = editing_->Slices().CanMapWholeSample();
  const bool edits = actions_.CanEdit();
  if (slicing) {
    menu.Add("Slice", [this] { actions_.Slice(*this, 0.6, 35); });
    menu.Add("Slice: fewer hits", [this] { actions_.Slice(*this, 0.25, 60); });
    menu.Add("Slice: more hits", [this] { actions_.Slice(*this, 1, 25); });
    ui::Menu equal;
    // A negative first argument carries a count of equal pieces: -16 asks for 16. The hit entries
    // above pass positive values.
    for (const int n : {4, 8, 16, 32, 64, 128})
      equal.Add(Format("Chop into %d equal pieces", n), [this, n] { actions_.Slice(*this, -n, 0); });
    menu.AddSubmenu("Chop into equal pieces", std::move(equal));
    menu.AddSubmenu("Chop to tempo grid", TempoGridMenu(*this));
    ui::Menu random;
    for (const int n : {8, 16, 32})
      random.Add(Format("Random chop: %d pieces", n), [this, n] { actions_.RandomChop(*this, n); });
    menu.AddSubmenu("Random chop", std::move(random));
    menu.Add("Live chop (play, click to cut)", [this] {
      actions_.StartLiveChop();
      SelectPiece(-1);
      FollowPlayhead();
    });
    if (pieces) {
      menu.Add("Map slices to pads", [this] { actions_.MapPiecesToPads(); });
      // The frame is worked out now, from where the menu was opened, so a later scroll or zoom
      // does not move the slice.
      const std::int64_t frame = FrameAt(x);
      menu.Add("Add slice here", [this, frame] {
        // The selection is dropped and the zones are refreshed only if a slice was really added.
        if (editing_ && editing_->Slices().AddSliceAt(frame)) SelectPiece(-1), ZonesChanged();
      });
      // PieceAt gives a negative index where no piece lies, and the entry is then greyed out.
      const int under = PieceAt(x);
      menu.Add("Delete slice",
               [this, under] {
                 if (editing_ && editing_->Slices().DeleteSlice(under)) SelectPiece(-1), ZonesChanged();
               })
          .Enabled(under >= 0);
    }
  }
  if (keyboard) {
    if (slicing) menu.AddSeparator();
    const int under = PieceAt(x);
    if (pieces && under >= 0)
      menu.Add("Map this slice to whole keyboard", [this, under] { actions_.MapToWholeKeyboard(under); });
    // Here -1 stands for the whole sample in place of a piece's index.
    menu.Add("Map whole sample to whole keyboard", [this] { actions_.MapToWholeKeyboard(-1); });
  }
  if (edits) {
    if (!menu.items.empty()) menu.AddSeparator();
    using K = SampleEditKind;
    // Makes an entry's action from an edit kind, which the inner lambda keeps by value.
    const auto edit = [this](K kind) { return [this, kind] { actions_.Edit(kind); }; };
    menu.Add("Normalize", edit(K::Normalize));
    menu.Add("Remove DC Offset", edit(K::RemoveDcOffset));
    menu.Add("Fade In (30 ms)", edit(K::FadeIn));
    menu.Add("Fade Out (30 ms)", edit(K::FadeOut));
    menu.Add("Trim To Start/End Range", [this] { actions_.Trim(); });
    menu.Add("Trim Silence", edit(K::TrimSilence));
    // Cut and Delete, which take the range out of the sample, ask HasRange(true); Copy leaves the
    // sample as it is and asks HasRange(false).
    menu.Add("Cut Start/End Range", [this] { actions_.CutOrDelete(true); }).Enabled(actions_.HasRange(true));
    menu.Add("Copy Start/End Range", [this] { actions_.Copy(); }).Enabled(actions_.HasRange(false));
    menu.Add("Paste at Start", [this] { actions_.Paste(); }).Enabled(SampleEditor::HasSampleClipboard());
    menu.Add("Delete Start/End Range", [this] { actions_.CutOrDelete(false); }).Enabled(actions_.HasRange(true));
    ui::Menu gain;
    for (const int db : {6, 3, -3, -6}) gain.Add(Format("%+d dB", db), [this, db] { actions_.Edit(K::Gain, db); });
    menu.AddSubmenu("Gain", std::move(gain));
    menu.Add("Reverse (Permanent)", edit(K::Reverse));
    // Undo and Redo are left out when there is nothing to undo or redo, rather than greyed like
    // the entries above.
    if (editing_->Edits().CanUndoSampleEdit()) menu.Add("Undo Sample Edit", edit(K::Undo));
    if (editing_->Edits().CanRedoSampleEdit()) menu.Add("Redo Sample Edit", edit(K::Redo));
  }
  return menu;
}

}  // namespace editor
