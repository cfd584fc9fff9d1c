#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "editor/fx/fx_rack.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "layout_check.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"
#include "model/sampler/sampler_content.h"
#include "model/sampler/zone.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "plugin/session/preset_actions.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"
#include "ui/dialogs/menu.h"

namespace {

using editor::Dropdown;
using editor::DropdownList;
using editor::PageKind;

/// Letters and digits only, in lower case: "12 dB" and "12dB" name one choice.
std::string Folded(const std::string& text) {
  std::string folded;
  for (const unsigned char c : text)
    if (std::isalnum(c)) folded += static_cast<char>(std::tolower(c));
  return folded;
}

/// The first letter of each word, a capital inside a word starting one: "AllPass" gives "ap".
std::string Initials(const std::string& text) {
  std::string letters;
  unsigned char previous = ' ';
  for (const unsigned char c : text) {
    if (std::isalnum(c) && (!std::isalnum(previous) || (std::isupper(c) && std::islower(previous))))
      letters += static_cast<char>(std::tolower(c));
    previous = c;
  }
  return letters;
}

/// The value among `texts` (a parameter's own text of each of its values) that a row names: the one that reads the
/// same ("12dB" and "12 dB"), else the one whose initials the row is ("AP" and "AllPass"), else the one alone that
/// begins as the row does. -1 when the row names none of them, as "Free" names no value of an on/off switch.
int NamedValue(const std::string& row, const std::vector<std::string>& texts) {
  const std::string folded = Folded(row);
  if (folded.empty()) return -1;
  const auto unique = [&](auto&& same) {
    int found = -1;
    for (int v = 0; v < static_cast<int>(texts.size()); ++v)
      if (same(texts[static_cast<size_t>(v)])) {
        if (found >= 0) return -2;
        found = v;
      }
    return found;
  };
  for (const auto& same : std::initializer_list<std::function<bool(const std::string&)>>{
           [&](const std::string& t) { return Folded(t) == folded; },
           [&](const std::string& t) { return Initials(t) == folded; },
           [&](const std::string& t) { return Folded(t).starts_with(folded); }})
    if (const int v = unique(same); v != -1) return std::max(v, -1);
  return -1;
}

/// Walks every list of the built editor with the real pointer, in every state that changes a list's rows: each row
/// is clicked open and chosen, the value is read back through the instrument, and the field must then show the row.
class ChoiceWalk : public test::LibraryFixture {
 protected:
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  void Set(ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
    user.Frame();
  }
  static bool Seen(const ui::Control& control) {
    if (!control.IsVisible() || control.Bounds().IsEmpty()) return false;
    for (const ui::Control* up = control.Parent(); up; up = up->Parent())
      if (!up->IsVisible() || !up->ChildClip().Contains(control.Bounds().Centre())) return false;
    return true;
  }
  std::vector<Dropdown*> ShownLists() {
    std::vector<Dropdown*> lists;
    for (Dropdown* d : editor->GetScene().Root().All<Dropdown>())
      if (d->Param() != ui::kNoParam && Seen(*d) && d->Items().size() > 1 &&
          editor->GetScene().ControlAt(d->FieldBox().Centre()) == d)
        lists.push_back(d);
    return lists;
  }
  std::string NameOf(const Dropdown& d) const {
    return editor->Context().Params().Name(d.Param()) + " (" + std::to_string(d.Param()) + ")";
  }

  /// A list by its control, its parameter (the oscillator panels rebind theirs) and its rows.
  using ListKey = std::tuple<const Dropdown*, int, std::vector<std::string>>;
  using Shown = std::set<ListKey>;
  /// Walks the shown lists whose rows have not been walked yet. Within a choice (`parent` set) only the lists that
  /// the choice brought up or gave other rows, for every choice that does so; `depth` bounds the nesting.
  void WalkShown(const std::string& state, int depth = 1, const Shown* parent = nullptr) {
    user.Frame();
    const std::vector<Dropdown*> lists = ShownLists();
    Shown here;
    for (Dropdown* d : lists) here.insert({d, d->Param(), d->Items()});
    for (Dropdown* d : lists) {
      const ListKey key{d, d->Param(), d->Items()};
      if (parent ? parent->contains(key) : !walked_.insert(key).second) continue;
      WalkList(*d, state, depth, here);
    }
    if (parent) return;
    for (editor::GridSwitch* grid : editor->GetScene().Root().All<editor::GridSwitch>())
      if (grid->Param() != ui::kNoParam && Seen(*grid) && walkedGrids_.insert({grid, grid->Param()}).second)
        WalkGrid(*grid, state);
    for (editor::PowerPill* pill : editor->GetScene().Root().All<editor::PowerPill>())
      if (pill->Param() != ui::kNoParam && Seen(*pill) &&
          editor->GetScene().ControlAt(pill->Bounds().Centre()) == pill &&
          walkedPills_.insert({pill, pill->Param()}).second)
        WalkPill(*pill, state);
  }

