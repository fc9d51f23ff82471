/*
 * Carries out the reads of frame jobs and passes finished pictures on. Read leaves its picture in
 * result_, and a later callback either takes it, after which ForgetResult must be called, or
 * leaves it to be freed with the parameters. The dynamic cache callback moves such a picture into
 * the picture cache unchanged, so the thumbnail and full-size reads allocate it packed and under
 * the cache's memory type. Picture objects differ: their result belongs to a loaded frame that the
 * parameters only hold a reference to.
 */
#include "engine/video/cache/reader_params.h"

#include <atomic>

#include "core/memory/node_list.h"
#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/pictures/picture_cache.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_frames.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace {

// Not owned, and null until the arranger installs its services.
std::atomic<IFilmstripRedrawServices*> g_redraw{nullptr};

// Both halves pass through unsigned types so that the low word is not sign-extended: high 1 and
// low 1 give 4294967297, high -1 and low 0xFFFFFFFF give -1.
int64_t PositionOf(uint32_t low, int32_t high) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low);
}

template <class T>
bool InList(NodeList* list, const T* wanted) {
    // Compares addresses and never looks inside `wanted`, so it may be asked about a project that
    // has already been freed.
    for (auto* p = ListFirstAs<ProjektInfo>(list); p != nullptr; p = ListNextAs(p))
        if (p == wanted) return true;
    return false;
}

// The media project whose reader delivered a picture.
ProjektInfo* ProjektOfReader(IUnknown* reader) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return nullptr;
    // A null reader would match the first project that has none, so callers must rule it out
    // beforehand.
    for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); p != nullptr; p = ListNextAs(p))
        if (GetProjektReader(p) == reader) return p;
    return nullptr;
}

// Takes the pointer by reference and clears it, so an explicit release followed by the one in the
// destructor frees only once.
void FreeResult(BitmapInfoHeader*& result) {
    if (result != nullptr) FreePackedDIB(result, PackedDibSize(*result), kPictureCacheMemType);
    result = nullptr;
}

// The RGB24 frame at the position, handed to `keep`, which makes the result.
template <class Keep>
HRESULT ReadRgb24(IUnknown* reader, int64_t positionMs, uint32_t flags, Keep keep) {
    if (reader == nullptr) return E_FAIL;
    int64_t position = positionMs;
    IQZVideoFrame* frame = nullptr;
    HRESULT hr = VideoReader_GetFrameRGB24(reader, &position, &frame, flags, __FILE__, __LINE__);
    // A read that reports success but delivers no frame counts as a failure.
    if (FAILED(hr) || frame == nullptr) return FAILED(hr) ? hr : E_FAIL;
    BitmapInfoHeader* header = frame->GetBitmapInfoHeader();
    // The frame is released right after, so `keep` has to copy what it needs and must not hold on
    // to either pointer.
    hr = header != nullptr && keep(header, frame->GetBits()) ? S_OK : E_OUTOFMEMORY;
    frame->Release();
    return hr;
}

// Hands out a media project's picture cache without owning it: the cache
// stays the project's.
class CBMProjectRef final : public CountedObject<IBMProject, IID_IBMProject> {
public:
    // Takes no reference, so the cache has to outlive this holder.
    explicit CBMProjectRef(BMProject* cache) : cache_(cache) {}
    HRESULT GetBMProject(BMProject** out) override {
        if (out == nullptr) return E_POINTER;
        *out = cache_;
        return cache_ != nullptr ? S_OK : E_FAIL;
    }

private:
    BMProject* cache_;
};

}  // namespace

CWrapperCallback::CWrapperCallback(IThreadedGetFrameCallback* inner) : inner_(inner) {
    if (inner_ != nullptr) inner_->AddRef();
}

CWrapperCallback::~CWrapperCallback() {
    if (inner_ != nullptr) inner_->Release();
}

HRESULT CWrapperCallback::FrameArrived(IQZVideoFrame* frame, IUnknown* reader, uint32_t positionLow,
                                       int32_t positionHigh) {
    // Without an inner callback the answer is a failure code, which tells the job that nobody took
    // the picture.
    return inner_ != nullptr ? inner_->FrameArrived(frame, reader, positionLow, positionHigh) : E_NOTIMPL;
}

HRESULT CWrapperCallbackDynamicCache::FrameArrived(IQZVideoFrame* frame, IUnknown* reader, uint32_t positionLow,
                                                   int32_t positionHigh) {
    if (frame == nullptr || reader == nullptr) return E_POINTER;
    ProjektInfo* project = ProjektOfReader(reader);
    if (project == nullptr) return E_INVALIDARG;
    // Passing false for convert makes the cache take the bitmap itself, with no copy.
    const BitmapInfoHeader* stored =
        PictureCacheInsert(project, frame->GetBitmapInfoHeader(), PositionOf(positionLow, positionHigh), kind_, false);
    // Comes after the insert so that a redraw started by the inner callback can already find the
    // picture. Its answer is ignored: only the insert decides who owns the bitmap, and a second
    // owner would free it again.
    if (inner_ != nullptr) inner_->FrameArrived(frame, reader, positionLow, positionHigh);
    return stored != nullptr ? S_OK : E_FAIL;
}

