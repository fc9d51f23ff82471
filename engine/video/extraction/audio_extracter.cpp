/*
 * Decodes a media file's sound on one thread while a second polls Escape and the calling thread
 * pumps messages; the three meet through signal bits kept under one mutex and condition variable.
 * Build picks the output name, probes the format, writes a provisional header, starts both threads
 * and stays in WaitOnUserInterfaceThread until kDone. The decoder's end reaches it by way of the
 * watcher: kDecoded ends Watch, which then raises kDone. After joining both threads Build reads
 * the decoder's results and either rewrites the header with the real size and commits, or abandons
 * the temporary file.
 */
#include "engine/video/extraction/audio_extracter.h"

#include <unistd.h>

#include <chrono>
#include <vector>

#include "core/files/path_helpers_names.h"
#include "core/messages/app_services.h"
#include "core/text/text_helpers.h"
#include "engine/video/extraction/extracted_wave_file.h"
#include "engine/video/extraction/extraction_services.h"
#include "model/records/status_progress.h"
#include "platform/fs/file_info.h"
#include "platform/media/audio_decoder.h"

namespace extraction {

namespace {

constexpr long kStringImporting = 1556;
constexpr auto kWatchInterval = std::chrono::milliseconds(500);
constexpr auto kUserInterfaceWait = std::chrono::milliseconds(1000);
constexpr int64_t kProgressEveryBuffers = 8;
// Progress is shown in steps of 100 bytes: 529200 expected bytes give a range of 5292.
constexpr int64_t kProgressUnit = 100;

HRESULT FromMediaError(const plat::media::MediaError& e) {
    return e.code == plat::media::MediaErrc::FileNotFound ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : E_FAIL;
}

// Puts the explorer into its busy state for the time of the extraction.
class ExplorerBusy {
public:
    explicit ExplorerBusy(IAudioExtractionServices& services)
        : services_(services), previous_(services.SetExplorerBusyState(true)) {}
    ~ExplorerBusy() { services_.SetExplorerBusyState(previous_); }
    ExplorerBusy(const ExplorerBusy&) = delete;
    ExplorerBusy& operator=(const ExplorerBusy&) = delete;

private:
    IAudioExtractionServices& services_;
    bool previous_;
};

}  // namespace

CAudioExtracter::~CAudioExtracter() { StopThreads(); }

// The bit is set under the lock so that a waiter cannot miss it between testing its condition and
// going to sleep. Watcher and user-interface thread share the condition variable with different
// conditions, hence notify_all.
void CAudioExtracter::Raise(unsigned signal) {
    {
        std::lock_guard<std::mutex> lock(signalLock_);
        signals_ |= signal;
    }
    signalled_.notify_all();
}

// Setting abort_ ends both loops, even after a normal finish. The joinable checks let the
// destructor call this again after Build has already joined.
void CAudioExtracter::StopThreads() {
    abort_ = true;
    signalled_.notify_all();
    if (decoder_.joinable()) decoder_.join();
    if (watcher_.joinable()) watcher_.join();
}

// Must run on one thread at a time, since the byte count is loaded and stored in separate steps.
// It grows only after a successful write, so it equals the sound bytes handed to the file. An
// empty buffer may have a null data pointer.
HRESULT CAudioExtracter::OnBuffer(const DecodedBuffer* buffer) {
    if (buffer == nullptr || (buffer->data == nullptr && buffer->bytes != 0) || buffer->bytes < 0) return E_POINTER;
    const int64_t count = ++bufferCount_;
    const int64_t before = bytesReceived_.load();
    if (!writer_.Write(buffer->data, static_cast<size_t>(buffer->bytes))) return E_FAIL;
    const int64_t received = before + buffer->bytes;
    bytesReceived_ = received;
    // The progress belongs to the user-interface thread: it is only told.
    if (before == 0 || (count % kProgressEveryBuffers == 0 && received < expectedBytes_)) {
        // Reached for the first buffer and then for buffers 8, 16 and so on while the expected
        // size is not yet reached. With an unknown length (0 expected) only the first one reports.
        progress_ = received;
        Raise(kProgress);
    }
    return S_OK;
}

// Asks for the channels and rate that Build probed, because the header already written describes
// them. Each way out raises kDecoded; without it Watch, and through it Build, would go on waiting.
void CAudioExtracter::Decode(const std::string& mediaPath, int channels, int sampleRate) {
    plat::media::AudioDecoder decoder;
    plat::media::AudioOptions options;
    options.layout = plat::media::SampleLayout::Int16;
    options.channels = channels;
    options.sampleRate = sampleRate;
    if (plat::media::MediaError e = decoder.Open(mediaPath, options)) {
        decodeResult_ = FromMediaError(e);
        Raise(kDecoded);
        return;
    }
    const int frames = bufferFrames_ > 0 ? bufferFrames_ : 4096;
    const int64_t frameBytes = decoder.BytesPerFrame();
    // The wave file's sizes are 32-bit.
    const int64_t limit = int64_t{0xFFFFFFFF} - 4096;
    std::vector<uint8_t> samples(static_cast<size_t>(frames * frameBytes));
    while (!abort_) {
        int got = 0;
        const plat::media::MediaError e = decoder.Read(samples.data(), frames, got);
        // The end of the stream comes as OutOfRange or as a successful read of no frames. This
        // test has to precede the general error test, or a normal end would count as a failure.
        if (e.code == plat::media::MediaErrc::OutOfRange || (!e && got == 0)) break;
        if (e) {
            decodeResult_ = FromMediaError(e);
            break;
        }
        const DecodedBuffer buffer{samples.data(), got * frameBytes};
        // The limit is tested before writing. Sound that would pass it fails the whole extraction
        // instead of being cut short.
        if (bytesReceived_ + buffer.bytes > limit || FAILED(OnBuffer(&buffer))) {
            writeFailed_ = true;
            break;
        }
        if (hook_ != nullptr) hook_(hookContext_);
    }
    Raise(kDecoded);
}

void CAudioExtracter::Watch() {
    IAudioExtractionServices& services = AudioExtractionServices();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(signalLock_);
            // True means decoded or aborted; false means 500 ms went by, and only then is Escape
            // looked at. Other signals wake the wait without ending it. Leaving the block releases
            // the lock, which Raise below needs.
            if (signalled_.wait_for(lock, kWatchInterval,
                                    [&] { return (signals_ & kDecoded) != 0 || abort_.load(); }))
                break;
        }
        if (!services.IsEscapeDown()) continue;
        if (restore_) {
            // The user-interface thread asks whether to go on; one question at a time.
            std::lock_guard<std::mutex> lock(signalLock_);
            if (!questionOpen_) {
                questionOpen_ = true;
                signals_ |= kQuestion;
                signalled_.notify_all();
            }
        } else {
            // Only a request: the user-interface thread answers it by setting abort_, which then
            // ends this loop too.
            Raise(kAbort);
        }
    }
    Raise(kDone);
}

