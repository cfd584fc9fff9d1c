/*
 * Describes the plug-in to the host and makes its instances. The information functions use no
 * object and fill the caller's records from constants, while `Factory` holds the two makers and
 * the host context that each new component receives. The class id is the link between them: the
 * host reads it from a class record and passes it back to `CreateInstance`.
 */
#include "vst3/plugin_factory.h"

#include "base/product.h"
#include "vst3/component.h"

namespace vst3 {
namespace {

// The last two words spell the maker code 'KVXM' and the plug-in code 'OTLN'. Projects store this id: it never changes.
constexpr v3_tuid kClassId = V3_ID(0x7B1E5C92, 0x4D0A48E3, 0x4B56584D, 0x4F544C4E);
constexpr int32_t kManyInstances = 0x7FFFFFFF, kUnicodeFactory = 0x10;

// The capacity is deduced from the field, so a text is always copied with the limit of its own
// array.
template <class Unit, size_t kCapacity>
void Fill(Unit (&field)[kCapacity], std::string_view text) {
  CopyText(text, field, kCapacity);
}

/// The three forms of the class record share their field names.
template <class Info>
v3_result V3_API GetClassInfo(void*, int32_t index, Info* info) {
  if (index != 0 || !info) return kInvalidArgument;
  *info = {.cardinality = kManyInstances};
  std::ranges::copy(kClassId, info->class_id);
  Fill(info->category, "Audio Module Class");
  Fill(info->name, product::kName);
  // `v3_class_info` ends before these fields, so the branch must not even be compiled for it.
  if constexpr (!std::is_same_v<Info, v3_class_info>) {
    Fill(info->sub_categories, "Instrument|Synth");
    Fill(info->vendor, product::kMaker);
    Fill(info->version, product::kVersion);
    Fill(info->sdk_version, "VST 3.8.0");
  }
  return kOk;
}

v3_result V3_API GetFactoryInfo(void*, v3_factory_info* info) {
  if (!info) return kInvalidArgument;
  *info = {.flags = kUnicodeFactory};
  Fill(info->vendor, product::kMaker);
  Fill(info->url, product::kUpdateAddress);
  Fill(info->email, product::kSupportAddress);
  return kOk;
}

class Factory final : public Unknown {
 public:
  Factory(PluginMaker makePlugin, ViewMaker makeView) : makePlugin_(makePlugin), makeView_(makeView) {}

  v3_plugin_factory** Get() { return facet_.As<v3_plugin_factory>(); }

 private:
  void* FindInterface(const v3_tuid iid) override {
    for (const uint8_t* own :
         {v3_funknown_iid, v3_plugin_factory_iid, v3_plugin_factory_2_iid, v3_plugin_factory_3_iid})
      if (v3_tuid_match(iid, own)) return &facet_;
    return nullptr;
  }

  v3_result CreateInstance(const uint8_t* classId, const uint8_t* iid, void** instance) {
    if (!classId || !iid || !instance) return kInvalidArgument;
    *instance = nullptr;
    if (!v3_tuid_match(classId, kClassId)) return kNoInterface;
    auto* component = new Component(makePlugin_, makeView_, context_);
    const v3_result result = component->QueryInterface(iid, instance);
    // Drops the reference that creation gave. On success the one from `QueryInterface` remains,
    // for the caller; on failure none does, and the component is deleted.
    component->Release();
    return result;
  }

  v3_result SetHostContext(v3_funknown** context) {
    // Components get the context as it is when they are created, so a host has to set it first.
    context_ = Ref(context);
    return kOk;
  }

  // The constant class count of 1 goes with `GetClassInfo`, which accepts index 0 alone.
  static constexpr v3_plugin_factory_cpp kTable = {
      kUnknownTable,
      {GetFactoryInfo, kAlways<1>, GetClassInfo<v3_class_info>, kThunk<&Factory::CreateInstance>},
      {GetClassInfo<v3_class_info_2>},
      {GetClassInfo<v3_class_info_3>, kThunk<&Factory::SetHostContext>}};

  Facet facet_ = {&kTable, this, this};
  PluginMaker makePlugin_;
  ViewMaker makeView_;
  Ref<v3_funknown> context_;
};

}  // namespace

v3_plugin_factory** CreateFactory(PluginMaker makePlugin, ViewMaker makeView) {
  return (new Factory(makePlugin, makeView))->Get();
}

}  // namespace vst3
