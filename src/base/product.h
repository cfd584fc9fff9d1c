#pragma once

/// What the product calls itself.
namespace product {

inline constexpr char kName[] = "Ostralune";
inline constexpr char kVersion[] = "1.1.1";
/// Major, minor and patch number, one byte each.
inline constexpr int kVersionNumber = 0x010101;

// Settings of the build. The two addresses are empty when there is none.
extern const char kMaker[];
extern const char kSupportAddress[];
extern const char kUpdateAddress[];

}  // namespace product
