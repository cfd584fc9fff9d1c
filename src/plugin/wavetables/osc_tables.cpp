/*
 * Reads wavetables from files or audio, installs them or the editor's table into an oscillator,
 * and keeps a reduced copy of its table for the displays. File loads run through Read and
 * InstallRead, at once or with the result parked in readTables_ by a job until it is taken. They
 * meet the editor's table in Install, which stores the frames, switches the oscillator to them and
 * records the undo step. readMutex_ guards the parked reads; mutex_ guards live flags, previews
 * and notices. The helpers lock mutex_ themselves, and it is not recursive, so call none of them
 * while holding it.
 */
#include "plugin/wavetables/osc_tables.h"

#include <cmath>
#include <filesystem>
#include <numeric>

#include "engine/core/engine_inputs.h"
#include "model/params/param_families.h"
#include "model/wavetable/builtin_waves.h"
#include "plugin/host/plugin.h"
#include "plugin/session/job_runner.h"
#include "plugin/session/session.h"
#include "plugin/undo/oscillator_snapshot.h"
#include "plugin/undo/undo_history.h"

namespace {

constexpr int kSourceWavetable = 0, kSourceGranularFollow = 4, kSourceGranularSampleFollow = 5;
/// The displays draw the frames of the level that keeps no harmonic above this.
constexpr int kPreviewHarmonics = 255;

bool IsOsc(int osc) { return osc >= 0 && osc < OscTables::kOscs; }

/// Where an oscillator's background read waits; one that names no oscillator fails in the first.
std::size_t ReadSlot(int osc) { return static_cast<std::size_t>(std::clamp(osc, 0, OscTables::kOscs - 1)); }
// Needs the oscillators' wavetable targets to be consecutive in LoadTarget: oscillator 2 waits at
// Osc1Wavetable + 2.
LoadTarget ReadTarget(int osc) {
  return static_cast<LoadTarget>(static_cast<std::size_t>(LoadTarget::Osc1Wavetable) + ReadSlot(osc));
}

std::string StemOf(const std::string& path) { return platform::FromPath(platform::ToPath(path).stem()); }

// Table position 0..255 spread over the table's frames, between two neighbours; frames of another size resampled
// straight.
void ReadFrame(const MipLevelView& view, int position, std::span<float> out) {
  // With 5 frames, last is 4 and position 100 gives 400 / 255: frame 1, and 145 / 255 of the way
  // to frame 2. Position 255 lands on frame 4 exactly, with t at 0. A single frame gives a = b = 0
  // throughout. The view must hold at least one frame.
  const int last = view.frameCount - 1;
  const int a = std::min(last, position * last / 255), b = std::min(last, a + 1);
  const float t = static_cast<float>((position * last) % 255) / 255;
  const int size = view.frameSize;
  const auto read = [&](int frame, int i) {
    if (size == OscTables::kEditFrameSize) return view.Frame(frame)[i];
    // For a frame of 512 samples, i = 5 gives q = 2560, so k = 1 and the fraction is 0.25. At i =
    // 2047, k is 511 and its neighbour wraps to sample 0, because a frame is one closed cycle.
    const long q = static_cast<long>(i) * size;
    const int k = static_cast<int>(q / OscTables::kEditFrameSize);
    const float fraction = static_cast<float>(q % OscTables::kEditFrameSize) / OscTables::kEditFrameSize;
    const float* samples = view.Frame(frame);
    return samples[k] + fraction * (samples[(k + 1) % size] - samples[k]);
  };
  for (int i = 0; i < OscTables::kEditFrameSize; ++i) {
    const float from = read(a, i);
    out[i] = t == 0 ? from : from + t * (read(b, i) - from);
  }
}

/// A wavetable file read as it is, or any audio file converted. Any thread but the audio thread.
Result<WavetableFrames> ReadFrames(const std::string& path, std::optional<WavetableConversion> conversion) {
  if (path.empty()) return Error{conversion ? "No audio file was given." : "No wavetable file was given."};
  if (conversion) return ::ConvertAudioToWavetable(path, *conversion);
  if (!IsWavetableFile(path)) return Error{"The file is no wavetable: convert it into one instead."};
  return ReadWavetableFile(path);
}

}  // namespace

