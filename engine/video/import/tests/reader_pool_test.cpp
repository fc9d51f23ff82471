// Reader wrappers, the reader pool and frame access, observed through a
// reader class of the pooled AVI module that makes numbered frames in memory
// and writes every call into a log.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/frames/frame_allocator.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_frames.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/video_stream.h"
#include "engine/video/import/reader_services.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/arrangement/project_info.h"
#include "model/import/video_soundtrack_services.h"
#include "model/records/project_services.h"
#include "model/thumbnails/thumbnails_services.h"
#include "platform/media/video_writer.h"
#include "platform/com/com_runtime.h"

namespace {

// {B9C7DA5C-0ADE-459A-87FB-61438A8F6726}: the pooled AVI reader module.
constexpr GUID kPoolAviModule = {0xB9C7DA5C, 0x0ADE, 0x459A, {0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26}};
// {4439EA2B-9E84-40BA-B4A0-3D79D5A5F054}: another pooled module.
constexpr GUID kPoolWmModule = {0x4439EA2B, 0x9E84, 0x40BA, {0xB4, 0xA0, 0x3D, 0x79, 0xD5, 0xA5, 0xF0, 0x54}};

// Shared by the test readers and the test bodies. The log is guarded by its lock and the rest is
// atomic, because readers are also called from worker threads. The values below are read again at
// each ReadFrame or GetStreamInfo call, so a test can change them while a reader is open.
struct PoolLog {
    std::mutex lock;
    std::vector<std::string> lines;
    // Goes up with each reader built and never down or back to zero, not even in SetUp, so the
    // tests compare differences of it and not its value.
    std::atomic<int> made{0};
    // Raised by the reader's constructor and lowered by its destructor; TearDown expects it back
    // at zero.
    std::atomic<int> alive{0};
    std::atomic<int> streamInfoCalls{0};
    std::atomic<int> formatAsks{0};
    // What the next readers' frames and stream information look like.
    std::atomic<int> bits{24};
    std::atomic<int> width{4};
    std::atomic<int> height{2};
    std::atomic<bool> emptyValidRect{false};

    // Puts the reader's number before the call, as in "3:CloseStream", so that a test can tell
    // whether one reader or several were at work.
    void Add(int instance, const std::string& what) {
        std::lock_guard<std::mutex> hold(lock);
        lines.push_back(std::to_string(instance) + ":" + what);
    }
    // Reads and empties the log in one step under the lock, so no line is lost or seen twice.
    // Calling it and dropping the result is how the tests forget earlier calls.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> hold(lock);
        return std::exchange(lines, {});
    }
    // The calls without their reader's number, which must be one reader's.
    std::vector<std::string> TakeCallsOfOneReader() {
        // The number in the first line is the reference and any line with another number fails the
        // test. From "3:CloseStream" the reference is "3" and "CloseStream" is returned.
        std::vector<std::string> calls = Take();
        std::string reader;
        for (std::string& call : calls) {
            const size_t colon = call.find(':');
            if (reader.empty()) reader = call.substr(0, colon);
            EXPECT_EQ(call.substr(0, colon), reader) << call;
            call.erase(0, colon + 1);
        }
        return calls;
    }
};
PoolLog g_pool;

// The frame number at a position: 25 frames a second.
int FrameAt(int64_t ms) { return static_cast<int>(ms / 40); }

