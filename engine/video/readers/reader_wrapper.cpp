/*
 * Puts a wrapper in front of a real module reader, so that the reader can be taken away and
 * replaced while callers keep one object. A typical call takes the reader lock, lets
 * CheckReaderInstance obtain a reader if none is attached, and forwards through the interface
 * pointers AttachReader cached. Opens and settings that succeed are written to state_, and
 * ReplayState applies that record to the next reader. The reader lock comes before the wrapper's
 * own lock_. A lent video frame keeps lock_ entered until its Release, so the reader and picture
 * under it cannot change meanwhile.
 */
#include "engine/video/readers/reader_wrapper.h"

#include <cstring>
#include <new>
#include <thread>

#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_pool_internal.h"
#include "engine/video/readers/reader_wrapper_object.h"
#include "model/records/project_services.h"
#include "platform/com/com_runtime.h"

namespace {

// {5F6B0A52-3C1E-4C4B-9D8A-2E6F7A1B9C30}: answered only by wrappers, to find one.
constexpr IID IID_ReaderWrapperSelf = {0x5F6B0A52, 0x3C1E, 0x4C4B, {0x9D, 0x8A, 0x2E, 0x6F, 0x7A, 0x1B, 0x9C, 0x30}};

// Nulls the caller's pointer as well, so ReleaseInterfaces can run twice in a row without giving
// back a reference twice.
template <class T>
void ReleaseInterface(T*& p) {
    if (p != nullptr) p->Release();
    p = nullptr;
}

}  // namespace

// Returns a borrowed pointer: the reference taken by the query is given back at once, so the
// result is valid only while the caller keeps the object alive. Null and foreign objects give
// null.
CQZVideoReaderWrapper* ReaderWrapperOf(IUnknown* object) {
    if (object == nullptr) return nullptr;
    void* self = nullptr;
    if (FAILED(object->QueryInterface(IID_ReaderWrapperSelf, &self)) || self == nullptr) return nullptr;
    // QueryInterface stored an IQZVideoStream pointer in the void pointer. With several base
    // classes the cast back must pass through that same base, or the address could be wrong.
    auto* wrapper = static_cast<CQZVideoReaderWrapper*>(static_cast<IQZVideoStream*>(self));
    wrapper->Release();
    return wrapper;
}

namespace {

// Rows of a packed bitmap: width times bit count rounded up to 4 bytes.
int64_t DibRowBytes(const BitmapInfoHeader& h) { return ((int64_t{h.biWidth} * h.biBitCount + 31) / 8) & ~int64_t{3}; }

// A negative height marks a bitmap stored top row first. The value is widened before the sign
// changes, so the smallest 32-bit height does not overflow.
int64_t AbsHeight(const BitmapInfoHeader& h) { return h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight; }

// Tells whether a zero biSizeImage may be worked out from row bytes and height. For compression
// codes not listed, GetSize leaves the zero as it is.
bool ComputedImageSize(uint32_t compression) {
    static constexpr const char* kCodes[] = {"I420", "Y411", "YV12", "V422", "YUY2", "RGBA", "YUNV", "IYUV", "YUYV"};
    if (compression == kBiRgb || compression == kBiBitfields) return true;
    for (const char* code : kCodes) {
        uint32_t fourcc = 0;
        // Copies the four characters as they lie in memory, which is how a FOURCC sits in the
        // header field, so a plain integer comparison is enough.
        std::memcpy(&fourcc, code, 4);
        if (compression == fourcc) return true;
    }
    return false;
}

}  // namespace

