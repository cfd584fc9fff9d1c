#pragma once

#include <chrono>
#include <functional>

namespace test {

/// How many threads of the process, other than the caller, run at less priority than the caller, as the system has
/// them now.
int ThreadsBelowTheCaller();

/// Whether more than `than` threads ran below the caller's priority at some time while `running` held, looking for
/// at most `within`.
bool MoreThreadsBelowTheCaller(int than, const std::function<bool()>& running, std::chrono::milliseconds within);

}  // namespace test