  /// Each cell of a grid, clicked: the value its label names is stored, and the cell then shows lit.
  void WalkGrid(editor::GridSwitch& grid, const std::string& state) {
    const auto id = static_cast<ParamId>(grid.Param());
    const double before = Synth().Params().Get(id);
    const std::vector<std::string> texts = ValueTexts(grid.Param());
    const double lowest = editor->Context().Params().GetRange(grid.Param()).min;
    const std::string where = state + ": " + editor->Context().Params().Name(grid.Param()) + " grid";
    std::map<std::vector<double>, std::string> cellOfState;
    ++grids_;
    for (int cell = 0; cell < static_cast<int>(grid.Labels().size()); ++cell) {
      const std::vector<test::PlacedControl> placed = test::WorkedInSight(editor->GetScene());
      user.Click(grid.CellBox(cell).Centre());
      user.Frame();
      const std::string clicked = grid.Labels()[static_cast<size_t>(cell)];
      CheckLayout(where + " = " + clicked, placed);
      const double plain = Synth().Params().Get(id);
      if (const int named = NamedValue(clicked, texts); named >= 0 && std::lround(plain - lowest) != named)
        faults_.push_back(where + " cell \"" + clicked + "\" stores \"" +
                          editor->Context().Params().DisplayText(grid.Param(), plain) + "\"");
      if (const auto [at, fresh] = cellOfState.insert({AllValues(), clicked}); !fresh)
        faults_.push_back(where + " cells \"" + at->second + "\" and \"" + clicked + "\" store one state");
      if (grid.SelectedCell() != cell) faults_.push_back(where + " cell \"" + clicked + "\" is not shown lit");
    }
    Set(id, before);
  }

  /// A switch, clicked twice: it shows what it stores each time, and comes back.
  void WalkPill(editor::PowerPill& pill, const std::string& state) {
    const auto id = static_cast<ParamId>(pill.Param());
    const std::vector<double> before = AllValues();
    const bool wasOn = pill.IsOn();
    const std::string where = state + ": " + editor->Context().Params().Name(pill.Param()) + " switch";
    ++pills_;
    if (std::getenv("CHOICE_WALK_LOG")) std::printf("%s\n", where.c_str());
    const std::vector<test::PlacedControl> placed = test::WorkedInSight(editor->GetScene());
    user.Click(pill.Bounds().Centre());
    user.Frame();
    CheckLayout(where + " clicked", placed);
    if (!Seen(pill)) return Set(id, before[static_cast<size_t>(id)]);
    if (pill.IsOn() == wasOn) faults_.push_back(where + " does not change what it shows");
    if (AllValues() == before) faults_.push_back(where + " stores nothing");
    user.Click(pill.Bounds().Centre());
    user.Frame();
    if (pill.IsOn() != wasOn) faults_.push_back(where + " does not come back");
    Set(id, before[static_cast<size_t>(id)]);
  }

  /// The parameter's own text of each of its values, from its lowest; empty for one that is not a short choice.
  std::vector<std::string> ValueTexts(int param) const {
    const editor::ParamFacts& facts = editor->Context().Params();
    const editor::ParamFacts::Range range = facts.GetRange(param);
    std::vector<std::string> texts;
    if (range.step <= 0 || range.max - range.min > 512) return texts;
    for (double v = range.min; v <= range.max + 1e-9; v += range.step) texts.push_back(facts.DisplayText(param, v));
    return texts;
  }

  ModRouteList& Routes() { return Synth().Engine().Inputs().routes; }
  std::vector<double> AllValues() {
    std::vector<double> values(kNumParams);
    for (int p = 0; p < kNumParams; ++p) values[static_cast<size_t>(p)] = Synth().Params().Get(static_cast<ParamId>(p));
    return values;
  }

  void WalkList(Dropdown& d, const std::string& state, int depth, const Shown& shown) {
    const auto id = static_cast<ParamId>(d.Param());
    const double before = Synth().Params().Get(id);
    const std::vector<std::string> rows = d.ListLabels().size() == d.Items().size() ? d.ListLabels() : d.Items();
    const std::vector<std::string> texts = ValueTexts(d.Param());
    const double lowest = editor->Context().Params().GetRange(d.Param()).min;
    const std::string where = state + ": " + NameOf(d);
    std::map<std::vector<double>, std::string> rowOfState;
    ++lists_;
    if (std::getenv("CHOICE_WALK_LOG")) std::printf("%s (%zu rows)\n", where.c_str(), rows.size());
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
      if (d.IsItemDisabled(row) || !Seen(d)) continue;
      const std::vector<test::PlacedControl> placed = test::WorkedInSight(editor->GetScene());
      user.Click(d.FieldBox().Centre());
      auto* list = dynamic_cast<DropdownList*>(editor->GetScene().TopPopup());
      if (!list) {
        faults_.push_back(where + " opens no list");
        return;
      }
      for (int guard = 0; guard < 64 && (row < list->FirstRow() || row >= list->FirstRow() + list->VisibleRows());
           ++guard)
        user.Wheel(list->Box().Centre(), row < list->FirstRow() ? 1.0f : -1.0f);
      user.Click(list->RowRect(row).Centre());
      user.Frame();
      ++rows_;
      const std::string clicked = rows[static_cast<size_t>(row)];
      const double plain = Synth().Params().Get(id);
      const std::string stored = editor->Context().Params().DisplayText(d.Param(), plain);
      // The row names a value of the parameter: that one is stored.
      if (const int named = NamedValue(clicked, texts);
          named >= 0 && std::lround(plain - lowest) != std::lround(named * (texts.size() > 1 ? 1.0 : 0.0)) &&
          Folded(stored) != Folded(texts[static_cast<size_t>(named)]))
        faults_.push_back(where + " row \"" + clicked + "\" stores \"" + stored + "\"");
      // Two rows never store one state; a list may keep its choice over several parameters.
      if (const auto [at, fresh] = rowOfState.insert({AllValues(), clicked}); !fresh)
        faults_.push_back(where + " rows \"" + at->second + "\" and \"" + clicked + "\" both store \"" + stored + "\"");
      if (d.SelectedIndex() != row)
        faults_.push_back(where + " row \"" + clicked + "\" then shows \"" + d.ShownText() + "\"");
      CheckLayout(where + " = " + clicked, placed);
      // A choice that gives other lists other rows is a state of its own.
      if (depth > 0) WalkShown(state + " / " + NameOf(d) + " = " + clicked, depth - 1, &shown);
    }
    Set(id, before);
  }

