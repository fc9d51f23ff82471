/*
 * Keeps a video reader exchangeable behind a stable object. Callers enter through the wrapper's
 * interface methods, while the wrapper holds pointers to the faces of whichever reader it has at
 * the moment. Settings live apart from that reader in a ReaderState, so they outlast its exchange
 * and can be replayed onto the next one. The pool side works through attaching, detaching,
 * replaying and the small accessors, with the reader lock held. Pictures lent without a copy go
 * out through the single frame embedded in each wrapper, whose reference count is tied to the
 * wrapper lock.
 */
#pragma once
// The wrapper class behind reader_wrapper.h, shared by the wrapper and the pool.

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/video/readers/audio_reader.h"
#include "engine/video/readers/reader_wrapper.h"

// What was set on a wrapper, replayed in this order onto a new reader.
struct ReaderState {
    // A bit mask: an open stream with a status set on it is 1 | 8 = 9.
    uint32_t stateFlags = 0;  // kState*
    std::string fileName;
    GUID openSubtype{};
    uint32_t openFlags = 0;
    std::vector<uint8_t> statusBlob;
    uint32_t statusFlags = 0;  // those it was set with
    bool statusHeld = false;
    struct {
        GUID subtype{};
        int32_t rowLength = 0;
        uint32_t mode = 0;
    } colorFormat;
    std::string audioFile;
    bool audioHasParams = false;
    uint32_t audioParamsKind = 0;
    std::vector<uint8_t> audioParamsData;
    int32_t audioReserved = 0;
    // A raw pointer, so copying a ReaderState copies it without a further reference; just one of
    // the copies may release it.
    IUnknown* audioProgress = nullptr;  // AddRef'd
};
inline constexpr uint32_t kStateStreamOpen = 1;
inline constexpr uint32_t kStateAudioOpen = 2;
inline constexpr uint32_t kStateAudioPrepared = 4;
inline constexpr uint32_t kStateStatusSet = 8;
inline constexpr uint32_t kStateProjectGiven = 16;
inline constexpr uint32_t kStateStreamPrepared = 32;
inline constexpr uint32_t kStateColorFormat = 128;

// Reader flags of a wrapper.
inline constexpr uint32_t kWrapperReplayed = 1;
// These bits share numbers with the kState* bits but belong in readerFlags_, not in
// ReaderState::stateFlags: 4 means an open stream here and prepared audio there. The creation
// flags are a third set, where 4 is the hardware wish.
inline constexpr uint32_t kWrapperNeedsReader = 2;
inline constexpr uint32_t kWrapperStreamOpenOnReader = 4;
inline constexpr uint32_t kWrapperGpuWish = 8;
inline constexpr uint32_t kWrapperNoReplay = 16;

// Declared ahead because the frame refers to its wrapper, while the wrapper holds the frame by
// value and so needs the frame's full definition first.
class CQZVideoReaderWrapper;