// One object with five faces that deletes itself when its last reference goes. The two constructor
// switches decide whether the status face and the frame getter face are offered, which lets the
// tests watch how a wrapper treats readers of different abilities.
class PoolTestReader final : public IQZVideoImportPlugIn,
                             public IQZVideoStream,
                             public IQZStatus,
                             public IQZColorFormatSupport,
                             public IQZVideoStreamFrameGetter {
public:
    // The number is taken from the counter as it is raised, so each reader has its own even when
    // several threads build readers at once.
    PoolTestReader(const GUID& module, bool withStatus, bool gpu = false)
        : module_(module), withStatus_(withStatus), gpu_(gpu), instance_(++g_pool.made) {
        ++g_pool.alive;
    }

    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        // IUnknown is inherited through every face, so it has to be answered through one fixed
        // face: COM compares IUnknown pointers to tell whether two interfaces are the same object.
        // Each static_cast also moves the pointer to the right base, which storing a plain this in
        // a void pointer would not do.
        if (iid == IID_IUnknown || iid == IID_IQZVideoImportPlugIn)
            *out = static_cast<IQZVideoImportPlugIn*>(this);
        else if (iid == IID_IQZVideoStream)
            *out = static_cast<IQZVideoStream*>(this);
        else if (iid == IID_IQZStatus && withStatus_)
            *out = static_cast<IQZStatus*>(this);
        else if (iid == IID_IQZColorFormatSupport)
            *out = static_cast<IQZColorFormatSupport*>(this);
        else if (iid == IID_IQZVideoStreamFrameGetter && gpu_)
            *out = static_cast<IQZVideoStreamFrameGetter*>(this);
        else
            return E_NOINTERFACE;
        // The caller owns a reference for the face it received; a refused interface returns before
        // this line and adds none.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        // The new count is kept in a local because refs_ no longer exists once the object has
        // deleted itself.
        const int left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT GetModuleInfo(ImportModuleInfo* info) override {
        *info = ImportModuleInfo{sizeof(ImportModuleInfo), module_, IMK_INCLUDE, nullptr, CopyToTaskMemory("TST"),
                                 CopyToTaskMemory("Pool Test Reader")};
        return S_OK;
    }
    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        *reserved = 0;
        *kind = 0;
        // Looks at the name alone and never at the file. A bare ".tst" is refused because the name
        // must be longer than the ending. S_FALSE is a success code, so FAILED() does not catch a
        // refusal.
        const std::string name = path;
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".tst") == 0 ? S_OK : S_FALSE;
    }
    HRESULT OpenStream(const char* path, GUID, uint32_t flags) override {
        if (open_) return E_UNEXPECTED;  // a second open without a close is a fault of the caller
        open_ = true;
        file_ = path;
        // The path and flags are written as they came, giving lines such as "OpenStream(b,5)" that
        // the replay tests compare word for word.
        g_pool.Add(instance_, "OpenStream(" + file_ + "," + std::to_string(flags) + ")");
        return S_OK;
    }
    HRESULT CloseStream() override {
        g_pool.Add(instance_, "CloseStream");
        open_ = false;
        return S_OK;
    }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        // Counted before the check for an open stream, so refused calls count too.
        ++g_pool.streamInfoCalls;
        if (!open_) return E_UNEXPECTED;
        std::memset(info, 0, sizeof *info);
        info->cbSize = sizeof *info;
        info->flags = kStreamInfoValidRect;
        info->mediaType = 1;
        // With emptyValidRect set only the right edge becomes 0, while width and height below stay
        // sound. The rectangle alone is then what makes the information doubtful.
        info->validRect = {0, 0, g_pool.emptyValidRect ? 0 : g_pool.width.load(), g_pool.height.load()};
        info->width = g_pool.width;
        info->height = g_pool.height;
        // 250 frames at 40 ms each. ReadFrame does not check this limit, so a test has to stay
        // inside it by itself.
        info->durationMs = 10000;
        info->aspectRatio = 16.0 / 9.0;
        return S_OK;
    }
    HRESULT ReadFrame(int32_t, int64_t* position, int64_t*, BitmapInfoHeader** bitmap, int32_t,
                      uint32_t) override {
        if (!open_) return E_UNEXPECTED;
        const int bits = g_pool.bits, w = g_pool.width, h = g_pool.height;
        // Rows are padded to whole 4-byte units, as bitmaps require: 4 pixels of 24 bits are 96
        // bits, (96 + 31) / 32 is 3 units, so 12 bytes. The max keeps a negative width from
        // turning into a huge unsigned size.
        const size_t row = ((size_t(std::max(w, 0)) * bits + 31) / 32) * 4;
        // One buffer serves all frames of this reader, so the bitmap handed out holds only until
        // the next ReadFrame or the reader's end. Whoever wants to keep a frame must copy it
        // before another wrapper takes the reader.
        buffer_.assign(sizeof(BitmapInfoHeader) + row * size_t(h), 0);
        auto* head = reinterpret_cast<BitmapInfoHeader*>(buffer_.data());
        *head = BitmapInfoHeader{40, w, h, 1, static_cast<uint16_t>(bits), 0, 0, 0, 0, 0, 0};
        // Every pixel: blue the frame number, green the file's first letter, red the pixel, alpha 200 - pixel.
        uint8_t* p = buffer_.data() + sizeof(BitmapInfoHeader);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* px = p + size_t(y) * row + size_t(x) * size_t(bits / 8);
                // The frame number is cut to one byte, so frames 0 to 255 can be told apart, that
                // is positions up to 10239 ms. Position 4100 gives 102.
                px[0] = static_cast<uint8_t>(FrameAt(*position));
                // Takes the last character of the path. The tests that look at this byte open
                // one-letter names, so it tells which file the reader had open.
                px[1] = static_cast<uint8_t>(file_.empty() ? 0 : file_.back());
                px[2] = static_cast<uint8_t>(y * w + x);
                if (bits == 32) px[3] = static_cast<uint8_t>(200 - (y * w + x));
            }
        *bitmap = head;
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT GetStatus(void* block, int64_t* size, uint32_t) override {
        // A null block asks for the size alone, so a caller can first learn how much room to
        // provide and then call again for the bytes.
        if (block == nullptr) {
            *size = static_cast<int64_t>(status_.size());
            return S_OK;
        }
        // Copies no more than the smaller of the blob and the caller's room. A short buffer gets
        // the front part of the blob and still S_OK.
        std::memcpy(block, status_.data(), std::min<size_t>(status_.size(), size_t(*size)));
        return S_OK;
    }
    HRESULT SetStatus(const void* block, int64_t size, uint32_t) override {
        status_.assign(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + size);
        g_pool.Add(instance_, "SetStatus(" + std::to_string(size) + ")");
        return S_OK;
    }
    HRESULT SetNotify(const void* block) override {
        const auto* p = static_cast<const ReaderParameterBlock*>(block);
        // The values of the parameter block go into the log because a replay must show what was
        // passed on, not merely that a call took place.
        g_pool.Add(instance_, "SetNotify(" + std::to_string(p->kind) + "," + std::to_string(p->resolution[1]) + "x" +
                                  std::to_string(p->resolution[2]) + "," + std::to_string(p->tempo) + ")");
        return S_OK;
    }
    HRESULT IsColorFormatSupported(GUID, int32_t rowLength, uint32_t mode) override {
        // Questions are counted but not logged, so they never disturb the call lists the tests
        // compare. Any other mode sets a format and is logged.
        if (mode == kColorFormatAsk) {
            ++g_pool.formatAsks;
            return S_OK;
        }
        g_pool.Add(instance_, "SetColorFormat(" + std::to_string(rowLength) + "," + std::to_string(mode) + ")");
        return S_OK;
    }

    // The hardware reader's own frames: this one always fails, so that its answer is seen unchanged.
    HRESULT GetFrame(int32_t, int64_t*, int64_t*, IQZVideoFrame** frame, int32_t, uint32_t) override {
        *frame = nullptr;
        // No other method of this reader gives E_ABORT, so a test that sees this code knows that
        // it came from here.
        return E_ABORT;
    }

private:
    // Private, so that only Release can end a reader; one on the stack or deleted directly would
    // not compile.
    ~PoolTestReader() { --g_pool.alive; }
    GUID module_;
    bool withStatus_;
    bool gpu_;
    int instance_;
    // Starts at 1: the creator owns the first reference without calling AddRef.
    std::atomic<int> refs_{1};
    bool open_ = false;
    std::string file_;
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> status_;
};

// Hands its caller the reader's first reference. The cast picks one face, since the conversion
// from the class straight to IUnknown would be ambiguous.
IUnknown* MakeAviTestReader() {
    return static_cast<IQZVideoImportPlugIn*>(new PoolTestReader(kPoolAviModule, true));
}
IUnknown* MakeGpuTestReader() {
    return static_cast<IQZVideoImportPlugIn*>(new PoolTestReader(kPoolAviModule, true, true));
}
// Built without the status face, so a query for IID_IQZStatus is refused by these readers.
IUnknown* MakeWmTestReader() {
    return static_cast<IQZVideoImportPlugIn*>(new PoolTestReader(kPoolWmModule, false));
}

// A wrapper seen through its faces; released at the end of the test.
struct Wrapped {
    // Takes over the caller's reference to the wrapper and adds one for the stream face. The
    // destructor gives both back and does not test stream, so the wrapper must offer that face.
    explicit Wrapped(IUnknown* w) : object(w) {
        object->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream));
    }
    ~Wrapped() {
        stream->Release();
        object->Release();
    }
    // Frame number (blue of the first pixel) at the position, or -1.
    int Frame(int64_t ms) {
        IQZVideoFrame* frame = nullptr;
        // The position is passed by address, but it is this method's own copy, so a change made by
        // the call does not reach the test.
        if (FAILED(VideoReader_GetFrameRGB24(object, &ms, &frame, 0, __FILE__, __LINE__))) return -1;
        // Read before the frame is released, because the pixels must not be touched afterwards.
        const int n = frame->GetBits()[0];
        frame->Release();
        return n;
    }
    IUnknown* object;
    IQZVideoStream* stream = nullptr;
};

