// The program side of the three-track benchmark, run as its own process so
// that its CPU time and peak memory are measured as the ffmpeg program's are.
// Three video files with sound (or one file three times) are dropped on an
// arrangement through the program's loader, which also extracts each
// soundtrack to a wave file (timed: load_s): the bottom one fills the frame,
// the two above it are 960x540 pictures in two corners at 70 % level, and
// each brings its soundtrack on the track after it. Every frame of the span
// is rendered to a null sink, then the same span of sound is mixed through
// the audio engine's arrangement mixdown. One line of figures goes to
// standard output:
//   frames= load_s= load_cpu_s= video_s= audio_s= video_cpu_s= audio_cpu_s=
//   copied_per_frame= allocs_per_frame= pool_bytes= queue_bytes= objects_end_s= workers=
//   mix_hash= mix_allocs_per_buffer= heap_blocks_per_frame=
// (copies and heap allocations are counted over the frames after the first
// ten, when the pools are warm; allocs_per_frame= is the program's operator
// new, heap_blocks_per_frame= every malloc-family call of the process,
// FFmpeg's included; with "preview=N" workers= is N).
//
// The frames are rendered as one run on the engine's workers (SequenceRender,
// several whole frames at once, handed out in order), or with "single" one
// at a time through the single-frame call, as before the run existed.
//
// With "preview=N" the frames go through the preview's frame cache as
// playback takes them, played as fast as they render: the preload at the
// play start, then a tick of the cache (N frames ahead, rendered at once as
// one run through the program's cache host) whenever the frame due is not
// cached, each frame shown and evicted behind the play frame. With "single"
// beside it the host draws the tick's frames one at a time, as before the
// cache rendered runs.
//
// With "sound" no frame is rendered: the load and the mixdown alone, so that
// no reader decodes ahead beside the mixdown. With "sound memory" the
// soundtracks' wave files are then imported into memory (untimed) and the
// objects mix from the memory copies: the in-memory peer of the file-backed
// mixdown. Both print mix_hash= (FNV-1a over the mixed samples' bytes, from a
// second mixdown after the timed one), the same when the two paths give the
// same sound. With "rounds=N" after them the timed mixdown is made N times
// in a row and audio_s= and audio_cpu_s= are the medians of the rounds: one
// round is tens of milliseconds, so a single one is swayed by whatever else
// the machine does.
//
// With "hash" every rendered frame's rows (top-down, without row padding)
// go into one 64-bit hash, printed as frames_hash=, so that two builds can be
// shown to render the same bytes (not for timing: hashing costs time).
//
// Usage: three_track_render <seconds> [pictures] [preview=N] [single] [hash] [sound [memory] [rounds=N]] <source> [<source> <source>]
// (one source: the file is put three times, so the objects share one reader
// that decodes once a frame; three: three readers, three decodes a frame;
// "pictures": the upper two tracks hold a 1920x1080 PNG picture, 960x540 at
// 70 % level in the first corner, and a title instead of the two videos)

#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/memory/node_list.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/render/sequence_render.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/wave_data_file.h"
#include "model/import/load_file_as_object.h"
#include "model/import/media_project_insert.h"
#include "model/media/wave_import_memory.h"
#include "model/records/arrangement_mixdown.h"
#include "model/records/program_settings.h"
#include "platform/base/media_subtypes.h"
#include "platform/image/picture.h"
#include "platform/image/picture_file.h"

// -- bytes copied: every memcpy/memmove of the process while the render runs --
// The program's libraries are linked in statically and FFmpeg's shared
// libraries bind to the executable's definitions, so every copy of a picture
// passes here whichever module makes it.
namespace three_track_copies {
using CopyFunction = void* (*)(void*, const void*, size_t);
std::atomic<bool> counting{false};
std::atomic<uint64_t> copied{0};
CopyFunction realMemcpy = nullptr;
CopyFunction realMemmove = nullptr;
std::atomic<bool> resolving{false};

void Resolve() {
    if (resolving.exchange(true)) return;
    realMemcpy = reinterpret_cast<CopyFunction>(dlsym(RTLD_NEXT, "memcpy"));
    realMemmove = reinterpret_cast<CopyFunction>(dlsym(RTLD_NEXT, "memmove"));
}

// Used only while the real functions are being looked up.
__attribute__((optimize("no-tree-loop-distribute-patterns"))) void* ByteMove(void* to, const void* from, size_t n) {
    auto* d = static_cast<volatile unsigned char*>(to);
    const auto* s = static_cast<const volatile unsigned char*>(from);
    if (d < s) {
        for (size_t i = 0; i < n; ++i) d[i] = s[i];
    } else {
        for (size_t i = n; i > 0; --i) d[i - 1] = s[i - 1];
    }
    return to;
}
}  // namespace three_track_copies

