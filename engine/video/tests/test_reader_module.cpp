// A reader module as an outside maker would build one: it serves the AVI
// reader class through DllGetClassObject and takes ".tst" files that start
// with "TSTR", giving them kind 77.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/video/readers/import_module_interfaces.h"
#include "platform/com/class_factory.h"
#include "platform/com/com_runtime.h"

namespace {

// {B9C7DA5C-0ADE-459A-87FB-61438A8F6726}
constexpr CLSID kAviReaderClass = {0xB9C7DA5C, 0x0ADE, 0x459A, {0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26}};
// {8A3D2B1C-4E5F-4A6B-9C7D-0E1F2A3B4C5D}
constexpr GUID kModuleId = {0x8A3D2B1C, 0x4E5F, 0x4A6B, {0x9C, 0x7D, 0x0E, 0x1F, 0x2A, 0x3B, 0x4C, 0x5D}};

// The string comes from the COM task allocator, so whoever receives the module info can free it
// with CoTaskMemFree. A failed allocation gives null.
char* Text(const char* s) {
    auto* p = static_cast<char*>(CoTaskMemAlloc(std::strlen(s) + 1));
    if (p != nullptr) std::strcpy(p, s);
    return p;
}

// An object starts with one reference, owned by its maker, and deletes itself when the last one is
// released. The private destructor keeps it from being deleted directly or placed on the stack.
class TestReader final : public IQZVideoImportPlugIn, public IQZVideoStream {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override { return QueryImportModuleInterface(this, iid, out); }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        // The count is decided on the value of this very decrement; reading refs_ again could see
        // another thread's change, or an object already deleted.
        const int left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT GetModuleInfo(ImportModuleInfo* info) override {
        if (info == nullptr) return E_POINTER;
        *info = ImportModuleInfo{sizeof(ImportModuleInfo), kModuleId, IMK_INCLUDE, nullptr, Text("TST"),
                                 Text("Test Reader Module")};
        return S_OK;
    }
    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        if (reserved != nullptr) *reserved = 0;
        char head[4] = {};
        std::FILE* f = path != nullptr ? std::fopen(path, "rb") : nullptr;
        // A file shorter than four bytes fails the count test before the comparison. Like a null
        // path or a file that cannot be opened, it ends as kind 0 with S_FALSE.
        const bool ours = f != nullptr && std::fread(head, 1, 4, f) == 4 && std::memcmp(head, "TSTR", 4) == 0;
        if (f != nullptr) std::fclose(f);
        if (kind != nullptr) *kind = ours ? 77 : 0;
        return ours ? S_OK : S_FALSE;
    }

private:
    ~TestReader() = default;
    std::atomic<int> refs_{1};
};

HRESULT MakeReader(IUnknown* outer, REFIID iid, void** out) {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* reader = new TestReader;
    const HRESULT hr = reader->QueryInterface(iid, out);
    // Gives up the maker's reference. After a successful query the caller's reference remains (1,
    // 2, then 1 again); after a failed one this call deletes the reader.
    reader->Release();
    return hr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** out) {
    // The output is cleared before the class is checked, so a refused class leaves null there and
    // not an old pointer.
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualCLSID(clsid, kAviReaderClass)) return CLASS_E_CLASSNOTAVAILABLE;
    plat::ComPtr<IClassFactory> factory = plat::ClassFactory::Make(MakeReader);
    // The caller's reference comes from this query; the local pointer drops its own on return.
    return factory->QueryInterface(iid, out);
}