// The pool, its limits, the trace sink and g_pool belong to the whole process, so SetUp and
// TearDown both put them into a known state. Without that a reader or a limit left by one test
// would change the counts in the next.
class ReaderPool : public ::testing::Test {
protected:
    void SetUp() override {
        // Old readers go before the log is emptied, so any call their release causes is dropped
        // with it.
        ReleaseAllReaders();
        // Makes the thread that runs the test the pool's owner; the tests with worker threads rely
        // on those being other threads.
        SetReaderPoolOwnerThread();
        g_pool.Take();
        g_pool.bits = 24;
        g_pool.width = 4;
        g_pool.height = 2;
        g_pool.emptyValidRect = false;
        // The sink holds a pointer to this fixture, so TearDown must take it out before the
        // fixture is destroyed. The lock is needed because trace lines may come from any thread
        // that uses the pool.
        SetReaderTraceSink([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(traceLock_);
            traces_.push_back(line);
        });
    }
    void TearDown() override {
        ReleaseAllReaders();
        ResetReaderLimits();
        NotifyRenderPass(false);
        SetReaderTraceSink(nullptr);
        TrimFrameAllocator();
        // Stands after the pool has let go of its readers and after the test's own wrappers have
        // gone out of scope. A reader still alive here means that a reference was not given back.
        EXPECT_EQ(g_pool.alive.load(), 0);
    }
    std::unique_ptr<Wrapped> Open(ReaderModuleFactory factory, const GUID& module, const char* file) {
        // The flag word 2 comes without kReaderWrapperHardwareWish; entries opened this way
        // describe themselves as "[CPU]" in DumpSwitchAndRelease.
        auto w = std::make_unique<Wrapped>(CreateReaderWrapper(factory, module, 2));
        // EXPECT and not ASSERT, because the fatal form can only be used in functions that return
        // void. The 5 is the flags value that comes back in log lines such as "OpenStream(a,5)".
        EXPECT_EQ(w->stream->OpenStream(file, MEDIASUBTYPE_RGB24, 5), S_OK);
        return w;
    }
    // Finds a part of any line traced since the test began. The list is never emptied, so a hit
    // does not tell when the line was written.
    bool Traced(const std::string& part) {
        std::lock_guard<std::mutex> hold(traceLock_);
        for (const auto& line : traces_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::mutex traceLock_;
    std::vector<std::string> traces_;
};

// Gives the first wrapper a blob, project parameters and a colour format, lets a second wrapper
// take its reader, then checks that the first gets all three back with its file when it next asks
// for a frame.
TEST_F(ReaderPool, StolenReaderIsReplayedInOrder) {
    auto a = Open(MakeAviTestReader, kPoolAviModule, "a");
    EXPECT_EQ(GetPoolReaderCount(), 1);
    IQZStatus* status = nullptr;
    ASSERT_EQ(a->object->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status)), S_OK);
    const uint8_t blob[3] = {1, 2, 3};
    ASSERT_EQ(status->SetStatus(blob, 3, 0), S_OK);
    // The project's parameters, replayed from whichever project is current then.
    auto project = std::make_unique<ProjektInfo>();
    project->pi_Res[0] = 720;
    project->pi_Res[1] = 576;
    project->pi_BPM = 120.7;
    // Stands in for the program's project services and returns whatever current points to. It
    // lives on this test's stack, so it has to be withdrawn with SetProjectServices(nullptr)
    // before the test ends.
    struct CurrentProject final : IProjectServices {
        ProjektInfo* GetCurrentPI() override { return current; }
        ProjektInfo* current = nullptr;
    } services;
    services.current = project.get();
    SetProjectServices(&services);
    ASSERT_EQ(ApplyProjectToReader(a->object, project.get(), nullptr), S_OK);
    status->Release();
    IQZColorFormatSupport* format = nullptr;
    ASSERT_EQ(a->object->QueryInterface(IID_IQZColorFormatSupport, reinterpret_cast<void**>(&format)), S_OK);
    ASSERT_EQ(format->IsColorFormatSupported(MEDIASUBTYPE_RGB32, 640, 9), S_OK);
    format->Release();
    EXPECT_EQ(a->Frame(400), 10);
    // Drops the calls of the preparation, so that the next list holds only what the steal itself
    // causes.
    g_pool.Take();

    // A second wrapper of the module, no demand counted: it takes the one reader.
    auto b = Open(MakeAviTestReader, kPoolAviModule, "b");
    EXPECT_EQ(GetPoolReaderCount(), 1);
    EXPECT_EQ(b->Frame(800), 20);
    // The second wrapper was never given a blob or parameters, so neither SetStatus nor SetNotify
    // appears, although a project is current and the reader still carries the first wrapper's
    // state.
    EXPECT_EQ(g_pool.TakeCallsOfOneReader(),
              (std::vector<std::string>{"CloseStream", "OpenStream(b,5)", "SetColorFormat(0,1)"}));
    EXPECT_FALSE(IsWrapperReady(a->object));

    // The first wrapper's next call gets it back: blob, open, format in that order.
    IQZVideoFrame* frame = nullptr;
    // 440 / 40 is frame 11. The green byte checked below shows that the reader has file "a" open
    // again and not "b".
    int64_t at = 440;
    ASSERT_EQ(VideoReader_GetFrameRGB24(a->object, &at, &frame, 0, __FILE__, __LINE__), S_OK);
    EXPECT_EQ(frame->GetBits()[0], 11);
    EXPECT_EQ(frame->GetBits()[1], 'a');
    frame->Release();
    // The blob and the parameters must arrive before the file is opened, the colour formats after
    // it. The tempo 120.7 arrives as 120: the fraction is dropped, not rounded. The saved format
    // (640,9) comes before the (0,1) that also followed the open in the first list.
    EXPECT_EQ(g_pool.TakeCallsOfOneReader(),
              (std::vector<std::string>{"CloseStream", "SetStatus(3)", "SetNotify(7,720x576,120)", "OpenStream(a,5)",
                                        "SetColorFormat(640,9)", "SetColorFormat(0,1)"}));
    EXPECT_EQ(GetPoolReaderCount(), 1);
    SetProjectServices(nullptr);
}

TEST_F(ReaderPool, RenderPassDemandGivesReadersAndNearPositionsKeepThem) {
    auto a = Open(MakeAviTestReader, kPoolAviModule, "a");
    // Taken after the first open, so the difference below counts only readers made for the render
    // pass.
    const int before = g_pool.made;
    NotifyRenderPass(true);
    // Two requests of one pass at 0 and 4000 ms, too far apart for one reader to serve well, raise
    // the wrapper's demand to two readers.
    EXPECT_EQ(a->Frame(0), 0);
    EXPECT_EQ(a->Frame(4000), 100);
    NotifyRenderPass(false);
    EXPECT_EQ(CountWrapperReaders(a->object), 2);
    EXPECT_EQ(g_pool.made - before, 1);
    g_pool.Take();
    // Outside a pass a request near either reader's position binds it without an open.
    EXPECT_EQ(a->Frame(100), 2);
    EXPECT_EQ(a->Frame(4100), 102);
    EXPECT_EQ(a->Frame(60), 1);
    // Other calls may appear, but an OpenStream would mean that a reader was taken from its place
    // and opened again.
    for (const auto& line : g_pool.Take()) EXPECT_EQ(line.find("OpenStream"), std::string::npos) << line;
    EXPECT_EQ(CountWrapperReaders(a->object), 2);

    // A second wrapper now finds the limit at 2: it makes no reader of its own
    // beyond it and steals the least recently used one.
    auto b = Open(MakeAviTestReader, kPoolAviModule, "b");
    EXPECT_EQ(b->Frame(0), 0);
    EXPECT_EQ(GetPoolReaderCount(), 2);
    // Of the two readers one now belongs to the second wrapper, so the total stays at 2 and the
    // first wrapper keeps one.
    EXPECT_EQ(CountWrapperReaders(a->object), 1);
    ResetReaderLimits();
}

