#pragma once

// The binary interface of VST 3, and the means to implement and call it from C++.

#include <audio_processor.h>
#include <component.h>
#include <edit_controller.h>
#include <factory.h>
#include <host.h>
#include <unit.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <type_traits>
#include <utility>

#include "base/text.h"

namespace vst3 {

// The results as `v3_result`, which the enumerators are not on every system.
inline constexpr v3_result kOk = V3_OK, kFalse = V3_FALSE;
inline constexpr auto kNoInterface = static_cast<v3_result>(V3_NO_INTERFACE);
inline constexpr auto kInvalidArgument = static_cast<v3_result>(V3_INVALID_ARG);
inline constexpr auto kNotImplemented = static_cast<v3_result>(V3_NOT_IMPLEMENTED);
inline constexpr auto kInternalError = static_cast<v3_result>(V3_INTERNAL_ERR);

constexpr v3_result OkIf(bool condition) { return condition ? kOk : kFalse; }

/// An object of ours that the other side counts references to. It starts with one and deletes itself after the last.
class Unknown {
 public:
  virtual ~Unknown() = default;

  v3_result QueryInterface(const v3_tuid iid, void** result) {
    if (!iid || !result) return kInvalidArgument;
    *result = FindInterface(iid);
    if (!*result) return kNoInterface;
    AddRef();
    return kOk;
  }
  uint32_t AddRef() { return ++references_; }
  uint32_t Release() {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  /// The `Facet` with this id, or null.
  virtual void* FindInterface(const v3_tuid iid) = 0;

 private:
  std::atomic<uint32_t> references_{1};
};

/// One interface of an object: what the other side's pointer points to.
struct Facet {
  const void* table;  ///< The functions, starting with `kUnknownTable`.
  void* target;       ///< The object whose methods they call.
  Unknown* identity;

  template <class Interface>
  Interface** As() {
    return reinterpret_cast<Interface**>(this);
  }
};

inline constexpr v3_funknown kUnknownTable = {
    [](void* self, const v3_tuid iid, void** result) {
      return static_cast<Facet*>(self)->identity->QueryInterface(iid, result);
    },
    [](void* self) { return static_cast<Facet*>(self)->identity->AddRef(); },
    [](void* self) { return static_cast<Facet*>(self)->identity->Release(); }};

/// The table of an interface that derives straight from the root one.
template <class Interface>
struct Table {
  v3_funknown unknown;
  Interface functions;
};

template <auto kMethod, class Signature = decltype(kMethod)>
struct MethodThunk;

template <auto kMethod, class Target, class Result, class... Arguments>
struct MethodThunk<kMethod, Result (Target::*)(Arguments...)> {
  static Result V3_API Call(void* self, Arguments... arguments) noexcept {
    try {
      return (static_cast<Target*>(static_cast<Facet*>(self)->target)->*kMethod)(arguments...);
    } catch (...) {
      if constexpr (std::is_same_v<Result, v3_result>) return kInternalError;
      return Result();
    }
  }
};

/// A method of a facet's target as an entry of its table. No exception passes it.
template <auto kMethod>
inline constexpr auto kThunk = &MethodThunk<kMethod>::Call;

/// A table entry that gives one answer whatever it is asked.
template <auto kAnswer>
inline constexpr auto kAlways = [](void*, auto...) { return kAnswer; };

/// A counted reference to an object of the other side.
template <class Interface>
class Ref {
 public:
  Ref() = default;
  explicit Ref(Interface** object) : object_(object) {
    if (object_) Root(object_).ref(object_);
  }
  Ref(const Ref& other) : Ref(other.object_) {}
  Ref& operator=(Ref other) {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() {
    if (object_) Root(object_).unref(object_);
  }

  /// Takes over a reference that was already counted.
  static Ref Adopt(void* object) {
    Ref ref;
    ref.object_ = static_cast<Interface**>(object);
    return ref;
  }
  /// Empty when `object` is null or lacks the interface.
  static Ref Query(void* object, const v3_tuid iid) {
    void* found = nullptr;
    return Adopt(object && Root(object).query_interface(object, iid, &found) == kOk ? found : nullptr);
  }

  explicit operator bool() const { return object_ != nullptr; }
  Interface** Get() const { return object_; }

 private:
  static const v3_funknown& Root(void* object) { return **static_cast<v3_funknown**>(object); }

  Interface** object_ = nullptr;
};

/// Calls a function of the other side's object: `Call(stream, &v3_bstream::tell, &position)`.
template <class Interface, class Function, class... Arguments>
auto Call(Interface** object, Function Interface::*function, Arguments... arguments) {
  return (v3_cpp_obj(object)->*function)(object, arguments...);
}

template <class Interface, class Function, class... Arguments>
auto Call(const Ref<Interface>& object, Function Interface::*function, Arguments... arguments) {
  return Call(object.Get(), function, arguments...);
}

inline constexpr std::size_t kTextCapacity = std::extent_v<v3_str_128>;

/// Fills a field of UTF-16 or 8-bit text, cutting what does not fit.
template <class Unit>
void CopyText(std::string_view text, Unit* field, std::size_t capacity = kTextCapacity) {
  const auto fill = [&](const auto& units) {
    *std::copy_n(units.begin(), std::min(units.size(), capacity - 1), field) = 0;
  };
  if constexpr (sizeof(Unit) == 1) {
    fill(TruncateUtf8(text, capacity - 1));
  } else {
    fill(ToUtf16(text));
  }
}

inline std::string ReadText(const int16_t* field) {
  std::u16string units;
  while (units.size() < kTextCapacity && field[units.size()]) units += static_cast<char16_t>(field[units.size()]);
  return ToUtf8(units);
}

}  // namespace vst3