HRESULT CAudioExtracter::WaitOnUserInterfaceThread() {
    IAudioExtractionServices& services = AudioExtractionServices();
    bool progressOpen = false;
    for (;;) {
        services.PumpMessages();
        unsigned got = 0;
        {
            std::unique_lock<std::mutex> lock(signalLock_);
            signalled_.wait_for(lock, kUserInterfaceWait,
                                [&] { return (signals_ & (kAbort | kDone | kQuestion | kProgress)) != 0; });
            // Copied and cleared under one lock, so a bit raised in between is not lost. kDone and
            // kDecoded stay set.
            got = signals_;
            signals_ &= ~(kAbort | kQuestion | kProgress);
        }
        if (got == 0 || got == kDecoded) AppServices().SetMainFrameHintText(statusText_);
        if ((got & kProgress) != 0) {
            if (!progressOpen) {
                OpenStatusProgress(0, expectedBytes_ / kProgressUnit, kStringImporting, 0, 0,
                                   kProgressPlainCaption);
                progressOpen = true;
            }
            SetStatusProgress(progress_.load() / kProgressUnit);
        }
        if ((got & kQuestion) != 0) {
            // Asked without holding the lock, so decoding goes on meanwhile. questionOpen_ stays
            // true until the answer, which keeps further Escape presses from queuing a second
            // question. A refusal counts even if the decoder has finished by then.
            const bool keep = services.KeepRestoring();
            std::lock_guard<std::mutex> lock(signalLock_);
            questionOpen_ = false;
            if (!keep) abort_ = true;
            signalled_.notify_all();
        }
        if ((got & kAbort) != 0) {
            std::lock_guard<std::mutex> lock(signalLock_);
            abort_ = true;
            signalled_.notify_all();
        }
        if ((got & kDone) != 0) break;
    }
    if (progressOpen) CloseStatusProgress();
    return S_OK;
}