TEST_F(ReaderPool, APassOnAFrameWorkerGivesEachFileItsReader) {
    // Three objects of three files of one module, rendered by a frame worker
    // (not the pool's owner thread): after two passes each file keeps a
    // reader of its own, and later passes open nothing again.
    auto a = Open(MakeAviTestReader, kPoolAviModule, "a");
    auto b = Open(MakeAviTestReader, kPoolAviModule, "b");
    auto c = Open(MakeAviTestReader, kPoolAviModule, "c");
    std::vector<std::string> laterCalls;
    std::thread worker([&] {
        for (int pass = 0; pass < 4; ++pass) {
            // The pass is announced on the same thread that asks for the frames; the second half
            // of this test shows that requests from a different thread do not count.
            NotifyRenderPass(true);
            const int64_t at = 40 * pass;
            EXPECT_GE(a->Frame(at), 0);
            EXPECT_GE(b->Frame(at), 0);
            EXPECT_GE(c->Frame(at), 0);
            NotifyRenderPass(false);
            // The first two passes may still open files while demand is being learned. Emptying
            // the log after pass 1 leaves only the calls of passes 2 and 3 for laterCalls.
            if (pass == 1) g_pool.Take();
        }
        laterCalls = g_pool.Take();
    });
    // laterCalls is written by the worker without a lock, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(GetPoolReaderCount(), 3);
    for (const auto& line : laterCalls) EXPECT_EQ(line.find("OpenStream"), std::string::npos) << line;
    // Requests of another thread during a pass ask for no reader of the render.
    ResetReaderLimits();
    // Together with the reset of the limits this starts the second half from an empty pool, so the
    // count at its end owes nothing to the three readers above.
    ReleaseAllReaders();
    NotifyRenderPass(true);
    std::thread other([&] {
        EXPECT_GE(a->Frame(0), 0);
        EXPECT_GE(b->Frame(0), 0);
    });
    other.join();
    NotifyRenderPass(false);
    // The pass was announced on the test's thread and the frames were asked for on another, so no
    // demand was counted and the two wrappers passed one reader between them.
    EXPECT_EQ(GetPoolReaderCount(), 1);
    ResetReaderLimits();
}

TEST_F(ReaderPool, StealsStayWithinTheModuleAndFacesFollowTheReader) {
    auto a = Open(MakeAviTestReader, kPoolAviModule, "a");
    // A second wrapper with no demand counted would take the first one's reader if both were of
    // one module. Here the module differs, so it gets its own and both wrappers stay ready.
    auto w = Open(MakeWmTestReader, kPoolWmModule, "w");
    EXPECT_EQ(a->Frame(0), 0);
    EXPECT_EQ(w->Frame(40), 1);
    EXPECT_EQ(CountModuleReaders(kPoolAviModule, 2), 1);
    EXPECT_EQ(CountModuleReaders(kPoolWmModule, 2), 1);
    EXPECT_TRUE(IsWrapperReady(a->object));
    EXPECT_TRUE(IsWrapperReady(w->object));
    void* face = nullptr;
    // The wrapper offers only the faces its reader has, and MakeWmTestReader builds readers
    // without the status face.
    EXPECT_EQ(w->object->QueryInterface(IID_IQZStatus, &face), E_NOINTERFACE);
    // Interfaces no reader of ours offers are refused, whatever the reader.
    constexpr IID kClientServerExchange = {0x86E7BE7F, 0x48F8, 0x4016, {0x92, 0xDC, 0xC2, 0xA0, 0xD0, 0x17, 0x9E, 0x5D}};
    EXPECT_EQ(a->object->QueryInterface(kClientServerExchange, &face), E_NOINTERFACE);

    // A fresh pooled wrapper asked for a face first obtains a reader.
    Wrapped fresh(CreateReaderWrapper(MakeAviTestReader, kPoolAviModule, 2));
    // The wrapper has opened no file, yet the question is answered from a real reader. Three
    // wrappers then share two readers, one for each module.
    EXPECT_EQ(fresh.object->QueryInterface(IID_IQZStatus, &face), S_OK);
    static_cast<IUnknown*>(face)->Release();
    EXPECT_EQ(GetPoolReaderCount(), 2);
}

TEST_F(ReaderPool, StreamInfoAndFormatQuestionsAreKeptOnlyWhenSound) {
    auto a = Open(MakeAviTestReader, kPoolAviModule, "a");
    StreamInfo info{};
    // Counted from here because opening the file may already have asked the reader.
    const int calls = g_pool.streamInfoCalls;
    ASSERT_EQ(a->stream->GetStreamInfo(&info), S_OK);
    ASSERT_EQ(a->stream->GetStreamInfo(&info), S_OK);
    // Two questions but one call to the reader: the second answer comes from what the wrapper
    // kept.
    EXPECT_EQ(g_pool.streamInfoCalls - calls, 1);
    EXPECT_FALSE(Traced("likely invalid"));

    g_pool.emptyValidRect = true;
    // The other module gives this wrapper a reader of its own, so the first wrapper and its kept
    // answer are left alone.
    auto b = Open(MakeWmTestReader, kPoolWmModule, "b");
    const int before = g_pool.streamInfoCalls;
    ASSERT_EQ(b->stream->GetStreamInfo(&info), S_OK);
    ASSERT_EQ(b->stream->GetStreamInfo(&info), S_OK);
    // Both questions reach the reader, because information with an empty valid rectangle is passed
    // on but not kept.
    EXPECT_EQ(g_pool.streamInfoCalls - before, 2);
    EXPECT_TRUE(Traced("the stream info is likely invalid"));

    IQZColorFormatSupport* format = nullptr;
    ASSERT_EQ(a->object->QueryInterface(IID_IQZColorFormatSupport, reinterpret_cast<void**>(&format)), S_OK);
    const int asks = g_pool.formatAsks;
    EXPECT_EQ(format->IsColorFormatSupported(MEDIASUBTYPE_RGB32, 0, kColorFormatAsk), S_OK);
    EXPECT_EQ(format->IsColorFormatSupported(MEDIASUBTYPE_RGB32, 0, kColorFormatAsk), S_OK);
    // The same question asked twice reaches the reader once. Questions raise formatAsks alone and
    // leave no line in the log.
    EXPECT_EQ(g_pool.formatAsks - asks, 1);
    format->Release();
}

