/*
 * Drives one plug-in instance through its component, processor and controller interfaces, from
 * creation to termination. Opening fetches the three interfaces, connects the context and, if the
 * options ask for it, runs the activation sequence. Parameter values and MIDI wait in queues until
 * the next process call; rendering, flushing and idling all go through the same function, which
 * hands over the queues, collects what the plug-in sent and moves the sample clock on. Messages
 * are stored by absolute sample time, so they can wait across several blocks or renders.
 */
#include "support/host/test_host.h"

#include <cmath>
#include <stdexcept>

#include "vst3/plugin_factory.h"

namespace test {

using namespace vst3;

namespace {

/// A factory takes a plain function, so the host that is being made leaves its wishes here.
thread_local PluginMaker tMake;
// A non-owning pointer to the plug-in last made on this thread; ownership goes to the caller of
// the maker.
thread_local Plugin* tMade;

std::unique_ptr<Plugin> MakeAndRemember(Host& host) {
  std::unique_ptr<Plugin> plugin = tMake(host);
  tMade = plugin.get();
  return plugin;
}

v3_process_context ToContext(const TimeInfo& time, double sampleRate) {
  // These flags are set on each call, even when the transport stands still or does not loop; only
  // the playing and cycle-active bits follow the state.
  const uint32_t valid = V3_PROCESS_CTX_PROJECT_TIME_VALID | V3_PROCESS_CTX_TEMPO_VALID |
                         V3_PROCESS_CTX_BAR_POSITION_VALID | V3_PROCESS_CTX_CYCLE_VALID | V3_PROCESS_CTX_TIME_SIG_VALID;
  return {
      .state = valid | (time.running ? V3_PROCESS_CTX_PLAYING : 0) | (time.looping ? V3_PROCESS_CTX_CYCLE_ACTIVE : 0),
      .sample_rate = sampleRate,
      .project_time_in_samples = static_cast<int64_t>(time.samplePos),
      .project_time_quarters = time.ppqPos,
      .bar_position_quarters = time.lastBar,
      .cycle_start_quarters = time.loopStart,
      .cycle_end_quarters = time.loopEnd,
      .bpm = time.tempo,
      .time_sig_numerator = time.numerator,
      .time_sig_denom = time.denominator};
}

// A note-on leaves the type at zero, which is the note-on type in VST 3. Whatever is neither
// note-on nor note-off becomes poly pressure, so controllers, channel pressure and bends must be
// sorted out first, as QueueDueMidi does with AsController.
v3_event KeyEvent(const MidiMessage& message, int offset) {
  v3_event event = {.sample_offset = offset};
  const auto channel = static_cast<int16_t>(message.Channel());
  const float amount = message.data2 / 127.0f;
  if (message.Kind() == MidiStatus::NoteOn) {
    event.note_on = {.channel = channel, .pitch = message.data1, .velocity = amount};
  } else if (message.Kind() == MidiStatus::NoteOff) {
    event.type = V3_EVENT_NOTE_OFF;
    event.note_off = {channel, message.data1, amount};
  } else {
    event.type = V3_EVENT_POLY_PRESSURE;
    event.poly_pressure = {channel, message.data1, amount};
  }
  return event;
}

/// The controller number and the normalized value of a message that travels as a parameter.
std::optional<std::pair<int16_t, double>> AsController(const MidiMessage& message) {
  // VST 3 numbers channel pressure 128 and pitch bend 129, just above the MIDI controllers 0 to
  // 127.
  switch (message.Kind()) {
    case MidiStatus::Controller: return {{message.data1, message.data2 / 127.0}};
    case MidiStatus::ChannelPressure: return {{128, message.data1 / 127.0}};
    case MidiStatus::PitchBend: return {{129, message.BendValue() / 16383.0}};
    default: return std::nullopt;
  }
}

MidiMessage SentMessage(const v3_event& event, int offset) {
  const auto key = [&](MidiStatus kind, const auto& note) {
    // Rounding undoes the division by 127: velocity 100 travels as about 0.787 and comes back as
    // 100, where truncation could lose a step.
    return MidiMessage::Make(kind, note.channel, note.pitch, std::lround(note.velocity * 127), offset);
  };
  if (event.type == V3_EVENT_NOTE_ON) return key(MidiStatus::NoteOn, event.note_on);
  if (event.type == V3_EVENT_NOTE_OFF) return key(MidiStatus::NoteOff, event.note_off);
  const v3_event_legacy_midi_cc_out& sent = event.midi_cc_out;
  return MidiMessage::Make(MidiStatus::Controller, sent.channel, sent.cc_number, sent.value, offset);
}

}  // namespace

TestHost::TestHost(HostOptions options)
    : options_(options), module_(std::make_unique<Module>()), context_(options.runLoop) {
  Open(module_->Factory());
}

TestHost::TestHost(PluginMaker make, HostOptions options) : options_(options), context_(options.runLoop) {
  // The maker must be in place before Open, which creates the instance; the pointer is collected
  // right after. Only this constructor sets `instance_`, so `Instance` must not be used on a host
  // that loaded the module.
  tMake = make;
  Open(Ref<v3_plugin_factory>::Adopt(CreateFactory(MakeAndRemember)));
  instance_ = tMade;
}

TestHost::~TestHost() {
  // Shuts down in the reverse order of activation, then terminates. The interface references are
  // released after this body, and since `module_` is declared before them, it is destroyed after
  // them, while their code is still needed.
  Call(processor_, &v3_audio_processor::set_processing, false);
  Call(component_, &v3_component::set_active, false);
  v3_cpp_obj_terminate(component_.Get());
}

void TestHost::Open(const Ref<v3_plugin_factory>& factory) {
  v3_class_info info;
  void* instance = nullptr;
  Call(factory, &v3_plugin_factory::get_class_info, 0, &info);
  // Takes the factory's first class and asks for its component interface. The processor and
  // controller are then queried from the same object, so the plug-in must implement all three in
  // one.
  if (Call(factory, &v3_plugin_factory::create_instance, info.class_id, v3_component_iid, &instance) != kOk)
    throw std::runtime_error("the factory made no instance");
  // Takes over the reference that creation returned, whereas the two queries below obtain
  // references of their own.
  component_ = Ref<v3_component>::Adopt(instance);
  processor_ = Ref<v3_audio_processor>::Query(instance, v3_audio_processor_iid);
  controller_ = Ref<v3_edit_controller>::Query(instance, v3_edit_controller_iid);
  v3_cpp_obj_initialize(component_.Get(), context_.Get());
  Call(controller_, &v3_edit_controller::set_component_handler, context_.Handler());
  if (options_.activate) Restart(options_);
}

void TestHost::Restart(HostOptions options) {
  options_ = options;
  // Bus activation and set-up belong to the inactive state, so processing stops first, then the
  // component. A refused set-up throws and leaves the plug-in inactive.
  Call(processor_, &v3_audio_processor::set_processing, false);
  Call(component_, &v3_component::set_active, false);
  Call(component_, &v3_component::activate_bus, V3_AUDIO, V3_INPUT, 0, options.input);
  v3_process_setup setup = {options.offline ? V3_OFFLINE : V3_REALTIME, options.doubles ? V3_SAMPLE_64 : V3_SAMPLE_32,
                            options.blockFrames, options.sampleRate};
  if (Call(processor_, &v3_audio_processor::setup_processing, &setup) != kOk)
    throw std::runtime_error("set-up refused");
  Call(component_, &v3_component::set_active, true);
  // The result is dropped; the plug-in is merely asked for its latency between activation and the
  // start of processing.
  Latency();
  Call(processor_, &v3_audio_processor::set_processing, true);
}

void TestHost::Set(ParamId id, double value) {
  // Assigning the points replaces earlier ones, so two calls for one parameter before a block
  // deliver only the last value. Nothing reaches the plug-in until the next process call.
  paramsIn_.QueueOf(id).points = {
      {0, Call(controller_, &v3_edit_controller::plain_parameter_to_normalised, id, value)}};
}

void TestHost::Set(std::initializer_list<std::pair<ParamId, double>> values) {
  for (const auto& [id, value] : values) Set(id, value);
}

double TestHost::Get(ParamId id) {
  const double normalized = Call(controller_, &v3_edit_controller::get_parameter_normalised, id);
  return Call(controller_, &v3_edit_controller::normalised_parameter_to_plain, id, normalized);
}

std::string TestHost::Text(ParamId id) {
  v3_str_128 text = {};
  const double normalized = Call(controller_, &v3_edit_controller::get_parameter_normalised, id);
  Call(controller_, &v3_edit_controller::get_parameter_string_for_value, id, normalized, text);
  return ReadText(text);
}

// With the clock at 512, an offset of 300 is stored under 812. The multimap keeps messages of
// equal time in the order they were sent.
void TestHost::Send(const MidiMessage& message) { scheduled_.emplace(now_ + message.offset, message); }

void TestHost::NoteOn(int note, int velocity, int offset, int channel) {
  Send(MidiMessage::Make(MidiStatus::NoteOn, channel, note, velocity, offset));
}

void TestHost::NoteOff(int note, int offset, int channel) {
  Send(MidiMessage::Make(MidiStatus::NoteOff, channel, note, 64, offset));
}

void TestHost::Controller(int number, int value, int offset, int channel) {
  Send(MidiMessage::Make(MidiStatus::Controller, channel, number, value, offset));
}

void TestHost::Bend(int amount, int offset, int channel) {
  // Shifts the range to 0..16383 with 8192 at rest: amount 0 gives 64 in the upper seven bits, and
  // -8192 gives 0.
  Send(MidiMessage::Make(MidiStatus::PitchBend, channel, amount + 8192, (amount + 8192) >> 7, offset));
}

StereoAudio TestHost::Render(int frames, SignalView inputLeft, SignalView inputRight) {
  if (inputRight.empty()) inputRight = inputLeft;
  StereoAudio audio = {Signal(inputLeft.begin(), inputLeft.end()), Signal(inputRight.begin(), inputRight.end())};
  // Pads a short input with silence and cuts a long one to the rendered length.
  audio.left.resize(frames);
  audio.right.resize(frames);
  for (int start = 0; start < frames; start += options_.blockFrames) {
    // The last block may be shorter: 600 frames in blocks of 256 make 256, 256 and 88.
    const int count = std::min(options_.blockFrames, frames - start);
    options_.doubles ? RenderBlock<double>(audio, start, count) : RenderBlock<float>(audio, start, count);
  }
  return audio;
}

StereoAudio TestHost::Play(int note, double heldSeconds, double tailSeconds, int velocity) {
  NoteOn(note, velocity);
  // Without a tail, the release falls exactly on the end of the rendered span. It is then not yet
  // due and stays scheduled for the next process call.
  NoteOff(note, std::lround(heldSeconds * options_.sampleRate));
  return RenderSeconds(heldSeconds + tailSeconds);
}

template <class Sample>
void TestHost::RenderBlock(StereoAudio& audio, int start, int frames) {
  std::vector<Sample> left(&audio.left[start], &audio.left[start] + frames);
  std::vector<Sample> right(&audio.right[start], &audio.right[start] + frames);
  Sample* channels[] = {left.data(), right.data()};
  v3_audio_bus_buffers output = {.num_channels = 2};
  if constexpr (std::is_same_v<Sample, float>) {
    output.channel_buffers_32 = channels;
  } else {
    output.channel_buffers_64 = channels;
  }
  // Copied only after the channel pointers are set, so that input and output share the same
  // buffers.
  v3_audio_bus_buffers input = output;
  Process({.nframes = frames, .num_input_buses = 1, .num_output_buses = 1, .inputs = &input, .outputs = &output},
          start);
  std::ranges::copy(left, &audio.left[start]);
  std::ranges::copy(right, &audio.right[start]);
}

void TestHost::Flush() { Process({}, 0); }

void TestHost::Idle(int ticks) {
  for (int tick = 0; tick < ticks; ++tick) {
    context_.FireTimers();
    Flush();
  }
}

void TestHost::QueueDueMidi(int frames) {
  const auto mapping = Ref<v3_midi_mapping>::Query(controller_.Get(), v3_midi_mapping_iid);
  // A call without frames still counts as one frame long, so a flush delivers messages due right
  // now and leaves later ones waiting. With the clock at 512 and 256 frames, times 512 to 767 are
  // due. The erase sits in the loop's step because the body still refers to the entry.
  for (; !scheduled_.empty() && scheduled_.begin()->first < now_ + std::max(frames, 1);
       scheduled_.erase(scheduled_.begin())) {
    const auto& [at, message] = *scheduled_.begin();
    const auto offset = static_cast<int32_t>(at - now_);
    if (const auto controller = AsController(message)) {
      v3_param_id id = 0;
      Call(mapping, &v3_midi_mapping::get_midi_controller_assignment, 0, message.Channel(), controller->first, &id);
      // Messages come out in time order, so these points follow one another by offset, after any
      // value that Set placed at 0.
      paramsIn_.QueueOf(id).points.push_back({offset, controller->second});
    } else {
      eventsIn_.events.push_back(KeyEvent(message, offset));
    }
  }
}

void TestHost::Process(v3_process_data data, int start) {
  QueueDueMidi(data.nframes);
  v3_process_context context = ToContext(time, options_.sampleRate);
  data.process_mode = options_.offline ? V3_OFFLINE : V3_REALTIME;
  data.symbolic_sample_size = options_.doubles ? V3_SAMPLE_64 : V3_SAMPLE_32;
  data.input_params = paramsIn_.Get();
  data.output_params = paramsOut_.Get();
  data.input_events = eventsIn_.Get();
  data.output_events = eventsOut_.Get();
  data.ctx = &context;
  // A failure throws before anything below runs, so the queues and the clock stay as they were.
  if (Call(processor_, &v3_audio_processor::process, &data) != kOk) throw std::runtime_error("the process call failed");

  // Block offsets become offsets within the render: an event at 10 in the block that starts at 256
  // is recorded at 266.
  for (const v3_event& event : eventsOut_.events) midiOut.push_back(SentMessage(event, start + event.sample_offset));
  // Of each output queue only the last point is recorded, as the parameter's value for this block.
  for (int index = 0; index < paramsOut_.Count(); ++index)
    context_.edits.push_back({HostEdit::kFromProcess, paramsOut_[index].id, paramsOut_[index].points.back().value});
  // Emptying keeps the storage, so the plug-in can fill the output lists again without an
  // allocation.
  paramsIn_.Clear();
  paramsOut_.Clear();
  eventsIn_.events.clear();
  eventsOut_.events.clear();
  now_ += data.nframes;
  time = time.After(data.nframes, options_.sampleRate);
}

Bytes TestHost::Save() {
  MemoryStream stream;
  return Call(component_, &v3_component::get_state, stream.Get()) == kOk ? stream.bytes : Bytes();
}

bool TestHost::Restore(ByteSpan state) {
  MemoryStream stream(state);
  return Call(component_, &v3_component::set_state, stream.Get()) == kOk;
}

int TestHost::Latency() { return Call(processor_, &v3_audio_processor::get_latency_samples); }

}  // namespace test
