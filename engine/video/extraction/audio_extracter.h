#pragma once
// Decodes the sound of a media file into a wave file (16-bit PCM at the
// stream's rate and channels, see extracted_wave_file.h). Three threads
// meet: the caller's user-interface thread builds, pumps messages, shows the
// progress and asks questions; a decoding thread hands every decoded buffer
// to OnBuffer, which writes it; a watching thread waits for the end and
// watches Escape. The sound goes to a temporary file beside the target that
// is renamed to the target only when complete; an abort or a failure
// removes it, so the target name never holds a partial file.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/fs/atomic_file.h"

namespace extraction {

// One decoded buffer.
struct DecodedBuffer {
    const uint8_t* data = nullptr;
    int64_t bytes = 0;
};

class CAudioExtracter {
public:
    CAudioExtracter() = default;
    CAudioExtracter(const CAudioExtracter&) = delete;
    CAudioExtracter& operator=(const CAudioExtracter&) = delete;
    ~CAudioExtracter();

    // Extracts the sound of mediaPath. The wave file's path is the target
    // with the extension ".WAV" (the media path's when target is null or
    // empty); when that name holds a file this program did not extract from
    // this media, the next free "<title> (n).WAV" is taken. The path used is
    // written back into target. Without `restore` a finished extraction of
    // this media under the name is reused (S_OK without decoding); with it
    // the sound is extracted again. E_POINTER without a media path, E_ABORT
    // when the user stopped it, E_FAIL (or the media error's code) when the
    // media cannot be decoded or the file not written.
    HRESULT Build(const char* mediaPath, std::string* target, bool restore);

    // Decoding thread: counts and writes one buffer. E_POINTER for none.
    HRESULT OnBuffer(const DecodedBuffer* buffer);

    // For tests: decoded buffers are handed on at most this many sample
    // frames at a time, and a hook runs after each buffer.
    void SetBufferFrames(int frames) { bufferFrames_ = frames; }
    void SetAfterBufferHook(void (*hook)(void*), void* context) {
        hook_ = hook;
        hookContext_ = context;
    }

    int64_t BytesReceived() const { return bytesReceived_.load(); }
    int64_t ExpectedBytes() const { return expectedBytes_; }

private:
    enum Signal : unsigned { kAbort = 1, kDone = 2, kQuestion = 4, kProgress = 8, kDecoded = 16 };
    void Raise(unsigned signal);
    void Decode(const std::string& mediaPath, int channels, int sampleRate);
    void Watch();
    HRESULT WaitOnUserInterfaceThread();
    void StopThreads();

    bool restore_ = false;
    std::string statusText_;
    int bufferFrames_ = 4096;
    void (*hook_)(void*) = nullptr;
    void* hookContext_ = nullptr;

    plat::AtomicFileWriter writer_;
    int64_t expectedBytes_ = 0;
    std::atomic<int64_t> bytesReceived_{0};
    std::atomic<int64_t> bufferCount_{0};
    std::atomic<int64_t> progress_{0};
    std::atomic<bool> abort_{false};
    std::atomic<bool> writeFailed_{false};
    std::atomic<HRESULT> decodeResult_{S_OK};

    std::mutex signalLock_;
    std::condition_variable signalled_;
    unsigned signals_ = 0;    // under signalLock_
    bool questionOpen_ = false;  // under signalLock_

    std::thread decoder_;
    std::thread watcher_;
};

}  // namespace extraction