TEST_F(ReaderPool, DumpSwitchAndRelease) {
    DumpReaderPool();
    {
        // Held only inside these braces: the trace sink takes the same lock, so keeping it during
        // the calls below would block the first of them that traces a line.
        std::lock_guard<std::mutex> hold(traceLock_);
        EXPECT_EQ(traces_, (std::vector<std::string>{"----> ReaderPool Dump: \n", "----> ReaderPool Dump End: \n"}));
    }
    auto a = Open(MakeAviTestReader, kPoolAviModule, "clip-a");
    EXPECT_EQ(a->Frame(80), 2);
    std::string text;
    // A value no position can have, so that the check below proves it was filled in.
    int64_t position = -1;
    ASSERT_TRUE(GetPoolEntryDescription(0, &text, &position));
    EXPECT_EQ(text, "clip-a [CPU]");
    EXPECT_EQ(position, 80);
    // Switching to GPU reading drops every CPU reader; the wrapper reads on with a new one.
    SwitchReaders(true, false);
    EXPECT_EQ(GetPoolReaderCount(), 0);
    EXPECT_FALSE(IsWrapperReady(a->object));
    // The wrapper outlives its reader: this request obtains a new one, opens the file again and
    // gives frame 120 / 40 = 3.
    EXPECT_EQ(a->Frame(120), 3);
    EXPECT_EQ(GetPoolReaderCount(), 1);
    // A wrapper that wishes for a GPU reader gets a CPU reader: no hardware reader here.
    Wrapped gpu(CreateReaderWrapper(MakeAviTestReader, kPoolAviModule, 2 | kReaderWrapperHardwareWish));
    // The wish is kept even though it could not be met.
    EXPECT_TRUE(IsWrapperGpuWanted(gpu.object));
    ASSERT_EQ(gpu.stream->OpenStream("g", MEDIASUBTYPE_RGB24, 0), S_OK);
    // Kind 1 counts hardware readers and kind 2, as used elsewhere, the others. GUID_NULL counts
    // without regard to the module, as the next test shows by finding an AVI module reader this
    // way.
    EXPECT_EQ(CountModuleReaders(GUID_NULL, 1), 0);
    EXPECT_TRUE(RemoveWrapperFromPool(gpu.object));
}

// With an injected 3D manager that allows them, a wrapper that wishes for a
// hardware reader gets one; switching to CPU reading drops it; the frame
// getter's answer comes back unchanged.
TEST_F(ReaderPool, HardwareReadersWithAnInjectedManager) {
    // The pool sees this table through a pointer to a local, so it must be withdrawn before the
    // test returns.
    Effect3DManagerTable table{"ATI Radeon", 256 << 20, 0, true};
    SetEffect3DManagerTable(&table);
    Wrapped gpu(CreateReaderWrapper(MakeGpuTestReader, kPoolAviModule, 2 | kReaderWrapperHardwareWish));
    ASSERT_EQ(gpu.stream->OpenStream("g", MEDIASUBTYPE_RGB24, 0), S_OK);
    EXPECT_EQ(CountModuleReaders(GUID_NULL, 1), 1);
    EXPECT_EQ(CountModuleReaders(kPoolAviModule, 2), 0);
    std::string text;
    ASSERT_TRUE(GetPoolEntryDescription(0, &text, nullptr));
    EXPECT_EQ(text, "g [GPU]");
    IQZVideoFrame* frame = nullptr;
    int64_t at = 0;
    // A reader without a wrapper or the pool around it, so the result can only come from the frame
    // call and the reader's own getter.
    IUnknown* bare = MakeGpuTestReader();
    EXPECT_EQ(VideoReader_GetFrame_internal(bare, 2, &at, nullptr, &frame, 0, kGetFrameHardware, nullptr, 0,
                                            __FILE__, __LINE__),
              E_ABORT);
    bare->Release();
    SwitchReaders(false, false);
    EXPECT_EQ(GetPoolReaderCount(), 0);
    EXPECT_FALSE(IsWrapperReady(gpu.object));
    SetEffect3DManagerTable(nullptr);
}

// Hardware readers by the injected 3D manager's adapter and memory.
TEST_F(ReaderPool, HardwareReaderCounterUsesTheManagersMemory) {
    EXPECT_TRUE(IsHardwareReaderPossible(1440, 1080));  // no manager: the size test is not asked
    // The picture has 1440 x 1080 = 1,555,200 pixels; 30 bytes each make the 46,656,000 of the
    // first row. With 30 MB of the 64 in use, 35,651,584 bytes are left, which is too little. At
    // 55 bytes a pixel NVIDIA needs 85,536,000, more than 64 MB. An adapter of neither name is
    // refused however much memory it has.
    struct Case {
        const char* adapter;
        int64_t total, used;
        bool possible;
    } cases[] = {
        {"ATI Radeon", 64 << 20, 0, true},                 // 46,656,000 < 67,108,864
        {"ATI Radeon", 64 << 20, 30 << 20, false},
        {"NVIDIA GeForce with ATI words", 64 << 20, 0, false},  // NVIDIA first: x 55
        {"NVIDIA GeForce", int64_t{4} << 30, 0, true},     // 64-bit sizes
        {"Unknown adapter", int64_t{4} << 30, 0, false},
        {"ATI Radeon", 0, 0, false},
    };
    for (const Case& c : cases) {
        Effect3DManagerTable table{c.adapter, c.total, c.used, true};
        SetEffect3DManagerTable(&table);
        EXPECT_EQ(IsHardwareReaderPossible(1440, 1080), c.possible) << c.adapter << " " << c.used;
    }
    Effect3DManagerTable table{"ATI Radeon", 64 << 20, 0, true};
    SetEffect3DManagerTable(&table);
    EXPECT_EQ(GetVideoMemorySize(), 64 << 20);
    SetEffect3DManagerTable(nullptr);
    EXPECT_EQ(GetVideoMemorySize(), 0);
    // No outside MPEG engine: no picture sizes, no HD answer.
    int32_t width = 1, height = 1;
    // The outputs start with values other than the expected ones, so the checks on width and
    // hardware show that a failing call still clears them.
    bool h264 = true, hardware = true;
    EXPECT_FALSE(QueryMpegProps("/any.mpg", &width, &height, &h264));
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(IsHdMpegFile("/any.mpg", &hardware));
    EXPECT_FALSE(hardware);
}