HRESULT CAudioExtracter::Build(const char* mediaPath, std::string* target, bool restore) {
    restore_ = restore;
    statusText_ = LoadStringTemp(kStringImporting);
    ExplorerBusy busy(AudioExtractionServices());
    if (mediaPath == nullptr || *mediaPath == '\0') return E_POINTER;

    const std::string wanted = ChangeExtensionStr(
        target != nullptr && !target->empty() ? *target : std::string(mediaPath), ".WAV");
    MediaIdentity media;
    if (!IdentifyMediaFile(mediaPath, media)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // Only a finished extraction of this media is taken again or replaced;
    // any other file of the name is left alone and the next free name used.
    const std::string output = ChooseExtractionPath(wanted, media);
    if (output.empty()) return E_FAIL;
    // Written back before decoding, so the caller gets the chosen path even when the extraction
    // fails later.
    if (target != nullptr) *target = output;
    const bool earlier = plat::PathExists(output);
    if (earlier && !restore) return S_OK;

    int channels = 0;
    int sampleRate = 0;
    {
        plat::media::AudioDecoder probe;
        plat::media::AudioOptions options;
        options.layout = plat::media::SampleLayout::Int16;
        if (plat::media::MediaError e = probe.Open(mediaPath, options)) return FromMediaError(e);
        channels = probe.Channels();
        sampleRate = probe.SampleRate();
        // The estimate only scales the progress. Three seconds at 44100 Hz in 16-bit stereo are
        // 132300 frames of 4 bytes, 529200 in all.
        const plat::media::StreamInfo& stream = probe.Stream();
        if (stream.duration > 0 && stream.timeBase.Valid())
            expectedBytes_ = static_cast<int64_t>(static_cast<double>(stream.duration) * stream.timeBase.Value() *
                                                  sampleRate) *
                             probe.BytesPerFrame();
    }
    // A header for no sound holds the place; the final one differs only in its size fields.
    const std::vector<uint8_t> head = MakeExtractedWaveHeader(channels, sampleRate, media, 0);
    if (head.empty()) return E_FAIL;
    plat::AtomicWriteOptions writeOptions;
    writeOptions.replace = earlier;  // a file that appeared meanwhile is never overwritten
    if (!writer_.Open(output, writeOptions) || !writer_.Write(head.data(), head.size())) return E_FAIL;

    abort_ = false;
    const std::string path(mediaPath);
    decoder_ = std::thread([this, path, channels, sampleRate] { Decode(path, channels, sampleRate); });
    watcher_ = std::thread([this] { Watch(); });
    WaitOnUserInterfaceThread();
    // Read before StopThreads, which sets abort_ itself and would make each run look aborted.
    const bool aborted = abort_.load();
    StopThreads();

    if (aborted) {
        writer_.Abandon();
        return E_ABORT;
    }
    if (FAILED(decodeResult_.load()) || writeFailed_ || bytesReceived_ == 0) {
        writer_.Abandon();
        return FAILED(decodeResult_.load()) ? decodeResult_.load() : E_FAIL;
    }
    // The real sizes go over the provisional header at offset 0. A different length, such as the
    // empty result for sizes that do not fit, must not be written, as it would leave a broken
    // header or overwrite samples.
    const std::vector<uint8_t> done = MakeExtractedWaveHeader(channels, sampleRate, media, bytesReceived_);
    if (done.size() != head.size() ||
        ::pwrite(writer_.Fd(), done.data(), done.size(), 0) != static_cast<ssize_t>(done.size()) ||
        !writer_.Commit()) {
        writer_.Abandon();
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace extraction