// The frame through which GetVideoFrame hands out the reader's picture
// without a copy; it lives inside its wrapper and holds the wrapper lock
// from AddRef to Release.
class CQZVideoStreamWrapperVideoFrame final : public IQZVideoFrame {
public:
    // Runs while the wrapper itself is still being constructed, so it may store the reference but
    // must not use the wrapper through it.
    explicit CQZVideoStreamWrapperVideoFrame(CQZVideoReaderWrapper& owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    BitmapInfoHeader* GetBitmapInfoHeader() override { return bitmap_; }
    uint8_t* GetBits() override;
    BitmapInfoHeader* GetAlphaBitmapInfoHeader() override { return nullptr; }
    uint8_t* GetAlphaBits() override { return nullptr; }
    int64_t GetSize() override;
    HRESULT GetFormat(VideoFrameFormat* out) override;
    void GetDimensions(int32_t* widthHeight) override;
    double GetAspectRatio() override;
    // The row length comes from the header's biWidth and not from width_; it is 0 while there is
    // no picture.
    int32_t GetRowLength() override { return bitmap_ != nullptr ? bitmap_->biWidth : 0; }
    void GetValidRect(DibRect* out) override;
    uint32_t GetFlags() override { return flags_; }
    HRESULT SetValidRect(const DibRect* rect) override;
    HRESULT SetFlags(uint32_t flags) override;

    // A momentary value: without the wrapper lock another thread can change the count right after
    // it is read.
    int32_t References() const { return refs_.load(); }

private:
    friend class CQZVideoReaderWrapper;
    CQZVideoReaderWrapper& owner_;
    // Starts at 0, unlike the wrapper's count of 1, because nobody holds the frame until its first
    // AddRef. The frame is a member of the wrapper, so reaching 0 again must not delete it.
    std::atomic<int32_t> refs_{0};
    // A recursive mutex must be unlocked by the thread that locked it, which makes the holder's
    // identity matter. A default id stands for no thread.
    std::atomic<std::thread::id> holder_{};  // the thread that holds the frame (and the wrapper's lock)
    BitmapInfoHeader* bitmap_ = nullptr;
    double aspect_ = -1;
    int32_t width_ = 0;
    uint32_t flags_ = FRAME_FLAG_CACHED | FRAME_FLAG_READER;
    DibRect valid_{};
    // Needed because valid_ starts as all zeros, which alone can't be told from a rectangle that
    // was set to zeros.
    bool validSet_ = false;
};

// Several bases each bring their own IUnknown, so a conversion to IUnknown* must name the base it
// goes through. One count, refs_, serves them all. Audio is not among the bases; it has the
// separate AudioFace.
class CQZVideoReaderWrapper final : public IQZVideoStream,
                                    public IQZStatus,
                                    public IQZVideoImportPlugIn,
                                    public IQZColorFormatSupport,
                                    public IQZVideoStreamWrapperSafeBuffer {
public:
    CQZVideoReaderWrapper(ReaderModuleFactory factory, const GUID& moduleId, uint32_t createFlags, bool pooled);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override;

    // IQZVideoStream
    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override;
    HRESULT OpenStream(const char* path, GUID subtype, uint32_t flags) override;
    HRESULT CloseStream() override;
    HRESULT GetStreamInfo(StreamInfo* info) override;
    HRESULT PrepareReading(int32_t a, int32_t b, int32_t c) override;
    HRESULT EndReading() override;
    HRESULT ReadFrame(int32_t stream, int64_t* position, int64_t* second, BitmapInfoHeader** bitmap,
                      int32_t value, uint32_t flags) override;
    HRESULT QueryAudio() override;
    HRESULT GetStreamTime(int32_t kind, int32_t unit, int64_t* time) override;
    // IQZStatus
    HRESULT GetStatus(void* block, int64_t* size, uint32_t flags) override;
    HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) override;
    HRESULT SetNotify(const void* block) override;
    HRESULT GetDiagnostic(int32_t item, void* data, int32_t size) override;
    // IQZVideoImportPlugIn
    HRESULT GetModuleInfo(ImportModuleInfo* info) override;
    // IQZColorFormatSupport
    HRESULT IsColorFormatSupported(GUID subtype, int32_t rowLength, uint32_t mode) override;
    // IQZVideoStreamWrapperSafeBuffer
    HRESULT GetVideoFrame(int32_t stream, int64_t* position, int64_t* second, IQZVideoFrame** frame,
                          int32_t value, const GUID* subtype, int32_t rowLength, uint32_t flags) override;