// The audio face of the wrapper: a sub-object, because the stream and the
// audio reader both have an EndReading of the same shape.
class CQZVideoReaderWrapper::AudioFace final : public IQZBasicAudioReader {
public:
    // Holds only a reference to the wrapper. Identity and reference count are forwarded too, so
    // the audio face and the stream face are one COM object and live equally long.
    explicit AudioFace(CQZVideoReaderWrapper& owner) : w(owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override { return w.QueryInterface(iid, out); }
    ULONG AddRef() override { return w.AddRef(); }
    ULONG Release() override { return w.Release(); }

    HRESULT Probe(const char* path) override {
        return Forward([&](IQZBasicAudioReader* a) { return a->Probe(path); });
    }
    // The open is recorded only after the reader accepted it, so a failed open leaves the earlier
    // record in place for a replay.
    HRESULT Open(const char* path, const AudioOpenParams* params, int32_t reserved, IUnknown* progress) override {
        std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
        const HRESULT check = w.CheckReaderInstance();
        if (FAILED(check)) return check;
        if (w.audio_ == nullptr) return E_NOTIMPL;
        const HRESULT hr = w.audio_->Open(path, params, reserved, progress);
        if (SUCCEEDED(hr)) {
            // Clears the previous open first, which also gives back its progress reference and
            // drops the prepared flag.
            w.ForgetAudio();
            ReaderState& s = w.state_;
            s.audioFile = path != nullptr ? path : "";
            s.audioHasParams = params != nullptr;
            if (params != nullptr) {
                s.audioParamsKind = params->kind;
                const auto* data = static_cast<const uint8_t*>(params->data);
                // The caller's block need only last for this call, so its bytes are copied;
                // ReplayState builds new parameters over the copy. With null data the copy stays
                // empty and the replay passes null and 0 bytes.
                if (data != nullptr) s.audioParamsData.assign(data, data + params->bytes);
            }
            s.audioReserved = reserved;
            s.audioProgress = progress;
            // The record owns this reference because a replay hands the object to another reader
            // later; ForgetAudio gives it back.
            if (progress != nullptr) progress->AddRef();
            s.stateFlags |= kStateAudioOpen;
        }
        return hr;
    }
    HRESULT Close() override {
        std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
        const HRESULT check = w.CheckReaderInstance();
        if (FAILED(check)) return check;
        // Forgotten before the reader is asked, so the audio is not opened again by a later replay
        // even if Close fails.
        w.ForgetAudio();
        return w.audio_ != nullptr ? w.audio_->Close() : E_NOTIMPL;
    }
    HRESULT GetInfo(AudioInfoRecord* info, uint32_t request) override {
        return Forward([&](IQZBasicAudioReader* a) { return a->GetInfo(info, request); });
    }
    HRESULT PrepareReading(int32_t a, int32_t b) override {
        const HRESULT hr = Forward([&](IQZBasicAudioReader* r) { return r->PrepareReading(a, b); });
        if (SUCCEEDED(hr)) w.state_.stateFlags |= kStateAudioPrepared;
        return hr;
    }
    HRESULT EndReading() override {
        // Cleared before Forward, so a replay started by Forward does not prepare audio reading
        // just to have it ended.
        w.state_.stateFlags &= ~kStateAudioPrepared;
        return Forward([&](IQZBasicAudioReader* a) { return a->EndReading(); });
    }
    HRESULT Read(uint32_t low, uint32_t high, void* buffer, uint32_t bytes, int32_t reserved) override {
        return Forward([&](IQZBasicAudioReader* a) { return a->Read(low, high, buffer, bytes, reserved); });
    }
    HRESULT GetFileInfo(void* record) override {
        return Forward([&](IQZBasicAudioReader* a) { return a->GetFileInfo(record); });
    }

private:
    // Common path of the simple audio calls. The audio pointer is handed to the call as an
    // argument because CheckReaderInstance may have replaced it a moment before. A failed check
    // returns its own error, and a reader without audio gives E_NOTIMPL.
    template <class Call>
    HRESULT Forward(Call call) {
        std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
        const HRESULT check = w.CheckReaderInstance();
        if (FAILED(check)) return check;
        return w.audio_ != nullptr ? call(w.audio_) : E_NOTIMPL;
    }
    CQZVideoReaderWrapper& w;
};

// The lock is recursive because locked methods call each other: GetVideoFrame, for example, calls
// CheckReaderInstance and GetStreamInfo, and both take it again on the same thread.
std::recursive_mutex& GetReaderLock() {
    // Never destroyed: wrappers may be released during static destruction.
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

// Keeps just the hardware wish of the creation flags. A pooled wrapper starts without a reader and
// borrows one at the first call that needs it; a plain one expects its creator to call
// AttachReader.
CQZVideoReaderWrapper::CQZVideoReaderWrapper(ReaderModuleFactory factory, const GUID& moduleId, uint32_t createFlags,
                                             bool pooled)
    : factory_(factory),
      moduleId_(moduleId),
      createFlags_(createFlags & kReaderWrapperHardwareWish),
      pooled_(pooled),
      frame_(*this),
      audioFace_(new AudioFace(*this)) {
    CoCreateGuid(&wrapperId_);
    if (pooled_) readerFlags_ = kWrapperNeedsReader;
    if ((createFlags & kReaderWrapperHardwareWish) != 0) readerFlags_ |= kWrapperGpuWish;
}

// The order matters: the wrapper leaves the render pass list first, then closes what it had open,
// and only then returns its pool entries. Returned earlier, a reader could be lent to another
// wrapper with this stream still open.
CQZVideoReaderWrapper::~CQZVideoReaderWrapper() {
    {
        std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
        UnlistWrapper(this);
        if (pooled_) {
            // The open state goes with the wrapper; the reader stays in the pool for reuse.
            if (reader_ != nullptr) CloseReaderState(reader_, state_);
            ReturnWrapperEntries(this);
        } else if (reader_ != nullptr) {
            CloseReaderState(reader_, state_);
        }
        ReleaseInterfaces();
    }
    // Must come after CloseReaderState, which still reads the audio part of the record.
    ForgetAudio();
    // These strings came from the reader's GetModuleInfo and belong to the wrapper, since callers
    // were given copies. CoTaskMemFree accepts null, so a wrapper that was never asked needs no
    // test.
    CoTaskMemFree(moduleInfo_.excludeExtensions);
    CoTaskMemFree(moduleInfo_.extensions);
    CoTaskMemFree(moduleInfo_.displayName);
    delete audioFace_;
}

// The count is kept in a local because refs_ no longer exists after the delete.
ULONG CQZVideoReaderWrapper::Release() {
    const int32_t left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT CQZVideoReaderWrapper::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Answered without touching the pool, so ReaderWrapperOf can identify a wrapper without making
    // it borrow a reader.
    if (iid == IID_IUnknown || iid == IID_IQZVideoStream || iid == IID_ReaderWrapperSelf) {
        *out = static_cast<IQZVideoStream*>(this);
    } else if (iid == IID_IQZVideoStreamWrapperSafeBuffer) {
        *out = static_cast<IQZVideoStreamWrapperSafeBuffer*>(this);
    } else {
        // Which faces there are depends on the reader: a wrapper without one gets one first.
        std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
        // Its result is not looked at: if no reader can be had, the tests below find nothing and
        // the caller gets E_NOINTERFACE.
        if (!everAttached_) CheckReaderInstance();
        // audioFaceAvailable_ remembers the answer of the last attached reader, so the audio face
        // stays obtainable while the wrapper is between two readers.
        if (iid == IID_IQZBasicAudioReader && audioFaceAvailable_)
            *out = static_cast<IQZBasicAudioReader*>(audioFace_);
        else if (iid == IID_IQZStatus && status_ != nullptr)
            *out = static_cast<IQZStatus*>(this);
        else if (iid == IID_IQZVideoImportPlugIn && (plugIn_ != nullptr || moduleInfoValid_))
            *out = static_cast<IQZVideoImportPlugIn*>(this);
        else if (iid == IID_IQZColorFormatSupport && colorFormat_ != nullptr)
            *out = static_cast<IQZColorFormatSupport*>(this);
        else
            return E_NOINTERFACE;  // also every interface no reader of ours offers
    }
    AddRef();
    return S_OK;
}

// Each cached face holds its own reference on the reader, besides the one in reader_. After this
// the members are null, which the forwarding methods test before they call.
void CQZVideoReaderWrapper::ReleaseInterfaces() {
    ReleaseInterface(stream_);
    ReleaseInterface(audio_);
    ReleaseInterface(status_);
    ReleaseInterface(plugIn_);
    ReleaseInterface(colorFormat_);
    ReleaseInterface(frameGetter_);
    ReleaseInterface(sharedPicture_);
    ReleaseInterface(reader_);
}

// Shared by a new open, a close and the destructor. Safe to repeat, because the progress pointer
// is nulled after its release.
void CQZVideoReaderWrapper::ForgetAudio() {
    ReaderState& s = state_;
    s.stateFlags &= ~(kStateAudioOpen | kStateAudioPrepared);
    s.audioFile.clear();
    s.audioParamsData.clear();
    s.audioHasParams = false;
    if (s.audioProgress != nullptr) s.audioProgress->Release();
    s.audioProgress = nullptr;
}

// Makes the given reader the current one and queries its faces afresh; null just detaches. It
// leaves readerFlags_ alone, so the caller must decide whether the wrapper now counts as ready.
// Returns false when the reader has no video stream, though it stays attached.
bool CQZVideoReaderWrapper::AttachReader(IUnknown* reader) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Done while status_ still points at the old reader; its status would otherwise be lost with
    // the change.
    if (reader != reader_ && reader_ != nullptr) SaveStatusBlob();
    // Must come before ReleaseInterfaces: the reader may be the one already attached, and dropping
    // its last reference first would destroy it.
    if (reader != nullptr) reader->AddRef();
    ReleaseInterfaces();
    reader_ = reader;
    stream_ = QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream);
    audio_ = QueryFace<IQZBasicAudioReader>(reader, IID_IQZBasicAudioReader);
    status_ = QueryFace<IQZStatus>(reader, IID_IQZStatus);
    plugIn_ = QueryFace<IQZVideoImportPlugIn>(reader, IID_IQZVideoImportPlugIn);
    colorFormat_ = QueryFace<IQZColorFormatSupport>(reader, IID_IQZColorFormatSupport);
    frameGetter_ = QueryFace<IQZVideoStreamFrameGetter>(reader, IID_IQZVideoStreamFrameGetter);
    sharedPicture_ = QueryFace<IQZSharedPicture>(reader, IID_IQZSharedPicture);
    if (reader != nullptr) {
        everAttached_ = true;
        audioFaceAvailable_ = audio_ != nullptr;
    }
    return stream_ != nullptr;
}