extern "C" void* memcpy(void* to, const void* from, size_t n) {
    namespace c = three_track_copies;
    if (c::counting.load(std::memory_order_relaxed)) c::copied.fetch_add(n, std::memory_order_relaxed);
    if (c::realMemcpy == nullptr) c::Resolve();
    return c::realMemcpy != nullptr ? c::realMemcpy(to, from, n) : c::ByteMove(to, from, n);
}

extern "C" void* memmove(void* to, const void* from, size_t n) {
    namespace c = three_track_copies;
    if (c::counting.load(std::memory_order_relaxed)) c::copied.fetch_add(n, std::memory_order_relaxed);
    if (c::realMemmove == nullptr) c::Resolve();
    return c::realMemmove != nullptr ? c::realMemmove(to, from, n) : c::ByteMove(to, from, n);
}

// -- heap allocations: every operator new of the process while counting --
// With VIDCRAFT_TRACE_ALLOCATIONS set, the call stacks of the first counted
// allocations are kept (in fixed storage, so that keeping them allocates
// nothing) and written to standard error at the end, to find where they are.
namespace three_track_allocations {
std::atomic<bool> counting{false};
std::atomic<uint64_t> count{0};
constexpr int kTraced = 64;
constexpr int kTraceDepth = 24;
bool tracing = false;
void* traces[kTraced][kTraceDepth];
int traceDepths[kTraced];
std::atomic<int> traced{0};
thread_local bool inTrace = false;
void Counted() {
    count.fetch_add(1, std::memory_order_relaxed);
    if (!tracing || inTrace) return;
    const int slot = traced.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kTraced) return;
    inTrace = true;
    traceDepths[slot] = backtrace(traces[slot], kTraceDepth);
    inTrace = false;
}
void StartTracing() {
    tracing = std::getenv("VIDCRAFT_TRACE_ALLOCATIONS") != nullptr;
    void* prime[2];
    if (tracing) backtrace(prime, 2);  // loads the unwinder before counting starts
}
void WriteTraces() {
    const int n = std::min(traced.load(), kTraced);
    for (int i = 0; i < n; ++i) {
        std::fprintf(stderr, "-- counted allocation %d\n", i);
        std::fflush(stderr);
        backtrace_symbols_fd(traces[i], traceDepths[i], 2);
    }
}
void* Allocate(size_t n) {
    if (counting.load(std::memory_order_relaxed)) Counted();
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(size_t n, std::align_val_t a) {
    if (counting.load(std::memory_order_relaxed)) Counted();
    const size_t align = static_cast<size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace three_track_allocations

// -- every heap block of the process (malloc and its kin) while counting --
// FFmpeg allocates with posix_memalign and malloc, the program's operator new
// and its pictures with malloc: this count holds both; the operator new count
// above holds the program's C++ allocations alone. With
// VIDCRAFT_TRACE_ALLOCATIONS the call stacks of one in 97 are kept as well.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
namespace three_track_heap {
std::atomic<uint64_t> count{0};
void* traces[three_track_allocations::kTraced][three_track_allocations::kTraceDepth];
int traceDepths[three_track_allocations::kTraced];
std::atomic<int> traced{0};
inline void Counted() {
    namespace a = three_track_allocations;
    if (!a::counting.load(std::memory_order_relaxed)) return;
    count.fetch_add(1, std::memory_order_relaxed);
    if (!a::tracing || a::inTrace) return;
    // One call in kEvery, so that the stacks kept spread over the run.
    constexpr int kEvery = 97;
    const int seen = traced.fetch_add(1, std::memory_order_relaxed);
    const int slot = seen / kEvery;
    if (seen % kEvery != 0 || slot >= a::kTraced) return;
    a::inTrace = true;
    traceDepths[slot] = backtrace(traces[slot], a::kTraceDepth);
    a::inTrace = false;
}
void WriteTraces() {
    const int n = std::min((traced.load() + 96) / 97, three_track_allocations::kTraced);
    for (int i = 0; i < n; ++i) {
        std::fprintf(stderr, "-- counted heap block %d\n", i);
        std::fflush(stderr);
        backtrace_symbols_fd(traces[i], traceDepths[i], 2);
    }
}
}  // namespace three_track_heap

extern "C" void* malloc(size_t n) {
    three_track_heap::Counted();
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    three_track_heap::Counted();
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    three_track_heap::Counted();
    return __libc_realloc(p, n);
}
extern "C" void* memalign(size_t align, size_t n) {
    three_track_heap::Counted();
    return __libc_memalign(align, n);
}
extern "C" void* aligned_alloc(size_t align, size_t n) {
    three_track_heap::Counted();
    return __libc_memalign(align, n);
}
extern "C" int posix_memalign(void** out, size_t align, size_t n) {
    three_track_heap::Counted();
    void* p = __libc_memalign(align, n);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

void* operator new(size_t n) { return three_track_allocations::Allocate(n); }
void* operator new[](size_t n) { return three_track_allocations::Allocate(n); }
void* operator new(size_t n, std::align_val_t a) { return three_track_allocations::AllocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return three_track_allocations::AllocateAligned(n, a); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return std::malloc(n == 0 ? 1 : n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return std::malloc(n == 0 ? 1 : n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int kFramesPerSecond = 25;
constexpr int32_t kLevel70 = 45875;  // 70 % of the full level 0xFFFF
// Pictures a streaming reader keeps (its queue plus the one handed out).
constexpr int64_t kPicturesPerStream = 4;

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }
double CpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return Seconds(r.ru_utime) + Seconds(r.ru_stime);
}
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A private settings and data tree, removed at the end.
struct Sandbox {
    Sandbox() {
        root = fs::temp_directory_path() / ("vidcraft-three-track-" + std::to_string(getpid()));
        for (const char* name : {"config", "data", "cache", "state", "work"}) fs::create_directories(root / name);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

PlayListEntry* FirstObject(ProjektInfo* movie, int track) {
    SampleInfo* t = GetTrack(movie, track);
    return t != nullptr ? ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList) : nullptr;
}

// A 1920x1080 picture of soft gradients, written as PNG.
bool WritePicture(const std::string& path) {
    namespace im = vidcraft::image;
    im::Picture picture;
    if (im::AllocatePicture(picture, kWidth, kHeight, im::Layout::Bgr24, im::kDefaultMaxPixels) != im::Status::Ok)
        return false;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = picture.Row(y) + x * 3;
            p[0] = uint8_t(x * 255 / kWidth), p[1] = uint8_t(y * 255 / kHeight), p[2] = uint8_t((x + y) / 12);
        }
    return im::SavePngFile(path, picture) == im::Status::Ok;
}

// The picture on track 2 in the first corner at 70 %, a title on track 4.
bool AddPictureAndTitle(ProjektInfo* movie, const fs::path& work) {
    const std::string png = (work / "still.png").string();
    if (!WritePicture(png)) return false;
    PlayListEntry* picture = LoadFileAsObject(png.c_str(), png.c_str(), 2, 0, movie, 2, 1, 0, 0, -1);
    if (picture == nullptr) return false;
    SetResizePosRect(picture, GetTrack(movie, 2), 0, FrameSize{kWidth, kHeight}, 16.0 / 9.0, 48, 54, 960, 540);
    picture->ple_Volume = kLevel70;
    // The title as the title editor inserts one: its media put on the track
    // as the loader puts media, its text typed.
    ProjektInfo* media = CreateTitleProject(nullptr, movie);
    if (media == nullptr) return false;
    GetSampleBase()->sb_CurrentWaveProjekt = media;
    PlayListEntry* title = InsertMediaAtTrack(movie, 0, 4, 0, 0, 0, "Caption", false);
    GetSampleBase()->sb_CurrentWaveProjekt = nullptr;
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red250\\green200\\blue40;}"
                            "\\f0\\cf1\\b\\fs44 Three tracks: a video, a picture and a title}";
    return title != nullptr && GetTitleData(title) != nullptr && SetTitleRtf(*GetTitleData(title), rtf);
}

// A play unit whose clock stands at the frame the loop below shows.
struct PlayingAsFastAsItRenders final : IFrameCachePlayback {
    int32_t PlayUnitState(ProjektInfo*) override { return kPlayUnitRunning; }
    bool IsPlaying() override { return true; }
    int32_t CurrentPlayFrame(ProjektInfo*) override { return frame; }
    int32_t frame = 0;
};

// The program's cache host drawing every frame alone (no runs).
struct OneFrameAtATime final : IFrameCacheHost {
    explicit OneFrameAtATime(IFrameCacheHost& host) : program(host) {}
    HRESULT DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags) override {
        return program.DrawRealTimeBMPandAvi(project, position, flags);
    }
    HRESULT DrawCachedFrame(ProjektInfo* project, IQZVideoFrame* frame) override {
        return program.DrawCachedFrame(project, frame);
    }
    bool RenderFrameRun(ProjektInfo*, const int32_t*, int32_t, ICacheFrameSink&) override { return false; }
    IFrameCacheHost& program;
};

// The frames 0..frames-1 played through the preview's frame cache (see the
// top); `shown(f)` before frame f is shown. The number of frames shown.
int PlayThroughPreview(ProjektInfo* movie, int frames, int perTick, bool single, const std::function<void(int)>& shown) {
    const ProgramSettings saved = ProgramSettingsSnapshot();
    {
        ProgramSettingsAccess s;
        ApplyFrameCacheLevel(*s, 1, 2400000);
        s->NumberOfPreLoadFrames = 10;
        s->NumberOfReLoadFrames = perTick;
        s->CacheOptions = 0;
        s->CacheFaultBeep = 0;
    }
    PlayingAsFastAsItRenders playing;
    IFrameCachePlayback* programPlayback = &FrameCachePlayback();
    IFrameCacheHost* programHost = &FrameCacheHost();
    OneFrameAtATime oneByOne(*programHost);
    SetFrameCachePlayback(&playing);
    if (single) SetFrameCacheHost(&oneByOne);
    FillOutCacheAtPlayStart(movie, 0);
    int f = 0;
    while (f < frames) {
        playing.frame = f;
        const int32_t at = CacheFrameToPosition(movie, f);
        bool cached = false;
        {
            PLAT_LOCK_GUARD(hold, OutCacheLock());
            cached = FindOutFrame(movie, at) != nullptr;
        }
        if (!cached) {
            if (PrepCacheFrame(movie) == 0) break;
            continue;
        }
        shown(f);
        ShowCachedFrame(movie, at);
        ++f;
    }
    FlushAllFrameCaches(movie);
    SetFrameCacheHost(programHost);
    SetFrameCachePlayback(programPlayback);
    ProgramSettingsAccess s;
    *s = saved;
    return f;
}

// Points every object of the soundtracks' tracks at a memory copy of its
// wave file; the objects' own media are kept in `kept` to be put back.
bool MixFromMemory(ProjektInfo* movie, int videoCount, const std::filesystem::path& folder,
                   std::vector<std::pair<PlayListEntry*, SampleInfo*>>& kept, std::vector<ProjektInfo*>& copies) {
    for (int i = 0; i < videoCount; ++i) {
        for (auto* ple = FirstObject(movie, 2 * i + 1); ple != nullptr; ple = ListNextAs(ple)) {
            SampleInfo* media = ple->ple_SampleInfo;
            if (media == nullptr || media->si_Extension == nullptr) return false;
            ProjektInfo* copy = ImportWaveIntoMemory(media->si_Extension->fsi_Name, folder.string());
            if (copy == nullptr) return false;
            copies.push_back(copy);
            kept.emplace_back(ple, media);
            ple->ple_SampleInfo = ListFirstAs<SampleInfo>(&copy->pi_SampleInfoList);
        }
    }
    return !kept.empty();
}

// The frame's rows, top-down without padding, into `hash` eight bytes at a time.
void HashFrame(IQZVideoFrame* frame, uint64_t& hash) {
    const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    const size_t stride = (size_t(h->biWidth) * 3 + 3) / 4 * 4;
    const size_t bytes = size_t(h->biWidth) * 3;
    const int rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = frame->GetBits() + stride * size_t(h->biHeight < 0 ? y : rows - 1 - y);
        size_t x = 0;
        for (; x + 8 <= bytes; x += 8) {
            uint64_t word;
            std::memcpy(&word, row + x, 8);
            hash = (hash ^ word) * 0x100000001b3ull;
            hash ^= hash >> 29;
        }
        for (; x < bytes; ++x) hash = (hash ^ row[x]) * 0x100000001b3ull;
    }
}

int Run(const std::vector<std::string>& sources, int seconds, bool pictures, int preview, bool single, bool hashFrames,
        bool soundOnly, bool soundInMemory, int mixRounds) {
    const Sandbox sandbox;
    std::ostringstream err;
    if (!vidcraft::StartProgram(err)) {
        std::fprintf(stderr, "start-up failed: %s\n", err.str().c_str());
        return 1;
    }
    int result = 1;
    {
        ProjektParams p;
        p.Init();
        p.pp_FileName = "ThreeTracks.ZUZ";
        const std::string dir = (sandbox.root / "work").string();
        p.pp_DirName = dir.c_str();
        p.pp_TrackCount = 6;
        ProjektInfo* movie = CreateProjekt(&p, 0);
        if (movie == nullptr) {
            std::fprintf(stderr, "no arrangement\n");
        } else {
            movie->pi_FrameRate = kFramesPerSecond;
            movie->pi_Res[0] = kWidth;
            movie->pi_Res[1] = kHeight;
            // Video on tracks 0, 2 and 4 (the picture of a later track lies above),
            // each soundtrack on the track after its video. Objects of one file
            // name share one media project and its reader, which then decodes
            // once per frame; three files (as three clips of a film would be)
            // have a reader each and are decoded three times, as the ffmpeg
            // program does. The load extracts each soundtrack to a wave file.
            std::vector<PlayListEntry*> videos;
            const int videoCount = pictures ? 1 : 3;
            const double loadCpu0 = CpuSeconds();
            const double load0 = Now();
            for (int i = 0; i < videoCount; ++i) {
                const std::string& clip = sources[size_t(i) % sources.size()];
                PlayListEntry* v = LoadFileAsObject(clip.c_str(), clip.c_str(), 2 * i, 0, movie, 2, 1, 0, 0, -1);
                if (v == nullptr || FirstObject(movie, 2 * i) != v || FirstObject(movie, 2 * i + 1) == nullptr) {
                    std::fprintf(stderr, "the file did not become a video object with its soundtrack on track %d (%s)\n",
                                 2 * i, v == nullptr ? "nothing loaded" : "other tracks");
                    break;
                }
                videos.push_back(v);
            }
            const double loadSeconds = Now() - load0;
            const double loadCpu = CpuSeconds() - loadCpu0;
            if (pictures && videos.size() == 1 && !AddPictureAndTitle(movie, sandbox.root / "work")) {
                std::fprintf(stderr, "the picture or the title did not load\n");
                videos.clear();
            }
            if (videos.size() == size_t(videoCount)) {
                const FrameSize frame{kWidth, kHeight};
                videos[0]->ple_Volume = 0xFFFF;
                const double corners[2][2] = {{48, 54}, {kWidth - 960 - 48, kHeight - 540 - 54}};
                for (int i = 1; i < videoCount; ++i) {
                    SetResizePosRect(videos[size_t(i)], GetTrack(movie, 2 * i), 0, frame, 16.0 / 9.0,
                                     corners[i - 1][0], corners[i - 1][1], 960, 540);
                    videos[size_t(i)]->ple_Volume = kLevel70;
                }
                const double rate = movie->pi_Periods;
                // "sound": the mixdown alone, with no reader decoding ahead beside it.
                const int frames = soundOnly ? 0 : seconds * kFramesPerSecond;
                double end = 1e9;
                for (PlayListEntry* v : videos) end = std::min(end, (v->ple_EndZeit - v->ple_StartZeit) / rate);

                VideoFrameFormat format{};
                format.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 16.0 / 9.0);
                IQZVideoAllocator* pool = GetDefaultVideoAllocator();
                std::vector<int32_t> positions;
                for (int f = 0; f < frames; ++f)
                    positions.push_back(
                        static_cast<int32_t>(videos[0]->ple_StartZeit + (f + 0.5) * rate / kFramesPerSecond));
                three_track_allocations::StartTracing();
                const double cpu0 = CpuSeconds();
                const double t0 = Now();
                constexpr int kWarmFrames = 10;  // copies and allocations are counted after these
                int rendered = 0;
                int workers = 1;
                uint64_t framesHash = 1469598103934665603ull;
                const auto sink = [&](int f, IQZVideoFrame* out) {
                    if (f == kWarmFrames) {
                        three_track_copies::counting = true;
                        three_track_allocations::counting = true;
                    }
                    if (out == nullptr) return false;
                    const uint8_t* bits = out->GetBits();
                    asm volatile("" : : "r"(bits) : "memory");  // the null sink
                    if (hashFrames) HashFrame(out, framesHash);
                    out->Release();
                    ++rendered;
                    return true;
                };
                if (frames == 0) {
                } else if (preview > 0) {
                    workers = preview;
                    rendered = PlayThroughPreview(movie, frames, preview, single, [&](int f) {
                        if (f == kWarmFrames) {
                            three_track_copies::counting = true;
                            three_track_allocations::counting = true;
                        }
                    });
                } else if (single) {
                    for (int f = 0; f < frames; ++f)
                        if (!sink(f, GetVIPVideoFrame(movie, positions[size_t(f)], &format, 0, pool))) break;
                } else {
                    SequenceRender run(movie, format, pool, positions);
                    workers = run.Workers();
                    IQZVideoFrame* out = nullptr;
                    for (int f = 0; run.Next(&out); ++f)
                        if (!sink(f, out)) break;
                }
                three_track_copies::counting = false;
                three_track_allocations::counting = false;
                const int counted = std::max(rendered - kWarmFrames, 1);
                const double t1 = Now();
                const double cpu1 = CpuSeconds();
                const uint64_t copied = three_track_copies::copied.load();
                const uint64_t allocations = three_track_allocations::count.load();
                const int64_t poolBytes = GetVideoAllocatorTotalBytes();
                pool->Release();
                three_track_allocations::WriteTraces();
                three_track_heap::WriteTraces();
                const uint64_t heapBlocks = three_track_heap::count.load();

                std::vector<std::pair<PlayListEntry*, SampleInfo*>> kept;
                std::vector<ProjektInfo*> copies;
                const bool inMemory = !soundInMemory || MixFromMemory(movie, videoCount, sandbox.root / "work", kept, copies);
                if (!inMemory) std::fprintf(stderr, "the soundtracks could not be imported into memory\n");
                int64_t mixed = 0;
                int64_t buffers = 0;
                uint64_t mixHash = 1469598103934665603ull;
                std::string mixError;
                // Heap allocations are counted from the second buffer of the
                // first round to its end (later rounds start again and set up
                // again); the rounds' times, their medians reported.
                std::vector<double> mixWall, mixCpu;
                mixWall.reserve(size_t(mixRounds));  // no allocation while counting
                mixCpu.reserve(size_t(mixRounds));
                int64_t firstRoundBuffers = 0;
                bool mixOk = inMemory;
                for (int round = 0; mixOk && round < mixRounds; ++round) {
                    mixed = 0;
                    const double t1Mix = Now();
                    const double cpu1Mix = CpuSeconds();
                    mixOk = MixArrangement(
                        movie, videos[0]->ple_StartZeit, int64_t(seconds) * movie->pi_Periods, 0,
                        [&mixed, &buffers](const int16_t* samples, int64_t count) {
                            asm volatile("" : : "r"(samples) : "memory");
                            if (buffers++ == 0) {
                                three_track_allocations::count = 0;
                                three_track_allocations::counting = true;
                            }
                            mixed += count;
                            return true;
                        },
                        mixError);
                    mixWall.push_back(Now() - t1Mix);
                    mixCpu.push_back(CpuSeconds() - cpu1Mix);
                    if (round == 0) {
                        three_track_allocations::counting = false;
                        firstRoundBuffers = buffers;
                    }
                }
                const auto median = [](std::vector<double> v) {
                    if (v.empty()) return 0.0;
                    std::sort(v.begin(), v.end());
                    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
                };
                const double mixSeconds = median(mixWall);
                const double mixCpuSeconds = median(mixCpu);
                three_track_allocations::counting = false;
                const double mixAllocations =
                    double(three_track_allocations::count.load()) / double(std::max<int64_t>(firstRoundBuffers - 1, 1));
                // The hash from a second, untimed mixdown of the same span.
                if (mixOk && !MixArrangement(
                                 movie, videos[0]->ple_StartZeit, int64_t(seconds) * movie->pi_Periods, 0,
                                 [&mixHash](const int16_t* samples, int64_t count) {
                                     const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
                                     for (int64_t i = 0; i < count * 4; ++i)
                                         mixHash = (mixHash ^ bytes[i]) * 1099511628211ull;
                                     return true;
                                 },
                                 mixError))
                    mixHash = 0;
                for (const auto& [ple, media] : kept) ple->ple_SampleInfo = media;
                for (ProjektInfo* copy : copies) DeleteProjekt(copy);
                if (rendered != frames) {
                    std::fprintf(stderr, "frame %d could not be rendered\n", rendered);
                } else if (!mixOk) {
                    std::fprintf(stderr, "the sound was not mixed: %s\n", mixError.c_str());
                } else {
                    const int64_t queue = videoCount * kPicturesPerStream * int64_t((kWidth * 3 + 3) / 4 * 4) * kHeight;
                    if (hashFrames) std::printf("frames_hash=%016" PRIx64 " ", framesHash);
                    std::printf("frames=%d load_s=%.4f load_cpu_s=%.4f video_s=%.4f audio_s=%.4f video_cpu_s=%.4f "
                                "audio_cpu_s=%.4f copied_per_frame=%.0f allocs_per_frame=%.3f pool_bytes=%" PRId64
                                " queue_bytes=%" PRId64 " objects_end_s=%.3f mixed_frames=%" PRId64 " workers=%d"
                                " mix_hash=%016" PRIx64 " mix_allocs_per_buffer=%.3f heap_blocks_per_frame=%.3f\n",
                                rendered, loadSeconds, loadCpu, t1 - t0, mixSeconds, cpu1 - cpu0, mixCpuSeconds,
                                double(copied) / counted, double(allocations) / counted, poolBytes, queue, end,
                                mixed, workers, mixHash, mixAllocations, double(heapBlocks) / counted);
                    result = 0;
                }
            }
            SampleBase* root = GetSampleBase();
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        }
    }
    vidcraft::ShutDownProgram();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> sources;
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    int next = 2;
    const bool pictures = argc > next && std::string(argv[next]) == "pictures";
    if (pictures) ++next;
    int preview = 0;
    if (argc > next && std::string(argv[next]).rfind("preview=", 0) == 0) preview = std::max(1, std::atoi(argv[next++] + 8));
    const bool single = argc > next && std::string(argv[next]) == "single";
    if (single) ++next;
    const bool hashFrames = argc > next && std::string(argv[next]) == "hash";
    if (hashFrames) ++next;
    const bool soundOnly = !pictures && !single && preview == 0 && argc > next && std::string(argv[next]) == "sound";
    if (soundOnly) ++next;
    const bool soundInMemory = soundOnly && argc > next && std::string(argv[next]) == "memory";
    if (soundInMemory) ++next;
    int mixRounds = 1;
    if (soundOnly && argc > next && std::string(argv[next]).rfind("rounds=", 0) == 0)
        mixRounds = std::max(1, std::atoi(argv[next++] + 7));
    // The soundtrack is looked for beside the file: the paths must be whole.
    for (int i = next; i < argc; ++i) sources.push_back(std::filesystem::absolute(argv[i]).string());
    if (seconds <= 0 || (sources.size() != 1 && sources.size() != 3)) {
        std::fprintf(stderr,
                     "usage: %s <seconds> [pictures] [preview=N] [single] [hash] [sound [memory] [rounds=N]] <video file with sound> [<second> "
                     "<third>]\n",
                     argv[0]);
        return 2;
    }
    return Run(sources, seconds, pictures, preview, single, hashFrames, soundOnly, soundInMemory, mixRounds);
}
