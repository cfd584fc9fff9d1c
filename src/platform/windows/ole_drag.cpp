/*
 * Carries files in and out of windows by OLE drag and drop, as CF_HDROP lists in global memory.
 * For a drag that comes in, DragEnter asks whether the data offers such a list and keeps the
 * answer in `accepting_`, which DragOver reports until DragLeave or Drop clears it; Drop fetches
 * the list and hands its paths to the listener. For a drag that goes out, RunFileDrag pairs a data
 * object holding one path with a source that watches the mouse buttons.
 */
#include "platform/windows/ole_drag.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

FORMATETC FileListFormat() { return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// Each path is read whole, however long: one cut at a fixed length would name another file, or none.
std::vector<std::string> PathsOf(HDROP drop) {
  constexpr UINT kCountOnly = 0xFFFFFFFF;
  std::vector<std::string> paths;
  for (UINT i = 0, count = DragQueryFileW(drop, kCountOnly, nullptr, 0); i < count; ++i) {
    // Without a buffer the query gives the length less the closing zero, but the copy wants room
    // for it: a path of 12 characters is read with a size of 13, and the zero falls on the
    // string's own terminator.
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
    DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
    paths.push_back(FromWide(path));
  }
  return paths;
}

class FileData final : public ComObject<IDataObject> {
 public:
  explicit FileData(const std::string& path) : path_(ToWide(path)) { std::ranges::replace(path_, L'/', L'\\'); }

  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    // `tymed` is a set of bits, so a caller that takes several media passes if global memory is
    // among them.
    return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    const DROPFILES head{.pFiles = sizeof(DROPFILES), .fWide = TRUE};
    *medium = {};
    medium->tymed = TYMED_HGLOBAL;
    // `pFiles` is the offset of the path, which follows the header directly. The cleared medium
    // has no `pUnkForRelease`, so the receiver frees the memory.
    medium->hGlobal = GlobalWideText(path_, {reinterpret_cast<const char*>(&head), sizeof head});
    return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
    const FORMATETC format = FileListFormat();
    return direction == DATADIR_GET ? SHCreateStdEnumFmtEtc(1, &format, formats) : E_NOTIMPL;
  }

  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  std::wstring path_;
};

class DropSource final : public ComObject<IDropSource> {
 public:
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    // Any one of the three buttons keeps the drag going; the drop comes when none is held.
    return keys & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

HGLOBAL GlobalWideText(std::wstring_view text, std::string_view head) {
  // GHND zeroes the block, which supplies the closing zeros: in a file list one ends the path and
  // the other the list. A path of 10 characters behind the 20 bytes of DROPFILES takes 20 + 12 * 2
  // = 44 bytes.
  const HGLOBAL memory = GlobalAlloc(GHND, head.size() + (text.size() + 2) * sizeof(wchar_t));
  if (!memory) return nullptr;
  char* bytes = std::ranges::copy(head, static_cast<char*>(GlobalLock(memory))).out;
  std::ranges::copy(text, reinterpret_cast<wchar_t*>(bytes));
  GlobalUnlock(memory);
  return memory;
}

HRESULT KvxOleDropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
  FORMATETC format = FileListFormat();
  accepting_ = data && data->QueryGetData(&format) == S_OK;
  return DragOver(keys, point, effect);
}

HRESULT KvxOleDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  *effect = accepting_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT KvxOleDropTarget::DragLeave() {
  accepting_ = false;
  return S_OK;
}

HRESULT KvxOleDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  *effect = DROPEFFECT_NONE;
  accepting_ = false;
  FORMATETC format = FileListFormat();
  STGMEDIUM medium{};
  if (!onDrop_ || !data || FAILED(data->GetData(&format, &medium))) return S_OK;
  const std::vector<std::string> paths = PathsOf(static_cast<HDROP>(medium.hGlobal));
  // The paths are copied out by now; this frees the memory that the HDROP refers to.
  ReleaseStgMedium(&medium);

  POINT client{point.x, point.y};
  ScreenToClient(window_, &client);
  if (!paths.empty()) onDrop_(paths, client.x, client.y);
  *effect = DROPEFFECT_COPY;
  return S_OK;
}

void RunFileDrag(const std::string& path) {
  // Declared first, so it is destroyed after both references below.
  const OleSession ole;
  const ComRef<FileData> data(new FileData(path));
  const ComRef<DropSource> source(new DropSource);
  DWORD effect = DROPEFFECT_NONE;
  DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY, &effect);
}

}  // namespace platform
