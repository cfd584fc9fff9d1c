// Every widget in every theme, as screenshots: OSTRALUNE_SCREENSHOTS=<folder> scripts/with-display
// build/linux/tests/editor_widgets_tests --gtest_filter='Gallery*'. To show a new widget, add a section to
// `GallerySections`.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/passes/pass_gallery.h"
#include "editor/theme/palette.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/faders.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/glyphs.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/stepper.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/sync_choices.h"
#include "editor/widgets/tab_strip.h"
#include "editor/widgets/widget_rig.h"
#include "platform/files.h"
#include "support/ui/display.h"

namespace editor {
namespace {

// The window in unscaled units. The section areas reach to 1224 and 944, which leaves a margin of
// 16 at the right and bottom.
constexpr float kGalleryWidth = 1240, kGalleryHeight = 960;

/// The gallery's parameters: each call gives a new one.
struct GalleryParams {
  // Held by reference, so the rig must outlive this and be declared before it where both are
  // members.
  test::WidgetRig& rig;
  // The number the next parameter gets. `Build` sets it back to 100, so a rebuilt gallery uses the
  // same numbers again.
  int next = 100;

  // Numbers follow the order of the calls. A unit is stored only when one is given, under the
  // parameter's own number.
  int Add(double value, ParamFacts::Range range = {}, std::string unit = {}) {
    const int param = next++;
    rig.AddParam(param, range, value);
    if (!unit.empty()) rig.facts.units[param] = std::move(unit);
    return param;
  }
  // Adds a parameter that looks modulated without a running engine: it fills in the live readout
  // by hand. A value of 0.45 with offset 0.12 and depth 0.18 gives low -0.06 and high 0.30; with
  // depth 0 both equal the offset.
  int Modulated(double value, float offset, float depth) {
    const int param = Add(value);
    // The destination takes the parameter's number, which keeps it unique without a second
    // counter.
    const int destination = param;
    rig.live.destinations[param] = destination;
    rig.live.readouts[destination] = {.offset = offset, .depth = depth, .low = offset - depth, .high = offset + depth};
    return param;
  }
};

using Control = ui::Control;

/// A titled card of the gallery, and what it holds.
struct GallerySection {
  std::string title;
  ui::Rect area;
  // `inside` is the area less the card's margins, in window coordinates, since `parent` is the
  // scene's root and not the card.
  std::function<void(EditorContext&, GalleryParams&, const ui::Rect& inside, Control& parent)> build;
};

/// A row of page tabs such as the editor's own, for the frame that marks the shown page.
class PageTabs : public Widget {
 public:
  // Only paints: the second tab is always the shown one, which the `TabSelFrame` laid over it has
  // to match.
  PageTabs(EditorContext& context, const ui::Rect& bounds, std::vector<std::string> labels)
      : Widget(context, bounds), labels_(std::move(labels)) {}
  void Draw(ui::Canvas& canvas) const override {
    const int n = static_cast<int>(labels_.size());
    for (int i = 0; i < n; ++i) {
      // The inset on both sides leaves a gap of 3 between neighbouring cells.
      const ui::Rect cell = Bounds().Column(i, n).Inset(1.5f, 1.5f);
      // Only the outer cells get a rounded corner, one each; a single label would get both.
      canvas.FillRoundRect(cell, ui::Corners(i == 0 ? 6 : 0, i == n - 1 ? 6 : 0, 0, 0),
                           Pal(i == 1 ? Col::Tab2 : Col::Tab0));
      canvas.Text(labels_[static_cast<size_t>(i)], cell, {.size = 11, .color = Pal(i == 1 ? Col::Tab3 : Col::Text4)});
    }
  }

 private:
  std::vector<std::string> labels_;
};

/// Draws a grid of drop-down glyphs.
class GlyphSheet : public Widget {
 public:
  // Both `first` and `last` are included in the range.
  GlyphSheet(EditorContext& context, const ui::Rect& bounds, int first, int last)
      : Widget(context, bounds), first_(first), last_(last) {}
  void Draw(ui::Canvas& canvas) const override {
    // Half as large again as in a list, so that the figures can be told apart.
    constexpr float kCell = 34;
    // Must come to at least 1, as the column count divides below. In the gallery the sheet is 1176
    // wide, which gives 34 columns.
    const int columns = static_cast<int>(Bounds().Width() / kCell);
    int i = 0;
    for (int kind = first_; kind <= last_; ++kind) {
      // Kinds without a figure are passed over before `i` is counted up, so they leave no hole in
      // the grid.
      if (!GlyphHasFigure(kind)) continue;
      const float x = Bounds().left + static_cast<float>(i % columns) * kCell;
      const float y = Bounds().top + static_cast<float>(i / columns) * kCell;
      // Each seventh glyph, starting with the first, is drawn with the flag set, so that one sheet
      // shows both states.
      DrawItemGlyph(canvas, Context(), ui::Rect::Sized(x + 5, y + 2, 24, 30), i % 7 == 0, kind);
      ++i;
    }
  }