  /// A menu's runs of entries between separators and titles that hold a marked one: the paths of their entries.
  static void ChoiceRuns(const ui::Menu& menu, std::vector<std::string> prefix,
                         std::vector<std::vector<std::vector<std::string>>>& runs) {
    std::vector<std::vector<std::string>> run;
    bool marked = false;
    const auto close = [&] {
      if (marked && run.size() >= 2) runs.push_back(run);
      run.clear();
      marked = false;
    };
    for (const ui::MenuItem& item : menu.items) {
      if (item.kind == ui::MenuItem::Kind::Submenu) {
        std::vector<std::string> path = prefix;
        path.push_back(item.text);
        ChoiceRuns(item.submenu, path, runs);
        continue;
      }
      if (item.kind != ui::MenuItem::Kind::Action) {
        close();
        continue;
      }
      if (!item.IsSelectable()) continue;
      std::vector<std::string> path = prefix;
      path.push_back(item.text);
      run.push_back(path);
      marked = marked || item.checked;
    }
    close();
  }
  static const ui::MenuItem* ItemAt(const ui::Menu& menu, const std::vector<std::string>& path, size_t level = 0) {
    for (const ui::MenuItem& item : menu.items)
      if (item.text == path[level]) return level + 1 == path.size() ? &item : ItemAt(item.submenu, path, level + 1);
    return nullptr;
  }
  /// The entries of `run` that the menu marks, opened anew on `control`.
  std::vector<std::string> Marked(ui::Control& control, const std::vector<std::vector<std::string>>& run) {
    std::vector<std::string> marked;
    user.RightClick(control.Bounds().Centre());
    if (const ui::Menu* menu = user.OpenMenu())
      for (const auto& path : run)
        if (const ui::MenuItem* item = ItemAt(*menu, path); item && item->checked) marked.push_back(path.back());
    CloseAll();
    return marked;
  }
  void CloseAll() {
    for (int guard = 0; guard < 4 && editor->GetScene().TopPopup(); ++guard) user.PressKey(ui::Key::Escape);
  }
  static bool Harmful(const std::string& text) {
    for (const char* word : {"Clear", "Delete", "Remove", "Reset", "Load", "Save", "Learn", "Forget", "Copy", "Paste",
                             "Export", "Import", "Rename", "\u2026", "..."})
      if (text.find(word) != std::string::npos) return true;
    return false;
  }