// Copies the reader's status into the record, so that a later replay can hand it to another
// reader. Whatever goes wrong, the blob held so far stays untouched.
void CQZVideoReaderWrapper::SaveStatusBlob() {
    if (status_ == nullptr) return;
    int64_t size = 0;
    // The first call passes no buffer and asks only for the size.
    if (FAILED(status_->GetStatus(nullptr, &size, 0)) || size <= 0) return;
    // A held blob of the same size stays, together with the flags it was set with.
    if (state_.statusHeld && static_cast<int64_t>(state_.statusBlob.size()) == size) return;
    std::vector<uint8_t> blob(static_cast<size_t>(size));
    int64_t got = size;
    // The second call may report less than the first, but not more than the buffer holds. If 100
    // bytes were announced and 80 delivered, 80 are kept; an answer of 120 is refused.
    if (FAILED(status_->GetStatus(blob.data(), &got, 0)) || got < 0 || got > size) return;
    blob.resize(static_cast<size_t>(got));
    state_.statusBlob = std::move(blob);
    state_.statusFlags = 0;
    state_.statusHeld = true;
    state_.stateFlags |= kStateStatusSet;
}

// Takes the reader away but keeps state_, so the next CheckReaderInstance can rebuild the same
// state on another reader.
void CQZVideoReaderWrapper::DetachReader() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // First of all, because it needs status_, which ReleaseInterfaces nulls, and a reader whose
    // stream is not closed yet.
    SaveStatusBlob();
    readerFlags_ = (readerFlags_ & ~(kWrapperReplayed | kWrapperNeedsReader | kWrapperStreamOpenOnReader)) |
                   kWrapperNeedsReader;
    // Closes on the reader what the record says is open, while the record itself keeps its flags
    // for the replay.
    if (reader_ != nullptr) CloseReaderState(reader_, state_);
    ReleaseInterfaces();
}

// Unlike DetachReader this neither saves the status nor closes anything on the reader. Clearing
// kWrapperNoReplay drops any earlier promise that the next reader already holds the state.
void CQZVideoReaderWrapper::DropReader() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    ReleaseInterfaces();
    readerFlags_ = (readerFlags_ | kWrapperNeedsReader) & ~(kWrapperNoReplay | kWrapperReplayed);
}

// Makes sure a reader with the recorded state is attached. Callers must read stream_, audio_ and
// the other faces only after it, since it may replace them all.
HRESULT CQZVideoReaderWrapper::CheckReaderInstance() {
    // The reader lock alone while the pool works: a steal takes the other
    // wrapper's lock, and two wrapper locks are never held at once.
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    // The usual case: a reader is attached and ready, and neither the pool nor lock_ is touched.
    if ((readerFlags_ & kWrapperNeedsReader) == 0) return S_OK;
    if (!pooled_) {
        // A plain wrapper whose reader was dropped makes a new one of its own.
        IUnknown* fresh = CreateModuleReader();
        if (fresh == nullptr) return E_FAIL;
        const HRESULT hr = ReplayState(fresh);
        // AttachReader took references of its own, so the one from creation goes here, whether or
        // not the replay worked.
        fresh->Release();
        return hr;
    }
    IUnknown* lent = nullptr;
    const HRESULT hr = AcquireReader(this, &lent);
    // Success without a reader also counts as a failure, so nothing below has to deal with null.
    if (FAILED(hr) || lent == nullptr) return FAILED(hr) ? hr : E_FAIL;
    HRESULT result = S_OK;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The pool sets this flag when the lent reader already stands in the recorded state. Attaching
    // is then enough, and the flags end up as after a successful replay.
    if ((readerFlags_ & kWrapperNoReplay) != 0) {
        AttachReader(lent);
        readerFlags_ = (readerFlags_ & ~kWrapperNeedsReader) | kWrapperReplayed;
    } else {
        result = ReplayState(lent);
    }
    lent->Release();
    return result;
}