void SetFilmstripRedrawServices(IFilmstripRedrawServices* services) { g_redraw.store(services); }

HRESULT CThreadeGetFramePaintStuffCB::FrameArrived(IQZVideoFrame*, IUnknown* reader, uint32_t positionLow,
                                                   int32_t positionHigh) {
    if (reader == nullptr) return E_POINTER;
    SampleBase* root = GetSampleBase();
    // The arrangement may have been unloaded while the job ran, so its pointer is checked against
    // the loaded ones before it is used.
    if (root == nullptr || !InList(&root->sb_PLProjektList, arrangement_)) return E_INVALIDARG;
    // Loaded once, so the null check and the call see the same pointer.
    IFilmstripRedrawServices* services = g_redraw.load();
    if (services == nullptr) return E_NOTIMPL;
    return services->RedrawObjectsOfReader(arrangement_, reader, PositionOf(positionLow, positionHigh));
}

CReaderParams::CReaderParams(IUnknown* reader, int64_t positionMs, uint32_t readFlags, uint8_t option)
    : reader_(reader), positionMs_(positionMs), readFlags_(readFlags), option_(option) {
    if (reader_ != nullptr) reader_->AddRef();
}

CReaderParams::~CReaderParams() {
    if (reader_ != nullptr) reader_->Release();
}

HRESULT CThumbReaderParams::Read() {
    return ReadRgb24(reader_, positionMs_, readFlags_, [&](BitmapInfoHeader* h, const uint8_t* bits) {
        // A repeated Read keeps the first thumbnail; making another would leak it. The bits are
        // passed along because they need not lie behind the header.
        if (result_ == nullptr) result_ = static_cast<BitmapInfoHeader*>(MakeThumbnailDIB(h, 0x00FF00, bits));
        return result_ != nullptr;
    });
}

// Also runs from the destructor, so a picture that a callback took must be forgotten first or it
// would be freed twice.
void CThumbReaderParams::ReleaseResult() { FreeResult(result_); }

HRESULT CVideoEngineReaderParams::Read() {
    return ReadRgb24(reader_, positionMs_, readFlags_, [&](BitmapInfoHeader* h, const uint8_t* bits) {
        // The clone outlives the reader's frame and puts header and pixels into one block, the
        // form the cache stores.
        if (result_ == nullptr)
            result_ = static_cast<BitmapInfoHeader*>(ClonePackedDIB(h, bits, kPictureCacheMemType));
        return result_ != nullptr;
    });
}

void CVideoEngineReaderParams::ReleaseResult() { FreeResult(result_); }

// The base gets no reader and so adds no reference; the holder made below is released by the base
// destructor. For other media reader_ stays null and Read answers E_FAIL.
CBitmapReaderParams::CBitmapReaderParams(PlayListEntry* object) : CReaderParams(nullptr, -1, 0, 0), object_(object) {
    ProjektInfo* media = object_ != nullptr ? object_->ple_Projekt : nullptr;
    if (media == nullptr || (GetProjektSampleFlags(media) & (SI_FLAG_PICTURE | SI_FLAG_TITLE)) == 0) return;
    if (BMProject* cache = GetProjektPictureCache(media)) reader_ = new CBMProjectRef(cache);
}

CBitmapReaderParams::~CBitmapReaderParams() {
    // Ends the life of result_ as well, which points into this frame and is never freed by itself.
    if (loaded_ != nullptr) loaded_->Release();
}

HRESULT CBitmapReaderParams::Read() {
    if (reader_ == nullptr || object_ == nullptr) return E_FAIL;
    IBMProject* holder = nullptr;
    BMProject* cache = nullptr;
    if (FAILED(reader_->QueryInterface(IID_IBMProject, reinterpret_cast<void**>(&holder)))) return E_FAIL;
    // Serves only as a check that the media still hands out a cache; the picture itself is loaded
    // through the object.
    const HRESULT hr = holder->GetBMProject(&cache);
    holder->Release();
    if (FAILED(hr)) return hr;
    // Kept across calls, so a repeated Read neither loads again nor gains a second reference.
    if (loaded_ == nullptr) loaded_ = GetPictureObjectFrame(object_);
    if (loaded_ == nullptr) return E_FAIL;
    result_ = loaded_->GetBitmapInfoHeader();
    return S_OK;
}
