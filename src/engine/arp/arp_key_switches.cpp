/*
 * Tells key switches from playing keys: a press is first offered to a slot waiting to learn its
 * switch, then looked up among the learned ones. Slots store the key plus 1, so 0 means no switch.
 */
#include "engine/arp/arp_key_switches.h"

namespace kvnode {

ArpKeySwitches::Result ArpKeySwitches::HandleKey(int key, bool down) {
  Result result;
  if (down) {
    result = Learn(key);
    if (result.action == Action::Pass) result = Find(key);
  } else if (swallowed_[key]) {
    result.action = Action::Swallow;
  }
  // Remembered per key, so that a release follows its press even if the switch was reassigned in
  // between.
  swallowed_[key] = down && result.action != Action::Pass;
  return result;
}

ArpKeySwitches::Result ArpKeySwitches::Learn(int key) {
  for (int arp = 0; arp < kNumArps; ++arp) {
    ArpTrack& track = tracks_.arp[arp];
    const int waiting = track.transport.keySwitchAssign.Exchange(ArpTransport::kNone);
    if (waiting < 0 || waiting >= kNumArpPatterns) continue;
    // Within one arpeggiator a key selects a single slot, so its earlier owner loses it.
    for (ArpSlot& slot : track.bank.slots)
      if (slot.keySwitch == key + 1) slot.keySwitch = 0;
    track.bank.slots[waiting].keySwitch = key + 1;
    return {Action::Learned, arp, waiting};
  }
  return {};
}

ArpKeySwitches::Result ArpKeySwitches::Find(int key) const {
  for (int arp = 0; arp < kNumArps; ++arp)
    for (int slot = 0; slot < kNumArpPatterns; ++slot)
      if (tracks_.arp[arp].bank.slots[slot].keySwitch == key + 1) return {Action::Select, arp, slot};
  return {};
}

}  // namespace kvnode