// Brings a reader to the recorded state step by step: status, project, stream, reading, colour
// format, then audio. kWrapperNeedsReader is set at the start and cleared only at the end, so a
// failure halfway makes the next call try again.
HRESULT CQZVideoReaderWrapper::ReplayState(IUnknown* reader) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    readerFlags_ |= kWrapperNeedsReader;
    // Runs before the record is read, because it may refresh the status blob from the reader being
    // replaced.
    if (!AttachReader(reader)) return E_FAIL;
    const ReaderState& s = state_;
    // A recorded status is required: a reader without the status face fails the replay instead of
    // running with other settings.
    if ((s.stateFlags & kStateStatusSet) != 0 && s.statusHeld) {
        if (status_ == nullptr ||
            FAILED(status_->SetStatus(s.statusBlob.data(), static_cast<int64_t>(s.statusBlob.size()), s.statusFlags)))
            return E_FAIL;
    }
    if ((s.stateFlags & kStateProjectGiven) != 0 &&
        FAILED(ApplyProjectToReader(reader, ProjectServices().GetCurrentPI(), nullptr)))
        return E_FAIL;
    if ((s.stateFlags & kStateStreamOpen) != 0 &&
        FAILED(stream_->OpenStream(s.fileName.c_str(), s.openSubtype, s.openFlags)))
        return E_FAIL;
    // The caller's own arguments are not recorded, only that reading was prepared, so a replay
    // uses these fixed ones.
    if ((s.stateFlags & kStateStreamPrepared) != 0 && FAILED(stream_->PrepareReading(2, 0, 0))) return E_FAIL;
    // Unlike the status, a recorded colour format is skipped when this reader has no colour format
    // face; only a refusal fails the replay.
    if ((s.stateFlags & kStateColorFormat) != 0 && colorFormat_ != nullptr &&
        FAILED(colorFormat_->IsColorFormatSupported(s.colorFormat.subtype, s.colorFormat.rowLength,
                                                    s.colorFormat.mode)))
        return E_FAIL;
    if ((s.stateFlags & kStateAudioOpen) != 0) {
        if (audio_ == nullptr) return E_FAIL;
        // Points into the bytes held in state_, so nothing is copied. The block is passed on only
        // if the original open had parameters; otherwise the reader gets null, as it did then.
        AudioOpenParams params{s.audioParamsKind, static_cast<uint32_t>(s.audioParamsData.size()),
                               s.audioParamsData.empty() ? nullptr : s.audioParamsData.data()};
        if (FAILED(audio_->Open(s.audioFile.c_str(), s.audioHasParams ? &params : nullptr, s.audioReserved,
                                s.audioProgress)))
            return E_FAIL;
    }
    if ((s.stateFlags & kStateAudioPrepared) != 0 && (audio_ == nullptr || FAILED(audio_->PrepareReading(0, 0))))
        return E_FAIL;
    readerFlags_ = (readerFlags_ & ~kWrapperNeedsReader) | kWrapperReplayed;
    return S_OK;
}

// Counts a request as GPU demand only if the attached reader can hand out frames and the wrapper
// wishes for hardware. requestCount_ grows just for requests the pool accepts, so reads outside a
// render pass do not add readers.
void CQZVideoReaderWrapper::CountDemand() {
    if (!pooled_) return;
    const bool gpu = frameGetter_ != nullptr && (readerFlags_ & kWrapperGpuWish) != 0;
    if (CountPassDemand(moduleId_, gpu)) ++requestCount_;
}

// Notes where the wrapper reads and picks the reader for it; a plain wrapper has one reader and
// stops after the note. Call it after CountDemand, whose count it compares, and before using
// stream_, which it may change.
void CQZVideoReaderWrapper::RecordPosition(int64_t position) {
    lastPosition_ = position;
    if (!pooled_) return;
    // With requestCount_ at 2 and one entry in the pool, the wrapper asks for a second reader.
    // With two entries it goes on to choose between its own.
    if (CountWrapperReaders(static_cast<IQZVideoStream*>(this)) < requestCount_) {
        // More readers were asked for in this pass than the wrapper holds: one more.
        readerFlags_ = (readerFlags_ | kWrapperNeedsReader) & ~kWrapperStreamOpenOnReader;
        // The result is not looked at; the caller goes on with whatever stream_ is then attached.
        CheckReaderInstance();
        return;
    }
    IUnknown* nearest = PickOwnReader(this);
    // No replay is needed, since this reader was already lent to this wrapper. The reference from
    // PickOwnReader is given back below, as AttachReader holds its own.
    if (nearest != nullptr && nearest != reader_) AttachReader(nearest);
    if (nearest != nullptr) nearest->Release();
}

// -- IQZVideoStream --

HRESULT CQZVideoReaderWrapper::ProbeFile(const char* path, int32_t* reserved, int32_t* kind) {
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    return stream_ != nullptr ? stream_->ProbeFile(path, reserved, kind) : E_NOTIMPL;
}

// Records path, subtype and flags once the stream is open, because a replay needs all three.
HRESULT CQZVideoReaderWrapper::OpenStream(const char* path, GUID subtype, uint32_t flags) {
    if (path == nullptr) return E_POINTER;
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    // Taken off the list first and put back only after success, so a wrapper whose open failed
    // hears of no render pass.
    UnlistWrapper(this);
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The kept info describes the previous stream, so it is dropped even if the new open fails.
    streamInfoValid_ = false;
    // When the flag is set, the stream already stands open on the reader: the open is skipped and
    // only the record is written.
    if ((readerFlags_ & kWrapperStreamOpenOnReader) == 0) {
        if (stream_ == nullptr) return E_NOTIMPL;
        const HRESULT hr = stream_->OpenStream(path, subtype, flags);
        if (FAILED(hr)) return hr;
    }
    ListWrapper(this);
    state_.fileName = path;
    state_.openSubtype = subtype;
    state_.openFlags = flags;
    state_.stateFlags |= kStateStreamOpen;
    return S_OK;
}

