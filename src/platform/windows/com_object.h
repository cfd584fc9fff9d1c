#pragma once

#include <ole2.h>
#include <windows.h>

#include <atomic>
#include <memory>

namespace platform {

/// Implements `IUnknown` for an object with one interface. It starts with one reference.
template <class Interface>
class ComObject : public Interface {
 public:
  virtual ~ComObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** result) override {
    const bool known = id == __uuidof(IUnknown) || id == __uuidof(Interface);
    *result = known ? static_cast<Interface*>(this) : nullptr;
    if (known) AddRef();
    return known ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG remaining = --references_;
    if (remaining == 0) delete this;
    return remaining;
  }

 private:
  std::atomic<ULONG> references_ = 1;
};

struct ComReleaser {
  void operator()(IUnknown* object) const { object->Release(); }
};

/// Owns one reference.
template <class T>
using ComRef = std::unique_ptr<T, ComReleaser>;

/// Keeps OLE initialised on this thread, where the thread's owner allows that.
class OleSession {
 public:
  OleSession() : initialised_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleSession() {
    if (initialised_) OleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  bool initialised_;
};

}  // namespace platform