  /// The menus that a right click opens: in each run of choices of which one is marked, each is chosen; when the mark
  /// moves, it must move to the one chosen.
  void WalkMenus(const std::string& state) {
    std::vector<ui::Control*> controls;
    for (ui::Control* c : editor->GetScene().Root().All())
      if (Seen(*c) && c->HandlesRightClick() && editor->GetScene().ControlAt(c->Bounds().Centre()) == c)
        controls.push_back(c);
    for (ui::Control* c : controls) {
      if (!Seen(*c)) continue;
      user.RightClick(c->Bounds().Centre());
      const ui::Menu* menu = user.OpenMenu();
      if (!menu) {
        CloseAll();
        continue;
      }
      std::string signature = typeid(*c).name();
      for (const ui::MenuItem& item : menu->items) signature += "|" + item.text;
      std::vector<std::vector<std::vector<std::string>>> runs;
      ChoiceRuns(*menu, {}, runs);
      CloseAll();
      if (runs.empty() || !walkedMenus_.insert(signature).second) continue;
      ++menus_;
      if (std::getenv("CHOICE_WALK_LOG")) std::printf("%s: menu of %s\n", state.c_str(), NameOfControl(*c).c_str());
      for (const auto& run : runs) {
        const std::vector<double> before = AllValues();
        const std::vector<ModRoute> routesBefore = Routes().CopyModRoutes();
        for (const auto& path : run) {
          if (Harmful(path.back()) || !Seen(*c)) continue;
          const std::vector<std::string> was = Marked(*c, run);
          user.RightClick(c->Bounds().Centre());
          if (!user.OpenMenu()) break;
          user.ChooseMenuItem(path);
          user.Frame();
          CloseAll();
          ++menuChoices_;
          if (!Seen(*c)) break;
          const std::vector<std::string> now = Marked(*c, run);
          // A mark that moves, or a new one, lands on the entry chosen; a switch may take its own away.
          const bool chosenMarked = std::ranges::find(now, path.back()) != now.end();
          const bool chosenWas = std::ranges::find(was, path.back()) != was.end();
          if (now != was && !chosenMarked && !chosenWas) {
            std::string marks;
            for (const std::string& m : now) marks += (marks.empty() ? "" : ", ") + m;
            faults_.push_back(state + ": menu of " + NameOfControl(*c) + " chose \"" + path.back() + "\", marks \"" +
                              marks + "\"");
          }
        }
        const std::vector<double> after = AllValues();
        for (int p = 0; p < kNumParams; ++p)
          if (after[static_cast<size_t>(p)] != before[static_cast<size_t>(p)])
            Set(static_cast<ParamId>(p), before[static_cast<size_t>(p)]);
        Routes().Assign(routesBefore);
      }
    }
  }
  /// With `checkLayout_`, after a choice: the layout's faults, and a click wherever a control lay before it that now
  /// lies nowhere changes nothing.
  void CheckLayout(const std::string& state, const std::vector<test::PlacedControl>& before) {
    if (!checkLayout_) return;
    for (std::string& fault : test::LayoutFaults(editor->GetScene(), state)) layoutFaults_.push_back(std::move(fault));
    // Laid out otherwise: the window as its repaints left it shows what the whole window draws.
    const std::vector<test::PlacedControl> now = test::WorkedInSight(editor->GetScene());
    const bool moved = now.size() != before.size() ||
                       !std::equal(now.begin(), now.end(), before.begin(), [](const auto& a, const auto& b) {
                         return a.control == b.control && a.bounds == b.bounds;
                       });
    if (moved) {
      ++relayouts_;
      if (const int off = user.PixelsOffDrawnWhole(editor->GetScene().Bounds()); off > kLeftDrawnPixels)
        layoutFaults_.push_back(state + ": " + std::to_string(off) + " pixels are left otherwise than drawn whole");
    }
    const auto value = [this](int p) { return Synth().Params().Get(static_cast<ParamId>(p)); };
    const auto restore = [this](int p, double v) { Set(static_cast<ParamId>(p), v); };
    for (std::string& fault :
         test::ClicksWhereControlsLay(user, editor->GetScene(), before, state, value, restore, [this] { CloseAll(); }))
      layoutFaults_.push_back(std::move(fault));
  }
  /// Every list of every page in every state that changes one: the rack with all its cards, the sampler with zones,
  /// each oscillator source.
  void WalkEveryList() {
    // Every effect in the rack, so that each card's lists are shown.
    for (int fx = 0; fx < kNumFx; ++fx)
      if (const FxSendInfo* sends = FindFxSends(static_cast<FxId>(fx))) Set(sends->masterSwitch, 1);
    for (PageKind kind : {PageKind::Voice, PageKind::Sampler, PageKind::Matrix}) {
      editor->Controls().pages.Show(editor::PageIndex(kind));
      WalkTabs(editor::kPageNames[editor::PageIndex(kind)]);
    }
    // The FX page with a card for every effect and the arpeggiators open, scrolled through by the wheel.
    for (const FxSendInfo& sends : kFxSends) Set(sends.oscSends[0], 1);
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Fx));
    editor::FxRackSection* rack = nullptr;
    for (const auto& section : editor->Controls().pages.Page(PageKind::Fx).Sections())
      if (auto* found = dynamic_cast<editor::FxRackSection*>(section.get())) rack = found;
    ASSERT_NE(rack, nullptr);
    user.Click(*rack->ArpButton());
    for (int step = 0; step < 60; ++step) {
      WalkTabs("FX at " + std::to_string(static_cast<int>(rack->Scroller().Offset())));
      const float before = rack->Scroller().Offset();
      user.Wheel(rack->Scroller().Viewport().Centre(), -2);
      if (rack->Scroller().Offset() == before) break;
    }
    // The sampler with zones in it: its panels offer what a zone holds.
    kvnode::Zone zone;
    zone.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(4000, 0.25f));
    kvnode::SamplerContent& content = Synth().Engine().Inputs().sampler;
    content.AddZone(zone);
    zone.filterType = 2;
    content.AddZone(zone);
    host.Idle();
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
    visitedTabs_.clear();
    WalkTabs("SAMPLER with zones");
    // The oscillators' sources change what their panels offer.
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
    for (int osc = 0; osc < 3; ++osc)
      for (int source = 0; source <= 5; ++source) {
        Set(kOscIds.source[osc], source);
        visitedTabs_.clear();
        WalkTabs("VOICE osc " + std::to_string(osc + 1) + " source " + std::to_string(source), 0);
      }
  }
  std::string NameOfControl(const ui::Control& c) const {
    return c.Param() != ui::kNoParam ? editor->Context().Params().Name(c.Param()) : std::string(typeid(c).name());
  }

  /// Each tab of each tab strip shown, and the strips that a tab brings up, one level deep.
  void WalkTabs(const std::string& state, int depth = 1) {
    WalkShown(state);
    WalkMenus(state);
    std::vector<editor::TabStrip*> strips;
    for (editor::TabStrip* strip : editor->GetScene().Root().All<editor::TabStrip>())
      if (Seen(*strip)) strips.push_back(strip);
    for (editor::TabStrip* strip : strips)
      for (int tab = 0; tab < strip->TabCount(); ++tab) {
        if (!Seen(*strip) || !visitedTabs_.insert({strip, tab}).second) continue;
        const std::vector<test::PlacedControl> placed = test::WorkedInSight(editor->GetScene());
        user.Click(strip->TabCell(tab).Centre());
        const std::string here = state + " / tab " + std::to_string(tab);
        user.Frame();
        CheckLayout(here, placed);
        if (depth > 0)
          WalkTabs(here, depth - 1);
        else
          WalkShown(here);
      }
  }

  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
  Shown walked_;
  std::set<std::pair<const ui::Control*, int>> walkedGrids_, walkedPills_;
  std::set<std::string> walkedMenus_;
  std::set<std::pair<const editor::TabStrip*, int>> visitedTabs_;
  std::vector<std::string> faults_;
  bool checkLayout_ = false;
  /// A repaint may round a colour otherwise at its edges; what is left of an old layout covers far more.
  static constexpr int kLeftDrawnPixels = 24;
  int relayouts_ = 0;
  std::vector<std::string> layoutFaults_;
  int lists_ = 0, rows_ = 0, grids_ = 0, pills_ = 0, menus_ = 0, menuChoices_ = 0;
};