// Ends the video part of the record only. Status, project and audio flags stay, so they still
// reach a reader obtained later.
HRESULT CQZVideoReaderWrapper::CloseStream() {
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    UnlistWrapper(this);
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Without this the next OpenStream would skip the reader and only write its record.
    readerFlags_ &= ~kWrapperStreamOpenOnReader;
    state_.stateFlags &= ~(kStateStreamOpen | kStateStreamPrepared | kStateColorFormat);
    state_.fileName.clear();
    streamInfoValid_ = false;
    return stream_ != nullptr ? stream_->CloseStream() : E_NOTIMPL;
}

HRESULT CQZVideoReaderWrapper::GetStreamInfo(StreamInfo* info) {
    if (info == nullptr) return E_POINTER;
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    // Streams opened with this flag are not cached, so each question goes to the reader.
    const bool cacheable = (state_.openFlags & 0x20000) == 0;
    // A cached answer needs no reader, so asking a wrapper that lost its reader does not make it
    // borrow one.
    if (streamInfoValid_ && cacheable) {
        *info = streamInfo_;
        return S_OK;
    }
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    if (stream_ == nullptr) return E_NOTIMPL;
    // The structure carries its own size, which is filled in here so that the caller need not do
    // it.
    info->cbSize = sizeof(StreamInfo);
    const HRESULT hr = stream_->GetStreamInfo(info);
    if (FAILED(hr) || !cacheable) return hr;
    const DibRect& r = info->validRect;
    if (r.left == r.right || r.top == r.bottom) {
        // Returned as it is, but asked again next time.
        ReaderTrace("%s(%d): CQZVideoReaderWrapper::GetStreamInfo WARNING: the stream info is likely invalid\n",
                    __FILE__, __LINE__);
        return hr;
    }
    streamInfo_ = *info;
    streamInfoValid_ = true;
    return hr;
}

HRESULT CQZVideoReaderWrapper::PrepareReading(int32_t a, int32_t b, int32_t c) {
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (stream_ == nullptr) return E_NOTIMPL;
    const HRESULT hr = stream_->PrepareReading(a, b, c);
    if (SUCCEEDED(hr)) state_.stateFlags |= kStateStreamPrepared;
    return hr;
}

// Here the flag is cleared after the reader check, so a reader obtained at this point is prepared
// by the replay before its EndReading is called.
HRESULT CQZVideoReaderWrapper::EndReading() {
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    state_.stateFlags &= ~kStateStreamPrepared;
    return stream_ != nullptr ? stream_->EndReading() : E_NOTIMPL;
}

// The position is used twice: its value on entry steers the choice of reader, then the reader gets
// the pointer itself.
HRESULT CQZVideoReaderWrapper::ReadFrame(int32_t stream, int64_t* position, int64_t* second,
                                         BitmapInfoHeader** bitmap, int32_t value, uint32_t flags) {
    if (position == nullptr) return E_POINTER;
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    CountDemand();
    RecordPosition(*position);
    // stream_ is looked at only now, because RecordPosition may have switched to another reader.
    return stream_ != nullptr ? stream_->ReadFrame(stream, position, second, bitmap, value, flags) : E_NOTIMPL;
}

HRESULT CQZVideoReaderWrapper::QueryAudio() {
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    return stream_ != nullptr ? stream_->QueryAudio() : E_NOTIMPL;
}

HRESULT CQZVideoReaderWrapper::GetStreamTime(int32_t kind, int32_t unit, int64_t* time) {
    if (time == nullptr) return E_POINTER;
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    return stream_ != nullptr ? stream_->GetStreamTime(kind, unit, time) : E_NOTIMPL;
}

// -- IQZStatus, IQZVideoImportPlugIn, IQZColorFormatSupport --

HRESULT CQZVideoReaderWrapper::GetStatus(void* block, int64_t* size, uint32_t flags) {
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    return status_ != nullptr ? status_->GetStatus(block, size, flags) : E_NOTIMPL;
}

HRESULT CQZVideoReaderWrapper::SetStatus(const void* block, int64_t size, uint32_t flags) {
    // An empty status may come with a null block; a null block with a size may not, since the
    // bytes are copied below.
    if (size < 0 || (block == nullptr && size > 0)) return E_INVALIDARG;
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    if (status_ == nullptr) return E_NOTIMPL;
    const HRESULT hr = status_->SetStatus(block, size, flags);
    if (SUCCEEDED(hr)) {
        const auto* bytes = static_cast<const uint8_t*>(block);
        // A copy, so the caller may free its block. For null and size 0 the range is empty and so
        // is the blob.
        state_.statusBlob.assign(bytes, bytes + size);
        state_.statusFlags = flags;
        state_.statusHeld = true;
        state_.stateFlags |= kStateStatusSet;
    }
    return hr;
}

// The block itself is not kept, only the fact that one was given.
HRESULT CQZVideoReaderWrapper::SetNotify(const void* block) {
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    const HRESULT check = CheckReaderInstance();
    if (FAILED(check)) return check;
    if (status_ == nullptr) return E_NOTIMPL;
    const HRESULT hr = status_->SetNotify(block);
    if (SUCCEEDED(hr)) state_.stateFlags |= kStateProjectGiven;  // replayed from the project current then
    return hr;
}

// Takes lock_ without the reader lock, so it waits while another thread holds a lent frame of this
// wrapper.
HRESULT CQZVideoReaderWrapper::GetDiagnostic(int32_t item, void* data, int32_t size) {
    // The reader that failed to open is asked as it is: no replay onto another.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return status_ != nullptr ? status_->GetDiagnostic(item, data, size) : E_NOTIMPL;
}

// The reader is asked once; later calls are answered from moduleInfo_ and work without a reader. A
// failure is not kept, so the next call asks again.
HRESULT CQZVideoReaderWrapper::GetModuleInfo(ImportModuleInfo* info) {
    if (info == nullptr) return E_POINTER;
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    if (!moduleInfoValid_) {
        const HRESULT check = CheckReaderInstance();
        if (FAILED(check)) return check;
        if (plugIn_ == nullptr) return E_NOTIMPL;
        const HRESULT hr = plugIn_->GetModuleInfo(&moduleInfo_);
        if (FAILED(hr)) return hr;
        moduleInfoValid_ = true;
    }
    *info = moduleInfo_;
    // The structure copy above shares the three string pointers. Each is replaced by a copy the
    // caller owns; otherwise the caller and the destructor would free the same memory.
    info->excludeExtensions = CopyToTaskMemory(moduleInfo_.excludeExtensions);
    info->extensions = CopyToTaskMemory(moduleInfo_.extensions);
    info->displayName = CopyToTaskMemory(moduleInfo_.displayName);
    return S_OK;
}

