/*
 * Keeps the sampler's instrument as a series of published zone sets. Every change copies or
 * replaces the latest instrument under `mutex_`, and `Publish` numbers it, rebuilds its indexes
 * and hands it out as a new set. A root key pushed by `PushRoot` takes no lock: it waits in
 * `rootPush_` until the next snapshot or edit works it in.
 */
#include "model/sampler/sampler_content.h"

#include <algorithm>
#include <numeric>

namespace kvnode {

SamplerContent::SamplerContent() : rootPush_(RootPush()) {
  // Later calls dereference the latest set without a test, so there has to be one from the start,
  // even if empty.
  published_.Publish(std::make_shared<const ZoneSet>());
  published_.Update();
}

std::shared_ptr<const ZoneSet> SamplerContent::Snapshot() {
  const std::lock_guard lock(mutex_);
  return LatestWithRoot();
}

void SamplerContent::InstallInstrument(Instrument instrument) {
  const std::lock_guard lock(mutex_);
  // The old set supplies only its counters here; nothing of its instrument is carried over.
  Publish(std::move(instrument), *published_.Latest(), Change::Instrument);
}

void SamplerContent::InstallZoneList(std::vector<Zone> zones) {
  const std::lock_guard lock(mutex_);
  const auto before = published_.Latest();
  // Curves, controllers and key switch defaults stay as they were; only the zones are exchanged.
  Instrument instrument = *before;
  instrument.zones = std::move(zones);
  Publish(std::move(instrument), *before, Change::List);
}

void SamplerContent::Edit(const std::function<void(Instrument&)>& edit) { EditAt(kAnyListVersion, edit); }

bool SamplerContent::EditAt(int listVersion, const std::function<void(Instrument&)>& edit) {
  const std::lock_guard lock(mutex_);
  // A waiting root must be worked in before the edit: the edit raises the generation, and the push
  // would then no longer match.
  const auto before = LatestWithRoot();
  if (listVersion != kAnyListVersion && before->listVersion != listVersion) return false;
  Instrument instrument = *before;
  edit(instrument);
  // An edit that changes nothing publishes nothing, so the counters stay too.
  if (instrument == *before) return true;
  // Zones are matched by id: the same ids in the same order mean that indices held elsewhere still
  // fit.
  const bool sameOrder = std::ranges::equal(instrument.zones, before->zones, {}, &Zone::id, &Zone::id);
  Publish(std::move(instrument), *before, sameOrder ? Change::Values : Change::Indices);
  return true;
}

int SamplerContent::AddZone(Zone zone) {
  int index = -1;
  // An id of 0 makes `Publish` give a new one, also when the zone is a copy of another.
  zone.id = 0;
  Edit([&](Instrument& instrument) { index = instrument.AddZone(std::move(zone)); });
  return index;
}

int SamplerContent::SingleZoneRoot() {
  const auto set = Snapshot();
  return set->zones.size() == 1 ? set->zones[0].rootKey : -1;
}

void SamplerContent::PushRoot(int rootKey) {
  rootPush_.store({Current().editGeneration, std::clamp(rootKey, 0, kSamplerKeys - 1)});
}

// A pushed root is no edit: the generation stays, so that the parameter goes on ruling the zone.
std::shared_ptr<const ZoneSet> SamplerContent::LatestWithRoot() {
  auto latest = published_.Latest();
  const RootPush push = rootPush_.exchange(RootPush());
  // A push made at generation 7 is dropped once an edit or install has made it 8, or when there is
  // not exactly one zone.
  if (push.rootKey < 0 || push.editGeneration != latest->editGeneration || latest->zones.size() != 1) return latest;
  auto rooted = std::make_shared<ZoneSet>(*latest);
  rooted->zones[0].rootKey = push.rootKey;
  published_.Publish(rooted);
  return rooted;
}

// Call with `mutex_` held. The counters depend on the order of the kinds in `Change`: a kind that
// reaches several thresholds raises all their counters.
void SamplerContent::Publish(Instrument instrument, const ZoneSet& before, Change change) {
  auto set = std::make_shared<ZoneSet>();
  static_cast<Instrument&>(*set) = std::move(instrument);
  for (Zone& zone : set->zones)
    if (zone.id == 0) zone.id = ++lastZoneId_;
  set->editGeneration = before.editGeneration + 1;
  set->listVersion = before.listVersion + (change >= Change::Indices);
  set->listEpoch = before.listEpoch + (change >= Change::List);
  set->instrumentEpoch = before.instrumentEpoch + (change >= Change::Instrument);
  set->anySolo = std::ranges::any_of(set->zones, &Zone::solo);
  // Both indexes are built from the final zones, before the set is shared as const.
  set->EnterSwitchKeysOfZones();
  set->IndexKeys();
  published_.Publish(std::move(set));
}

std::span<const int> ZoneSet::ZonesOnKey(int key) const {
  // A key outside 0..127 selects every zone.
  if (key < 0 || key >= kSamplerKeys) return allZones_;
  return std::span(keyZones_).subspan(keyZoneStarts_[key], keyZoneStarts_[key + 1] - keyZoneStarts_[key]);
}

void ZoneSet::IndexKeys() {
  keyZones_.clear();
  allZones_.resize(zones.size());
  std::iota(allZones_.begin(), allZones_.end(), 0);
  for (int key = 0; key < kSamplerKeys; ++key) {
    // If zone 0 alone holds keys 0 to 59 and zones 0 and 1 hold key 60, key 60 starts at 60 and
    // key 61 at 62.
    keyZoneStarts_[key] = static_cast<int>(keyZones_.size());
    for (int i = 0; i < std::ssize(zones); ++i)
      if (zones[i].HoldsKey(key)) keyZones_.push_back(i);
  }
  // One start past the last key, so that `ZonesOnKey` can take the length of key 127 as well.
  keyZoneStarts_[kSamplerKeys] = static_cast<int>(keyZones_.size());
}

}  // namespace kvnode
