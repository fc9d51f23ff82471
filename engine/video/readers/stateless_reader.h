#pragma once
// The base of the movie readers: a reader of the program's own (VideoStream)
// that also offers the status face, with an empty status block, since it
// keeps no state worth restoring, and its description by class name.

#include <cstring>

#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/video_stream.h"

class StatelessVideoReader : public VideoStream, public IQZStatus {
public:
    // `className`: the reader's row in the readers' descriptions.
    explicit StatelessVideoReader(const char* className) : className_(className) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out != nullptr && iid == IID_IQZStatus) {
            *out = static_cast<IQZStatus*>(this);
            AddRef();
            return S_OK;
        }
        return VideoStream::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return VideoStream::AddRef(); }
    ULONG Release() override { return VideoStream::Release(); }
    HRESULT GetStatus(void* /*block*/, int64_t* size, uint32_t) override {
        if (size == nullptr) return E_POINTER;
        *size = 0;
        return S_OK;
    }
    HRESULT SetStatus(const void*, int64_t, uint32_t) override { return S_OK; }

protected:
    ~StatelessVideoReader() override = default;

    Description Describe() const override {
        const VideoReaderDescription* d = FindVideoReaderDescription(className_);
        return {d->classId, d->kind, d->extensions, d->displayName};
    }
    // Zeroes the record but for its size field.
    static void ClearStreamInfo(StreamInfo* info) {
        const uint32_t size = info->cbSize;
        std::memset(info, 0, sizeof *info);
        info->cbSize = size;
    }

private:
    const char* className_;
};