Outcome OscTables::LoadWavetableFile(int osc, const std::string& path) {
  return InstallRead(Read(osc, path, std::nullopt));
}

Outcome OscTables::ConvertAudioToWavetable(int osc, const std::string& path, WavetableConversion conversion) {
  return InstallRead(Read(osc, path, conversion));
}

OscTables::ReadTable OscTables::Read(int osc, const std::string& path,
                                     std::optional<WavetableConversion> conversion) const {
  // The index is checked first, so a wrong oscillator opens no file.
  return {osc, path, IsOsc(osc) ? ReadFrames(path, conversion) : Error{"There is no such oscillator."}};
}

OscTables::~OscTables() {
  // The jobs capture this object and write into its members, so they are cancelled before those
  // members go.
  for (int osc = 0; osc < kOscs; ++osc) sound_.Jobs().Cancel(ReadTarget(osc));
}

void OscTables::StartReading(int osc, std::string path, std::optional<WavetableConversion> conversion) {
  sound_.Jobs().Start(ReadTarget(osc),
                      [this, osc, path = std::move(path), conversion](const JobRunner::Ticket& ticket) -> Outcome {
                        // The slow read runs without the lock, which is held just for moving the
                        // result into its slot.
                        ReadTable read = Read(osc, path, conversion);
                        ticket.Commit([&] {
                          const std::lock_guard lock(readMutex_);
                          readTables_[ReadSlot(osc)] = std::move(read);
                        });
                        // A read that failed ends the job without an error too: its error travels
                        // in the table's frames, and InstallRead returns it.
                        return {};
                      });
}

std::optional<OscTables::ReadTable> OscTables::TakeReadTable(std::optional<int> osc) {
  const std::lock_guard lock(readMutex_);
  // The exchange empties the slot, so a result is handed over once. Without an oscillator, the
  // lowest filled slot goes first.
  if (osc) return IsOsc(*osc) ? std::exchange(readTables_[ReadSlot(*osc)], std::nullopt) : std::nullopt;
  for (std::optional<ReadTable>& read : readTables_)
    if (read) return std::exchange(read, std::nullopt);
  return std::nullopt;
}

Outcome OscTables::InstallRead(const ReadTable& read) {
  if (!IsOsc(read.osc)) return Error{"There is no such oscillator."};
  // Returns before Install, so a failed read leaves the table, the edit data and the history
  // untouched.
  if (!read.frames) return read.frames.GetError();
  Install(read.osc, *read.frames, StemOf(read.path), false);
  return {};
}

std::vector<float> OscTables::EditTable(int osc) const {
  std::vector<float> copy;
  EditEditTable(osc, [&](std::vector<float>& table) { copy = table; });
  return copy;
}

void OscTables::SetEditTable(int osc, std::vector<float> table) {
  EditEditTable(osc, [&](std::vector<float>& edit) { edit = std::move(table); });
}

void OscTables::EditEditTable(int osc, const std::function<void(std::vector<float>& table)>& edit) const {
  if (!IsOsc(osc)) return;
  sound_.EditDetails([&](SoundDetails& details) { edit(details.editorTables[osc]); });
}

void OscTables::DropEditTable(int osc) {
  if (!IsOsc(osc)) return;
  EditEditTable(osc, [](std::vector<float>& table) { table = {}; });
  SetEditorLive(osc, false);
}

std::vector<float> OscTables::ReadPlayingTable(int osc) const {
  std::vector<float> table(kEditTableSamples, 0.0f);
  if (!IsOsc(osc)) return table;
  kvnode::EngineInputs& inputs = inputs_;
  const int wave = plugin_.Params().GetInt(kOscIds.wave[osc]);
  // Only the editor's wave reads the oscillator's own table; other waves, or a missing own table,
  // go to the library.
  WavetableRef source = wave == kEditorLiveWave ? inputs.oscTables.Active(osc) : nullptr;
  if (!source) source = inputs.wavetables.Library().Load(wave);
  const MipLevelView view = source ? source->GetMipLevel(0) : MipLevelView{};
  // Without frames the result is silence at full size, not an empty vector, so callers can count
  // on kEditTableSamples.
  if (view.IsEmpty() || view.frameSize <= 0) return table;
  for (int position = 0; position < kEditFrames; ++position)
    ReadFrame(view, position, std::span(table).subspan(std::size_t{kEditFrameSize} * position, kEditFrameSize));
  for (float& sample : table)
    if (!std::isfinite(sample)) sample = 0;
  return table;
}