// Frames are split, checked, copied and traced.
TEST_F(ReaderPool, FramesAreSplitCopiedAndSafeOnAnyThread) {
    // Must be set before the first frame is read; the reader looks it up at every ReadFrame.
    g_pool.bits = 32;
    auto a = Open(MakeWmTestReader, kPoolWmModule, "a");
    IQZVideoFrame* frame = nullptr;
    int64_t at = 1234;
    ASSERT_EQ(VideoReader_GetFrameRGB24(a->object, &at, &frame, 0, "caller.cpp", 77), S_OK);
    BitmapInfoHeader* colour = frame->GetBitmapInfoHeader();
    ASSERT_NE(frame->GetAlphaBitmapInfoHeader(), nullptr);
    EXPECT_EQ(colour->biBitCount, 24);
    EXPECT_EQ(colour->biWidth, 4);
    EXPECT_EQ(frame->GetAlphaBitmapInfoHeader()->biWidth, 4);
    EXPECT_EQ(frame->GetFlags() & 3u, 3u);
    // Walks the 4 x 2 pixels. A colour row is 4 x 3 = 12 bytes and an alpha row 4 bytes. For i = 5
    // that is row 1, x 1: colour byte 12 + 3 + 2 = 17 holds 5, and alpha byte 5 holds 195.
    for (int i = 0; i < 8; ++i) {
        const int row = i / 4, x = i % 4;
        EXPECT_EQ(frame->GetBits()[row * 12 + x * 3 + 2], i);
        EXPECT_EQ(frame->GetAlphaBits()[row * 4 + x], 200 - i);
    }
    std::thread([frame] { frame->Release(); }).join();  // the copy is the caller's own

    // Flag 32 keeps the 32-bit picture.
    ASSERT_EQ(VideoReader_GetFrameRGB24(a->object, &at, &frame, kGetFrameKeep32, "caller.cpp", 78), S_OK);
    EXPECT_EQ(frame->GetBitmapInfoHeader()->biBitCount, 32);
    EXPECT_EQ(frame->GetAlphaBitmapInfoHeader(), nullptr);
    frame->Release();

    // A picture of width 0 is refused, traced with the caller's position.
    g_pool.width = 0;
    // A pointer that is not null and is never followed, so the check below shows that the failing
    // call set it to null.
    frame = reinterpret_cast<IQZVideoFrame*>(1);
    // The test reader itself returns S_OK with a header and no pixels, so the refusal comes from
    // the check of the picture that was read.
    EXPECT_EQ(VideoReader_GetFrameRGB24(a->object, &at, &frame, 0, "caller.cpp", 79), E_UNEXPECTED);
    EXPECT_EQ(frame, nullptr);
    EXPECT_TRUE(Traced("caller.cpp(79): ERROR: VideoReader_GetFrame_internal failed (hr=0x8000FFFF), pos 1234"));

    // The wrapper's own frame holds the wrapper until released, and a second
    // request on the same thread is warned about but served.
    g_pool.width = 4;
    IQZVideoStreamWrapperSafeBuffer* safe = nullptr;
    ASSERT_EQ(a->object->QueryInterface(IID_IQZVideoStreamWrapperSafeBuffer, reinterpret_cast<void**>(&safe)), S_OK);
    IQZVideoFrame* first = nullptr;
    IQZVideoFrame* second = nullptr;
    ASSERT_EQ(safe->GetVideoFrame(2, &at, nullptr, &first, 0, nullptr, 0, 0), S_OK);
    ASSERT_EQ(safe->GetVideoFrame(2, &at, nullptr, &second, 0, nullptr, 0, 0), S_OK);
    EXPECT_TRUE(Traced("GetVideoFrame called recursivly"));
    // This is the wrapper's own frame, not a copy. Its flags are fixed, so SetFlags is refused,
    // whereas a frame from the allocator accepts it.
    EXPECT_EQ(first->GetFlags(), 3u);
    EXPECT_EQ(first->SetFlags(1), E_INVALIDARG);
    // The refused release returns 2 and takes nothing away, so both releases further down are
    // still owed and must happen on this thread.
    std::thread([first] { EXPECT_EQ(first->Release(), 2u); }).join();  // refused elsewhere
    EXPECT_TRUE(Traced("released on a thread that does not hold it"));
    second->Release();
    first->Release();
    safe->Release();

    auto project = std::make_unique<ProjektInfo>();
    // A missing project and a project without media information are different errors: E_POINTER
    // for the first, E_INVALIDARG for the second.
    EXPECT_EQ(GetProjektVideoFrameRGB24(nullptr, &at, &frame, 0, __FILE__, __LINE__), E_POINTER);
    EXPECT_EQ(GetProjektVideoFrameRGB24(project.get(), &at, &frame, 0, __FILE__, __LINE__), E_INVALIDARG);
    MediaInfoRecord* record = nullptr;
    ASSERT_EQ(LoadMediaInfoRecord(&record, a->object), 1);
    // The record gets a reference of its own, apart from the one that the Wrapped object gives
    // back in its destructor.
    a->object->AddRef();
    record->reader = a->object;
    project->pi_MediaInfo = record;
    ASSERT_EQ(GetProjektVideoFrameRGB24(project.get(), &at, &frame, 0, __FILE__, __LINE__), S_OK);
    frame->Release();
    DeleteMediaInfoRecord(&record);
    // The record is gone, so the project must not keep pointing to it.
    project->pi_MediaInfo = nullptr;
}

// The "Default" allocator hands released frames out again, cleared as new.
TEST_F(ReaderPool, DefaultAllocatorRecyclesFramesOfOneShape) {
    VideoFrameFormat format;
    format.Set(MEDIASUBTYPE_RGB24, 6, 3, 4.0 / 3.0);
    IQZVideoFrame* first = AllocVideoFrame(format, VIDEOFRAME_CREATE_ALPHA, "test");
    ASSERT_NE(first, nullptr);
    // Leaves marks in the alpha plane and the flags, so that the checks after the second
    // allocation can tell a cleared frame from one that was merely handed out again.
    first->GetAlphaBits()[0] = 77;
    first->SetFlags(FRAME_FLAG_READER);
    first->Release();
    IQZVideoFrame* again = AllocVideoFrame(format, VIDEOFRAME_CREATE_ALPHA, "test");
    // The same address proves that the frame was recycled. The old pointer is only compared, not
    // used, after its release.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetFlags(), 0u);
    EXPECT_EQ(again->GetAlphaBits()[0], 0);
    IQZVideoFrame* other = AllocVideoFrame(format, 0, "test");  // no alpha plane: another shape
    EXPECT_NE(other, first);
    EXPECT_EQ(other->GetAlphaBitmapInfoHeader(), nullptr);
    VideoFrameFormat unknown = format;
    unknown.subtype = GUID_NULL;
    EXPECT_EQ(AllocVideoFrame(unknown, 0, "test"), nullptr);

    // Copies keep pixels, alpha and row order, also of top-down bitmaps.
    again->GetBits()[0] = 9;
    again->GetAlphaBits()[1] = 5;
    IQZVideoFrame* copy = CopyFrameToAllocator(again, 16.0 / 9.0, "test");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBits()[0], 9);
    EXPECT_EQ(copy->GetAlphaBits()[1], 5);
    EXPECT_NEAR(copy->GetAspectRatio(), 16.0 / 9.0, 1e-9);
    // A row of 6 pixels takes 18 bytes, padded to 20, and there are 3 rows. The negative height in
    // the header marks the first row in memory as the top one.
    std::vector<uint8_t> topDown(sizeof(BitmapInfoHeader) + 3 * 20, 0);
    *reinterpret_cast<BitmapInfoHeader*>(topDown.data()) = BitmapInfoHeader{40, 6, -3, 1, 24, 0, 0, 0, 0, 0, 0};
    topDown[sizeof(BitmapInfoHeader)] = 42;  // the top row
    IQZVideoFrame* wrapped = CreateVideoFrameFromDIB(topDown.data(), nullptr, -1, 0, false, kVideoMemType);
    IQZVideoFrame* flat = CopyFrameToAllocator(wrapped, -1, "test");
    ASSERT_NE(flat, nullptr);
    // The sign of the height and the first byte are both kept: turning the rows over while leaving
    // the header alone, or the reverse, would show the picture upside down.
    EXPECT_EQ(flat->GetBitmapInfoHeader()->biHeight, -3);
    EXPECT_EQ(flat->GetBits()[0], 42);
    // The pointer named first is not in the list because it is the same frame as again; releasing
    // both would be one release too many.
    for (IQZVideoFrame* f : {again, other, copy, wrapped, flat}) f->Release();
}

