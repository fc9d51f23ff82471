#pragma once
// What the program's own audio readers share: the reference count and the
// interface answers of a basic audio reader, the calls they leave empty, and
// the description text of a decoded stream.

#include <atomic>
#include <cstdio>

#include "engine/video/readers/audio_reader.h"

class AudioReaderObject : public IQZBasicAudioReader {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZBasicAudioReader) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IQZBasicAudioReader*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        const int32_t left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT PrepareReading(int32_t, int32_t) override { return S_OK; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT GetFileInfo(void*) override { return E_NOTIMPL; }

protected:
    virtual ~AudioReaderObject() = default;

private:
    std::atomic<int32_t> refs_{1};
};

// "44100 Hz, Stereo, 128 kBit/s".
inline void FormatStreamDescription(char (&text)[76], const AudioWaveFormat& format, uint32_t kbit) {
    std::snprintf(text, sizeof text, "%u Hz, %s, %u kBit/s", format.samplesPerSecond,
                  format.channels == 1 ? "Mono" : "Stereo", kbit);
}

// The 16-bit PCM format of a stream: block alignment channels × 2.
inline AudioWaveFormat Pcm16Format(uint32_t rate, uint16_t channels) {
    return AudioWaveFormat{1, channels, rate, rate * 2u * channels, static_cast<uint16_t>(channels * 2), 16, 0};
}
