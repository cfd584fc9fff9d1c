#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dsp/stereo_span.h"

// What the program needs of the system's audio and MIDI devices. Window thread, unless stated.
namespace app {

enum class Direction { Input, Output };

/// One direction of an audio device.
struct AudioDevice {
  unsigned id = 0;  ///< Good until the driver's devices are listed again.
  std::string name;
  int channels = 0;
  bool isDefault = false;
  std::vector<int> sampleRates;
  /// It runs at its one rate whatever is asked for, as a sound server may.
  bool rateIsFixed = false;
};

struct AudioDeviceLists {
  std::vector<AudioDevice> inputs, outputs;
};

/// A stereo stream.
struct StreamRequest {
  struct End {
    unsigned device = 0;
    int firstChannel = 0;
  };

  End output;
  std::optional<End> input;
  int sampleRate = 0;
  int bufferFrames = 0;
};

/// Called on the stream's thread. The input, which may be overwritten, has null channels when there is none.
using AudioCallback = std::function<void(kvnode::StereoSpan input, kvnode::StereoSpan output)>;

/// One way to the sound hardware, with at most one stream.
class AudioDriver {
 public:
  virtual ~AudioDriver() = default;

  virtual AudioDeviceLists ListDevices() = 0;
  /// With no stream open. The buffer size that the device agreed to, or nothing when it refuses.
  virtual std::optional<int> Open(const StreamRequest& request, AudioCallback callback) = 0;
  virtual bool Start() = 0;
  /// No callback comes after it. Does nothing without a stream.
  virtual void Close() = 0;
  /// Why a started stream has died, if it has. The text may be empty.
  virtual std::optional<std::string> Failure() = 0;
};

struct AudioDriverInfo {
  int id;  ///< As the settings file has it.
  std::string name;
};

/// Called on the port's thread with one whole message.
using MidiCallback = std::function<void(std::span<const std::uint8_t> message)>;

/// A port is open for as long as its object lives.
class MidiInPort {
 public:
  virtual ~MidiInPort() = default;
  /// Its sound server has stopped, and the port takes in nothing more, even when the server runs again.
  virtual bool Lost() const { return false; }
};

class MidiOutPort {
 public:
  virtual ~MidiOutPort() = default;
  /// Any thread, one at a time. It may wait.
  virtual void Send(std::span<const std::uint8_t> message) = 0;
  /// As `MidiInPort::Lost`.
  virtual bool Lost() const { return false; }
};

class DeviceSystem {
 public:
  virtual ~DeviceSystem() = default;

  /// The best first, which has the id 0.
  virtual std::vector<AudioDriverInfo> AudioDrivers() = 0;
  /// Null when it cannot be had.
  virtual std::unique_ptr<AudioDriver> OpenAudioDriver(int id) = 0;

  virtual std::vector<std::string> MidiPorts(Direction direction) = 0;
  // Null when the port is missing, or another program holds it.
  virtual std::unique_ptr<MidiInPort> OpenMidiInput(const std::string& name, MidiCallback callback) = 0;
  virtual std::unique_ptr<MidiOutPort> OpenMidiOutput(const std::string& name) = 0;
};

}  // namespace app