TEST(ChoiceWalkNames, ARowNamesTheValueItsTextSays) {
  const std::vector<std::string> types{"LP", "HP", "BP", "Notch", "Peak", "AllPass"};
  EXPECT_EQ(NamedValue("AP", types), 5);
  EXPECT_EQ(NamedValue("Notch", types), 3);
  EXPECT_EQ(NamedValue("12dB", {"12 dB", "24 dB"}), 0);
  EXPECT_EQ(NamedValue("Free", {"off", "on"}), -1);
  EXPECT_EQ(NamedValue("Tri", {"Sine", "Triangle"}), 1);
  EXPECT_EQ(NamedValue("Up Down", {"Up", "UpDn"}), -1) << "a row that only begins as a value does not name it";
}

TEST_F(ChoiceWalk, EveryRowOfEveryListStoresAndShowsWhatWasClicked) {
  WalkEveryList();
  std::string found;
  for (const std::string& fault : faults_) found += fault + "\n";
  EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults:\n" << found;
  EXPECT_GT(lists_, 50);
  std::printf("walked %d lists, %d rows, %d grids, %d switches, %d menus, %d menu choices\n", lists_, rows_, grids_,
              pills_, menus_, menuChoices_);
}

// Every choice, tab and switch of the walk lays its panel out again: after each, every control in sight takes its own
// click, lies inside its panel and apart from the others, and a click where a control lay before changes nothing.
TEST_F(ChoiceWalk, EveryChoiceLeavesItsControlsInsideTheirPanelsAndNothingBehind) {
  checkLayout_ = true;
  WalkEveryList();
  std::string found;
  // A fault is told once, in the first state that shows it.
  std::set<std::string> told;
  for (const std::string& fault : layoutFaults_)
    if (told.insert(fault.substr(fault.rfind(": ") + 2)).second) found += fault + "\n";
  EXPECT_TRUE(layoutFaults_.empty()) << layoutFaults_.size() << " faults:\n" << found;
  EXPECT_GT(relayouts_, 100) << "the walk reaches the choices that lay panels out again";
  std::printf("%d choices laid the window out again\n", relayouts_);
}