 private:
  int first_, last_;
};

/// The five displays side by side, in the colours of the window's palette: backdrop, spectrum, wave line, bars and
/// waterfall.
class Displays : public Widget {
 public:
  Displays(EditorContext& context, const ui::Rect& bounds) : Widget(context, bounds) {
    // The colours are taken once, here. A change of palette reaches the displays only when the
    // widget is made again, which is why the palette is set before the gallery is built.
    inputs_.UsePalette(context.GetPalette());
  }
  void Draw(ui::Canvas& canvas) const override {
    const ui::Rect all = Bounds();
    // `EveryWidgetInEveryTheme` works out the same five cells to look for bright pixels; a change
    // to the split or the inset has to be made there too.
    auto cell = [&](int i) { return all.Column(i, 5).Inset(4, 0); };
    backdrop_.Draw(canvas, cell(0), inputs_.zoom, inputs_.grid, inputs_.backdrop);
    spectrum_.Draw(canvas, cell(1), inputs_.Spectrum(), GetScene().NowMs());
    // The span has a fixed extent, so `inputs_.wave` must hold exactly `kSamples` values.
    wave_.Draw(canvas, cell(2),
               {std::span<const float, GLWaveLine::kSamples>(inputs_.wave), inputs_.waveColor, inputs_.waveGround});
    bars_.Draw(canvas, cell(3), inputs_.bars);
    waterfall_.Draw(canvas, cell(4), inputs_.Waterfall());
  }