void OscTables::ResetOscDocs(int osc, bool keepLive) {
  for (int n = 0; n < kOscs; ++n) {
    if (osc >= 0 && n != osc) continue;
    docs_[n].Reset();
    if (!keepLive || !IsEditorLive(n)) DropEditTable(n);
  }
  // Told last, when documents and edit tables are already in their new state.
  NotifyWtEditor(osc, keepLive);
}

bool OscTables::IsEditorLive(int osc) const {
  const std::lock_guard lock(mutex_);
  return IsOsc(osc) && live_[osc];
}

bool OscTables::HasOwnTable(int osc) const { return IsOsc(osc) && inputs_.oscTables.Active(osc) != nullptr; }

void OscTables::SetEditorLive(int osc, bool live) {
  const std::lock_guard lock(mutex_);
  if (IsOsc(osc)) live_[osc] = live;
}

bool OscTables::InstallOscEditTable(int osc) {
  // A copy: the clean-up below changes what is installed, while the edit table keeps its offset.
  std::vector<float> table = EditTable(osc);
  if (table.size() != kEditTableSamples) return false;
  // Must come before the means are taken, since one NaN would spread through the mean to its whole
  // frame.
  for (float& sample : table)
    if (!std::isfinite(sample)) sample = 0;
  for (int frame = 0; frame < kEditFrames; ++frame) {
    const std::span<float> samples(table.data() + std::size_t{kEditFrameSize} * frame, kEditFrameSize);
    // Each frame loses its own mean: one that rests at 0.25 becomes 0, and its neighbours are not
    // affected. The sum is in double to keep rounding small over 2048 samples.
    const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / kEditFrameSize;
    for (float& sample : samples) sample = static_cast<float>(sample - mean);
  }
  Install(osc, table, {}, true);
  return true;
}

Outcome OscTables::WriteWavetableWav(int osc, const std::string& path) const {
  if (!IsOsc(osc)) return Error{"There is no such oscillator."};
  if (path.empty()) return Error{"No file was given."};
  const std::vector<float> table = EditTable(osc);
  if (table.size() != kEditTableSamples) return Error{"The oscillator has no edited wavetable to save."};
  // The leading :: picks the free function; the bare name would find this member.
  return ::WriteWavetableWav(path, table);
}

int OscTables::OscPreviewVersion(int osc) const {
  if (!IsOsc(osc)) return 0;
  // Before the lock, because FollowActiveTable takes the same mutex.
  FollowActiveTable(osc);
  const std::lock_guard lock(mutex_);
  return previews_[osc].version;
}

std::string OscTables::OscTableName(int osc) const { return IsOsc(osc) ? sound_.TableName(osc) : std::string{}; }

std::vector<float> OscTables::OscPreview(int osc) const {
  if (!IsOsc(osc)) return {};
  FollowActiveTable(osc);
  const std::lock_guard lock(mutex_);
  return previews_[osc].halves[previews_[osc].active];
}

void OscTables::NotifyWtEditor(int osc, bool keepLive) {
  const std::lock_guard lock(mutex_);
  // The count rises even when keepLive stays the same, so two equal notices can still be told
  // apart.
  for (int n = 0; n < kOscs; ++n)
    if (osc < 0 || n == osc) notices_[n] = {notices_[n].count + 1, keepLive};
}

OscTables::EditorNotice OscTables::LastEditorNotice(int osc) const {
  const std::lock_guard lock(mutex_);
  return IsOsc(osc) ? notices_[osc] : EditorNotice{};
}