// Every list's rows, chosen in turns (row k of each list in turn k), come back in a new instance with an editor of its
// own, through the saved state as a host keeps it and through a preset file: each value, and the row each list shows.
TEST_F(ChoiceWalk, EveryRowOfEveryListComesBackThroughTheStateAndAPresetFile) {
  const std::vector<Dropdown*> lists = editor->GetScene().Root().All<Dropdown>();
  size_t longest = 0;
  for (const Dropdown* d : lists) longest = std::max(longest, d->Items().size());
  ASSERT_GT(longest, 30u);
  std::vector<std::string> faults;
  for (size_t turn = 0; turn < longest; ++turn) {
    for (Dropdown* d : lists) {
      const int row = static_cast<int>(turn % d->Items().size());
      if (d->Param() != ui::kNoParam && !d->IsItemDisabled(row)) d->SelectIndex(row);
    }
    user.Frame();
    const std::string path = library / ("Turn " + std::to_string(turn) + ".kvp");
    ASSERT_TRUE(Synth().Presets().SaveTo(path, {}));
    for (const bool throughPreset : {false, true}) {
      const std::string where = "turn " + std::to_string(turn) + (throughPreset ? ", preset file" : ", state");
      test::TestHost fresh(MakePlug);
      Ostralune& other = fresh.Instance<Ostralune>();
      ASSERT_TRUE(throughPreset ? bool(other.Presets().Load(path)) : fresh.Restore(host.Save())) << where;
      Editor otherEditor(other);
      test::UiDriver{otherEditor.GetScene()}.Frame();
      for (int p = 0; p < kNumParams; ++p)
        if (const auto id = static_cast<ParamId>(p); other.Params().Get(id) != Synth().Params().Get(id))
          faults.push_back(where + ": " + editor->Context().Params().Name(p) + " comes back as " +
                           editor->Context().Params().DisplayText(p, other.Params().Get(id)));
      const std::vector<Dropdown*> theirs = otherEditor.GetScene().Root().All<Dropdown>();
      ASSERT_EQ(theirs.size(), lists.size());
      for (size_t i = 0; i < lists.size(); ++i)
        if (lists[i]->Param() == theirs[i]->Param() && lists[i]->ShownText() != theirs[i]->ShownText())
          faults.push_back(where + ": " + NameOf(*lists[i]) + " shows \"" + lists[i]->ShownText() + "\", then \"" +
                           theirs[i]->ShownText() + "\"");
    }
  }
  std::string found;
  for (const std::string& fault : faults) found += fault + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << found;
}

}  // namespace

namespace {

/// The type that each model plays for each stored type, by the rows it offers: a ladder has a low-pass, a
/// high-pass and a band-pass, and plays every other type as its low-pass; the smooth and scream filters add a notch,
/// and play a peak as their band-pass and an all-pass as their notch.
struct TypeListCase {
  int model;
  std::vector<std::string> rows;
  std::array<const char*, 6> shownForType;
};
const TypeListCase kTypeListCases[] = {
    {0, {"LP", "HP", "BP", "Notch", "Peak", "AP"}, {"LP", "HP", "BP", "Notch", "Peak", "AP"}},
    {1, {"LP", "HP", "BP"}, {"LP", "HP", "BP", "LP", "LP", "LP"}},
    {5, {"LP", "HP", "BP", "Notch", "Peak", "AP"}, {"LP", "HP", "BP", "Notch", "Peak", "AP"}},
    {6, {"LP", "HP", "BP", "Notch"}, {"LP", "HP", "BP", "Notch", "BP", "Notch"}},
    {8, {"LP", "HP", "BP", "Notch"}, {"LP", "HP", "BP", "Notch", "BP", "Notch"}},
};

/// What the engine plays for the first filter with `model` and `type` stored: a held saw through a resonant filter,
/// from a fresh instance, so that two sounds compare sample by sample.
test::StereoAudio FilterPlayed(int model, int type) {
  test::TestHost fresh(MakePlug);
  fresh.Set({{kFilterModel, model}, {kFilterType, type}, {kFilterCutoff, 900}, {kFilterRes, 0.6}});
  return fresh.Play(45, 0.1);
}

// Each model's type list offers what the model plays, and a type stored from another model, which the model plays as
// one of its rows, shows as that row; the stored value stays, so the sound plays on the first model as it was made.
TEST_F(ChoiceWalk, EachFilterModelsTypeListOffersWhatItPlaysAndShowsAStoredTypeAsItPlaysIt) {
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
  user.Frame();
  const auto find = [&](ParamId id) {
    Dropdown* found = nullptr;
    for (Dropdown* d : ShownLists())
      if (d->Param() == id) found = d;
    return found;
  };
  const auto choose = [&](Dropdown& d, const std::string& row) {
    const auto& rows = d.Items();
    const auto at = std::ranges::find(rows, row);
    ASSERT_NE(at, rows.end()) << row;
    user.Click(d.FieldBox().Centre());
    auto* list = dynamic_cast<DropdownList*>(editor->GetScene().TopPopup());
    ASSERT_NE(list, nullptr);
    const int index = static_cast<int>(at - rows.begin());
    for (int guard = 0; guard < 64 && index >= list->FirstRow() + list->VisibleRows(); ++guard)
      user.Wheel(list->Box().Centre(), -1);
    user.Click(list->RowRect(index).Centre());
    user.Frame();
  };
  const std::vector<std::string> allTypes{"LP", "HP", "BP", "Notch", "Peak", "AP"};
  Dropdown* model = find(kFilterModel);
  ASSERT_NE(model, nullptr);
  for (const TypeListCase& from : kTypeListCases) {
    choose(*model, model->Items()[static_cast<size_t>(from.model)]);
    ASSERT_EQ(Synth().Params().Get(kFilterModel), from.model);
    for (size_t row = 0; row < from.rows.size(); ++row) {
      Dropdown* type = find(kFilterType);
      ASSERT_NE(type, nullptr) << from.model;
      EXPECT_EQ(type->Items(), from.rows) << "model " << from.model;
      choose(*type, from.rows[row]);
      EXPECT_EQ(Synth().Params().Get(kFilterType), static_cast<double>(row)) << from.model << " " << from.rows[row];
      EXPECT_EQ(type->ShownText(), from.rows[row]);
      for (const TypeListCase& to : kTypeListCases) {
        choose(*model, model->Items()[static_cast<size_t>(to.model)]);
        const std::string where = from.rows[row] + " chosen on model " + std::to_string(from.model) + ", then model " +
                                  std::to_string(to.model);
        type = find(kFilterType);
        ASSERT_NE(type, nullptr) << where;
        EXPECT_EQ(Synth().Params().Get(kFilterType), static_cast<double>(row)) << where << ": the stored type changed";
        EXPECT_EQ(type->Items(), to.rows) << where;
        EXPECT_EQ(type->ShownText(), to.shownForType[row]) << where;
        // The open list marks the row it shows.
        EXPECT_EQ(type->SelectedIndex(), std::ranges::find(to.rows, to.shownForType[row]) - to.rows.begin()) << where;
      }
      choose(*model, model->Items()[static_cast<size_t>(from.model)]);
    }
  }
  // The engine plays each stored type as the row shown, and each row as a sound of its own.
  for (const TypeListCase& c : kTypeListCases) {
    std::vector<test::StereoAudio> rows;
    for (size_t row = 0; row < c.rows.size(); ++row) rows.push_back(FilterPlayed(c.model, static_cast<int>(row)));
    for (size_t row = 0; row < rows.size(); ++row)
      for (size_t other = 0; other < row; ++other)
        EXPECT_GT(test::LargestDifference(rows[row].left, rows[other].left), 1e-3)
            << "model " << c.model << ": " << c.rows[row] << " plays as " << c.rows[other];
    for (int type = static_cast<int>(c.rows.size()); type < 6; ++type) {
      const auto shown =
          static_cast<size_t>(std::ranges::find(c.rows, c.shownForType[static_cast<size_t>(type)]) - c.rows.begin());
      EXPECT_EQ(FilterPlayed(c.model, type), rows[shown])
          << "model " << c.model << " plays " << allTypes[static_cast<size_t>(type)] << " not as "
          << c.shownForType[static_cast<size_t>(type)];
    }
  }
}

// The wheel over a list that shows a stored type as a row steps on from that row.
TEST_F(ChoiceWalk, TheWheelOverATypeListStepsFromTheRowShown) {
  Set(kFilterIds.type[0], 5);
  Set(kFilterIds.model[0], 6);  // Smooth: LP, HP, BP, Notch; an all-pass plays as its notch
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
  user.Frame();
  Dropdown* type = nullptr;
  for (Dropdown* d : editor->GetScene().Root().All<Dropdown>())
    if (d->Param() == kFilterIds.type[0]) type = d;
  ASSERT_NE(type, nullptr);
  ASSERT_EQ(type->Items().size(), 4u);
  EXPECT_EQ(type->ShownText(), "Notch");
  ASSERT_EQ(editor->GetScene().ControlAt(type->FieldBox().Centre()), type);
  user.Wheel(type->FieldBox().Centre(), -1);
  EXPECT_EQ(Synth().Params().Get(kFilterIds.type[0]), 2);
  EXPECT_EQ(type->ShownText(), "BP");
}

/// Whether `text` names `name` as a word of its own that begins with a capital, a digit or a sign, as a help text names
/// a value: "Off lets it run" names "off", "turns it off" does not.
bool NamesValue(const std::string& text, const std::string& name) {
  const auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string haystack = lower(text), needle = lower(name);
  const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
    const size_t end = at + needle.size();
    if ((at > 0 && word(text[at - 1])) || (end < text.size() && word(text[end]))) continue;
    if (!std::islower(static_cast<unsigned char>(text[at]))) return true;
  }
  return false;
}

