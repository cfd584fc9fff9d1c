/*
 * Keeps the samples of the oscillators and the noise generator in line with the saved state. Apply
 * publishes frames that the state carries at once, and remembers bare file names while background
 * jobs decode them; Capture saves the published sample, or else the remembered names. Each load
 * runs under the target of its oscillator or of the noise, which lets a later Apply cancel it. The
 * mutex covers the published sample together with the remembered names.
 */
#include "plugin/session/voice_samples.h"

#include "files/audio/audio_file.h"
#include "files/instruments/stored_path.h"
#include "files/state/sampler_library_path.h"
#include "model/noise_sample.h"

namespace {

// Relies on the oscillators' targets following each other in the enumeration: oscillator 2 is two
// past Osc1Sample.
LoadTarget TargetOf(int osc) { return static_cast<LoadTarget>(static_cast<int>(LoadTarget::Osc1Sample) + osc); }

// No samples give a null set, which the rest of the class reads as no sample. The set is named
// after the first file without its last extension: "Kick.01.wav" becomes "Kick.01", and a name
// without a dot stays whole.
std::shared_ptr<const OscSampleSet> MakeSet(std::vector<SampleBuffer> samples, const std::vector<std::string>& files) {
  if (samples.empty()) return nullptr;
  const std::string_view fileName = files.empty() ? "" : FileNameOf(files.front());
  const std::string stem(fileName.substr(0, fileName.rfind('.')));
  return std::make_shared<const OscSampleSet>(std::move(samples), files, stem);
}

// A template because decoded files and stored samples are different types with the same fields for
// frames and rate.
template <class Audio>
std::shared_ptr<const NoiseSampleBuf> MakeNoise(Audio audio, const std::string& file) {
  if (audio.left.empty()) return nullptr;
  return std::make_shared<const NoiseSampleBuf>(std::move(audio.left), std::move(audio.right), audio.sampleRate, file);
}

}  // namespace

void VoiceSamples::Capture(SavedState& state) const {
  // Under the lock, ApplyOsc and ApplyNoise cannot replace a sample between the two reads, so a
  // sample is not paired with names from another sound.
  const std::lock_guard lock(mutex_);
  for (int osc = 0; osc < kSavedOscs; ++osc) {
    const auto set = inputs_.oscSamples[osc].Latest();
    state.oscs[osc].sampleFiles = set ? set->Files() : awaitedOscFiles_[osc];
    if (set) state.oscs[osc].samples.assign(set->Samples().begin(), set->Samples().end());
  }
  const auto noise = inputs_.noiseSample.Latest();
  state.noise.path = noise ? noise->Name() : awaitedNoiseFile_;
  if (!noise) return;
  state.noise.sampleRate = noise->SampleRate();
  state.noise.left.assign(noise->Left().begin(), noise->Left().end());
  if (noise->IsStereo()) state.noise.right.assign(noise->Right().begin(), noise->Right().end());
}

void VoiceSamples::Apply(SavedState& state) {
  for (int osc = 0; osc < kSavedOscs; ++osc) {
    SavedOscillator& saved = state.oscs[osc];
    // Worked out before the next line moves the frames away; afterwards the list could look empty
    // for a sound that did carry them.
    const bool needsFiles = saved.samples.empty() && !saved.sampleFiles.empty();
    // Comes before LoadOscFiles because it cancels the oscillator's job: in the other order it
    // would stop the load just started.
    ApplyOsc(osc, std::move(saved.samples), saved.sampleFiles);
    // The sound's own "Root" stays.
    if (needsFiles) LoadOscFiles(osc, saved.sampleFiles, false);
  }
  // Copied out first, since the next line moves the noise and its path away.
  const std::string noiseFile = state.noise.left.empty() ? state.noise.path : "";
  ApplyNoise(std::move(state.noise));
  if (!noiseFile.empty()) LoadNoiseSample(noiseFile);
}

void VoiceSamples::LoadOscFiles(int osc, std::vector<std::string> files, bool takeRoot) {
  if (files.empty()) return ApplyOsc(osc, {}, {});
  files.resize(std::min<std::size_t>(files.size(), OscSampleSet::kMaxSamples));
  jobs_.Start(TargetOf(osc), [this, osc, files, takeRoot](const JobRunner::Ticket& ticket) -> Outcome {
    std::vector<SampleBuffer> samples;
    int namedRoot = -1;
    for (const std::string& file : files) {
      // Checked before each file, so that a load that has been replaced stops without decoding the
      // rest.
      if (ticket.IsStale()) return {};
      Result<DecodedAudio> audio = DecodeAudioFile(ResolveSavedPath(file));
      // One file that fails ends the whole load. Nothing has been published yet, so the oscillator
      // keeps what it had.
      if (!audio) return audio.GetError();
      samples.push_back({std::move(audio->left), std::move(audio->right), audio->sampleRate});
      // A negative key means that the file names none, and the sample keeps its default root.
      if (audio->tags.rootKey >= 0) samples.back().rootNote = audio->tags.rootKey;
      if (samples.size() == 1) namedRoot = audio->tags.rootKey;
    }
    const auto set = MakeSet(std::move(samples), files);
    ticket.Commit([&] {
      inputs_.oscSamples[osc].Publish(set);
      // Only the first file's root counts, and only for the user's own load. A key above 127 is
      // held at 127, the highest MIDI note.
      if (takeRoot && namedRoot >= 0) namedRoots_[osc] = std::min(namedRoot, 127);
    });
    return {};
  });
}

void VoiceSamples::LoadNoiseSample(std::string file) {
  if (file.empty()) return ApplyNoise({});
  jobs_.Start(LoadTarget::Noise, [this, file](const JobRunner::Ticket& ticket) -> Outcome {
    Result<DecodedAudio> audio = DecodeAudioFile(ResolveSavedPath(file));
    if (!audio) return audio.GetError();
    const auto noise = MakeNoise(std::move(*audio), file);
    ticket.Commit([&] { inputs_.noiseSample.Publish(noise); });
    return {};
  });
}

void VoiceSamples::ApplyOsc(int osc, std::vector<SampleBuffer> samples, std::vector<std::string> files) {
  jobs_.Cancel(TargetOf(osc));
  // Drops a root that nobody has taken yet, so that it is not given to the sample that comes now.
  namedRoots_[osc] = -1;
  const auto set = MakeSet(std::move(samples), files);
  const std::lock_guard lock(mutex_);
  inputs_.oscSamples[osc].Publish(set);
  // The names are kept only while there are no frames; a set knows its own files. They are moved
  // last because MakeSet above still needs them.
  awaitedOscFiles_[osc] = set ? std::vector<std::string>() : std::move(files);
}

void VoiceSamples::ApplyNoise(StoredSample noise) {
  jobs_.Cancel(LoadTarget::Noise);
  // Copied before the move below, because the name is needed both for the sample and for the
  // remembered path.
  const std::string file = noise.path;
  const auto sample = MakeNoise(std::move(noise), file);
  const std::lock_guard lock(mutex_);
  inputs_.noiseSample.Publish(sample);
  awaitedNoiseFile_ = sample ? "" : file;
}