// Serves two purposes by mode: kColorFormatAsk is a question whose answer can be cached, while
// other modes change the reader's setting and go into the record.
HRESULT CQZVideoReaderWrapper::IsColorFormatSupported(GUID subtype, int32_t rowLength, uint32_t mode) {
    // The last part keeps answers given with and without the frame getter face apart, since the
    // two kinds of reader may support different formats.
    const auto key = std::make_tuple(subtype, rowLength, frameGetter_ != nullptr);
    if (mode == kColorFormatAsk) {
        // Held only for the lookup and left before the reader lock is taken, so a known answer
        // does not wait for a reader at work.
        std::lock_guard<std::mutex> cache(cacheLock_);
        const auto found = colorAnswers_.find(key);
        if (found != colorAnswers_.end()) return found->second;
    }
    HRESULT hr = E_NOTIMPL;
    {
        std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
        const HRESULT check = CheckReaderInstance();
        if (FAILED(check)) return check;
        if (colorFormat_ == nullptr) return E_NOTIMPL;
        hr = colorFormat_->IsColorFormatSupported(subtype, rowLength, mode);
        if (mode != kColorFormatAsk) {
            std::lock_guard<std::recursive_mutex> hold(lock_);
            if (SUCCEEDED(hr)) {
                state_.colorFormat = {subtype, rowLength, mode};
                state_.stateFlags |= kStateColorFormat;
            } else {
                // After a refused setting the earlier format is not replayed either.
                state_.stateFlags &= ~kStateColorFormat;
            }
        }
    }
    if (mode == kColorFormatAsk) {
        std::lock_guard<std::mutex> cache(cacheLock_);
        // Failures returned by the reader are kept too, so a refused format is not asked again.
        // The early returns above store nothing.
        colorAnswers_[key] = hr;
    }
    return hr;
}

// -- the frame without a copy --

HRESULT CQZVideoReaderWrapper::GetVideoFrame(int32_t stream, int64_t* position, int64_t* second,
                                             IQZVideoFrame** frame, int32_t value, const GUID* subtype,
                                             int32_t rowLength, uint32_t flags) {
    if (frame == nullptr || position == nullptr) return E_POINTER;
    *frame = nullptr;
    if (frame_.References() > 0 && frame_.holder_.load() == std::this_thread::get_id()) {
        // This thread holds the frame, and with it the wrapper lock: no reader
        // can be taken from it now, and waiting for the reader lock here could
        // wait for a steal that waits for this thread. Read on the same reader.
        frame_.AddRef();
        ReaderTrace("%s(%d): WARNING! GetVideoFrame called recursivly without releasing the previously given video "
                    "frame!\n",
                    __FILE__, __LINE__);
        // No stream info is passed, because GetStreamInfo would take the reader lock. The frame
        // therefore has no valid rectangle and takes its aspect from the bitmap. A wrapper has a
        // single frame object, so the earlier pointer shows the new picture as well.
        return FillFrame(stream, position, second, frame, value, subtype, rowLength, flags, nullptr);
    }
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    HRESULT hr = CheckReaderInstance();
    if (FAILED(hr)) return hr;
    CountDemand();
    RecordPosition(*position);
    if (stream_ == nullptr) return E_UNEXPECTED;
    // Asked before the frame is taken: whoever holds the frame (and so the
    // wrapper lock) must not then wait for the reader lock.
    StreamInfo info{};
    info.cbSize = sizeof info;
    // A failure here does not stop the read; the frame then goes without the aspect and rectangle
    // of the stream.
    const bool haveInfo = SUCCEEDED(GetStreamInfo(&info));
    frame_.AddRef();  // enters the wrapper lock until the caller's Release
    return FillFrame(stream, position, second, frame, value, subtype, rowLength, flags, haveInfo ? &info : nullptr);
}

// Expects frame_ to be referenced already. On success that reference passes to the caller through
// *frame; on failure it is released here, which also leaves the wrapper lock.
HRESULT CQZVideoReaderWrapper::FillFrame(int32_t stream, int64_t* position, int64_t* second, IQZVideoFrame** frame,
                                         int32_t value, const GUID* subtype, int32_t rowLength, uint32_t flags,
                                         const StreamInfo* info) {
    GUID wanted = subtype != nullptr ? *subtype : MEDIASUBTYPE_RGB24;
    // RGB24 uses its natural row length, so a pitch requested with it is ignored.
    if (wanted == MEDIASUBTYPE_RGB24) rowLength = 0;
    // Asked of the reader directly: the caller's own format setting stays the one replayed.
    if (colorFormat_ != nullptr) colorFormat_->IsColorFormatSupported(wanted, rowLength, rowLength <= 0 ? 1 : 9);
    BitmapInfoHeader* bitmap = nullptr;
    HRESULT hr = stream_ != nullptr ? stream_->ReadFrame(stream, position, second, &bitmap, value, flags) : E_UNEXPECTED;
    // With a requested row length the reader reports the pitch in biWidth. If 768 was asked and
    // 720 comes back, the caller would step through the rows wrongly, so the frame is read again
    // as RGB24.
    if (SUCCEEDED(hr) && colorFormat_ != nullptr && bitmap != nullptr && rowLength > 0 &&
        bitmap->biWidth != rowLength) {
        ReaderTrace("%s(%d): ERROR! The videoframe given by reader has a wrong pitch (should be: %d, but is: %d) "
                    "try RGB24...\n",
                    __FILE__, __LINE__, rowLength, bitmap->biWidth);
        colorFormat_->IsColorFormatSupported(MEDIASUBTYPE_RGB24, 0, 1);
        bitmap = nullptr;
        hr = stream_->ReadFrame(stream, position, second, &bitmap, value, flags);
    }
    if (FAILED(hr)) {
        // Undoes the caller's AddRef; without it lock_ would stay entered and other threads could
        // not use the wrapper.
        frame_.Release();
        return hr;
    }
    frame_.bitmap_ = bitmap;
    // -1 means unknown and makes GetAspectRatio use the bitmap instead.
    frame_.aspect_ = -1;
    frame_.width_ = bitmap != nullptr ? bitmap->biWidth : 0;
    frame_.validSet_ = false;
    if (info != nullptr) {
        if (info->aspectRatio > 0) frame_.aspect_ = info->aspectRatio;
        if ((info->flags & kStreamInfoValidRect) != 0) {
            // biWidth holds the pitch in this case, so the picture width comes from the rectangle:
            // a pitch of 768 with a rectangle from 0 to 720 gives 720.
            if (rowLength > 0) frame_.width_ = info->validRect.right - info->validRect.left;
            frame_.valid_ = info->validRect;
            frame_.validSet_ = true;
        }
    }
    *frame = &frame_;
    return S_OK;
}

