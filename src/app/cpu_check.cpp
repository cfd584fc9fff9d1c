#include "app/cpu_check.h"

#include <cpuid.h>

namespace app {
namespace {

constexpr unsigned kFeatureLeaf = 1, kNewerFeatureLeaf = 7;
constexpr unsigned kExtendedLeaves = 0x80000000, kExtendedFeatureLeaf = 0x80000001;
constexpr unsigned kFeatures = bit_FMA | bit_MOVBE | bit_POPCNT | bit_OSXSAVE | bit_AVX | bit_F16C;
constexpr unsigned kNewerFeatures = bit_BMI | bit_AVX2 | bit_BMI2;
constexpr unsigned kSseAndAvxState = 0b110;

struct Registers {
  unsigned eax, ebx, ecx, edx;
};

Registers CpuId(unsigned leaf) {
  Registers r;
  __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

/// An illegal instruction unless OSXSAVE is set.
unsigned StateThatTheSystemSaves() {
  unsigned low, high;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return low;
}

bool HasAll(unsigned bits, unsigned wanted) { return (bits & wanted) == wanted; }

}  // namespace

bool CpuIsSupported() {
  if (static_cast<int>(CpuId(0).eax) < static_cast<int>(kNewerFeatureLeaf)) return false;
  if (!HasAll(CpuId(kFeatureLeaf).ecx, kFeatures) || !HasAll(StateThatTheSystemSaves(), kSseAndAvxState)) return false;
  if (!HasAll(CpuId(kNewerFeatureLeaf).ebx, kNewerFeatures)) return false;
  return CpuId(kExtendedLeaves).eax >= kExtendedFeatureLeaf && HasAll(CpuId(kExtendedFeatureLeaf).ecx, bit_LZCNT);
}

}  // namespace app