// The help that the tooltip shows over a list names its values as the list's rows do: a value whose own text the list
// gives otherwise ("Vel-Soft" in a list that reads "Soft") is not named by that text. (The tooltip's value line names
// the parameter's own text, as the host does.)
TEST_F(ChoiceWalk, EachListsHelpNamesItsValuesAsItsRowsDo) {
  std::set<std::string> found;
  for (const Dropdown* d : editor->GetScene().Root().All<Dropdown>()) {
    const int param = d->Param();
    if (param == ui::kNoParam || d->Items().size() < 2) continue;
    const auto help = editor->Context().Params().HelpFor(param);
    if (!help) continue;
    std::vector<std::string> rows = d->Items();
    rows.insert(rows.end(), d->ListLabels().begin(), d->ListLabels().end());
    // A row names a value as its text does when it reads the same, or holds it whole: "Solfeggio Off" names "Off".
    const auto rowNames = [&](const std::string& text) {
      return std::ranges::any_of(
          rows, [&](const std::string& row) { return Folded(row) == Folded(text) || NamesValue(row, text); });
    };
    for (const std::string& text : ValueTexts(param))
      if (!Folded(text).empty() && !rowNames(text) && NamesValue(help->text, text))
        found.insert(NameOf(*d) + ": the help names \"" + text + "\", which its list names otherwise");
  }
  std::string all;
  for (const std::string& f : found) all += f + "\n";
  EXPECT_TRUE(found.empty()) << all;
}

