/*
 * Builds the default shapes of a new sound and makes copies of `ArpBanks` own their banks.
 */
#include "files/state/matrix_state.h"

UnisonCurve InitLinearCurve16() {
  UnisonCurve curve;
  for (std::size_t i = 0; i < curve.size(); ++i) {
    // The 16 points go from -1 to 1 in steps of 2/15.
    const float position = 2 * static_cast<float>(i) / (curve.size() - 1) - 1;
    curve[i] = {position, position, 1};
  }
  return curve;
}

MatrixState::MatrixState() {
  envShapes.fill(DefaultEnvelopeCurve());
  oscUnison.fill(InitLinearCurve16());
}

ArpBanks::ArpBanks() {
  for (Owned& bank : banks_) bank = std::make_unique<ArpPatternBank>();
}

ArpBanks::ArpBanks(const ArpBanks& other) {
  for (std::size_t arp = 0; arp < kNumArps; ++arp) banks_[arp] = std::make_unique<ArpPatternBank>(other[arp]);
}

ArpBanks& ArpBanks::operator=(const ArpBanks& other) {
  // Copies into the blocks already held, so assigning replaces no bank's memory.
  for (std::size_t arp = 0; arp < kNumArps; ++arp) *banks_[arp] = other[arp];
  return *this;
}
