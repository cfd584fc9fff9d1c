/*
 * Turns one block's parameter queues and note events into a single list of MIDI messages in
 * playing order. `Begin` must come first, as it empties the list and sets the last valid offset;
 * then `AddController` and `AddEvents` collect entries, and `Finish` sorts them. Entries on the
 * same sample are ordered by rank, so that a parameter selection comes before its data and
 * controllers come before notes.
 */
#include "vst3/midi_input.h"

#include <climits>
#include <cmath>
#include <tuple>

#include "dsp/scalar.h"

namespace vst3 {
namespace {

constexpr int kDataEntryFine = 38;
constexpr int kFirstParameterNumber = 98, kLastParameterNumber = 101;
constexpr int kNullSelection = 127;

// Controllers that come more than once on one sample go in rounds, each in this order.
enum Rank { kSelectCoarse, kSelectFine, kPlain, kDataFine, kRanksPerRound };
// Above the rank of any round, so a closing deselection follows all the sample's data entry, and
// notes follow that.
constexpr int kDeselectRank = INT_MAX - 1, kEventRank = INT_MAX;

bool SelectsParameter(int number) { return number >= kFirstParameterNumber && number <= kLastParameterNumber; }

Rank RankInRound(int number) {
  // The odd numbers, 99 and 101, are the coarse halves of a selection; 98 and 100 are the fine
  // ones.
  if (SelectsParameter(number)) return number % 2 ? kSelectCoarse : kSelectFine;
  return number == kDataEntryFine ? kDataFine : kPlain;
}

std::optional<MidiMessage> ReadPoint(MidiController controller, v3_param_value_queue** queue, int index) {
  int32_t offset = 0;
  double value = 0;
  // A value that is not finite is refused here because clamping and converting it to an integer
  // would give no usable result.
  if (Call(queue, &v3_param_value_queue::get_point, index, &offset, &value) != kOk || !std::isfinite(value)) return {};
  return controller.Message(kvnode::Clamp01(value), offset);
}

std::optional<MidiMessage> KeyMessage(MidiStatus kind, int channel, int pitch, float amount) {
  if (pitch < 0 || pitch > 127) return std::nullopt;
  // The softest touch must not round to 0, which would make it a note-off.
  const int lowest = kind == MidiStatus::NoteOn && amount > 0 ? 1 : 0;
  // A note-on at 0.002 gives 0.254, which rounds to 0 and is raised to 1. One at exactly 0 stays
  // 0.
  return MidiMessage::Make(kind, channel, pitch, std::max<int>(lowest, std::lround(kvnode::Clamp01(amount) * 127)));
}

std::optional<MidiMessage> ToMessage(const v3_event& event) {
  switch (event.type) {
    case V3_EVENT_NOTE_ON:
      return KeyMessage(MidiStatus::NoteOn, event.note_on.channel, event.note_on.pitch, event.note_on.velocity);
    case V3_EVENT_NOTE_OFF:
      return KeyMessage(MidiStatus::NoteOff, event.note_off.channel, event.note_off.pitch, event.note_off.velocity);
    case V3_EVENT_POLY_PRESSURE:
      return KeyMessage(MidiStatus::PolyPressure, event.poly_pressure.channel, event.poly_pressure.pitch,
                        event.poly_pressure.pressure);
    default: return std::nullopt;
  }
}

}  // namespace

void MidiInput::Begin(int frames) {
  entries_.Clear();
  // A block without frames still gets 0 as its last offset, not -1.
  lastOffset_ = std::max(frames - 1, 0);
}

void MidiInput::AddController(MidiController controller, v3_param_value_queue** queue) {
  const int count = Call(queue, &v3_param_value_queue::get_point_count);
  for (int index = 0, round = 0, roundOffset = -1; index < count; ++index) {
    std::optional<MidiMessage> message = ReadPoint(controller, queue, index);
    if (!message) continue;
    // The queue's last point is essential, so a crowded block may lose steps on the way but still
    // tries to keep the value the controller ends on.
    const bool last = index + 1 == count;
    if (SelectsParameter(controller.number) && message->data2 == kNullSelection) {
      // It closes the sample's data entry, unless a new selection follows and makes it pointless.
      const std::optional<MidiMessage> next = last ? std::nullopt : ReadPoint(controller, queue, index + 1);
      if (!next || next->offset != message->offset) Add(*message, kDeselectRank, last);
      continue;
    }
    // Points at offsets 10, 10 and 20 get rounds 0, 1 and 0: the round grows while the offset
    // repeats and starts again when it moves.
    round = std::exchange(roundOffset, InsideBlock(message->offset)) == InsideBlock(message->offset) ? round + 1 : 0;
    // With four ranks a round, two selections and their data on one sample sort as 0 to 3 and then
    // 4 to 7, so the first is complete before the second begins.
    Add(*message, round * kRanksPerRound + RankInRound(controller.number), last);
  }
}

void MidiInput::AddEvents(v3_event_list** events) {
  const int count = events ? static_cast<int>(Call(events, &v3_event_list::get_event_count)) : 0;
  for (int index = 0; index < count; ++index) {
    v3_event event = {};
    if (Call(events, &v3_event_list::get_event, index, &event) != kOk) continue;
    if (std::optional<MidiMessage> message = ToMessage(event)) {
      message->offset = event.sample_offset;
      // Note-offs, and messages whose amount is 0, may use the reserve, since losing one could
      // leave a note sounding or a pressure held.
      Add(*message, kEventRank, message->Kind() == MidiStatus::NoteOff || message->data2 == 0);
    }
  }
}

void MidiInput::Add(const MidiMessage& message, int rank, bool essential) {
  // The last `kReserve` places are closed to ordinary messages.
  if (!essential && entries_.size() >= kCapacity - kReserve) return;
  // The arrival number settles ties, because the sort in `Finish` does not keep equal entries in
  // order by itself.
  Entry entry = {message, rank, entries_.size()};
  entry.message.offset = InsideBlock(message.offset);
  entries_.Add(entry);
}

std::span<MidiMessage> MidiInput::Finish() {
  std::ranges::sort(entries_, {}, [](const Entry& e) { return std::tuple(e.message.offset, e.rank, e.arrival); });
  std::ranges::transform(entries_, messages_.begin(), &Entry::message);
  // The span points into `messages_`, so the next `Finish` overwrites what it shows.
  return std::span(messages_).first(entries_.size());
}

}  // namespace vst3
