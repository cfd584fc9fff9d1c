#pragma once

namespace kvnode {

/// Named after the voice that gives way when a new note needs one. A monophonic line plays the opposite: under
/// `Lowest` its highest key, under `Oldest` its last.
enum class NotePriority { Lowest, Highest, Oldest, Newest, RoundRobin };

}  // namespace kvnode
