#include "platform/repeating_timer.h"

#include <windows.h>

namespace platform {

struct RepeatingTimer::State {
  static void CALLBACK OnTimer(HWND window, UINT, UINT_PTR, DWORD) {
    if (const auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA))) state->tick();
  }

  std::function<void()> tick;
  HWND window = nullptr;
};

namespace {
constexpr UINT_PTR kTimerId = 1;
}

// The window is of one of the system's classes, so none of ours stays registered when the module is unloaded.
RepeatingTimer::RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> tick)
    : state_(new State{std::move(tick)}) {
  state_->window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!state_->window) return;
  SetWindowLongPtrW(state_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
  SetTimer(state_->window, kTimerId, static_cast<UINT>(interval.count()), State::OnTimer);
}

RepeatingTimer::~RepeatingTimer() {
  if (!state_->window) return;
  SetWindowLongPtrW(state_->window, GWLP_USERDATA, 0);
  KillTimer(state_->window, kTimerId);
  // Only the thread that made a window can destroy it.
  if (!DestroyWindow(state_->window)) PostMessageW(state_->window, WM_CLOSE, 0, 0);
}

}  // namespace platform
