/*
 * Adapts the host's audio calls to what the plug-in expects: float blocks of at most
 * `kMaxBlockFrames`, with their own MIDI, time and input. A process call collects parameter
 * changes and events into one sorted stream, renders it block by block, and reports edits back at
 * the end. Set-up and activation reset the plug-in while holding `resetMutex_`; the audio thread
 * only tries that mutex and outputs silence when it cannot have it. `ready_` keeps the output
 * silent until a reset has completed.
 */
#include "vst3/processor.h"

#include <cmath>
#include <utility>

#include "dsp/denormals.h"
#include "vst3/midi_output.h"

namespace vst3 {
namespace {

constexpr v3_speaker_arrangement kStereo = V3_SPEAKER_L | V3_SPEAKER_R;
// The VST 3 value for a tail without end: sound may go on for any time after the input stops.
constexpr uint32_t kInfiniteTail = 0xFFFFFFFF;
constexpr double kLowestRate = 1000, kHighestRate = 4e6;

// These requests match the fields that `ReadTime` reads; a new field there needs its flag here.
constexpr uint32_t kTimeNeeded = V3_PROCESS_CTX_NEED_PROJECT_TIME | V3_PROCESS_CTX_NEED_BAR_POSITION |
                                 V3_PROCESS_CTX_NEED_CYCLE | V3_PROCESS_CTX_NEED_TEMPO | V3_PROCESS_CTX_NEED_TIME_SIG |
                                 V3_PROCESS_CTX_NEED_TRANSPORT_STATE;
constexpr Table<v3_process_context_requirements> kRequirementsTable = {kUnknownTable, {kAlways<kTimeNeeded>}};

// Each value that is not flagged as valid, or is not finite, leaves the default of `TimeInfo` in
// place. A null context gives the defaults throughout.
TimeInfo ReadTime(const v3_process_context* context) {
  TimeInfo time;
  if (!context) return time;
  const auto take = [&](uint32_t flag, double value, double& field) {
    if (context->state & flag && std::isfinite(value)) field = value;
  };
  time.samplePos = static_cast<double>(context->project_time_in_samples);
  if (context->bpm > 0) take(V3_PROCESS_CTX_TEMPO_VALID, context->bpm, time.tempo);
  take(V3_PROCESS_CTX_PROJECT_TIME_VALID, context->project_time_quarters, time.ppqPos);
  take(V3_PROCESS_CTX_BAR_POSITION_VALID, context->bar_position_quarters, time.lastBar);
  take(V3_PROCESS_CTX_CYCLE_VALID, context->cycle_start_quarters, time.loopStart);
  take(V3_PROCESS_CTX_CYCLE_VALID, context->cycle_end_quarters, time.loopEnd);
  // Numerator and denominator are taken together or not at all, so a host's half never mixes with
  // a default half.
  if (context->state & V3_PROCESS_CTX_TIME_SIG_VALID && context->time_sig_numerator > 0 &&
      context->time_sig_denom > 0) {
    time.numerator = context->time_sig_numerator;
    time.denominator = context->time_sig_denom;
  }
  time.running = context->state & V3_PROCESS_CTX_PLAYING;
  time.looping = context->state & V3_PROCESS_CTX_CYCLE_ACTIVE;
  return time;
}

/// The two channels of the first bus, each null when it is missing in any way.
template <class Sample>
std::array<Sample*, 2> ChannelsOf(const v3_audio_bus_buffers* buses, int busCount) {
  std::array<Sample*, 2> channels = {};
  // In the VST 3 structure the 32-bit and the 64-bit pointer share one place, so this test covers
  // both sample sizes.
  if (!buses || busCount < 1 || !buses->channel_buffers_32) return channels;
  for (int channel = 0; channel < std::min(buses->num_channels, 2); ++channel) {
    if constexpr (std::is_same_v<Sample, float>) {
      channels[channel] = buses->channel_buffers_32[channel];
    } else {
      channels[channel] = buses->channel_buffers_64[channel];
    }
  }
  return channels;
}

/// Takes the messages before `end` off the front, and counts their offsets from `start`.
std::span<MidiMessage> TakeDue(std::span<MidiMessage>& midi, int start, int end) {
  // The search relies on the messages being sorted. With start 512 and end 1024, offsets 600 and
  // 1023 are taken and become 88 and 511, while 1024 stays for the next block.
  const std::span<MidiMessage> due(midi.begin(), std::ranges::lower_bound(midi, end, {}, &MidiMessage::offset));
  midi = midi.subspan(due.size());
  for (MidiMessage& message : due) message.offset -= start;
  return due;
}

template <class Sample>
void Silence(const v3_process_data& data) {
  for (Sample* channel : ChannelsOf<Sample>(data.outputs, data.num_output_buses))
    if (channel) std::fill_n(channel, data.nframes, Sample{});
}

}  // namespace

const Table<v3_audio_processor> Processor::kTable = {
    kUnknownTable,
    {kThunk<&Processor::SetBusArrangements>, kThunk<&Processor::GetBusArrangement>,
     kThunk<&Processor::CanProcessSampleSize>, kThunk<&Processor::GetLatencySamples>,
     kThunk<&Processor::SetupProcessing>, kThunk<&Processor::SetProcessing>, kThunk<&Processor::Process>,
     kAlways<kInfiniteTail>}};

Processor::Processor(HostLink& link, Unknown& identity)
    : link_(link), facet_{&kTable, this, &identity}, requirementsFacet_{&kRequirementsTable, this, &identity} {}

Facet* Processor::FindInterface(const v3_tuid iid) {
  if (v3_tuid_match(iid, v3_audio_processor_iid)) return &facet_;
  return v3_tuid_match(iid, v3_process_context_requirements_iid) ? &requirementsFacet_ : nullptr;
}

v3_result Processor::SetBusArrangements(v3_speaker_arrangement* inputs, int32_t inputCount,
                                        v3_speaker_arrangement* outputs, int32_t outputCount) {
  if (inputCount < 0 || outputCount < 0 || (inputCount && !inputs) || (outputCount && !outputs))
    return kInvalidArgument;
  // A missing input bus counts as an empty arrangement, which is accepted just like stereo.
  // Refusals return before `inputArranged_` changes, so the former arrangement stays in force.
  const v3_speaker_arrangement input = inputCount ? inputs[0] : 0;
  if (inputCount > 1 || outputCount != 1 || outputs[0] != kStereo || (input && input != kStereo)) return kFalse;
  inputArranged_ = input == kStereo;
  return kOk;
}

v3_result Processor::GetBusArrangement(int32_t direction, int32_t index, v3_speaker_arrangement* arrangement) {
  if (index != 0 || !arrangement) return kInvalidArgument;
  *arrangement = direction == V3_OUTPUT || inputArranged_ ? kStereo : 0;
  return kOk;
}

v3_result Processor::CanProcessSampleSize(int32_t size) { return OkIf(size == V3_SAMPLE_32 || size == V3_SAMPLE_64); }

v3_result Processor::SetupProcessing(v3_process_setup* setup) {
  // The negated comparison also refuses a rate that is NaN.
  if (!setup || !(setup->sample_rate >= kLowestRate && setup->sample_rate <= kHighestRate)) return kInvalidArgument;
  if (CanProcessSampleSize(setup->symbolic_sample_size) != kOk) return kFalse;
  const auto lock = link_.LockMain();
  // Taken after the main mutex, as in `SetActive`; keep this order, or the two could deadlock.
  const std::lock_guard resetLock(resetMutex_);
  setup_.sampleRate = setup->sample_rate;
  // Longer host blocks are still accepted, because `Render` cuts them to this limit.
  setup_.maxBlockFrames = std::clamp(setup->max_block_size, 1, kMaxBlockFrames);
  offline_ = setup->process_mode == V3_OFFLINE;
  Reset();
  // Set only after the reset has returned. If it throws, the next activation resets again.
  setUpSinceActive_ = true;
  return kOk;
}

void Processor::SetActive(bool active) {
  const auto lock = link_.LockMain();
  const std::lock_guard resetLock(resetMutex_);
  // A reset right after a set-up would only silence what a new rate lets play on.
  const bool setUp = std::exchange(setUpSinceActive_, false) && setup_.inputConnected == HasInput();
  // A set-up spares one activation its reset, and only if the inputs are still those it was made
  // for. Deactivating uses up the flag as well, so switching off and on again without a new set-up
  // does reset.
  if (active && !setUp) Reset();
  link_.SetProcessing(false);
  link_.GetPlugin().OnActivate(active);
}

// Callers hold `resetMutex_`, which guards `ready_` and `setup_` against a process call. The input
// state stored here is what `SetActive` later compares with.
void Processor::Reset() {
  const kvnode::ScopedNoDenormals noDenormals;
  ready_ = false;  // It stays so if the reset runs out of memory.
  setup_.inputConnected = HasInput();
  link_.GetPlugin().OnReset(setup_);
  ready_ = true;
}

v3_result Processor::SetProcessing(v3_bool processing) {
  link_.SetProcessing(processing);
  return kOk;
}

v3_result Processor::Process(v3_process_data* data) {
  if (!data || data->nframes < 0) return kInvalidArgument;
  return ProcessInTime(*data);
}

v3_result Processor::ProcessInTime(v3_process_data& processData) OSTRALUNE_NONBLOCKING {
  v3_process_data* data = &processData;
  const kvnode::ScopedNoDenormals noDenormals;
  const bool doubles = data->symbolic_sample_size == V3_SAMPLE_64;
  // `Begin` must come before anything is added and `Finish` after all of it. This happens before
  // the lock is tried, so parameter changes reach the link even when the call ends in silence.
  midiIn_.Begin(data->nframes);
  ReadParamChanges(data->input_params);
  midiIn_.AddEvents(data->input_events);
  const std::span<MidiMessage> midi = midiIn_.Finish();

  // `ready_` is read only once the lock is held. The lock lives through the `else` branch too, so
  // no reset can start while `Render` runs.
  if (const AudioTryLock lock(resetMutex_); !lock || !ready_) {
    doubles ? Silence<double>(*data) : Silence<float>(*data);
  } else if (data->nframes > 0 || !midi.empty()) {
    doubles ? Render<double>(*data, midi) : Render<float>(*data, midi);
  }
  // A cleared bit means that the channel is not promised to be silent, so the host has to read the
  // buffers.
  if (data->outputs && data->num_output_buses > 0) data->outputs->channel_silence_bitset = 0;
  link_.ReportEdits(data->output_params);
  return kOk;
}

void Processor::ReadParamChanges(v3_param_changes** changes) {
  const int count = changes ? Call(changes, &v3_param_changes::get_param_count) : 0;
  for (int index = 0; index < count; ++index) {
    v3_param_value_queue** queue = Call(changes, &v3_param_changes::get_param_data, index);
    if (!queue) continue;
    const v3_param_id id = Call(queue, &v3_param_value_queue::get_param_id);
    // One id may be looked at twice, as a controller and as a parameter. Controllers keep their
    // whole queue for the MIDI stream.
    if (const auto controller = MidiController::FromId(id)) midiIn_.AddController(*controller, queue);
    if (id >= kNumParams) continue;
    // A parameter takes just its final value of the call: of three points, index 2 is read. An
    // empty queue gives -1 and changes nothing.
    const int last = Call(queue, &v3_param_value_queue::get_point_count) - 1;
    int32_t offset = 0;
    double value = 0;
    if (last >= 0 && Call(queue, &v3_param_value_queue::get_point, last, &offset, &value) == kOk)
      link_.AutomateParam(static_cast<ParamId>(id), value);
  }
}

// Going through our own buffers serves both sample sizes, missing channels and inputs that are also outputs.
template <class Sample>
void Processor::Render(const v3_process_data& data, std::span<MidiMessage> midi) {
  const auto inputs = ChannelsOf<Sample>(data.inputs, data.num_input_buses);
  const auto outputs = ChannelsOf<Sample>(data.outputs, data.num_output_buses);
  const TimeInfo time = ReadTime(data.ctx);
  AudioBlock block = {.midiOut = &midiOut_, .offline = offline_ || data.process_mode == V3_OFFLINE};
  int start = 0;
  // Runs once even for zero frames, so that a call which only carries MIDI still reaches the
  // plug-in.
  do {
    const int frames = std::min(data.nframes - start, kMaxBlockFrames);
    // Input is passed on only when both channels exist; otherwise the block's input pointers keep
    // their defaults.
    if (HasInput() && inputs[0] && inputs[1]) {
      for (int channel : {0, 1}) std::copy_n(inputs[channel] + start, frames, input_[channel].data());
      block.inputLeft = input_[0].data();
      block.inputRight = input_[1].data();
    }
    block.output = {output_[0].data(), output_[1].data(), frames};
    // At least one sample wide, so that a call without frames still hands over the messages at
    // offset 0.
    block.midiIn = TakeDue(midi, start, start + std::max(frames, 1));
    block.time = time.After(start, setup_.sampleRate);
    midiOut_.Clear();
    link_.GetPlugin().ProcessBlock(block);
    for (int channel : {0, 1})
      if (outputs[channel]) std::copy_n(output_[channel].data(), frames, outputs[channel] + start);
    // `start` turns the block's offsets back into those of the process call, the reverse of what
    // `TakeDue` did.
    SendMidi(midiOut_, start, data.output_events);
    start += frames;
  } while (start < data.nframes);
}

}  // namespace vst3
