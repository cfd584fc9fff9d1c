#pragma once

#include "platform/native_window.h"
#include "platform/windows/com_object.h"

namespace platform {

/// Hands the files that are dropped on a window to a listener.
class KvxOleDropTarget final : public ComObject<IDropTarget> {
 public:
  KvxOleDropTarget(HWND window, decltype(NativeWindow::Listener::onDrop) onDrop)
      : window_(window), onDrop_(std::move(onDrop)) {}

  /// The shell may keep the target after its window has closed; late drops then do nothing.
  void Disconnect() { onDrop_ = nullptr; }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

 private:
  HWND window_;
  decltype(NativeWindow::Listener::onDrop) onDrop_;
  bool accepting_ = false;
};

/// Drags a copy of the file; returns when the user has dropped it or given up.
void RunFileDrag(const std::string& path);

/// Movable global memory that holds `head` and then `text` with two closing zeros; null when there is none to be had.
HGLOBAL GlobalWideText(std::wstring_view text, std::string_view head = {});

}  // namespace platform
