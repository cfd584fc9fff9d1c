#pragma once

#include <atomic>
#include <thread>

#include "support/host/test_host.h"
#include "support/ui/host_window.h"

namespace vst3 {

using Size = std::pair<int, int>;

/// A host's window around a view of the built module. It lends the run loop of the host's context.
class ViewFrame final : public Unknown {
 public:
  explicit ViewFrame(test::TestHost& host, int width = 400, int height = 300)
      : window(0, 0, width, height),
        view(Ref<v3_plugin_view>::Adopt(Call(host.EditController(), &v3_edit_controller::create_view, "editor"))),
        context_(host.Context()) {
    Call(view, &v3_plugin_view::set_frame, facet_.As<v3_plugin_frame>());
  }
  ~ViewFrame() override { view = {}; }

  v3_result Attach(const char* type = V3_VIEW_PLATFORM_TYPE_NATIVE) {
    return Call(view, &v3_plugin_view::attached, reinterpret_cast<void*>(window.Handle()), type);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      context_.FireTimers();
      window.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }
  /// Whether the view and its window both come to have this size.
  bool Reaches(Size size) {
    for (int i = 0; i < 500 && window.ChildSize() != size; ++i) Frames(1);
    return window.ChildSize() == size && ViewSize() == size;
  }
  /// Runs frames while the view keeps the size it has, for a few seconds at most; the size it then has.
  Size FramesWhileUnchanged() {
    const Size start = ViewSize();
    for (int i = 0; i < 200 && ViewSize() == start; ++i) Frames(1);
    return ViewSize();
  }
  Size ViewSize() {
    v3_view_rect rect;
    Call(view, &v3_plugin_view::get_size, &rect);
    return {rect.right, rect.bottom};
  }
  /// As when the user drags the host's window.
  void Drag(int width, int height) {
    v3_view_rect rect = {0, 0, width, height};
    Call(view, &v3_plugin_view::check_size_constraint, &rect);
    Call(view, &v3_plugin_view::on_size, &rect);
  }
  void SetScale(float scale) {
    Call(Ref<v3_plugin_view_content_scale>::Query(view.Get(), v3_plugin_view_content_scale_iid),
         &v3_plugin_view_content_scale::set_content_scale_factor, scale);
  }

  test::HostWindow window;
  Ref<v3_plugin_view> view;
  std::vector<Size> requests;
  bool refusesResize = false;

 private:
  void* FindInterface(const v3_tuid iid) override {
    void* found = nullptr;
    context_.QueryInterface(iid, &found);
    return found;
  }
  v3_result ResizeView(v3_plugin_view** resized, v3_view_rect* rect) {
    requests.emplace_back(rect->right, rect->bottom);
    return refusesResize ? kFalse : Call(resized, &v3_plugin_view::on_size, rect);
  }

  static constexpr Table<v3_plugin_frame> kTable = {kUnknownTable, {kThunk<&ViewFrame::ResizeView>}};
  Facet facet_ = {&kTable, this, this};
  test::HostContext& context_;
};

/// The loudest block that the host has rendered since the last look, on a thread of its own as a host's audio runs.
class RunningAudio {
 public:
  explicit RunningAudio(test::TestHost& host)
      : thread_([this, &host] {
          for (; !done_; std::this_thread::sleep_for(std::chrono::milliseconds(2)))
            Raise(test::Rms(host.Render(256).left));
        }) {}
  ~RunningAudio() {
    done_ = true;
    thread_.join();
  }
  float TakeLoudest() { return loudest_.exchange(0); }

 private:
  void Raise(float rms) {
    for (float seen = loudest_; rms > seen && !loudest_.compare_exchange_weak(seen, rms);) {
    }
  }
  std::atomic<bool> done_ = false;
  std::atomic<float> loudest_ = 0;
  std::thread thread_;
};

}  // namespace vst3
