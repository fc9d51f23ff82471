/*
 * Puts a reference-counted object in front of a reader and forwards calls to it.
 * CreateReaderWrapper takes the factory's reader, the constructor queries it for three interfaces,
 * and QueryInterface then offers the audio and plug-in ones just where that query succeeded. The
 * description is cached under a lock, while audio calls pass through without one.
 * GetReaderWrapperInfo recognises a wrapper by a private interface id. The last Release gives up
 * the reader.
 */
#include "engine/video/reader_wrapper.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/video/audio_reader.h"
#include "platform/com/com_runtime.h"

namespace {

// {5F6B0A52-3C1E-4C4B-9D8A-2E6F7A1B9C30}: answered only by wrappers, to find one.
constexpr IID IID_ReaderWrapperSelf = {0x5F6B0A52, 0x3C1E, 0x4C4B, {0x9D, 0x8A, 0x2E, 0x6F, 0x7A, 0x1B, 0x9C, 0x30}};

class ReaderWrapper final : public IQZVideoStream, public IQZBasicAudioReader, public IQZVideoImportPlugIn {
public:
    ReaderWrapper(IUnknown* reader, const GUID& moduleId, uint32_t flags)
        : reader_(reader), moduleId_(moduleId), flags_(flags) {
        // Each query that succeeds adds a reference, which the destructor gives back. An interface
        // the reader lacks leaves its pointer null.
        reader_->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream_));
        reader_->QueryInterface(IID_IQZBasicAudioReader, reinterpret_cast<void**>(&audio_));
        reader_->QueryInterface(IID_IQZVideoImportPlugIn, reinterpret_cast<void**>(&plugIn_));
    }

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // The private id must yield the IQZVideoStream base, because GetReaderWrapperInfo casts
        // down from exactly that type. IUnknown gets the same pointer on every query, as COM
        // identity requires.
        if (iid == IID_IUnknown || iid == IID_IQZVideoStream || iid == IID_ReaderWrapperSelf) {
            *out = static_cast<IQZVideoStream*>(this);
        } else if (iid == IID_IQZBasicAudioReader && audio_ != nullptr) {
            *out = static_cast<IQZBasicAudioReader*>(this);
        } else if (iid == IID_IQZVideoImportPlugIn && plugIn_ != nullptr) {
            *out = static_cast<IQZVideoImportPlugIn*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        // The count is kept in a local because the object may be gone by the return.
        const int32_t left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IQZVideoStream
    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        // QueryInterface hands out this interface even when the reader has no stream. The audio
        // and plug-in methods need no such check, since theirs is refused when the pointer is
        // null.
        if (stream_ == nullptr) return E_NOTIMPL;
        return stream_->ProbeFile(path, reserved, kind);
    }

    // IQZVideoImportPlugIn: the reader's description, asked once.
    HRESULT GetModuleInfo(ImportModuleInfo* info) override {
        if (info == nullptr) return E_POINTER;
        // Held across the reader's own call, so that concurrent first callers wait for one answer.
        // A failed answer is not kept, and the next call asks again.
        std::lock_guard<std::mutex> hold(lock_);
        if (!haveInfo_) {
            const HRESULT hr = plugIn_->GetModuleInfo(&info_);
            if (FAILED(hr)) return hr;
            haveInfo_ = true;
        }
        *info = info_;
        // The struct copy above shares the cached string pointers; the caller gets its own copies,
        // so freeing them leaves the cache intact.
        info->excludeExtensions = CopyToTaskMemory(info_.excludeExtensions);
        info->extensions = CopyToTaskMemory(info_.extensions);
        info->displayName = CopyToTaskMemory(info_.displayName);
        return S_OK;
    }

    // IQZBasicAudioReader: forwarded; an open reader is remembered so that
    // the wrapper closes it when it goes.
    HRESULT Probe(const char* path) override { return audio_->Probe(path); }
    HRESULT Open(const char* path, const AudioOpenParams* params, int32_t reserved, IUnknown* progress) override {
        const HRESULT hr = audio_->Open(path, params, reserved, progress);
        audioOpen_ = SUCCEEDED(hr);
        return hr;
    }
    HRESULT Close() override {
        // Cleared before forwarding, so the destructor does not close again even if this call
        // fails.
        audioOpen_ = false;
        return audio_->Close();
    }
    HRESULT GetInfo(AudioInfoRecord* info, uint32_t request) override { return audio_->GetInfo(info, request); }
    HRESULT PrepareReading(int32_t a, int32_t b) override { return audio_->PrepareReading(a, b); }
    HRESULT EndReading() override { return audio_->EndReading(); }
    HRESULT Read(uint32_t low, uint32_t high, void* buffer, uint32_t bytes, int32_t reserved) override {
        return audio_->Read(low, high, buffer, bytes, reserved);
    }
    HRESULT GetFileInfo(void* record) override { return audio_->GetFileInfo(record); }

    const GUID& ModuleId() const { return moduleId_; }
    uint32_t Flags() const { return flags_; }

private:
    ~ReaderWrapper() {
        if (audio_ != nullptr) {
            if (audioOpen_) audio_->Close();
            audio_->Release();
        }
        if (stream_ != nullptr) stream_->Release();
        if (plugIn_ != nullptr) plugIn_->Release();
        reader_->Release();
        CoTaskMemFree(info_.excludeExtensions);
        CoTaskMemFree(info_.extensions);
        CoTaskMemFree(info_.displayName);
    }

    // Starts at 1 for the creator, so CreateReaderWrapper returns without an AddRef.
    std::atomic<int32_t> refs_{1};
    IUnknown* reader_;
    IQZVideoStream* stream_ = nullptr;
    IQZBasicAudioReader* audio_ = nullptr;
    IQZVideoImportPlugIn* plugIn_ = nullptr;
    GUID moduleId_;
    uint32_t flags_;
    bool audioOpen_ = false;
    std::mutex lock_;  // guards info_ and haveInfo_
    ImportModuleInfo info_{};
    bool haveInfo_ = false;
};

}  // namespace

IUnknown* CreateReaderWrapper(ReaderModuleFactory factory, const GUID& moduleId, uint32_t flags) {
    if (factory == nullptr) return nullptr;
    IUnknown* reader = factory();
    if (reader == nullptr) return nullptr;
    // The wrapper takes over the factory's reference without adding one, hence the Release below
    // when allocation fails. Of the flags just the hardware wish is kept: 6 is stored as 4, and 2
    // as 0.
    auto* wrapper = new (std::nothrow) ReaderWrapper(reader, moduleId, flags & kReaderWrapperHardwareWish);
    if (wrapper == nullptr) {
        reader->Release();
        return nullptr;
    }
    return static_cast<IQZVideoStream*>(wrapper);
}

bool GetReaderWrapperInfo(IUnknown* object, GUID* moduleId, uint32_t* flags) {
    if (object == nullptr) return false;
    IQZVideoStream* self = nullptr;
    if (FAILED(object->QueryInterface(IID_ReaderWrapperSelf, reinterpret_cast<void**>(&self))) || self == nullptr)
        return false;
    auto* wrapper = static_cast<ReaderWrapper*>(self);
    if (moduleId != nullptr) *moduleId = wrapper->ModuleId();
    if (flags != nullptr) *flags = wrapper->Flags();
    // Gives back the reference the query added, after the id and flags are copied out.
    self->Release();
    return true;
}