    // For the pool and the query functions; the callers hold the reader lock.
    bool AttachReader(IUnknown* reader);
    void DetachReader();
    // ShareWrapperPicture: the held frame's picture shared by the reader, or null.
    IQZVideoFrame* ShareHeldPicture(IQZVideoFrame* lent);
    void DropReader();
    void SaveStatusBlob();
    HRESULT CheckReaderInstance();
    HRESULT ReplayState(IUnknown* reader);
    // Gives the new reader to the caller without storing it in reader_; null when there is no
    // factory or the factory makes none.
    IUnknown* CreateModuleReader() const { return factory_ != nullptr ? factory_() : nullptr; }
    // Adds no reference, so the pointer is good only while the reader lock keeps the reader from
    // being exchanged. Null when the wrapper has none.
    IUnknown* CurrentReader() const { return reader_; }
    const ReaderState& State() const { return state_; }
    const GUID& ModuleId() const { return moduleId_; }
    const GUID& WrapperId() const { return wrapperId_; }
    uint32_t CreateFlags() const { return createFlags_; }
    // Returns a reference for changing bits in place; the reader lock must be held as long as that
    // reference is used, not just during this call.
    uint32_t& ReaderFlags() { return readerFlags_; }
    int64_t LastPosition() const { return lastPosition_; }
    int32_t RequestCount() const { return requestCount_; }
    bool Pooled() const { return pooled_; }
    // Restarts the demand count, so RequestCount covers the time since the last pass;
    // lastPosition_ stays as it was.
    void BeginPass() { requestCount_ = 0; }
    std::recursive_mutex& Lock() { return lock_; }

private:
    friend class CQZVideoStreamWrapperVideoFrame;
    class AudioFace;
    // Private, so a wrapper can't live on the stack or be deleted from outside; it has to end
    // through its own Release.
    ~CQZVideoReaderWrapper();
    void ReleaseInterfaces();
    void CountDemand();
    void RecordPosition(int64_t position);
    // Reads into the frame, which the caller has taken (AddRef); releases it on failure.
    HRESULT FillFrame(int32_t stream, int64_t* position, int64_t* second, IQZVideoFrame** frame, int32_t value,
                      const GUID* subtype, int32_t rowLength, uint32_t flags, const StreamInfo* info);
    void ForgetAudio();

    std::atomic<int32_t> refs_{1};
    ReaderModuleFactory factory_;
    GUID moduleId_;
    GUID wrapperId_{};
    uint32_t createFlags_;
    bool pooled_;
    uint32_t readerFlags_ = 0;  // guarded by the reader lock
    ReaderState state_;
    int64_t lastPosition_ = 0;
    int32_t requestCount_ = 0;

    IUnknown* reader_ = nullptr;  // AddRef'd
    // This and the following pointers are faces of reader_, so they go stale with it and must be
    // exchanged together with it. A face the reader does not offer is null.
    IQZVideoStream* stream_ = nullptr;
    IQZBasicAudioReader* audio_ = nullptr;
    IQZStatus* status_ = nullptr;
    IQZVideoImportPlugIn* plugIn_ = nullptr;
    IQZColorFormatSupport* colorFormat_ = nullptr;
    IQZVideoStreamFrameGetter* frameGetter_ = nullptr;
    IQZSharedPicture* sharedPicture_ = nullptr;
    std::atomic<bool> everAttached_{false};
    std::atomic<bool> audioFaceAvailable_{false};

    StreamInfo streamInfo_{};
    bool streamInfoValid_ = false;
    ImportModuleInfo moduleInfo_{};
    bool moduleInfoValid_ = false;
    // Not recursive, unlike lock_: a thread that holds it must not enter code that takes it again.
    std::mutex cacheLock_;  // guards colorAnswers_
    // The row length is part of the key, so one subtype asked with 720 and with 736 makes two
    // entries. The value is the full HRESULT because S_OK and S_FALSE both count as success and
    // would merge in a bool. The map needs an ordering for GUID.
    std::map<std::tuple<GUID, int32_t, bool>, HRESULT> colorAnswers_;

    // Declared before frame_, so it is constructed earlier and destroyed later than the frame that
    // locks it. Recursive, so the thread holding the frame can call the wrapper again.
    std::recursive_mutex lock_;
    CQZVideoStreamWrapperVideoFrame frame_;
    // Has no initialiser here, so the constructor must set it. AudioFace is incomplete at this
    // point, which allows a pointer but not a member by value.
    AudioFace* audioFace_;
};

// The wrapper behind any of its faces, or null for another object.
CQZVideoReaderWrapper* ReaderWrapperOf(IUnknown* object);