 private:
  ::test::PassInputs inputs_;
  // The passes are members, so they are made and destroyed with the widget; rebuilding the gallery
  // therefore exercises their set-up and release as well.
  GLBackdrop backdrop_;
  GLSpectrum spectrum_;
  GLWaveLine wave_;
  GLBars bars_;
  GLWaterfall waterfall_;
};

// Makes a fresh list at each call, and makes no controls until a section's `build` is run. The
// tabs section captures `subTab` by reference, so that variable must outlive the list.
std::vector<GallerySection> GallerySections(int& subTab) {
  using R = ui::Rect;
  return {
      {"KNOBS", R(16, 16, 620, 200),
       [](EditorContext& c, GalleryParams& p, const R& in, Control& parent) {
         // Knobs stand 66 apart and are 62 wide. The tests aim at them by number: Cutoff in place
         // 1 has its centre at x = 16 + 16 + 66 + 31 = 129, and Macro 1 is sought in place 7.
         // Moving either means changing those sums.
         const float w = 66;
         auto knob = [&](int i, int param, const char* label) -> Knob& {
           return parent.Add<Knob>(c, R::Sized(in.left + i * w, in.top, w - 4, 76), param, label);
         };
         knob(0, p.Add(0.0, {0, 100, 0, 50}, "%"), "Mix");
         knob(1, p.Add(0.62, {20, 20000, 0, 1000}, "Hz"), "Cutoff");
         knob(2, p.Add(0.5, {-24, 24, 1, 0}, "st"), "Pitch");
         knob(3, p.Add(0.83, {-1, 1, 0, 0}), "Pan");
         knob(4, p.Modulated(0.45, 0.12, 0.18), "Reso");
         Knob& stepped = knob(5, p.Add(0.5, {0, 4, 1, 0}), "Mode");
         // The order names each of the values 0 to 4 once.
         stepped.SetStepOrder({2, 0, 1, 4, 3});
         knob(6, p.Add(0.3, {0, 1000, 0, 10}, "ms"), "Attack").SetInactive(true);
         Knob& macro = knob(7, p.Add(0.7), "Macro 1");
         macro.SetModSource(12);
         // The name slot goes with the name field that `WhileTheUserWorks` clicks and types into.
         macro.SetNameSlot(0);
         // The values climb from 0.15 to 0.85 while the offset alternates between -0.1 and 0.08.
         // The first three have depth 0, so their low and high coincide; the last three span a
         // range, as i = 3 with low -0.04 and high 0.20.
         for (int i = 0; i < 6; ++i) {
           Knob& big = parent.Add<Knob>(c, R::Sized(in.left + i * 90, in.top + 84, 86, 90),
                                        p.Modulated(0.15 + 0.14 * i, i % 2 ? 0.08f : -0.1f, i < 3 ? 0.0f : 0.12f),
                                        i == 0   ? "Drive"
                                        : i == 1 ? "Tone"
                                        : i == 2 ? "Spread"
                                                 : "Depth");
           big.SetKnobSize(42);
         }
       }},
      {"SLIDERS AND FADERS", R(636, 16, 1224, 200),
       [](EditorContext& c, GalleryParams& p, const R& in, Control& parent) {
         // These two get no control of their own: they are the ends of the range on the first
         // slider.
         const int start = p.Add(0.2), end = p.Add(0.8);
         for (int i = 0; i < 3; ++i) {
           // The middle slider is modulated and starts at 0.5; the outer two are plain, at 0.3 and
           // 0.8.
           auto& s = parent.Add<Slider>(c, R::Sized(in.left + i * 26, in.top, 22, 150),
                                        i == 1 ? p.Modulated(0.5, 0.15f, 0.2f) : p.Add(0.3 + 0.25 * i), "WT Pos",
                                        Slider::Direction::Vertical);
           s.SetCompact();
           if (i == 0) s.SetRangeParams(start, end);
         }
         // The three upright sliders end at 2 * 26 + 22 = 74, so this leaves a gap of 22 after
         // them.
         const float x = in.left + 96;
         parent.Add<Slider>(c, R::Sized(x, in.top, 180, 34), p.Add(0.4, {0, 100, 0, 0}, "%"), "Onset",
                            Slider::Direction::Horizontal);
         parent
             .Add<Slider>(c, R::Sized(x, in.top + 38, 180, 26), p.Modulated(0.65, -0.2f, 0.2f), "Attack",
                          Slider::Direction::Horizontal)
             .SetCompact();
         // An empty label, so that the gradient is seen without text.
         parent.Add<Slider>(c, R::Sized(x, in.top + 70, 180, 24), p.Add(0.35), "", Slider::Direction::Horizontal)
             .SetGradientStyle(ui::Rgba(255, 175, 90, 255), ui::Rgba(120, 200, 255, 255));
         parent.Add<LevelFader>(c, R::Sized(x, in.top + 104, 280, 28), p.Add(0.72, {-60, 6, 0, 0}, "dB"));
         // Clears the sliders on the left, which are 180 wide, by 20. The faders then follow 40
         // apart.
         const float fx = x + 200;
         parent.Add<MiniVFader>(c, R::Sized(fx, in.top, 34, 96), p.Add(0.65), "Speed", true);
         parent.Add<MiniVFader>(c, R::Sized(fx + 40, in.top, 34, 96), p.Modulated(0.4, 0.1f, 0.15f), "Vel");
         parent.Add<MiniVFader>(c, R::Sized(fx + 80, in.top, 34, 96), p.Add(0.8, {-12, 12, 1, 0}, "dB"), "LoMid");
         parent.Add<MiniVFader>(c, R::Sized(fx + 120, in.top, 34, 96), p.Add(0.25, {-12, 12, 0, 0}, "st"), "\u00B112",
                                true);
         parent.Add<MiniVFader>(c, R::Sized(fx + 160, in.top, 34, 96), p.Add(0.55), "Accent");
       }},
      {"DROP-DOWNS AND STEPPERS", R(16, 216, 620, 400),
       [](EditorContext& c, GalleryParams& p, const R& in, Control& parent) {
         const std::vector<std::string> types = {"LP", "HP", "BP", "Notch", "Peak", "AP"};
         // Names and glyph numbers are matched by position, so both lists must have the same
         // length, here six.
         parent.Add<Dropdown>(c, R::Sized(in.left, in.top, 130, 26), p.Add(0.4), types,
                              std::vector<int>{37, 38, 81, 82, 83, 84}, 11);
         // `OpenListsAndPopUps` opens this list by clicking 60 in from its left edge and 13 down,
         // so its place is part of that test.
         auto& sync = parent.Add<Dropdown>(c, R::Sized(in.left + 140, in.top, 130, 26), p.Add(0, {0, 31, 1, 0}),
                                           Copy(LfoSyncNames()), 10);
         sync.SetValueTable(Copy(SyncChoiceOrder()));
         sync.SetCaption("Sync");
         // Nine names, nine glyphs and a range from 0 to 8 belong together. `OpenListsAndPopUps`
         // clicks this one too, 70 in from its left edge.
         parent
             .Add<Dropdown>(c, R::Sized(in.left + 280, in.top, 150, 26), p.Add(0.5, {0, 8, 1, 0}),
                            std::vector<std::string>{"Sine", "Saw", "Square", "Triangle", "S&H", "Custom", "Step",
                                                     "Saw Dn", "Rnd LP"},
                            std::vector<int>{19, 14, 15, 13, 16, 65, 85, 86, 87}, 10)
             .SetCaption("Shape");
         parent
             .Add<Dropdown>(c, R::Sized(in.left + 440, in.top, 120, 26), p.Add(0.0),
                            std::vector<std::string>{"Serial", "Parallel"}, 10)
             .SetInactive(true);
         // Twelve names for the twelve values 0 to 11.
         parent
             .Add<Dropdown>(c, R::Sized(in.left, in.top + 36, 200, 26), p.Add(0.3, {0, 11, 1, 0}),
                            std::vector<std::string>{"Tanh", "Soft Clip", "Hard Clip", "Cubic", "Fold", "Bitcrush",
                                                     "Fibonacci Tanh", "Tesla 369", "Tape", "Fibonacci Stack",
                                                     "Sin Fold", "Tri Fold"},
                            11, 2)
             .SetCaption("Type");
         parent.Add<NumStepper>(c, R::Sized(in.left + 210, in.top + 36, 120, 26), p.Add(1, {1, 32, 1, 32}), "Voices");
         parent.Add<NumStepper>(c, R::Sized(in.left + 340, in.top + 36, 110, 26), p.Add(0.3, {-4, 4, 1, 0}), "Octave");
         parent.Add<MultiCheck>(
             c, R::Sized(in.left, in.top + 76, 270, 26),
             std::vector<CheckItem>{{p.Add(1), "Filter 1"}, {p.Add(0), "Filter 2"}, {p.Add(1), "Filter 3"}});
         auto& folded = parent.Add<MultiCheck>(c, R::Sized(in.left + 280, in.top + 76, 110, 26),
                                               std::vector<CheckItem>{{p.Add(0), "FX 1"}, {p.Add(1), "FX 2 (Delay)"}});
         folded.SetCompact("FX");
         // Made ahead of its control because the help text is stored under the parameter's number,
         // which has to be known first.
         const int toFilter2 = p.Add(1);
         p.rig.facts.help[toFilter2] = {
             "Oscillator Filter Routing",
             "Sends the oscillator through filter 2. With several filters on, the oscillator "
             "feeds each of them and their outputs are mixed.",
             5};
         // The pop-up test clicks this control and expects a `MultiSelectPopup` on top, so it must
         // stay compact and in this place.
         auto& multi = parent.Add<MultiCheck>(c, R::Sized(in.left + 400, in.top + 76, 110, 26),
                                              std::vector<CheckItem>{{p.Add(1), "Filter 1"}, {toFilter2, "Filter 2"}});
         multi.SetCompact("Filter");
         parent.Add<MultiCheck>(c, R::Sized(in.left, in.top + 112, 130, 40),
                                std::vector<CheckItem>{{p.Add(1), "Osc 1"}, {p.Add(0), "Osc 2"}}, 10, false);
       }},
      {"SWITCHES AND BUTTONS", R(636, 216, 1224, 400),
       [](EditorContext& c, GalleryParams& p, const R& in, Control& parent) {
         parent.Add<PowerPill>(c, R::Sized(in.left, in.top, 90, 24), p.Add(1), "LOOP");
         parent.Add<PowerPill>(c, R::Sized(in.left + 96, in.top, 90, 24), p.Add(0), "SYNC");
         // The one pill with a separate text for its off state.
         parent.Add<PowerPill>(c, R::Sized(in.left + 192, in.top, 100, 24), p.Add(1), "MPE ON", "MPE OFF",
                               ui::Argb(255, 95, 125, 150));
         parent.Add<PowerPill>(c, R::Sized(in.left + 298, in.top, 90, 24), p.Add(1), "HARM").SetInactive(true);
         // Upright pills, one on and one off, so that both looks of the turned text are shown.
         parent.Add<PowerPill>(c, R::Sized(in.left + 394, in.top, 28, 110), p.Add(1), "SOLO").SetVertical(true);
         parent.Add<PowerPill>(c, R::Sized(in.left + 428, in.top, 28, 110), p.Add(0), "SOLO").SetVertical(true);
         parent.Add<GridSwitch>(c, R::Sized(in.left, in.top + 34, 110, 50), p.Add(1),
                                std::vector<std::string>{"Off", "On"}, 2);
         parent.Add<GridSwitch>(c, R::Sized(in.left + 120, in.top + 34, 160, 50), p.Add(0.5),
                                std::vector<std::string>{"Off", "Fwd", "PP"}, 3);
         // The buttons need something to call; here a click changes nothing.
         parent.Add<ActionButton>(c, R::Sized(in.left, in.top + 96, 80, 24), "Load IR", [] {});
         parent.Add<ActionButton>(c, R::Sized(in.left + 88, in.top + 96, 80, 24), "Clear", [] {});
         parent.Add<ActionButton>(c, R::Sized(in.left + 176, in.top + 96, 90, 24), "Save SFZ", [] {});
       }},
      {"TABS", R(16, 416, 620, 560),
       [&subTab](EditorContext& c, GalleryParams&, const R& in, Control& parent) {
         // Static, so they outlive this call, and shared by all galleries in the process, unlike
         // `subTab`, which belongs to the fixture or window.
         static int lfoTab = 2, filterTab = 0;
         // Eight labels go with eight numbers in the last list. The mask has bits 0, 2 and 5 set,
         // the places of LFO 1, LFO 3 and LFO 6 counted from 0.
         parent
             .Add<TabStrip>(
                 c, R::Sized(in.left, in.top, 580, 26),
                 std::vector<std::string>{"LFO 1", "LFO 2", "LFO 3", "LFO 4", "LFO 5", "LFO 6", "LFO 7", "LFO 8"},
                 lfoTab, nullptr, std::vector<ui::Color>{}, std::vector<uint8_t>{1, 2, 9, 10, 52, 53, 54, 55})
             .activeMask = [] { return 0b00100101; };
         parent.Add<TabStrip>(c, R::Sized(in.left, in.top + 36, 300, 26),
                              std::vector<std::string>{"OSC 1", "OSC 2", "OSC 3"}, subTab, nullptr,
                              std::vector<ui::Color>{ui::Hex(0x64B4FF), ui::Hex(0xFFC850), ui::Hex(0xC882FF)});
         auto& filters = parent.Add<TabStrip>(c, R::Sized(in.left + 310, in.top + 36, 270, 26),
                                              std::vector<std::string>{"F1", "F2", "F3"}, filterTab);
         // Bit 2 is the place of F3, counted from 0.
         filters.disabledMask = [] { return 0b100; };
         parent.Add<PageTabs>(c, R::Sized(in.left, in.top + 76, 400, 26),
                              std::vector<std::string>{"VOICE", "SAMPLER", "FX", "MATRIX"});
         // Has the same bounds as the tabs, the same count of 4 and the index that `PageTabs`
         // paints as shown. It is added after them so that it lies on top.
         parent.Add<TabSelFrame>(c, R::Sized(in.left, in.top + 76, 400, 26), 4, [] { return 1; });
       }},
      {"PANELS AND FRAMES", R(636, 416, 1224, 560),
       [](EditorContext& c, GalleryParams& p, const R& in, Control& parent) {
         auto& ring = parent.Add<Panel>(c, R::Sized(in.left, in.top, 180, 100), c.GetPalette()[Col::Panel4],
                                        ui::Argb(150, 120, 230, 160), 9);
         ring.SetTitle("RING MOD", ui::Argb(255, 120, 230, 160));
         ring.SetFrameWidth(1.5f);
         auto& off = parent.Add<Panel>(c, R::Sized(in.left + 190, in.top, 180, 100), c.GetPalette()[Col::Panel4],
                                       ui::Argb(150, 230, 160, 90), 9);
         off.SetTitle("GRANULAR", ui::Argb(255, 230, 160, 90));
         // Always off, so that the title is shown with its "OFF" ending.
         off.SetOffPredicate([] { return true; });
         off.SetFrameWidth(1.5f);
         // These two knobs stand on the GRANULAR panel, whose left edge is at 190, but are
         // children of the same parent as the panel.
         parent.Add<Knob>(c, R::Sized(in.left + 200, in.top + 22, 60, 70), p.Add(0.4), "Density");
         parent.Add<Knob>(c, R::Sized(in.left + 270, in.top + 22, 60, 70), p.Add(0.7), "Size");
         // It takes over only the panels that come before it. As the sections share one parent,
         // those include the cards of the sections built so far, while the cards of the two
         // sections after this one keep their own frames.
         parent.Add<PanelFrames>(c);
         auto& group = parent.Add<GroupBox>(c, R::Sized(in.left + 380, in.top, 190, 60));
         group.SetTitle("UNISON", ui::Argb(255, 220, 160, 200));
         parent.Add<GroupFrame>(c, R::Sized(in.left + 380, in.top + 68, 56, 32));
         parent.Add<PairFrame>(c, R::Sized(in.left + 446, in.top + 68, 56, 32));
         parent.Add<InsetFrame>(c, R::Sized(in.left + 512, in.top + 68, 50, 32), 4);
       }},
      {"DROP-DOWN GLYPHS", R(16, 576, 1224, 754),
       [](EditorContext& c, GalleryParams&, const R& in, Control& parent) { parent.Add<GlyphSheet>(c, in, 1, 117); }},
      {"DISPLAYS", R(16, 770, 1224, 944),
       [](EditorContext& c, GalleryParams&, const R& in, Control& parent) { parent.Add<Displays>(c, in); }},
  };
}

/// A card behind each section, and the section in it.
void BuildGallery(EditorContext& context, GalleryParams& params, ui::Control& root, int& subTab) {
  const Palette& palette = context.GetPalette();
  // The list is needed only during this loop; the controls it made stay in `root`.
  for (const GallerySection& section : GallerySections(subTab)) {
    // The card goes in before the section's controls so that it lies behind them.
    auto& card = root.Add<Panel>(context, section.area, palette[Col::Panel1], palette[Col::Frame0].WithAlpha(150), 9);
    card.SetTitle(section.title, palette[Col::Text3]);
    card.SetFrameWidth(1.5f);
    // The margins leave room for the title above. For the area (16, 16, 620, 200) the inside is
    // (32, 38, 604, 190); the tests add the same 16 and 22 to find a control.
    section.build(context, params, section.area.Inset(16, 22, 16, 10), root);
  }
}

struct Background : Widget {
  using Widget::Widget;
  // Must be the first child, as it paints over the whole window.
  void Draw(ui::Canvas& canvas) const override { canvas.FillRect(Bounds(), Pal(Col::Background1)); }
};

/// Saves a part of a screenshot, when screenshots are kept.
void SaveCrop(const ui::Image& image, const ui::Rect& part, const std::string& name) {
  const char* folder = std::getenv("OSTRALUNE_SCREENSHOTS");
  // Without the variable nothing is written, and the callers then test only that the gallery draws
  // and takes input.
  if (!folder) return;
  // Rounded outwards so that no edge is cut, then held within the image, so that the copy below
  // never reads past it.
  const ui::Rect r =
      part.RoundedOut().Intersection({0, 0, static_cast<float>(image.width), static_cast<float>(image.height)});
  ui::Image crop(static_cast<int>(r.Width()), static_cast<int>(r.Height()));
  for (int y = 0; y < crop.height; ++y)
    for (int x = 0; x < crop.width; ++x)
      crop.At(x, y) = image.At(x + static_cast<int>(r.left), y + static_cast<int>(r.top));
  // The brackets make `"/" + name` a string first; two plain character pointers could not be
  // added.
  EXPECT_TRUE(platform::WriteFileSafely(folder + ("/" + name + ".png"), ui::EncodePng(crop)));
}

class Gallery : public ::testing::Test {
 protected:
  // Must stay before `params`, which binds to it.
  test::WidgetRig rig{kGalleryWidth, kGalleryHeight};
  GalleryParams params{rig};
  // Kept by the fixture, so it lives through the rebuilds of a test.
  int subTab = 1;