// Four threads, one wrapper each, one reader for all: every frame is the
// one asked for, and the frames are released on another thread.
TEST_F(ReaderPool, FourThreadsShareOneReader) {
    std::vector<std::unique_ptr<Wrapped>> wrappers;
    const char* files[] = {"p", "q", "r", "s"};
    // Each open takes the single reader from the wrapper before, so the threads start with at most
    // one wrapper holding it.
    for (const char* f : files) wrappers.push_back(Open(MakeAviTestReader, kPoolAviModule, f));
    std::mutex queueLock;
    std::condition_variable ready;
    std::deque<IQZVideoFrame*> queue;
    bool done = false;
    std::thread releaser([&] {
        std::unique_lock<std::mutex> hold(queueLock);
        // Ends only when the producers are done and the queue is empty, so frames queued just
        // before the end are still released.
        while (!done || !queue.empty()) {
            // The condition is checked before sleeping, so a frame queued before this thread began
            // to wait is not missed.
            ready.wait(hold, [&] { return done || !queue.empty(); });
            while (!queue.empty()) {
                queue.front()->Release();
                queue.pop_front();
            }
        }
    });
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < wrappers.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i) {
                // Each thread has its own block of 60 frames. The highest is 3 x 60 + 59 = 239,
                // which fits into the blue byte, at 9560 ms, inside the stream's 10000.
                int64_t at = (int64_t(t) * 60 + i) * 40;
                IQZVideoFrame* frame = nullptr;
                if (FAILED(VideoReader_GetFrameRGB24(wrappers[t]->object, &at, &frame, 0, __FILE__, __LINE__))) {
                    ++wrong;
                    continue;
                }
                // Checks the frame number and the file letter. If another thread could take the
                // reader between positioning and copying, one of the two would be wrong.
                if (frame->GetBits()[0] != static_cast<uint8_t>(t * 60 + i) || frame->GetBits()[1] != files[t][0])
                    ++wrong;
                std::lock_guard<std::mutex> hold(queueLock);
                queue.push_back(frame);
                ready.notify_one();
            }
        });
    }
    for (auto& t : threads) t.join();
    {
        // done is set under the lock because the releaser tests it under the same lock. Otherwise
        // it could find done false, miss the notify and sleep for ever.
        std::lock_guard<std::mutex> hold(queueLock);
        done = true;
    }
    ready.notify_one();
    releaser.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(GetPoolReaderCount(), 1);
}

// The media info record: interlace rules, a blob that only grows, damaged blobs refused.
TEST_F(ReaderPool, MediaInfoRecordRules) {
    MediaInfoRecord record{};
    SetMediaInfoInterlaced(&record);
    EXPECT_EQ(record.cbSize, kMediaInfoRecordSize);
    EXPECT_EQ(record.fieldOrder, 2u);
    EXPECT_EQ(record.frameStructure, 8u);
    SetMediaInfoProgressive(&record);
    EXPECT_EQ(record.fieldOrder, 1u);

    auto a = Open(MakeAviTestReader, kPoolAviModule, "a");
    IQZStatus* status = nullptr;
    ASSERT_EQ(a->object->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status)), S_OK);
    const uint8_t big[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(status->SetStatus(big, 6, 0), S_OK);
    MediaInfoRecord* held = nullptr;
    EXPECT_EQ(LoadMediaInfoRecord(&held, a->object), 1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->moduleId, kPoolAviModule);
    EXPECT_EQ(held->statusSize, 6u);
    const uint8_t small[2] = {9, 9};
    ASSERT_EQ(status->SetStatus(small, 2, 0), S_OK);
    // The record from the first load is passed in again and updated in place, which is how the six
    // stored bytes meet the blob of two.
    LoadMediaInfoRecord(&held, a->object);
    EXPECT_EQ(held->statusSize, 6u);  // the shrinking blob keeps the larger one
    EXPECT_EQ(held->statusBlob[5], 6);
    // Neither a project nor a record is required: with both missing the call still succeeds.
    EXPECT_EQ(ApplyProjectToReader(a->object, nullptr, nullptr), S_OK);
    EXPECT_EQ(ApplyProjectToReader(a->object, nullptr, held), S_OK);
    status->Release();

    // Stored blobs: a size running past the block is refused and changes nothing.
    const uint8_t good[] = {2, 0, 0, 0, 0, 0, 0, 0, 7, 8};
    const uint8_t longer[] = {3, 0, 0, 0, 0, 0, 0, 0, 7, 8};
    // Only the top bit of the size is set, so it is negative when read as signed and enormous
    // otherwise; both must be refused.
    const uint8_t huge[] = {0, 0, 0, 0, 0, 0, 0, 0x80, 7, 8};
    EXPECT_FALSE(ReadMediaInfoBlob(held, longer, sizeof longer));
    EXPECT_FALSE(ReadMediaInfoBlob(held, huge, sizeof huge));
    // Seven bytes cannot even hold the eight-byte size.
    EXPECT_FALSE(ReadMediaInfoBlob(held, good, 7));
    EXPECT_EQ(held->statusSize, 6u);
    EXPECT_TRUE(ReadMediaInfoBlob(held, good, sizeof good));
    EXPECT_EQ(held->statusSize, 2u);
    EXPECT_EQ(held->statusBlob[1], 8);
    DeleteMediaInfoRecord(&held);
    EXPECT_EQ(held, nullptr);

    // Interlace from the stream information.
    struct Case {
        // For type 1024 without the flag the lines decide: 576 counts as interlaced, 288 as
        // progressive. With kStreamInfoFieldOrder set the given field order decides, so 288 lines
        // with order 2 become 4 and 8. Type 1 without the flag is progressive even at 1080 lines.
        uint32_t mediaType, flags;
        int32_t lines, fieldOrder;
        uint32_t order, structure;
    } cases[] = {
        {1024, 0, 576, 0, 2, 8}, {1024, 0, 288, 0, 1, 1}, {1024, kStreamInfoFieldOrder, 288, 2, 4, 8},
        {1, kStreamInfoFieldOrder, 576, 1, 2, 8}, {1, kStreamInfoFieldOrder, 576, 3, 1, 1}, {1, 0, 1080, 0, 1, 1},
    };
    // A reader that only answers GetStreamInfo. It offers no status face, so loading a record has
    // to succeed without a blob.
    struct InfoReader final : IQZVideoStream {
        HRESULT QueryInterface(REFIID iid, void** out) override {
            *out = nullptr;
            if (iid != IID_IUnknown && iid != IID_IQZVideoStream) return E_NOINTERFACE;
            *out = static_cast<IQZVideoStream*>(this);
            return S_OK;
        }
        // The counts are fixed because the object lives on the stack and must not be deleted by a
        // Release.
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
        HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }
        HRESULT GetStreamInfo(StreamInfo* info) override {
            *info = stream;
            return S_OK;
        }
        StreamInfo stream{};
    };
    for (const Case& c : cases) {
        InfoReader reader;
        reader.stream.mediaType = c.mediaType;
        reader.stream.flags = c.flags;
        reader.stream.validRect = {0, 0, 720, c.lines};
        reader.stream.fieldOrder = c.fieldOrder;
        MediaInfoRecord* r = nullptr;
        EXPECT_EQ(LoadMediaInfoRecord(&r, &reader), 1);
        EXPECT_EQ(r->fieldOrder, c.order) << c.mediaType << " " << c.lines;
        EXPECT_EQ(r->frameStructure, c.structure) << c.mediaType << " " << c.lines;
        DeleteMediaInfoRecord(&r);
    }
    // Media types: still pictures, and the ones the program handles.
    struct TypeCase {
        uint32_t mediaType;
        bool handled, still;
    } types[] = {{4, true, true}, {0x2000, true, true}, {0xA000000, true, true}, {1, true, false},
                 {32, true, false}, {1024, false, false}, {2, false, false}};
    for (const TypeCase& c : types) {
        InfoReader reader;
        reader.stream.mediaType = c.mediaType;
        // Starts as the opposite of what is expected, so an output left unwritten fails the test.
        bool still = !c.still;
        EXPECT_EQ(IsStillMediaReader(&reader, &still), c.handled) << c.mediaType;
        EXPECT_EQ(still, c.still) << c.mediaType;
    }
}