void OscTables::Install(int osc, std::span<const float> frames, std::string name, bool asEdited) {
  // Taken before anything changes. Any later it would hold the new table, and an undo would bring
  // back nothing.
  OscillatorSnapshot before(history_.Parts(), osc);
  kvnode::EngineInputs& inputs = inputs_;
  // An edited table plays as it was drawn, with every harmonic; a file's table is band-limited as the library's are.
  inputs.oscTables.Store(osc, frames, asEdited ? WavetableOptions{.rawLevel0 = true} : WavetableOptions{});
  inputs.userTableHz[osc] = 0;
  sound_.EditDetails([&](SoundDetails& details) { details.tableNames[osc] = std::move(name); });
  FollowActiveTable(osc);
  SetEditorLive(osc, asEdited);
  // A file's table makes the layers and the edit table obsolete. For an edited table they are its
  // source, and stay.
  if (!asEdited) ResetOscDocs(osc, false);

  // Asked before the suppression below, which would turn the answer to no.
  const bool recording = !history_.IsSuppressed();
  bool switched = false;
  {
    // Choosing the table can edit two parameters, and each would become a step of its own. The
    // scope ends before PushOscillatorStep, which records nothing while suppressed; by then wave
    // and source are set, so the step's sound includes them.
    const UseCount::Use internal = history_.Suppress();
    switched = ChooseOwnTable(osc);
  }
  // Drawing on a table that the oscillator already plays is the editor's to undo.
  if (recording && (switched || !asEdited))
    history_.PushOscillatorStep(asEdited ? "Wavetable Editor" : "Load Wavetable", osc, before);
}

// The frames of the level that the displays draw, at their size: every 4th sample of a full frame.
void OscTables::FollowActiveTable(int osc) const {
  const WavetableRef table = inputs_.oscTables.Active(osc);
  {
    const std::lock_guard lock(mutex_);
    // A weak pointer that was never set locks to null, which equals an oscillator without a table;
    // previewedAny_ makes the first call draw even so.
    if (previewedAny_[osc] && previewed_[osc].lock() == table) return;
  }
  std::vector<float> preview;
  if (table) {
    // Stops at the first level with at most 255 harmonics, or at the last level. A preview frame
    // of 512 samples can carry those, so skipping samples does not alias.
    int level = 0;
    while (level + 1 < kMipLevels && MipLevelMaxHarmonic(level) > kPreviewHarmonics) ++level;
    const MipLevelView view = table->GetMipLevel(level);
    const int frames = std::min(view.frameCount, kMaxPreviewFrames);
    // A table with more than 256 frames shows its first 256; without a table the preview stays
    // empty.
    preview.resize(std::size_t{kPreviewFrameSize} * static_cast<std::size_t>(std::max(frames, 0)));
    for (int frame = 0; frame < frames; ++frame)
      for (int i = 0; i < kPreviewFrameSize; ++i)
        preview[std::size_t{kPreviewFrameSize} * frame + i] =
            view.Frame(frame)[static_cast<std::size_t>(i) * view.frameSize / kPreviewFrameSize];
  }
  // Locked only now, so that other threads wait for the swap and not for the drawing.
  const std::lock_guard lock(mutex_);
  PreviewBuffer& buffer = previews_[osc];
  // The new frames go into the idle half, which then becomes the active one. The version rises
  // under the same lock, so whoever sees the new number also gets the new frames.
  buffer.halves[1 - buffer.active] = std::move(preview);
  buffer.active = 1 - buffer.active;
  ++buffer.version;
  previewed_[osc] = table;
  previewedAny_[osc] = true;
}

// Through host edits, so that the host's automation lanes follow.
bool OscTables::ChooseOwnTable(int osc) {
  const ParamId wave = kOscIds.wave[osc], source = kOscIds.source[osc];
  const int current = plugin_.Params().GetInt(source);
  // Source 5 becomes 4, 4 stays, and every other source, such as 2, becomes 0. An oscillator that
  // granulates its table thus goes on doing so with the new one.
  const int target = current == kSourceGranularFollow || current == kSourceGranularSampleFollow ? kSourceGranularFollow
                                                                                                : kSourceWavetable;
  const bool waveDiffers = plugin_.Params().GetInt(wave) != kEditorLiveWave;
  // Values that already fit are not sent again, and Install relies on the result to tell a real
  // switch from a redraw.
  if (waveDiffers) plugin_.EditParam(wave, kEditorLiveWave, ParamSource::Delegate);
  if (current != target) plugin_.EditParam(source, target, ParamSource::Delegate);
  return waveDiffers || current != target;
}
