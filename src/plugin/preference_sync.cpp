/*
 * Carries the stored preferences into one instance's MIDI handling and render conditions, and
 * writes local changes back. Tick stores newly learned controllers before it reloads, so that
 * Apply does not load a text that lacks them.
 */
#include "plugin/preference_sync.h"

#include <algorithm>
#include <thread>

#include "base/shared_service.h"
#include "engine/core/multi_core_pool.h"
#include "plugin/audio/renderer.h"

PreferenceSync::PreferenceSync(Performance& performance, RenderConditions& conditions)
    : performance_(performance), conditions_(conditions), preferences_(SharedService<Preferences>()) {
  // The worker count is set here and in ToggleMultiCore but not in Apply, so a poll leaves the
  // running helper threads alone.
  kvnode::MultiCorePool::SetWorkerCount(preferences_->Get(preference::kMultiCoreWorkers));
  Apply();
}

PreferenceSync::~PreferenceSync() { StoreLearnedControllers(); }

void PreferenceSync::Tick() {
  StoreLearnedControllers();
  // Learned controllers are looked at on every tick, the preferences are reloaded on every 30th.
  if (++ticksSincePoll_ < kTicksBetweenPolls) return;
  ticksSincePoll_ = 0;
  preferences_->Reload();
  Apply();
}

void PreferenceSync::SetEngineQuality(int quality) {
  quality = std::clamp(quality, preference::kEngineQuality.min, preference::kEngineQuality.max);
  conditions_.engineQuality = quality;
  // Where the file cannot be written, the choice holds for this instance.
  if (preferences_->Get(preference::kEngineQuality) != quality)
    (void)preferences_->Set(preference::kEngineQuality, quality);
}

int PreferenceSync::ToggleMultiCore() {
  constexpr int kMostSuggested = 3;
  const int threads = static_cast<int>(std::thread::hardware_concurrency());
  // Half the threads less one, from 1 to 3: 4 threads give 1, 8 give 3 and 16 still give 3.
  // hardware_concurrency may return 0 when the number is unknown, which gives 1.
  const int count = kvnode::MultiCorePool::HelperThreadCount() > 0 ? 0 : std::clamp(threads / 2 - 1, 1, kMostSuggested);
  kvnode::MultiCorePool::SetWorkerCount(count);
  if (preferences_->Get(preference::kMultiCoreWorkers) != count)
    (void)preferences_->Set(preference::kMultiCoreWorkers, count);
  return count;
}

void PreferenceSync::StoreLearnedControllers() {
  MidiLearn& learn = performance_.Learn();
  if (!learn.TakeChanged()) return;
  // Reloading first lets the merge start from what others have stored in the meantime.
  preferences_->Reload();
  // Where the file cannot be written, the assignments still hold until the last instance closes.
  (void)preferences_->Set(preference::kMidiLearn, learn.MergedText(preferences_->Get(preference::kMidiLearn)));
}

void PreferenceSync::Apply() {
  performance_.Learn().Load(preferences_->Get(preference::kMidiLearn));
  performance_.GetControllers().SetInvertWheels(preferences_->Get(preference::kInvertWheels));
  conditions_.engineQuality = preferences_->Get(preference::kEngineQuality);
}