// The model's seams through the import table: a video reader row gives
// thumbnails (frame, duration, aspect) and makes video readable.
TEST_F(ReaderPool, ThumbnailsAndVideoQuestionGoThroughTheReaderRow) {
    // The table row whose factory this test replaces and puts back at the end.
    constexpr int kAviRow = 25;
    ReleaseFileImportController();
    CreateFileImportController();
    EXPECT_TRUE(ReaderVideoSoundtrackServices().CanReadVideo());  // the program's movie reader
    EXPECT_EQ(ReaderThumbnailServices().OpenVideoReader("/nonexistent.tst", {}), nullptr);
    ReleaseFileImportController();

    // The factory is changed while no controller exists, and the controller is created afterwards,
    // so that it starts out with the test reader in this row.
    SetReaderModuleFactory(kAviRow, MakeAviTestReader);
    CreateFileImportController();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vidcraft-pool-clip.tst";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a reader asks for it.
    std::ofstream(file) << "clip";
    EXPECT_TRUE(ReaderVideoSoundtrackServices().CanReadVideo());
    std::unique_ptr<IThumbnailVideoReader> reader = ReaderThumbnailServices().OpenVideoReader(file.string(), {});
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(reader->Start());
    EXPECT_EQ(reader->Duration(), 10000);
    double aspect = 0;
    ASSERT_TRUE(reader->GetAspectRatio(aspect));
    EXPECT_DOUBLE_EQ(aspect, 16.0 / 9.0);
    std::vector<uint8_t> frame;
    ASSERT_TRUE(reader->GetFrameRGB24(1000, frame));
    // Two rows of 4 pixels at 3 bytes, 12 bytes each, follow the header.
    ASSERT_EQ(frame.size(), sizeof(BitmapInfoHeader) + 2 * 12u);
    const auto* head = reinterpret_cast<const BitmapInfoHeader*>(frame.data());
    EXPECT_EQ(head->biBitCount, 24);
    EXPECT_EQ(frame[sizeof(BitmapInfoHeader)], 25);  // frame 25 at one second
    reader->Stop();
    reader.reset();
    std::filesystem::remove(file);
    // The pooled readers go before the controller is released and before the factory that made
    // them is replaced.
    ReleaseAllReaders();
    ReleaseFileImportController();
    // The table belongs to the whole process; without this, later tests would get the test reader
    // for this row.
    SetReaderModuleFactory(kAviRow, DefaultReaderModuleFactory(kAviRow));
}

// A generated MP4 and an MJPEG AVI through the program's movie and AVI
// reader rows to a thumbnail frame of their colour.
TEST_F(ReaderPool, GeneratedMoviesGiveThumbnailFrames) {
    CreateFileImportController();
    EXPECT_TRUE(ReaderVideoSoundtrackServices().CanReadVideo());
    ReleaseFileImportController();
    struct Case {
        // Each file is paired with the class expected to claim it: the MP4 goes to the movie
        // reader, the AVI to the AVI reader.
        const char* name;
        const char* container;
        const char* codec;
        const char* readerClass;
    } cases[] = {{"vidcraft-pool-red.mp4", "mp4", "mpeg4", "CAviDSStream"},
                 {"vidcraft-pool-red.avi", "avi", "mjpeg", "CAVIStream"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = std::filesystem::temp_directory_path() / c.name;
        {
            plat::media::VideoWriter writer;
            plat::media::VideoWriteOptions options;
            options.container = c.container;
            options.codec = c.codec;
            options.width = 64;
            options.height = 48;
            ASSERT_FALSE(writer.Open(file.string(), options));
            // Four bytes a pixel in the order blue, green, red, alpha and no padding, hence the
            // row length of 64 * 4 below.
            std::vector<uint8_t> red(64 * 48 * 4);
            for (size_t i = 0; i < red.size(); i += 4) {
                red[i] = 0;
                red[i + 1] = 0;
                red[i + 2] = 255;
                red[i + 3] = 255;
            }
            for (int i = 0; i < 50; ++i) ASSERT_FALSE(writer.WriteFrame(red.data(), 64 * 4));
            // Finish and the end of this block complete and close the file before the import code
            // looks at it.
            ASSERT_FALSE(writer.Finish());
        }
        CreateFileImportController();
        GUID module = GUID_NULL;
        EXPECT_GT(GetFileImportController()->FindImportModule(file.string(), &module, 0), 0);
        EXPECT_EQ(module, FindVideoReaderDescription(c.readerClass)->classId);
        std::unique_ptr<IThumbnailVideoReader> reader = ReaderThumbnailServices().OpenVideoReader(file.string(), {});
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(reader->Start());
        // 50 frames in about 2000 ms are 25 a second; the allowance of 40 ms is one frame.
        EXPECT_NEAR(static_cast<double>(reader->Duration()), 2000.0, 40.0);
        std::vector<uint8_t> frame;
        ASSERT_TRUE(reader->GetFrameRGB24(1000, frame));
        // Row 24 and pixel 32 are the middle of the picture. A row has 1536 bits, that is 48 units
        // of 4 or 192 bytes, so the offset after the header is 24 x 192 + 32 x 3 = 4704.
        const uint8_t* centre = frame.data() + sizeof(BitmapInfoHeader) + 24 * (((64 * 24 + 31) / 32) * 4) + 32 * 3;
        // The codecs lose some colour, so the test asks for clearly red and not for exact values.
        EXPECT_LT(centre[0], 40);
        EXPECT_LT(centre[1], 40);
        EXPECT_GT(centre[2], 200);
        // The reader is let go before its file is removed, as Windows may refuse to delete a file
        // that is still open.
        reader.reset();
        std::filesystem::remove(file);
        ReleaseAllReaders();
        ReleaseFileImportController();
    }
}

}  // namespace