// A successful query is one more reference and so enters the wrapper lock once more; it needs its
// own Release on the same thread.
HRESULT CQZVideoStreamWrapperVideoFrame::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IQZVideoFrame) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IQZVideoFrame*>(this);
    return S_OK;
}

// Each reference enters the wrapper's recursive lock once, so refs_ equals the depth of the lock.
// Another thread waits here until the holder has released all its references. The frame takes no
// reference on the wrapper, which must therefore outlive it.
ULONG CQZVideoStreamWrapperVideoFrame::AddRef() {
    owner_.lock_.lock();
    // Set only for the first reference and after the lock is entered, so no other thread can be
    // the holder at that moment.
    if (refs_ == 0) holder_ = std::this_thread::get_id();
    return static_cast<ULONG>(++refs_);
}

ULONG CQZVideoStreamWrapperVideoFrame::Release() {
    // The frame holds its wrapper's lock, which only the holding thread can
    // leave: a release from elsewhere is refused (the wrapper stays held).
    if (refs_ == 0 || std::this_thread::get_id() != holder_) {
        ReaderTrace("%s(%d): ERROR! A reader's video frame was released on a thread that does not hold it\n",
                    __FILE__, __LINE__);
        return static_cast<ULONG>(refs_.load());
    }
    // The count goes down before the lock is left and is returned from a local, because another
    // thread may enter and change refs_ right after the unlock.
    const int32_t left = --refs_;
    owner_.lock_.unlock();
    return static_cast<ULONG>(left);
}

// The pixels follow the header and its colour table, in the layout of a packed bitmap. A zero
// header size is filled in as 40 in the bitmap itself.
uint8_t* CQZVideoStreamWrapperVideoFrame::GetBits() {
    if (bitmap_ == nullptr) return nullptr;
    if (bitmap_->biSize == 0) bitmap_->biSize = 40;
    // Bit fields have three masks of 4 bytes each; otherwise each palette entry takes 4 bytes. A
    // 256 colour bitmap thus has its pixels at 40 + 1024 = 1064.
    const int64_t table = bitmap_->biCompression == kBiBitfields ? 12 : int64_t{bitmap_->biClrUsed} * 4;
    return reinterpret_cast<uint8_t*>(bitmap_) + bitmap_->biSize + table;
}

int64_t CQZVideoStreamWrapperVideoFrame::GetSize() {
    if (bitmap_ == nullptr) return 0;
    // GetBits goes first because it also fills in a missing header size, which is part of this
    // distance.
    const int64_t head = (GetBits() - reinterpret_cast<uint8_t*>(bitmap_));
    // The result is written back to the header. For 101 by 10 pixels at 24 bits, a row has 303
    // bytes, rounded up to 304, which gives 3040 and with a 40 byte header 3080 in all.
    if (bitmap_->biSizeImage == 0 && ComputedImageSize(bitmap_->biCompression))
        bitmap_->biSizeImage = static_cast<uint32_t>(DibRowBytes(*bitmap_) * AbsHeight(*bitmap_));
    return head + bitmap_->biSizeImage;
}

// The bitmap gives the basic format; the frame's flags and, if one is set, its valid rectangle are
// laid over it. A bitmap that cannot be converted gives E_FAIL.
HRESULT CQZVideoStreamWrapperVideoFrame::GetFormat(VideoFrameFormat* out) {
    if (out == nullptr) return E_POINTER;
    if (!out->FromBitmapInfo(bitmap_, aspect_, width_)) return E_FAIL;
    out->flags = flags_;
    if (validSet_) out->validRect = valid_;
    return S_OK;
}

// Writes two values, so the array needs room for both. The width is that of the picture, which can
// be less than the pitch in biWidth.
void CQZVideoStreamWrapperVideoFrame::GetDimensions(int32_t* wh) {
    if (wh == nullptr) return;
    wh[0] = width_;
    wh[1] = bitmap_ != nullptr ? static_cast<int32_t>(AbsHeight(*bitmap_)) : 0;
}

// Prefers the aspect of the stream. Otherwise it divides the bitmap's width by its height without
// sign, so 720 by 576 gives 1.25; without a bitmap or height the answer stays -1.
double CQZVideoStreamWrapperVideoFrame::GetAspectRatio() {
    if (aspect_ != -1) return aspect_;
    if (bitmap_ == nullptr || bitmap_->biHeight == 0) return -1;
    return static_cast<double>(bitmap_->biWidth) / static_cast<double>(AbsHeight(*bitmap_));
}

// Without a set rectangle the whole picture counts as valid, starting at 0, 0.
void CQZVideoStreamWrapperVideoFrame::GetValidRect(DibRect* out) {
    if (out == nullptr) return;
    if (validSet_) {
        *out = valid_;
    } else {
        *out = {0, 0, width_, bitmap_ != nullptr ? static_cast<int32_t>(AbsHeight(*bitmap_)) : 0};
    }
}

// Holds until the next read through FillFrame, which clears it or sets the one of the stream.
HRESULT CQZVideoStreamWrapperVideoFrame::SetValidRect(const DibRect* rect) {
    if (rect == nullptr) return E_INVALIDARG;
    valid_ = *rect;
    validSet_ = true;
    return S_OK;
}