TEST(ChoiceWalkNames, AHelpTextNamesAValueByACapitalisedWordOfItsOwn) {
  EXPECT_TRUE(NamesValue("Off lets it run freely.", "off"));
  EXPECT_TRUE(NamesValue("Vel-Soft does the same.", "Vel-Soft"));
  EXPECT_TRUE(NamesValue("quiet or M/S.", "M/S"));
  EXPECT_FALSE(NamesValue("it switches the filter off.", "off"));
  EXPECT_FALSE(NamesValue("Offsets the phase.", "Off"));
  EXPECT_FALSE(NamesValue("Velocity", "Vel"));
}

}  // namespace

namespace {

/// The rule that greys a control: it is lit while `governor` holds `lit`, greyed while it holds `other`.
struct GreyingRule {
  ParamId control, governor;
  double lit, other;
};

std::vector<GreyingRule> GreyingRules() {
  std::vector<GreyingRule> rules;
  for (size_t i = 0; i < LfoParamIds::kCount; ++i) rules.push_back({kLfoIds.rate[i], kLfoIds.sync[i], 0, 3});
  for (size_t i = 0; i < RandomParamIds::kCount; ++i) rules.push_back({kRandomIds.rate[i], kRandomIds.sync[i], 0, 3});
  rules.insert(rules.end(), {{kPhaserRate, kPhsSync, 0, 1},        {kPhsLfoShape, kPhsManual, 0, 1},
                             {kPhaserStereo, kPhsManual, 0, 1},    {kPhsSync, kPhsManual, 0, 1},
                             {kChorusRate, kChoSync, 0, 1},        {kFlangerRate, kFlgSync, 0, 1},
                             {kTremoloRate, kTremoloSync, 0, 1},   {kDelayTime, kDelaySync, 0, 1},
                             {kDelayTimeR, kDelayRMode, 6, 0},     {kEucSteps, kArpPattern, 1, 0},
                             {kArp2EucPulses, kArp2Pattern, 1, 0}, {kRevSize, kReverbHold, 0, 1},
                             {kRevAlgorithm, kReverbHold, 0, 1},   {kDelayDrive, kDelayHold, 0, 1},
                             {kDelCrossFb, kDelayPingPong, 0, 1},  {kGranSpawn, kGranDensity, 0.5, -0.5},
                             {kRingShape, kRingShifter, 0, 1},     {kRingFreq, kRingSacred, 0, 5},
                             {kChorusRate, kChorusEnsemble, 0, 1}, {kNoiseSampleMode, kNoiseType, 11, 0},
                             {kOscIds.voice[1], kVoiceMode, 0, 1}});
  for (size_t osc = 0; osc < OscParamIds::kCount; ++osc) {
    rules.push_back({kOscIds.phase[osc], kOscIds.uniPhase[osc], 0, 1});
    // A source greys what it does not play: a table or a sample alone plays no grains, a table reads no sample.
    rules.push_back({kOscIds.phase[osc], kOscIds.source[osc], 0, 1});
    rules.push_back({kOscIds.grainSize[osc], kOscIds.source[osc], 2, 0});
    rules.push_back({kOscIds.grainShape[osc], kOscIds.source[osc], 3, 1});
    rules.push_back({kOscIds.root[osc], kOscIds.source[osc], 1, 0});
    rules.push_back({kOscIds.loopCrossfade[osc], kOscIds.source[osc], 5, 4});
  }
  for (size_t e = 0; e < EnvParamIds::kCount; ++e) {
    rules.push_back({kEnvIds.loop[e], kEnvIds.mode[e], 0, 1});
    rules.push_back({kEnvIds.attack[e], kEnvIds.mode[e], 0, 1});
  }
  for (size_t f = 0; f < FilterParamIds::kCount; ++f)
    rules.push_back({kFilterIds.resonance[f], kFilterIds.model[f], 0, 2});
  return rules;
}

// Each rule of what greys, against the built editor: every control bound to the parameter, on whichever page holds
// it, takes the state of its governor as the host changes it.
TEST_F(ChoiceWalk, EveryGreyingRuleGreysEachControlOfItsParameter) {
  for (const FxSendInfo& sends : kFxSends) Set(sends.oscSends[0], 1);
  Set(kArpOn, 1);
  for (const GreyingRule& rule : GreyingRules()) {
    std::vector<ui::Control*> controls;
    for (ui::Control* c : editor->GetScene().Root().All())
      if (c->Param() == rule.control) controls.push_back(c);
    EXPECT_FALSE(controls.empty()) << "no control for " << rule.control;
    const double before = Synth().Params().Get(rule.governor);
    for (const auto& [value, greyed] : {std::pair{rule.other, true}, std::pair{rule.lit, false}}) {
      Set(rule.governor, value);
      user.Frame(300);
      for (const ui::Control* c : controls)
        EXPECT_EQ(c->IsInactive(), greyed) << editor->Context().Params().Name(rule.control) << " with "
                                           << editor->Context().Params().Name(rule.governor) << " at " << value;
    }
    Set(rule.governor, before);
  }
}

}  // namespace
