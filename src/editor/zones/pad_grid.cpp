/*
 * Turns mouse input on a bank of pads into MIDI notes, zone selection and WAV exports, and paints
 * the pads. A press goes through Play, which sends the note-on and remembers the note; release,
 * drag-out, bank change, hiding and detaching all end in ReleaseAllHeld, which sends the matching
 * note-off. Tick compares the sounding keys and the zones' edit generation with the last ones seen
 * and refreshes the copies that drawing reads. Changes to the settings pass through SetSettings,
 * which also stores them.
 */
#include "editor/zones/pad_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/pages/control_tags.h"
#include "editor/widgets/switches.h"
#include "editor/zones/zone_selection.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "model/note_names.h"
#include "platform/files.h"
#include "plugin/editor_settings.h"
#include "plugin/host/midi_message.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "ui/canvas.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"
#include "ui/scene.h"

namespace editor {
namespace {

// A menu has no click height to take a velocity from, so its zone lookup uses this one.
constexpr int kMenuVelocity = 100;
// How far past the pad's edge the pointer must go before a press becomes a drag-out; smaller slips
// keep the note held.
constexpr float kDragOutSlop = 8;
/// Of the bank column: the top and bottom parts that step the bank.
constexpr float kBankStepShare = 0.3f;
constexpr int kMostNumberedCopies = 999;
constexpr const char* kTitle = "Ostralune";

MidiMessage Note(MidiStatus kind, int note, int velocity) { return MidiMessage::Make(kind, 0, note, velocity); }

/// The first of "<stem>.wav", "<stem>_2.wav" .. "<stem>_999.wav" that does not exist; empty when all do.
std::string UniqueWavPath(const std::string& folder, const std::string& stem) {
  const std::filesystem::path base = platform::ToPath(folder);
  for (int n = 1; n <= kMostNumberedCopies; ++n) {
    const std::string name = n == 1 ? stem + ".wav" : stem + "_" + std::to_string(n) + ".wav";
    const std::string path = platform::FromPath(base / platform::ToPath(name));
    if (platform::IsMissing(path)) return path;
  }
  return {};
}

/// A failure's message, and below it its cause where one was given.
std::string WithReason(const std::string& failure, const Error& error) {
  return error.message.empty() ? failure : failure + "\n\n" + error.message;
}

bool EndsInWav(const std::string& path) {
  return path.size() >= 4 && (path.ends_with(".wav") || path.ends_with(".WAV"));
}

/// The 48 peaks of what the zone plays of its sample in memory, each 0..1.
PadSummary SummaryOf(const kvnode::Zone& zone) {
  PadSummary summary;
  // Set before the sample is checked: a zone without a sample in memory still counts as a piece
  // and shows flat bars.
  summary.hasSlice = true;
  if (!zone.sample) return summary;
  // The right channel must be at least as long as the left, whose length bounds the reads from
  // both.
  const std::span<const float> left = zone.sample->Left(), right = zone.sample->Right();
  const auto frames = static_cast<int>(left.size());
  // A negative start means the first frame and a negative end the last. The end is held to the
  // start or later, so a reversed range becomes an empty one.
  const int first = std::clamp(zone.sampleStart < 0 ? 0 : zone.sampleStart, 0, frames);
  const int end = std::clamp(zone.sampleEnd < 0 ? frames : zone.sampleEnd, first, frames);
  float loudest = 0;
  for (int i = 0; i < PadSummary::kPeaks; ++i) {
    // Neighbouring stretches share a bound, so no frame falls between them: 100 frames give 0-2,
    // 2-4, 4-6 and so on up to 100. With fewer than 48 frames some stretches are empty and keep a
    // peak of 0.
    const int a = first + (end - first) * i / PadSummary::kPeaks,
              b = first + (end - first) * (i + 1) / PadSummary::kPeaks;
    float peak = 0;
    for (int f = a; f < b; ++f) peak = std::max({peak, std::abs(left[f]), std::abs(right[f])});
    summary.peaks[i] = peak;
    loudest = std::max(loudest, peak);
  }
  // Scaled to the piece's own loudest peak, so a quiet piece fills the pad too: peaks of 0.1 and
  // 0.2 become 0.5 and 1. Silence stays at 0 and is not divided by.
  if (loudest > 0)
    for (float& peak : summary.peaks) peak = std::min(1.0f, peak / loudest);
  return summary;
}

}  // namespace

PadGrid::PadGrid(EditorContext& context, const ui::Rect& bounds, PadLinks links, std::function<void()> showKeyboard)
    : Widget(context, bounds), links_(std::move(links)), showKeyboard_(std::move(showKeyboard)) {
  SetTag(TagOf(ControlTag::PadGrid));
  settings_ = ParsePadSettings(links_.preferences.Get(preference::kPads));
}

// A held pad keeps sounding through a change of notes, since its note-off is made from heldNote_
// and not from the new mapping.
void PadGrid::SetSettings(const PadSettings& settings) {
  settings_ = settings;
  // Going from 16 to 32 pads cuts 8 banks to 4, so bank 6 becomes bank 3.
  bank_ = std::min(bank_, settings_.BankCount() - 1);
  const std::string text = FormatPadSettings(settings_);
  Preferences& stored = links_.preferences;
  // The result is dropped: the new settings hold in this grid whether or not they could be stored.
  if (stored.Get(preference::kPads) != text) (void)stored.Set(preference::kPads, text);
  SetDirty();
}

void PadGrid::SetBank(int bank) {
  // Callers pass bank_ - 1 or bank_ + 1 unchecked; the clamp stops them at the first and last bank
  // without wrapping round.
  bank = std::clamp(bank, 0, settings_.BankCount() - 1);
  if (bank == bank_) return;
  // Must come before the bank changes: heldPad_ counts within the bank on view and would point to
  // another slot afterwards.
  ReleaseAllHeld();
  bank_ = bank;
  SetDirty();
}

void PadGrid::ReleaseAllHeld() {
  heldPad_ = -1;
  if (heldNote_ < 0) return;
  // The exchange clears heldNote_ before the callback runs, so a release that comes from within it
  // finds nothing held and sends no second note-off.
  if (links_.sendMidi) links_.sendMidi(Note(MidiStatus::NoteOff, std::exchange(heldNote_, -1), 0));
  SetDirty();
}

void PadGrid::OnVisibilityChanged(bool visible) {
  // A grid hidden in the middle of a press would otherwise leave its note sounding.
  if (!visible) ReleaseAllHeld();
}

void PadGrid::Tick() {
  // Done even while hidden, so that the pads already lie in the right place when they are shown.
  if (twin_ && twin_->Bounds() != Bounds()) SetBounds(twin_->Bounds());
  // Nothing is polled while hidden. The comparisons below are with the last values seen, so the
  // first tick after showing catches up.
  if (!IsVisible()) return;
  const KeySet active = links_.shownKeys ? links_.shownKeys() : KeySet();
  if (active != shownActive_) {
    shownActive_ = active;
    SetDirty();
  }
  const int version = links_.sampler.Zones().EditGeneration();
  if (version != summariesVersion_) {
    RefreshSummaries();
    SetDirty();
  }
}

void PadGrid::RefreshSummaries() {
  ZoneEditor& zones = links_.sampler.Zones();
  // Noted before the early returns, so a busy zone editor is not asked again on each tick; the
  // pads show no pieces until the generation changes or summariesVersion_ is reset.
  summariesVersion_ = zones.EditGeneration();
  summaries_.fill({});
  if (zones.IsBusy()) return;
  const auto set = zones.ZoneSnapshot();
  if (!set) return;
  Slicer& slices = links_.sampler.Slices();
  const int sliceCount = slices.SliceCount();
  for (const kvnode::Zone& zone : set->zones) {
    // Only an unnamed zone on exactly one key counts as a piece; zones across several keys or with
    // a name leave the pad showing just its note. The range check also keeps the index within the
    // 128 summaries.
    if (zone.lowKey != zone.highKey || zone.lowKey < 0 || zone.lowKey > 127 || !zone.name.empty()) continue;
    PadSummary& summary = summaries_[static_cast<size_t>(zone.lowKey)];
    // Where several such zones share a key, the first in the set is shown.
    if (summary.hasSlice) continue;
    summary = SummaryOf(zone);
    for (int i = 0; i < sliceCount; ++i) {
      int start = 0, end = 0;
      // A piece is recognised by its exact bounds. A zone that matches none keeps index -1 and is
      // labelled "S" without a number.
      if (slices.GetSlice(i, start, end) && start == zone.sampleStart && end == zone.sampleEnd) {
        summary.sliceIndex = i;
        break;
      }
    }
  }
}

void PadGrid::OnMouseDown(const ui::MouseEvent& event) {
  const PadGeometry geometry = Geometry();
  const ui::Rect column = geometry.BankColumn();
  if (column.Contains(event.pos)) {
    // 0 at the column's top and 1 at its bottom. In a column 100 high, a left click 20 down gives
    // 0.2 and steps back a bank, one 80 down steps forward, and one at 50 opens the menu, as a
    // right click does at any height.
    const float share = (event.pos.y - column.top) / std::max(1.0f, column.Height());
    if (event.IsLeft() && share < kBankStepShare) return SetBank(bank_ - 1);
    if (event.IsLeft() && share > 1 - kBankStepShare) return SetBank(bank_ + 1);
    return ShowBankMenu(event.pos);
  }
  const int pad = geometry.PadAt(event.pos);
  // Tested before the pad index, so a right click between the pads still opens the menu; with pad
  // -1 it lacks the entries for a single pad.
  if (event.IsRight()) return ShowPadMenu(pad, event.pos);
  if (!event.IsLeft() || pad < 0 || !links_.editorState.playableKeyboard) return;
  Play(pad, event.pos.y);
}

void PadGrid::Play(int pad, float y) {
  // Only one held note is remembered, so the old one must end before it is overwritten, or its
  // note-off would be lost.
  ReleaseAllHeld();
  draggedOut_ = false;
  const int note = NoteOf(pad);
  const int velocity = PadVelocityAt(Geometry().Pad(pad), y, settings_.velocityByHeight);
  if (links_.sendMidi) links_.sendMidi(Note(MidiStatus::NoteOn, note, velocity));
  heldNote_ = note, heldVelocity_ = velocity, heldPad_ = pad, pressY_ = y;
  // The velocity goes along because zones can share a key and differ by velocity.
  SelectZoneForPad(note, velocity);
  SetDirty();
}

void PadGrid::SelectZoneForPad(int note, int velocity) {
  ZoneEditor& zones = links_.sampler.Zones();
  // The note has already been sent by now; a busy zone editor only costs the selection.
  if (zones.IsBusy()) return;
  const int zone = zones.FindZoneForNote(note, velocity);
  // The views that show the choice follow it, as they follow a click in the zone matrix.
  if (zone >= 0) Context().State<ZoneSelection>().Select(&links_.sampler, zone);
}

void PadGrid::OnMouseDrag(const ui::MouseEvent& event) {
  if (heldPad_ < 0 || draggedOut_) return;
  // A negative inset grows the pad by the slop on each side.
  if (Geometry().Pad(heldPad_).Inset(-kDragOutSlop).Contains(event.pos)) return;
  draggedOut_ = true;
  StartDragOut();
}

void PadGrid::StartDragOut() {
  // Copied first, because the release resets the held pad and note to -1. Looking up the same note
  // and velocity then finds the zone for what was played.
  const int pad = heldPad_, note = heldNote_, velocity = heldVelocity_;
  ReleaseAllHeld();
  SampleExports& exports = links_.sampler.Exports();
  const int zone = links_.sampler.Zones().FindZoneForNote(note, velocity);
  if (zone < 0) return;
  const std::string folder = exports.GetPadExportFolder();
  if (folder.empty()) return;
  // With the source "Loop" the first pad gives "Loop_A01.wav", and a second drag "Loop_A01_2.wav",
  // so earlier exports are not overwritten.
  const std::string file =
      UniqueWavPath(folder, exports.LoadedSourceStem() + "_" + PadName(SlotOf(pad), settings_.padsPerBank));
  // A failure here is silent: no message appears and no drag starts.
  if (file.empty() || !exports.WriteZoneSampleWav(zone, file, SampleExports::kPadBits)) return;
  GetScene().GetDesktop().DragFileOut(file);
}

void PadGrid::OnMouseUp(const ui::MouseEvent&) { ReleaseAllHeld(); }

void PadGrid::OnMouseOver(const ui::MouseEvent& event) {
  const int pad = Geometry().PadAt(event.pos);
  if (std::exchange(hoverPad_, pad) != pad) SetDirty();
}

void PadGrid::OnMouseOut() {
  if (std::exchange(hoverPad_, -1) != -1) SetDirty();
}

bool PadGrid::OnWheel(const ui::WheelEvent& event) {
  if (event.delta == 0) return false;
  // Turning the wheel up goes to the previous bank. The event counts as used even at the first or
  // last bank, where SetBank changes nothing.
  SetBank(bank_ + (event.delta > 0 ? -1 : 1));
  return true;
}

void PadGrid::ShowBankMenu(ui::Point at) {
  ui::Menu menu;
  const int per = settings_.padsPerBank;
  for (int i = 0; i < settings_.BankCount(); ++i) {
    char text[40];
    // With 16 pads per bank, i = 1 reads "Bank B  (pads 17-32)".
    std::snprintf(text, sizeof text, "Bank %c  (pads %d-%d)", 'A' + i, i * per + 1, (i + 1) * per);
    menu.Add(text, [this, i] { SetBank(i); }).Checked(i == bank_);
  }
  ui::ShowMenu(*this, std::move(menu), at);
}

void PadGrid::ShowPadMenu(int pad, ui::Point at) {
  ui::Menu menu;
  // Wraps a change into a menu action. The settings are copied when the entry is picked, not when
  // the menu opens, and go back through SetSettings, so each change is clamped, stored and redrawn
  // alike.
  const auto withSettings = [this](auto change) {
    return [this, change] {
      PadSettings settings = settings_;
      change(settings);
      SetSettings(settings);
    };
  };
  for (const int count : {16, 32})
    menu.Add(std::to_string(count) + " Pads", withSettings([count](PadSettings& s) { s.padsPerBank = count; }))
        .Checked(settings_.padsPerBank == count);
  menu.AddSeparator();
  if (pad >= 0) {
    // The entries below keep the slot, not the pad, so a choice does not depend on the bank on
    // view when it is made.
    const int slot = SlotOf(pad), current = NoteOf(pad);
    ui::Menu notes;
    for (int octave = -1; octave <= 9; ++octave) {
      ui::Menu keys;
      // Octave -1 starts at note 0 and octave 2 at 36. Octave 9 starts at 120 and ends after eight
      // keys, at 127.
      for (int i = 0; i < 12 && (octave + 1) * 12 + i <= 127; ++i) {
        const int note = (octave + 1) * 12 + i;
        keys.Add(MidiNoteName(note), withSettings([slot, note](PadSettings& s) { s.notes[slot] = note; }))
            .Checked(note == current);
      }
      notes.AddSubmenu("Octave " + std::to_string(octave), std::move(keys));
    }
    menu.AddSubmenu("Pad " + std::to_string(slot + 1) + " Note", std::move(notes));
  }
  // Resets all 128 slots, not just those of the bank on view.
  menu.Add("Reset Notes", withSettings([](PadSettings& s) { s.notes = PadSettings::DefaultNotes(); }));
  menu.Add("Velocity by Click Height", withSettings([](PadSettings& s) { s.velocityByHeight = !s.velocityByHeight; }))
      .Checked(settings_.velocityByHeight);
  SamplerEditing& editing = links_.sampler;
  const bool slices = editing.Slices().HasSlices();
  if (slices)
    // The zone displays follow the new zones, as they do for the sample view's "To Pads"; the pads show their pieces.
    menu.Add("Map Slices to Pads", [this] {
      links_.sampler.Slices().MapPiecesToPads();
      // Marks the summaries as out of date, so the next Tick while visible rebuilds them.
      summariesVersion_ = -1;
      SetDirty();
    });
  // Looked up once, as the menu opens; the entries below capture this index and act on it when
  // picked.
  const int zone = pad >= 0 ? editing.Zones().FindZoneForNote(NoteOf(pad), kMenuVelocity) : -1;
  if (zone >= 0) {
    const std::string name = PadName(SlotOf(pad), settings_.padsPerBank);
    menu.AddSeparator();
    menu.Add("Export Pad as WAV...", [this, zone, name] { ExportPadWav(zone, name); });
    if (slices) menu.Add("Export All Pads...", [this] { ExportAllPads(); });
    ui::Menu copies;
    // What the copy changes shows through the oscillators' and the mini sampler's own controls.
    const auto copied = [this](const Outcome& done) {
      if (!done) ui::ShowMessage(*this, kTitle, WithReason("This pad could not be copied.", done.GetError()));
    };
    for (int osc = 0; osc < 3; ++osc)
      copies.Add("OSC " + std::to_string(osc + 1) + " (Sample)", [this, zone, osc, name, copied] {
        copied(links_.sampler.Exports().SendPadToOscillator(zone, osc, false, name));
      });
    for (int osc = 0; osc < 3; ++osc)
      copies.Add("OSC " + std::to_string(osc + 1) + " (Wavetable)", [this, zone, osc, name, copied] {
        copied(links_.sampler.Exports().SendPadToOscillator(zone, osc, true, name));
      });
    copies.Add("Mini Sampler", [this, zone, name, copied] {
      // This call yields no cause, so a failure becomes an empty Error and WithReason shows the
      // general message alone.
      copied(links_.sampler.Exports().SendPadToMiniSampler(zone, name) ? Outcome() : Error{});
    });
    menu.AddSubmenu("Copy Pad to", std::move(copies));
    menu.Add("Save Pad to Wavetable Library", [this, zone, name] {
      const Result<std::string> saved = links_.sampler.Exports().ExportPadWavetables(zone, name);
      ui::ShowMessage(*this, kTitle,
                      !saved ? WithReason("The pad could not be saved to the wavetable library.", saved.GetError())
                             : "Saved to the wavetable library (category 'Pads'):\n" +
                                   platform::FromPath(platform::ToPath(*saved).filename()) +
                                   "\n\nPick it from any oscillator's wavetable browser.");
    });
    menu.AddSeparator();
  }
  menu.Add("Show Keyboard", [this] {
    if (showKeyboard_) showKeyboard_();
  });
  ui::ShowMenu(*this, std::move(menu), at);
}

void PadGrid::ExportPadWav(int zone, const std::string& padName) {
  SampleExports& exports = links_.sampler.Exports();
  const ui::FileChoice choice{.title = "Export Pad as WAV",
                              .folder = exports.GetPadExportFolder(),
                              .name = exports.LoadedSourceStem() + "_" + padName + ".wav",
                              .extensions = {"wav"}};
  ui::ChooseFileToSave(*this, choice, [this, zone](const std::string& chosen) {
    // A chosen name without the ending gets it here: "kick" is written as "kick.wav".
    const std::string path = EndsInWav(chosen) ? chosen : chosen + ".wav";
    if (!links_.sampler.Exports().WriteZoneSampleWav(zone, path, SampleExports::kPadBits))
      ui::ShowMessage(*this, kTitle, "The pad could not be saved as a WAV file.");
  });
}

void PadGrid::ExportAllPads() {
  const ui::FileChoice choice{.title = "Export All Pads", .folder = links_.sampler.Exports().GetPadExportFolder()};
  ui::ChooseFolder(*this, choice, [this](const std::string& folder) {
    // The export reports a count and no cause, so 0 is all that tells that nothing was saved.
    const int written = links_.sampler.Exports().ExportChops(folder);
    ui::ShowMessage(*this, kTitle,
                    written == 0 ? std::string("No sliced pads could be saved.")
                                 : std::to_string(written) + " pads were saved as WAV files to:\n" + folder);
  });
}

void PadGrid::Draw(ui::Canvas& canvas) const {
  DrawBankColumn(canvas);
  for (int pad = 0; pad < settings_.padsPerBank; ++pad) DrawPad(canvas, pad);
}

void PadGrid::DrawBankColumn(ui::Canvas& canvas) const {
  const ui::Rect column = Geometry().BankColumn();
  const ui::Color accent = Skin(SkinRole::Accent, Pal(Col::Accent0));
  const ui::Color text = Skin(SkinRole::Text, Pal(Col::Text0));
  canvas.FillRoundRect(column, 4, Skin(SkinRole::Button, Pal(Col::Button0)));
  canvas.StrokeRoundRect(column, 4, accent.WithAlpha(150), 1);
  const float cx = column.Centre().x;
  // An arrow is dimmed where a step that way would change nothing.
  const ui::Color up = bank_ > 0 ? text : text.WithAlpha(60);
  const ui::Color down = bank_ < settings_.BankCount() - 1 ? text : text.WithAlpha(60);
  canvas.FillTriangle({cx - 5, column.top + 12}, {cx + 5, column.top + 12}, {cx, column.top + 6}, up);
  canvas.FillTriangle({cx - 5, column.bottom - 12}, {cx + 5, column.bottom - 12}, {cx, column.bottom - 6}, down);
  canvas.Text(std::string(1, static_cast<char>('A' + bank_)), column,
              {15, text, ui::Align::Centre, ui::VAlign::Middle, ui::Font::Bold});
  // A dot when a pad of another bank sounds.
  const int per = settings_.padsPerBank;
  bool elsewhere = false;
  for (int slot = 0; slot < PadSettings::kSlots && !elsewhere; ++slot)
    elsewhere = slot / per != bank_ && shownActive_.test(static_cast<size_t>(settings_.notes[slot]));
  if (elsewhere) canvas.FillCircle({cx, column.Centre().y + 12}, 2.5f, accent);
}

void PadGrid::DrawPad(ui::Canvas& canvas, int pad) const {
  const ui::Rect r = Geometry().Pad(pad);
  if (r.Width() < 2 || r.Height() < 2) return;
  const int note = NoteOf(pad);
  // Lit by the keys that sound, not by the press, so notes from elsewhere light pads too, and pads
  // that share a note light together.
  const bool lit = shownActive_.test(static_cast<size_t>(note));
  const ui::Color accent = Skin(SkinRole::Accent, Pal(Col::Accent0));
  const ui::Color text = lit ? Themed(ui::Rgb(20, 20, 26)) : Skin(SkinRole::Text, Pal(Col::Text0));
  if (lit) {
    canvas.FillRoundRect(r, 4, accent);
    canvas.StrokeRoundRect(r, 4, accent, 1.2f);
  } else {
    const bool hovered = hoverPad_ == pad;
    canvas.FillRoundRect(r, 4, Skin(SkinRole::Button, Pal(Col::Button0)));
    canvas.FillRoundRect(r, 4, accent.WithAlpha(hovered ? 70 : 38));
    canvas.StrokeRoundRect(r, 4, accent.WithAlpha(hovered ? 230 : 150), 1);
  }
  // Marks the height of the press, from which the velocity came; it stays put while the pointer
  // moves.
  if (pad == heldPad_ && settings_.velocityByHeight)
    canvas.Line({r.left + 2, pressY_}, {r.right - 2, pressY_}, text.WithAlpha(180), {1});
  const ui::Rect labels{r.left + 4, r.top + 2, r.right - 4, r.top + 14};
  char label[24];
  std::snprintf(label, sizeof label, "%c%d", 'A' + bank_, pad + 1);
  canvas.Text(label, labels, {8.5f, text, ui::Align::Left});
  // Indexed by note, not by pad, so notes must stay within 0..127, and pads with the same note
  // show the same piece.
  const PadSummary& summary = summaries_[static_cast<size_t>(note)];
  if (!summary.hasSlice) {
    // 36% of the pad's height, held to 9..13: a pad 30 high gets 10.8.
    const float size = std::max(9.0f, std::min(13.0f, 0.36f * r.Height()));
    canvas.Text(MidiNoteName(note), r, {size, text});
    return;
  }
  canvas.Text(MidiNoteName(note), labels, {8.5f, text, ui::Align::Right});
  const std::string slice = summary.sliceIndex >= 0 ? "S" + std::to_string(summary.sliceIndex + 1) : "S";
  canvas.Text(slice, labels, {std::max(8.5f, std::min(11.0f, 0.22f * r.Height())), text});
  const ui::Rect bars{r.left + 4, labels.bottom, r.right - 4, r.bottom - 2};
  if (bars.Height() < 4) return;
  const float step = bars.Width() / PadSummary::kPeaks, middle = bars.Centre().y;
  for (int i = 0; i < PadSummary::kPeaks; ++i) {
    // Bars grow both ways from the middle: in an area 20 high a peak of 0.5 reaches 5 up and 5
    // down. The floor of 0.6 keeps silent stretches visible as a thin line.
    const float half = std::max(0.6f, summary.peaks[i] * bars.Height() / 2);
    // Each bar takes 0.7 of its step, and the rest is the gap to the next.
    canvas.FillRect({bars.left + i * step, middle - half, bars.left + (i + 0.7f) * step, middle + half},
                    text.WithAlpha(150));
  }
}

void ShowPadsOrKeys(ui::Control& root, bool showPads) {
  auto* pads = dynamic_cast<PadGrid*>(root.FindByTag(TagOf(ControlTag::PadGrid)));
  if (!pads) return;
  PadSettings settings = pads->Settings();
  settings.showPads = showPads;
  pads->SetSettings(settings);
  // Hiding may release as well; a second release finds no held note and sends nothing.
  if (!showPads) pads->ReleaseAllHeld();
  pads->SetHidden(!showPads);
  if (ui::Control* keys = root.FindByTag(TagOf(ControlTag::MiniKeys))) {
    // Called directly, without detaching the keys, to make them let go of what they hold before
    // they are hidden.
    if (showPads) keys->OnDetached();
    keys->SetHidden(showPads);
  }
  if (auto* button = dynamic_cast<ActionButton*>(root.FindByTag(TagOf(ControlTag::ShowPadsButton))))
    button->SetLabel(showPads ? "Show Keys" : "Show Pads");
}

}  // namespace editor