HRESULT CQZVideoStreamWrapperVideoFrame::SetFlags(uint32_t flags) {
    const uint32_t sticky = FRAME_FLAG_CACHED | FRAME_FLAG_READER;
    // The two sticky flags can be added but not taken away, and the hidden alpha flag is refused
    // here. With FRAME_FLAG_CACHED set, passing 0 fails, while passing it again with further flags
    // replaces the whole set.
    if ((flags_ & sticky & ~flags) != 0 || (flags & FRAME_FLAG_ALPHA_HIDDEN) != 0) return E_INVALIDARG;
    flags_ = flags;
    return S_OK;
}

// -- factories and queries --

IUnknown* CreatePlainReaderWrapper(ReaderModuleFactory factory, const GUID& moduleId, uint32_t flags) {
    // The reader is made before the wrapper, so a module that cannot give one yields null at once
    // and not a wrapper that fails later.
    if (factory == nullptr) return nullptr;
    IUnknown* reader = factory();
    if (reader == nullptr) return nullptr;
    auto* wrapper = new (std::nothrow) CQZVideoReaderWrapper(factory, moduleId, flags, false);
    if (wrapper != nullptr) wrapper->AttachReader(reader);
    // The wrapper holds its own references by now. If it could not be allocated, this gives up the
    // reader that is no longer needed.
    reader->Release();
    return wrapper != nullptr ? static_cast<IQZVideoStream*>(wrapper) : nullptr;
}

// No reader is made here, so a module that cannot give one shows it only at the first call that
// needs a reader.
IUnknown* CreatePooledReaderWrapper(ReaderModuleFactory factory, const GUID& moduleId, uint32_t flags) {
    if (factory == nullptr) return nullptr;
    auto* wrapper = new (std::nothrow) CQZVideoReaderWrapper(factory, moduleId, flags, true);
    return wrapper != nullptr ? static_cast<IQZVideoStream*>(wrapper) : nullptr;
}

IUnknown* CreateReaderWrapper(ReaderModuleFactory factory, const GUID& moduleId, uint32_t flags) {
    return IsPooledModule(moduleId, nullptr) ? CreatePooledReaderWrapper(factory, moduleId, flags)
                                             : CreatePlainReaderWrapper(factory, moduleId, flags);
}

// Gives a picture that can be kept apart from the lent frame, if the reader offers this. Null
// tells the caller that no sharing is possible.
IQZVideoFrame* CQZVideoReaderWrapper::ShareHeldPicture(IQZVideoFrame* lent) {
    // Compared by address, so a frame lent by another wrapper is turned away.
    if (lent != &frame_) return nullptr;
    // The caller holds the frame and with it the wrapper lock: the reader and
    // its picture stay as they are meanwhile.
    if (frame_.refs_.load() == 0 || frame_.holder_.load() != std::this_thread::get_id() ||
        sharedPicture_ == nullptr || frame_.bitmap_ == nullptr)
        return nullptr;
    IQZVideoFrame* shared = nullptr;
    // Only S_OK counts; another success code is taken as not shared.
    if (sharedPicture_->SharePicture(frame_.bitmap_, &shared) != S_OK) return nullptr;
    return shared;
}

IQZVideoFrame* ShareWrapperPicture(IUnknown* wrapperObject, IQZVideoFrame* lent) {
    CQZVideoReaderWrapper* wrapper = ReaderWrapperOf(wrapperObject);
    return wrapper != nullptr ? wrapper->ShareHeldPicture(lent) : nullptr;
}

// Both outputs are optional and stay untouched when the object is not a wrapper. The flags hold at
// most the hardware wish, as the constructor drops the others.
bool GetReaderWrapperInfo(IUnknown* object, GUID* moduleId, uint32_t* flags) {
    CQZVideoReaderWrapper* wrapper = ReaderWrapperOf(object);
    if (wrapper == nullptr) return false;
    if (moduleId != nullptr) *moduleId = wrapper->ModuleId();
    if (flags != nullptr) *flags = wrapper->CreateFlags();
    return true;
}

// Only looks at the flag and obtains no reader, so asking does not disturb the pool. Objects that
// are no wrapper count as not ready.
bool IsWrapperReady(IUnknown* object) {
    CQZVideoReaderWrapper* wrapper = ReaderWrapperOf(object);
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    return wrapper != nullptr && (wrapper->ReaderFlags() & kWrapperNeedsReader) == 0;
}

// Reports the wish, not whether the attached reader really uses the GPU.
bool IsWrapperGpuWanted(IUnknown* object) {
    CQZVideoReaderWrapper* wrapper = ReaderWrapperOf(object);
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    return wrapper != nullptr && (wrapper->ReaderFlags() & kWrapperGpuWish) != 0;
}

// Returns whether the wish was set before, so false can also mean that the object is no wrapper. A
// reader already attached stays.
bool SetWrapperGpuWanted(IUnknown* object) {
    CQZVideoReaderWrapper* wrapper = ReaderWrapperOf(object);
    if (wrapper == nullptr) return false;
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    const bool old = (wrapper->ReaderFlags() & kWrapperGpuWish) != 0;
    wrapper->ReaderFlags() |= kWrapperGpuWish;
    return old;
}

// True means the object is a wrapper, not that it had a reader to drop. The record stays, so the
// next call needing a reader replays it.
bool DropWrapperReader(IUnknown* object) {
    CQZVideoReaderWrapper* wrapper = ReaderWrapperOf(object);
    if (wrapper == nullptr) return false;
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    wrapper->DropReader();
    return true;
}

// Gives the flags of the last successful open, even after CloseStream, which does not reset them.
// 0 can also mean that the object is no wrapper.
uint32_t GetWrapperOpenFlags(IUnknown* object) {
    CQZVideoReaderWrapper* wrapper = ReaderWrapperOf(object);
    std::lock_guard<std::recursive_mutex> reader(GetReaderLock());
    return wrapper != nullptr ? wrapper->State().openFlags : 0;
}
