/*
 * Sorts the sources by what they play. Two of the tests compare by order, so the grain sources
 * must stay behind the plain ones, and the following ones last.
 */
#pragma once

namespace kvnode {

/// In the order of `OscSettings::source`.
enum class OscSource { Table, Sample, TableGrains, SampleGrains, FollowingTableGrains, FollowingSampleGrains };

constexpr bool PlaysSample(OscSource source) {
  return source == OscSource::Sample || source == OscSource::SampleGrains || source == OscSource::FollowingSampleGrains;
}
constexpr bool PlaysGrains(OscSource source) { return source >= OscSource::TableGrains; }
constexpr bool GrainsFollow(OscSource source) { return source >= OscSource::FollowingTableGrains; }

}  // namespace kvnode
