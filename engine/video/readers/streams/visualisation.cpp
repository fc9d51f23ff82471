/*
 * Turns the sound now being heard into a picture. The output side appends each played block to one
 * program-wide ring, and a render thread works back from the ring's write position by the sound
 * sent but not yet heard, then copies out the block found there. That copy reaches the reader
 * through a thread-local pointer set by a scope object, not through the frame call's arguments, so
 * preparing, scoping and reading must happen on one thread. The ring has its own lock, while a
 * second lock covers opening, closing and drawing across all readers. The last part finds
 * arrangement objects backed by this reader and hands them the arrangement's parameters.
 */
#include "engine/video/readers/streams/visualisation.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "core/files/path_helpers.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/video_stream.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_base.h"
#include "model/media/file_kinds.h"
#include "model/objects/object_queries.h"
#include "platform/config/profile.h"

namespace {

// The ring of recently played sound. Written on the audio thread, read on
// render threads: every access holds the lock, and readers leave with a copy.
struct VisRing {
    std::mutex lock;
    std::vector<uint8_t> bytes;
    // Byte offset of the next write, kept below the size of `bytes`. The oldest sound starts here
    // once the ring has filled.
    int64_t write = 0;
    int32_t bytesPerFrame = 4;  // 16-bit samples of the unit's channels
    int64_t sentFrames = 0;     // copied in since the ring was made
} g_ring;

// Stands in when no clock is set, so `g_playClock` is never null and its user can call through it
// without a check.
IVisPlayClock g_noPlayClock;
std::atomic<IVisPlayClock*> g_playClock{&g_noPlayClock};

// Borrowed pointer to the context for frame calls on this thread. Null means no sound window,
// which draws as silence.
thread_local const VisFrameContext* t_context = nullptr;

// At most one visualisation draws at a time.
std::mutex g_visLock;

// The caller holds the ring's lock and has checked that the ring is not empty: with size 0 the
// loop could not advance. A write that meets the end is split. With size 14112 and write 14110,
// four bytes go as two at the end and two at offset 0, leaving write at 2.
void RingWrite(const uint8_t* data, int64_t length) {
    const auto size = static_cast<int64_t>(g_ring.bytes.size());
    while (length > 0) {
        const int64_t room = std::min(length, size - g_ring.write);
        std::memcpy(g_ring.bytes.data() + g_ring.write, data, static_cast<size_t>(room));
        data += room;
        length -= room;
        g_ring.write = (g_ring.write + room) % size;
    }
}

struct VisSettings {
    int32_t width = 320;
    int32_t height = 240;
    int64_t lengthMs = 10'000;
    uint32_t colour = 0x00FF00;
};

// The settings of a ".vis" file; false when it is not one or its sizes are unusable.
bool ReadVisSettings(const char* path, VisSettings* out) {
    struct stat st {};
    if (!IsVisFile(path) || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Starts from the defaults and passes each as the fallback for its own key. `out` is assigned
    // only after the range check, so a rejected file leaves the caller's settings alone.
    VisSettings s;
    s.width = plat::ProfileGetInt(path, "Visualisation", "Width", s.width);
    s.height = plat::ProfileGetInt(path, "Visualisation", "Height", s.height);
    s.lengthMs = plat::ProfileGetInt(path, "Visualisation", "Length", static_cast<int>(s.lengthMs));
    const std::string colour = plat::ProfileGetString(path, "Visualisation", "Colour", "");
    // Base 0 lets the text be hexadecimal with 0x or plain decimal: 0xFF0000 and 16711680 both
    // give red. The mask drops anything above 24 bits.
    if (!colour.empty()) s.colour = static_cast<uint32_t>(std::strtoul(colour.c_str(), nullptr, 0)) & 0xFFFFFF;
    if (s.width < 2 || s.height < 2 || s.width > 4096 || s.height > 4096 || s.lengthMs <= 0) return false;
    *out = s;
    return true;
}

// An empty `picture_` is the closed state, and the reading calls test for it. When open, it holds
// one header followed directly by the 24-bit pixel rows, so a pointer to its start serves as the
// whole bitmap.
class CVisualsVideoStream final : public VideoStream {
public:
    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        if (reserved != nullptr) *reserved = 0;
        if (kind != nullptr) *kind = 0;
        if (path == nullptr) return E_POINTER;
        VisSettings s;
        if (!ReadVisSettings(path, &s)) return E_FAIL;
        if (kind != nullptr) *kind = kFileKindImportModule;
        return S_OK;
    }
    HRESULT OpenStream(const char* path, GUID /*subtype*/, uint32_t /*flags*/) override {
        if (path == nullptr) return E_POINTER;
        std::lock_guard<std::mutex> hold(g_visLock);
        VisSettings s;
        // The settings are read before any member changes, so a failed open keeps the picture and
        // settings of an earlier one.
        if (!ReadVisSettings(path, &s)) return E_FAIL;
        settings_ = s;
        const int64_t rowBytes = DibRowBytes(s.width, 24);
        picture_.assign(sizeof(BitmapInfoHeader) + static_cast<size_t>(rowBytes * s.height), 0);
        *reinterpret_cast<BitmapInfoHeader*>(picture_.data()) =
            BitmapInfoHeader{sizeof(BitmapInfoHeader), s.width, s.height, 1, 24, kBiRgb,
                             static_cast<uint32_t>(rowBytes * s.height), 0, 0, 0, 0};
        return S_OK;
    }
    HRESULT CloseStream() override {
        std::lock_guard<std::mutex> hold(g_visLock);
        picture_.clear();
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t, int32_t) override { return picture_.empty() ? VS_E_WRONG_STATE : S_OK; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT QueryAudio() override { return S_FALSE; }

protected:
    Description Describe() const override {
        return {CLSID_VisualisationReader, IMK_INCLUDE | IMK_PROBE, "VIS", "Internal Visualisation Import"};
    }
    HRESULT StreamInfoOf(StreamInfo* info) override {
        std::lock_guard<std::mutex> hold(g_visLock);
        if (picture_.empty()) return VS_E_WRONG_STATE;
        std::memset(info, 0, sizeof *info);
        info->cbSize = sizeof(StreamInfo);
        info->flags = kStreamInfoValidRect | kStreamInfoFrameRate;
        info->mediaType = kVisMediaKind;
        info->validRect = DibRect{0, 0, settings_.width, settings_.height};
        info->width = settings_.width;
        info->height = settings_.height;
        info->durationMs = settings_.lengthMs;
        info->frameRate = 25.0;  // one picture per 40 ms block
        info->aspectRatio = static_cast<double>(settings_.width) / settings_.height;
        return S_OK;
    }
    HRESULT ReadFrameMs(int64_t* position, int64_t*, BitmapInfoHeader** bitmap, int32_t, uint32_t) override {
        if (position == nullptr || bitmap == nullptr) return E_POINTER;
        std::lock_guard<std::mutex> hold(g_visLock);
        if (picture_.empty()) return VS_E_WRONG_STATE;
        // The requested position plays no part in the drawing; the picture follows this thread's
        // context. The pointer handed out is to the reader's own buffer, which the next frame call
        // draws over.
        Draw(t_context);
        *bitmap = reinterpret_cast<BitmapInfoHeader*>(picture_.data());
        return S_OK;
    }
    HRESULT StreamTimeMs(int32_t kind, int64_t* time) override {
        if (picture_.empty()) return VS_E_WRONG_STATE;
        if (kind == 1) *time = 0;
        else if (kind == 2) *time = settings_.lengthMs;
        else return E_FAIL;
        return S_OK;
    }

private:
    // A black picture with the trace of the first channel's samples (the
    // window read as 16-bit stereo): silence is one line across the middle.
    void Draw(const VisFrameContext* context) {
        const int32_t w = settings_.width, h = settings_.height;
        const int64_t rowBytes = DibRowBytes(w, 24);
        uint8_t* bits = picture_.data() + sizeof(BitmapInfoHeader);
        std::fill(bits, bits + rowBytes * h, uint8_t{0});
        // Four bytes make one stereo frame, so a full block gives 7056 / 4 = 1764 frames. The
        // smaller of the two lengths keeps reads inside the block.
        const int32_t frames = context != nullptr ? std::min(context->length, kVisBlockBytes) / 4 : 0;
        auto rowOf = [&](int32_t x) {
            int16_t sample = 0;
            if (frames > 0) {
                // Spreads the frames over the width. With 1764 frames and 320 columns, column 1
                // takes frame 5 and column 319 takes frame 1758, so the index stays below
                // `frames`. The product is 64-bit to rule out overflow.
                const int64_t i = static_cast<int64_t>(x) * frames / w;
                std::memcpy(&sample, context->block + i * 4, 2);
            }
            // Row 0 of the picture is its top; positive samples go up.
            const int32_t row = (h - 1) / 2 - static_cast<int32_t>(static_cast<int64_t>(sample) * (h / 2) / 32768);
            return std::clamp(row, 0, h - 1);
        };
        const uint8_t b = settings_.colour & 0xFF, g = (settings_.colour >> 8) & 0xFF, r = (settings_.colour >> 16) & 0xFF;
        int32_t previous = rowOf(0);
        for (int32_t x = 0; x < w; ++x) {
            const int32_t row = rowOf(x);
            // Fills the column from the previous row to this one, so steep changes leave no gaps
            // in the trace. The first column starts from its own row and gets a single pixel.
            for (int32_t y = std::min(row, previous); y <= std::max(row, previous); ++y) {
                // The positive height in the header means the bottom row is stored first, hence
                // the flip: at height 240, row 0 is stored as row 239. Pixels are in blue, green,
                // red order.
                uint8_t* px = bits + static_cast<int64_t>(h - 1 - y) * rowBytes + x * 3;
                px[0] = b;
                px[1] = g;
                px[2] = r;
            }
            previous = row;
        }
    }

    VisSettings settings_;
    std::vector<uint8_t> picture_;
};

}  // namespace

bool IsVisFile(const char* path) { return HasExtension(path, ".vis"); }

bool CreateVisAudioRing(int32_t bufferCount, int32_t bufferBytes, int32_t channels) {
    std::lock_guard<std::mutex> hold(g_ring.lock);
    g_ring.bytes.clear();
    g_ring.write = 0;
    g_ring.sentFrames = 0;
    if (bufferCount <= 0 || bufferBytes <= 0) return false;
    int64_t size = static_cast<int64_t>(bufferCount) * bufferBytes;
    // Rounds up to whole blocks: 3 buffers of 10000 bytes need 30000, which becomes 5 × 7056 =
    // 35280. `PrepareVisFrameContext` depends on this to copy a block without wrapping.
    size = (size + kVisBlockBytes - 1) / kVisBlockBytes * kVisBlockBytes;
    try {
        g_ring.bytes.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    g_ring.bytesPerFrame = 2 * std::max(channels, 1);
    return true;
}

void FreeVisAudioRing() {
    std::lock_guard<std::mutex> hold(g_ring.lock);
    // Swapping with an empty vector gives the memory back, which `clear` would not. An empty ring
    // then makes copying and preparing return early.
    std::vector<uint8_t>().swap(g_ring.bytes);
    g_ring.write = 0;
}

int64_t VisAudioRingSize() {
    std::lock_guard<std::mutex> hold(g_ring.lock);
    return static_cast<int64_t>(g_ring.bytes.size());
}

void CopyPlayedBlockToVisRing(const uint8_t* block, int32_t frames, int32_t bits, int32_t channels) {
    if (block == nullptr || frames <= 0) return;
    std::lock_guard<std::mutex> hold(g_ring.lock);
    if (g_ring.bytes.empty()) return;
    g_ring.sentFrames += frames;
    const int64_t values = static_cast<int64_t>(frames) * std::max(channels, 1);
    if (bits == 24) {
        // The upper two of each sample's three bytes, for every channel.
        for (int64_t i = 0; i < values; ++i) RingWrite(block + i * 3 + 1, 2);
    } else if (bits == 16) {
        RingWrite(block, values * 2);
    }
}

bool PrepareVisFrameContext(VisFrameContext* context, int64_t playPosition, int64_t sentFrames) {
    if (context == nullptr) return false;
    std::lock_guard<std::mutex> hold(g_ring.lock);
    const auto size = static_cast<int64_t>(g_ring.bytes.size());
    if (size == 0) return false;
    // Back from the write position by what was sent but is not heard yet.
    int64_t c = g_ring.write - ((sentFrames - playPosition) * g_ring.bytesPerFrame) % size;
    while (c < 0) c += size;
    // The final remainder matters when `playPosition` is ahead of `sentFrames`: the offset then
    // moves forward and may pass the end of the ring.
    const int64_t start = (c - c % kVisBlockBytes) % size;
    context->position = playPosition;
    context->length = kVisBlockBytes;
    std::memcpy(context->block, g_ring.bytes.data() + start, kVisBlockBytes);
    return true;
}

bool IVisPlayClock::HeardFrames(int64_t*) { return false; }

void SetVisPlayClock(IVisPlayClock* clock) { g_playClock = clock != nullptr ? clock : &g_noPlayClock; }

bool PrepareVisFrameContextNow(VisFrameContext* context) {
    int64_t heard = 0;
    if (!g_playClock.load()->HeardFrames(&heard)) return false;
    int64_t sent = 0;
    {
        // The lock is held just for this read. `PrepareVisFrameContext` takes the same
        // non-recursive mutex, so calling it inside this scope would deadlock.
        std::lock_guard<std::mutex> hold(g_ring.lock);
        sent = g_ring.sentFrames;
    }
    // A clock that reports more frames than the ring was sent is held to `sent`, which puts the
    // window at the write position.
    return PrepareVisFrameContext(context, std::min(heard, sent), sent);
}

// Keeps the pointer, not a copy, so the context must outlive this object. Saving the previous
// pointer lets scopes nest, with the outer context back in force when the inner one ends.
ScopedVisFrameContext::ScopedVisFrameContext(const VisFrameContext* context) : previous_(t_context) {
    t_context = context;
}
ScopedVisFrameContext::~ScopedVisFrameContext() { t_context = previous_; }

bool IsVisualisationObject(ProjektInfo* media) {
    if (media == nullptr || !IsWaveProjekt(media) || (GetProjektSampleFlags(media) & SI_FLAG_VIDEO) == 0) return false;
    IQZVideoStream* stream = QueryFace<IQZVideoStream>(GetProjektReader(media), IID_IQZVideoStream);
    if (stream == nullptr) return false;
    StreamInfo info{};
    info.cbSize = sizeof info;
    const bool vis = SUCCEEDED(stream->GetStreamInfo(&info)) && info.mediaType == kVisMediaKind;
    // Gives back the reference obtained by the face query, whether or not the stream information
    // call succeeded.
    stream->Release();
    return vis;
}

namespace {

int32_t NotifyVisualisationReadersOf(ProjektInfo* project) {
    int32_t taken = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            ProjektInfo* media = o->ple_Projekt;
            // `IsVisualisationObject` also rejects a null media project, so the lines below may
            // dereference `media`. A media project used by two entries is handed over, and
            // counted, once for each.
            if (!ObjectMatches(o, kMaterialVideoFile) || !IsVisualisationObject(media)) continue;
            const auto* record = static_cast<const MediaInfoRecord*>(media->pi_MediaInfo);
            if (SUCCEEDED(ApplyProjectToReader(GetProjektReader(media), project, record))) ++taken;
        }
    return taken;
}

}  // namespace

int32_t NotifyVisualisationReaders(ProjektInfo* project) {
    if (project != nullptr) return NotifyVisualisationReadersOf(project);
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return 0;
    int32_t taken = 0;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        taken += NotifyVisualisationReadersOf(pi);
    return taken;
}

IUnknown* CreateVisualisationReader() {
    auto* reader = new (std::nothrow) CVisualsVideoStream;
    if (reader == nullptr) return nullptr;
    // The caller owns this reference and gives it up with `Release`.
    reader->AddRef();
    return static_cast<IQZVideoImportPlugIn*>(reader);
}