  // Makes the whole gallery anew in the same scene and runs one frame, so that whatever settles
  // during a frame, such as the bounds of `PanelFrames`, is ready for the test.
  void Build(const LookSettings& look) {
    // Comes before the controls, since the cards and displays take their colours as they are made.
    rig.context.SetPalette(Palette(look));
    rig.scene.Root().RemoveChildren();
    rig.scene.Root().Add<Background>(rig.context, rig.scene.Bounds());
    // Reusing the numbers overwrites the old entries in the rig's tables; counting on would make
    // them grow with each rebuild and blur the memory test.
    params.next = 100;
    BuildGallery(rig.context, params, rig.scene.Root(), subTab);
    rig.user.Frame();
  }
};

TEST_F(Gallery, EveryWidgetInEveryTheme) {
  for (int theme = 0; theme < kThemeCount; ++theme) {
    Build({.theme = theme});
    const ui::Image image = rig.user.Screenshot("gallery-" + std::string(ThemeName(theme)));
    // Stops the test here on a wrong width, as the pixels below are read at fixed places.
    ASSERT_EQ(image.width, static_cast<int>(kGalleryWidth));
    // The knob caps are rendered: the centre of the cutoff knob is lit.
    const ui::Color cap = image.At(16 + 16 + 66 + 31, 16 + 22 + 13 + 26);
    // The point is (129, 77): card, margin, one place of 66 and half a knob across; card, margin
    // and 39 down. The sum of the channels can reach 765, so 60 only rules out a nearly black
    // spot.
    EXPECT_GT(cap.r + cap.g + cap.b, 60) << ThemeName(theme);
    // The displays are rendered: each of the five holds a bright pixel.
    const ui::Rect displays = ui::Rect(16, 770, 1224, 944).Inset(16, 22, 16, 10);
    // The area above repeats that of the DISPLAYS section and has to follow it when it moves.
    for (int pass = 0; pass < 5; ++pass) {
      const ui::Rect cell = displays.Column(pass, 5).Inset(4, 0);
      int brightest = 0;
      // One pixel in four is enough to find a bright spot and keeps the loop short over all
      // themes.
      for (int y = static_cast<int>(cell.top); y < static_cast<int>(cell.bottom); y += 2)
        for (int x = static_cast<int>(cell.left); x < static_cast<int>(cell.right); x += 2) {
          const ui::Color p = image.At(x, y);
          brightest = std::max(brightest, p.r + p.g + p.b);
        }
      EXPECT_GT(brightest, 150) << ThemeName(theme) << ", display " << pass;
    }
  }
}

TEST_F(Gallery, AtRestNothingIsRedrawn) {
  Build({});
  // The order matters: the first drawing is done, then half a second passes for movements to end,
  // then the repaint that has gathered is taken. What the loop sees after that was asked for at
  // rest.
  rig.user.Screenshot();
  rig.user.Wait(500);
  rig.user.TakeRepaint();
  for (int frame = 0; frame < 30; ++frame) {
    rig.user.Frame();
    // A control that keeps asking for a repaint without a change fails here, and the number tells
    // at which frame.
    EXPECT_FALSE(rig.user.TakeRepaint()) << frame;
  }
}

// As when the theme changes: every control is made again in the same window, and the old ones' pictures and
// programs go.
TEST_F(Gallery, ControlsMadeAgainInOneWindowLeaveNothingBehind) {
  constexpr int kWarmUp = 10, kRebuilds = 60;
  ::test::ProcessUsage warm;
  for (int rebuild = 0; rebuild < kRebuilds; ++rebuild) {
    // Read after ten full rebuilds, when caches have been filled, so the comparison covers the 50
    // that follow. `kWarmUp` has to stay below `kRebuilds`, or `warm` would never be measured.
    if (rebuild == kWarmUp) warm = ::test::MeasureProcessUsage();
    Build({.theme = rebuild % kThemeCount});
    // Forces a real drawing; without it, things made only when first drawn might never be made,
    // and so never tested.
    rig.user.Screenshot();
  }
  const ::test::ProcessUsage end = ::test::MeasureProcessUsage();
  std::printf("resident %lld -> %lld kB over %d rebuilds\n", warm.residentBytes / 1024, end.residentBytes / 1024,
              kRebuilds - kWarmUp);
  // Handles are compared exactly, with no allowance for growth.
  EXPECT_LE(end.handles, warm.handles);
  if (::test::kResidentMemoryShowsLeaks) {
    // 32 MiB over 50 rebuilds allows about 0.65 MiB for each.
    EXPECT_LT(end.residentBytes - warm.residentBytes, 32ll << 20);
  }
}

TEST_F(Gallery, CloseUpsAtTwiceTheSize) {
  // Only the drawing grows: areas and mouse positions stay in unscaled units, so crops are scaled
  // by 2 and clicks are not. The area from 16 to 620 is cut at 32 to 1240.
  rig.scene.SetDrawScale(2);
  Build({});
  const ui::Image image = rig.user.Screenshot();
  int part = 0;
  // The list is made again just for its areas; no `build` is run. Files are numbered in the order
  // of the sections, so a section put in between shifts the numbers after it.
  for (const GallerySection& section : GallerySections(subTab))
    SaveCrop(image, section.area.Scaled(2), "gallery-closeup-" + std::to_string(part++));
}

TEST_F(Gallery, WhileTheUserWorks) {
  rig.scene.SetDrawScale(2);
  Build({});
  // The cutoff knob is dragged, and shows its value in the middle.
  const ui::Point cutoff(16 + 16 + 66 + 31, 16 + 22 + 13 + 26);
  rig.user.Press(cutoff);
  // The picture is taken with the button still down, because the value is shown during the drag.
  rig.user.MoveTo({cutoff.x, cutoff.y - 30});
  const ui::Image dragging = rig.user.Screenshot();
  SaveCrop(dragging, ui::Rect(16, 16, 620, 200).Scaled(2), "gallery-knob-dragged");
  // Ends the drag before the next click, which would otherwise come while the knob is still held.
  rig.user.Release();
  // The macro's name is being typed.
  rig.user.Click({16 + 16 + 7 * 66 + 31, 16 + 22 + 5});
  rig.user.Type("Bloom");
  SaveCrop(rig.user.Screenshot(), ui::Rect(16, 16, 620, 200).Scaled(2), "gallery-macro-named");
}

TEST_F(Gallery, SkinsAndABackgroundColour) {
  // Needs at least six presets. The file's name is fixed, so it has to be changed along with the
  // index.
  Build({.skin = ParseSkinColorList(SkinPresets()[5].colors)});
  rig.user.Screenshot("gallery-skin-synthwave");
  // A new set of look settings, so the skin from the build before does not carry over.
  Build({.customBackground = 0x1E3A5A});
  rig.user.Screenshot("gallery-background-blue");
}

TEST_F(Gallery, OpenListsAndPopUps) {
  Build({});
  // The point (232, 251) lies on the Sync drop-down; the move by 120 then puts the pointer over
  // its open list, so that the picture shows a row under the mouse.
  rig.user.Click({16 + 16 + 140 + 60, 216 + 22 + 13});
  rig.user.MoveTo({16 + 16 + 140 + 60, 216 + 22 + 13 + 120});
  rig.user.Screenshot("gallery-sync-list");
  // A click in the window's corner, outside the cards, closes the list, so that the next click
  // reaches its drop-down.
  rig.user.Click({5, 5});
  rig.user.Click({16 + 16 + 280 + 70, 216 + 22 + 13});
  rig.user.MoveTo({16 + 16 + 280 + 70, 216 + 22 + 13 + 90});
  rig.user.Screenshot("gallery-shape-list");
  rig.user.Click({5, 5});
  rig.user.Click({16 + 16 + 400 + 50, 216 + 22 + 76 + 13});
  const auto* popup = dynamic_cast<const MultiSelectPopup*>(rig.scene.TopPopup());
  // The cast gives null when another pop-up or none is on top; stopping here keeps the next line
  // from using it.
  ASSERT_TRUE(popup);
  // Taken from the pop-up's own panel, 50 below its top, so it holds wherever the pop-up was
  // placed.
  rig.user.MoveTo({popup->Panel().CentreX(), popup->Panel().top + 4 + 18 + 19 + 9});
  rig.user.Screenshot("gallery-multi-select");
}

/// The whole gallery in a window of its own, with its own parameters.
struct GalleryWindow {
  // Declared first, since `params` binds to it.
  test::WidgetRig rig{kGalleryWidth, kGalleryHeight};
  GalleryParams params{rig};
  int subTab = 0;

