#pragma once
// The base of the movie readers: a reader of the program's own (VideoStream)
// that also offers the status face, with an empty status block, since it
// keeps no state worth restoring.

#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/streams/video_stream.h"

class StatelessVideoReader : public VideoStream, public IQZStatus {
public:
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
    HRESULT GetStatus(void* /*block*/, int64_t* size) override {
        if (size == nullptr) return E_POINTER;
        *size = 0;
        return S_OK;
    }
    HRESULT SetStatus(const void*, int64_t) override { return S_OK; }

protected:
    ~StatelessVideoReader() override = default;
};
