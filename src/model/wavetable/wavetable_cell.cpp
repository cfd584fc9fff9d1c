#include "model/wavetable/wavetable_cell.h"

#include <utility>

namespace {

/// A reference with a use count of its own, so that the count tells how many readers of this cell hold the table,
/// whoever else shares it.
std::unique_ptr<const WavetableRef> WithOwnUseCount(WavetableRef table) {
  const Wavetable* target = table.get();
  return std::make_unique<const WavetableRef>(std::make_shared<WavetableRef>(std::move(table)), target);
}

}  // namespace

void WavetableCell::Publish(WavetableRef table) {
  const std::lock_guard lock(writerMutex_);
  const WavetableRef* next = nullptr;
  if (table) next = published_.emplace_back(WithOwnUseCount(std::move(table))).get();
  current_.store(next);
  CollectLocked();
}

void WavetableCell::Collect() {
  const std::lock_guard lock(writerMutex_);
  CollectLocked();
}

WavetableRef WavetableCell::Get() const {
  readers_.fetch_add(1);
  const WavetableRef* current = current_.load();
  WavetableRef table = current ? *current : nullptr;
  readers_.fetch_sub(1);
  return table;
}

void WavetableCell::CollectLocked() {
  // A reader inside `Get` may have seen a replaced table without having counted itself as its user yet.
  if (readers_.load() != 0) return;
  const WavetableRef* current = current_.load();
  std::erase_if(published_, [current](const auto& table) { return table.get() != current && table->use_count() == 1; });
}