  // Needs no clearing and no frame of its own, unlike `Build`: the scene is new, and the test
  // takes a screenshot right away.
  explicit GalleryWindow(const LookSettings& look) {
    rig.context.SetPalette(Palette(look));
    rig.scene.Root().Add<Background>(rig.context, rig.scene.Bounds());
    BuildGallery(rig.context, params, rig.scene.Root(), subTab);
  }
};

// The largest step in one colour channel; alpha is left out. Pixels (10, 20, 30) and (12, 20, 25)
// differ by 5. The loops follow the size of `a`, so `b` must be at least as large.
int LargestDifference(const ui::Image& a, const ui::Image& b) {
  int largest = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const ui::Color p = a.At(x, y), q = b.At(x, y);
      largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return largest;
}

// A second gallery opens beside the first and closes, a hundred times, each in another theme: the first keeps
// drawing, and the process holds no more memory or handles at the end than after the first few.
TEST(GalleryWindows, AHundredOpensAndClosesBesideAnOpenWindowLeaveNothingBehind) {
  GalleryWindow first({.theme = 1});
  // The picture that the first window is held to, both beside a second window and after the last
  // one has closed.
  const ui::Image before = first.rig.user.Screenshot();
  constexpr int kWarmUp = 10, kCycles = 100;
  ::test::ProcessUsage warm;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    // Read after ten windows have come and gone. The first window is open now and at the end, so
    // its own cost cancels out and 90 cycles are compared.
    if (cycle == kWarmUp) warm = ::test::MeasureProcessUsage();
    // Owned by the loop's body, so the window closes at the end of each cycle, before the next one
    // opens.
    auto second = std::make_unique<GalleryWindow>(LookSettings{.theme = cycle % kThemeCount});
    const ui::Image shown = second->rig.user.Screenshot();
    ASSERT_EQ(shown.width, static_cast<int>(kGalleryWidth)) << cycle;
    if (cycle == 0) {
      // Both draw while both are open.
      first.rig.scene.InvalidateAll();
      // The whole first window is drawn anew for this. A difference of up to 2 in 255 is allowed
      // for rounding; a picture or state taken over from the other window, which has another
      // theme, would show far more.
      ASSERT_LE(LargestDifference(first.rig.user.Screenshot(), before), 2);
    }
  }
  const ::test::ProcessUsage end = ::test::MeasureProcessUsage();
  std::printf("resident %lld -> %lld kB, handles %d -> %d over %d cycles\n", warm.residentBytes / 1024,
              end.residentBytes / 1024, warm.handles, end.handles, kCycles - kWarmUp);
  EXPECT_LE(end.handles, warm.handles);
  // Allocators and drivers grow in steps of a few megabytes and then stay (up to about 45 MB under Windows' heap on a
  // busy machine); a window that kept its context or its pictures would cost more than its 5 MB framebuffer each
  // time, hundreds of megabytes in all.
  if (::test::kResidentMemoryShowsLeaks) {
    // 96 MiB over 90 cycles is about 1 MiB each, whereas 5 MB kept from each window would come to
    // 450 MB.
    EXPECT_LT(end.residentBytes - warm.residentBytes, 96ll << 20);
  }
  // Drawn anew once more, to show that closing the others took away nothing the first window still
  // uses.
  first.rig.scene.InvalidateAll();
  EXPECT_LE(LargestDifference(first.rig.user.Screenshot(), before), 2);
}

}  // namespace
}  // namespace editor
