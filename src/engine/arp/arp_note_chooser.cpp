/*
 * Picks the note and velocity of a step. Plays draws whether the step sounds; TakeNote then finds
 * a place in the note list, by the step's row or by the walk, computes pitch and velocity, and
 * moves the walk on. The walk's state is an index with a direction, plus a count of notes that
 * drives the rhythms and accents. FitTo has to follow a change of the list, as the index may then
 * lie past its end.
 */
#include "engine/arp/arp_note_chooser.h"

namespace kvnode {
namespace {

/// A multiple of every number up to 16, so that the cycles that go by the count of notes survive its wrap.
constexpr int kNoteCountWrap = 720720;
constexpr float kNeverRests = 0.001f;
constexpr double kGoldenSection = 0.618034;
constexpr float kUnaccentedFactor = 0.7407f;
constexpr float kSoftestFactor = 0.4f;
constexpr std::array kFibonacciFactors{0.492f, 0.538f, 0.631f, 0.769f, 1.0f};

/// There and back without playing the ends twice.
int PingLength(int count) { return std::max(2 * count - 2, 1); }

// With 4 notes the cycle is 6 long: 0, 1, 2, 3, 2, 1.
int PingIndex(int step, int count) {
  const int place = step % PingLength(count);
  return place < count ? place : PingLength(count) - place;
}

// With 5 notes the order begins 0, 3, 1, 4, 2.
int SpiralIndex(int step, int count) { return static_cast<int>(step * kGoldenSection * count) % count; }

/// Lowest, highest, second lowest...
int OutsideInIndex(int step, int count) { return step % 2 ? count - 1 - step / 2 : step / 2; }

int WalkLength(int count, ArpMode mode) { return mode == ArpMode::DownUp ? PingLength(count) : count; }

/// These rhythms choose the notes themselves, except in the modes that have a shape of their own.
bool RhythmLeads(const ArpSettings& settings) {
  // Relies on the order of the enum: DownUp and whatever is declared after it count as modes with
  // their own shape.
  const bool modeLeads = settings.mode >= ArpMode::DownUp;
  return !modeLeads && (settings.rhythm == ArpRhythmType::Ping || settings.rhythm == ArpRhythmType::Spiral);
}

int ClampToMidi(int note) { return std::clamp(note, 0, kMidiNoteCount - 1); }

}  // namespace

void ArpNoteChooser::Restart() {
  index_ = notesPlayed_ = 0;
  direction_ = 1;
}

void ArpNoteChooser::FitTo(const ArpNoteList& list, ArpMode mode) {
  if (!list.IsEmpty() && index_ >= WalkLength(list.Count(), mode)) index_ = 0;
}

bool ArpNoteChooser::Plays(const ArpStep& step, const ArpSettings& settings) {
  if (settings.restProbability > kNeverRests && DrawUnit() < settings.restProbability) return false;
  // A chance of 100 or more skips the draw, and 0 never passes, as no draw lies below 0.
  return step.chance >= 100 || DrawUnit() * 100 < step.chance;
}

ArpNote ArpNoteChooser::TakeNote(const ArpStep& step, const ArpNoteList& list, const ArpSettings& settings,
                                 int transpose) {
  const int count = list.Count();
  const bool stepChooses = settings.followMidi || settings.fixedNotes;
  const int place = stepChooses ? step.note % count : WalkPlace(count, settings);
  const ArpHeldNote& entry =
      stepChooses ? list.EntryOfRow(place) : list[settings.mode == ArpMode::Down ? count - 1 - place : place];

  int note = settings.followMidi ? list.NoteOfRow(step.note) : entry.note;
  if (settings.fixedNotes)
    note =
        ClampToMidi(ArpNoteList::kMiddleC + step.FixedSemitones() + (settings.keyTranspose ? list.KeyTranspose() : 0));
  // The step's pitch stops at the ends of the MIDI range, but the transposition folds back by
  // octaves: 120 + 5 + 7 = 132 becomes 120.
  note = FoldIntoMidiRange(ClampToMidi(note + step.pitch) + transpose);

  const float accent = step.accent ? 1 : 1 - settings.accent;
  const float velocity = entry.velocity * VelocityFactor(place, count, settings.velocityMode) * step.level * accent;
  // Comes last, because the place and the velocity factor are read from the state before the move.
  MoveOn(count, settings);
  return {note, velocity};
}

int ArpNoteChooser::WalkPlace(int count, const ArpSettings& settings) {
  switch (settings.mode) {
    case ArpMode::Random: return static_cast<int>(random_.Next() % count);
    case ArpMode::DownUp: return count - 1 - PingIndex(index_, count);
    case ArpMode::Converge: return OutsideInIndex(index_ % count, count);
    // The reverse of Converge: 4 notes give 2, 1, 3, 0 in place of 0, 3, 1, 2.
    case ArpMode::Diverge: return OutsideInIndex(count - 1 - index_ % count, count);
    default: break;
  }
  if (settings.rhythm == ArpRhythmType::Ping) return PingIndex(notesPlayed_, count);
  if (settings.rhythm == ArpRhythmType::Spiral) return SpiralIndex(notesPlayed_, count);
  return index_ % count;
}

float ArpNoteChooser::VelocityFactor(int place, int count, ArpVelocityMode mode) {
  const auto upFromSoftest = [](float share) { return kSoftestFactor + (1 - kSoftestFactor) * share; };
  switch (mode) {
    case ArpVelocityMode::Accent: return notesPlayed_ % count == 0 ? 1 : kUnaccentedFactor;
    // The second of 4 places gives 0.4 + 0.6 / 3 = 0.6. In Down mode places count from the top, so
    // the ramp rises along the walk there too.
    case ArpVelocityMode::Ramp: return upFromSoftest(static_cast<float>(place) / std::max(count - 1, 1));
    case ArpVelocityMode::Random: return upFromSoftest(DrawUnit());
    case ArpVelocityMode::Fibonacci: return kFibonacciFactors[place % kFibonacciFactors.size()];
    default: return 1;
  }
}

void ArpNoteChooser::MoveOn(int count, const ArpSettings& settings) {
  // Odd counts hold the index, so after a restart the walk goes 0, 1, 1, 2, 2 and so on.
  const bool stutters = settings.rhythm == ArpRhythmType::Stutter && notesPlayed_ % 2 != 0;
  notesPlayed_ = (notesPlayed_ + 1) % kNoteCountWrap;
  if (stutters || RhythmLeads(settings)) return;
  if (settings.mode != ArpMode::UpDown) {
    index_ = (index_ + 1) % WalkLength(count, settings.mode);
    return;
  }
  // Turning before the move keeps an end from sounding twice when the list has just shrunk to it.
  if (index_ >= count - 1) direction_ = -1;
  // Tested last, so that a single note, which is both ends at once, leaves the direction upwards.
  if (index_ <= 0) direction_ = 1;
  index_ = std::clamp(index_ + direction_, 0, count - 1);
}

// 24 bits fit a float exactly, so the result stays below 1.
float ArpNoteChooser::DrawUnit() { return static_cast<float>(random_.Next() & 0xFFFFFF) * 0x1p-24f; }

}  // namespace kvnode
