// The two frame workers: thumbnails, full frames and preloads read in the
// background and handed back through the message window, with the headless
// queue of the test thread pumped explicitly.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/video/cache/frame_worker.h"
#include "engine/video/cache/tests/decoder_reader.h"
#include "engine/video/cache/tests/worker_test_support.h"
#include "engine/video/pictures/picture_objects.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture.h"

namespace frame_worker_test {

using worker_test::DecoderReader;
using worker_test::PatternReader;
using worker_test::RecordingCallback;

class FrameWorker : public worker_test::WorkerFixture {};

// Records the progress the workers show, on the user-interface thread.
class RecordingProgress final : public IFrameWorkProgress {
public:
    void Open(int32_t, int32_t low, int32_t high) override { events.push_back("open " + std::to_string(low) + "-" + std::to_string(high)); }
    void Set(int32_t value) override { events.push_back("set " + std::to_string(value)); }
    void Close() override { events.push_back("close"); }
    std::vector<std::string> events;
};

TEST_F(FrameWorker, ThumbnailsAndFullFramesArriveThroughTheWindowAndAreCachedForTheNextRequest) {
    PatternReader* reader = nullptr;
    ProjektInfo* media = Video("clip", 64, 36, &reader);
    RecordingProgress progress;
    SetFrameWorkProgress(&progress);

    BitmapInfoHeader* out = nullptr;
    EXPECT_EQ(Request(media, 0, kPictureThumbnail, kRequestQueue, &out), FRAME_JOB_QUEUED);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Request(media, 1000, kPictureThumbnail), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 2000, kPictureFullFrame), FRAME_JOB_QUEUED);
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 3; }));

    // The full frame goes ahead of the thumbnails that were still waiting.
    std::vector<int64_t> positions;
    for (const auto& a : callback_->arrivals) {
        positions.push_back(a.positionMs);
        EXPECT_EQ(a.reader, GetProjektReader(media));
        EXPECT_EQ(a.blue, a.positionMs / 40) << "frame " << a.positionMs;
        const bool full = a.positionMs == 2000;
        EXPECT_EQ(a.width, full ? 64 : 128);  // 16:9 at the thumbnail height of 72
        EXPECT_EQ(a.height, full ? 36 : 72);
    }
    // The worker opens its progress before it takes a job, and that waits
    // for this thread: all three were queued by then.
    EXPECT_EQ(positions, (std::vector<int64_t>{2000, 0, 1000}));
    EXPECT_EQ(PictureCacheCount(), 3);
    EXPECT_GT(PictureCacheBytes(), 128 * 72 * 3 * 2 + 64 * 36 * 3);

    // Now from the cache, without a read: frame 25 is the thumbnail of 1000 ms.
    const int reads = reader->reads.load();
    EXPECT_EQ(Request(media, 1000, kPictureThumbnail, kRequestQueue, &out), S_OK);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->biWidth, 128);
    EXPECT_EQ(DibPixels(out)[0], 25);
    EXPECT_EQ(Request(media, 2000, kPictureFullFrame, kRequestQueue, &out), S_OK);
    EXPECT_EQ(out->biWidth, 64);
    EXPECT_EQ(reader->reads.load(), reads);

    // A thumbnail one frame off is a miss at tolerance 0, a hit at 1; the
    // nearest at any distance is handed out while a job is queued.
    EXPECT_EQ(Request(media, 1040, kPictureThumbnail, kRequestQueue, &out, nullptr, 1), S_OK);
    EXPECT_EQ(DibPixels(out)[0], 25);
    EXPECT_EQ(Request(media, 3000, kPictureThumbnail, kRequestQueue | kRequestNearest, &out), S_OK);
    EXPECT_EQ(DibPixels(out)[0], 25) << "nearest cached to frame 75";
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 4; }));
    EXPECT_EQ(callback_->arrivals.back().positionMs, 3000);

    // Progress opens over 0..1000 and closes after each run of the queue.
    // (Whether the last job joined the first run depends on timing.)
    auto count = [&](const std::string& e) { return std::count(progress.events.begin(), progress.events.end(), e); };
    ASSERT_TRUE(PumpUntil([&] { return count("open 0-1000") == count("close"); }));
    ASSERT_GE(progress.events.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(progress.events.begin(), progress.events.begin() + 4),
              (std::vector<std::string>{"open 0-1000", "set 0", "set 333", "set 667"}));
    EXPECT_EQ(progress.events.back(), "close");
}

TEST_F(FrameWorker, EqualRequestIsPendingAndQueuesNothing) {
    ProjektInfo* media = Video("clip");
    PauseFrameWorker(true, 0);
    EXPECT_EQ(Request(media, 400, kPictureThumbnail), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 400, kPictureThumbnail), FRAME_JOB_PENDING);
    EXPECT_EQ(Request(media, 410, kPictureThumbnail), FRAME_JOB_PENDING) << "the same media frame";
    // Without the queue flag a request only asks.
    EXPECT_EQ(Request(media, 400, kPictureThumbnail, 0), FRAME_JOB_PENDING);
    EXPECT_EQ(Request(media, 800, kPictureThumbnail, 0), E_FAIL);
    EXPECT_EQ(FrameWorkerQueue(0).size(), 1u);

    FrameRequestKey key;
    key.kind = kPictureThumbnail;
    key.position = 10;
    key.project = media;
    key.material = SI_FLAG_VIDEO;
    EXPECT_TRUE(IsFrameJobPending(key));
    key.kind = kPictureFullFrame;
    EXPECT_FALSE(IsFrameJobPending(key));

    PauseFrameWorker(false, 0);
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 1; }));
    PumpFor(50);
    EXPECT_EQ(callback_->arrivals.size(), 1u);
}

// Keys of pictures compare by exact path; of other media by project.
TEST_F(FrameWorker, KeysComparePicturesByExactPathAndVideosByProject) {
    ProjektInfo* a = Video("a");
    ProjektInfo* b = Video("b");
    FrameRequestKey picture{"/m/Photo.jpg", -1, kPictureBitmap, a, SI_FLAG_PICTURE};
    FrameRequestKey samePath{"/m/Photo.jpg", -1, kPictureBitmap, b, SI_FLAG_PICTURE};
    FrameRequestKey otherCase{"/m/photo.jpg", -1, kPictureBitmap, a, SI_FLAG_PICTURE};
    FrameRequestKey video{"/m/Photo.jpg", 3, kPictureThumbnail, a, SI_FLAG_VIDEO};
    FrameRequestKey videoOfB{"/m/Photo.jpg", 3, kPictureThumbnail, b, SI_FLAG_VIDEO};
    EXPECT_TRUE(picture == samePath);
    EXPECT_FALSE(picture == otherCase);
    EXPECT_FALSE(video == videoOfB);
    EXPECT_FALSE(video == picture);
}

TEST_F(FrameWorker, FullFramesGoFirstAndOnlyTheNewestWaits) {
    PatternReader* reader = nullptr;
    ProjektInfo* media = Video("clip", 64, 36, &reader);
    PauseFrameWorker(true, 0);
    EXPECT_EQ(Request(media, 0, kPictureThumbnail), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 4000, kPictureFullFrame), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 200, kPictureThumbnail), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 4400, kPictureFullFrame), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 400, kPictureThumbnail), FRAME_JOB_QUEUED);

    std::vector<int64_t> queued;
    for (const QueuedFrameJob& job : FrameWorkerQueue(0)) queued.push_back(job.position);
    EXPECT_EQ(queued, (std::vector<int64_t>{4400, 0, 200, 400}));

    PauseFrameWorker(false, 0);
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 4; }));
    std::vector<int64_t> arrived;
    for (const auto& a : callback_->arrivals) arrived.push_back(a.positionMs);
    EXPECT_EQ(arrived, queued);
    EXPECT_EQ(reader->reads.load(), 4) << "the replaced full frame is never read";
}

TEST_F(FrameWorker, CancelDropsQueuedJobsOfAnOwnerOrAll) {
    ProjektInfo* media = Video("clip");
    int ownerA = 0, ownerB = 0;
    PauseFrameWorker(true, 0);
    EXPECT_EQ(Request(media, 0, kPictureThumbnail, kRequestQueue, nullptr, &ownerA), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 400, kPictureThumbnail, kRequestQueue, nullptr, &ownerB), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 800, kPictureThumbnail, kRequestQueue, nullptr, &ownerA), FRAME_JOB_QUEUED);
    CancelFrameJobs(&ownerA, 0);
    CancelFrameJobs(&ownerA, 1);  // the other worker has none: nothing happens
    ASSERT_EQ(FrameWorkerQueue(0).size(), 1u);
    EXPECT_EQ(FrameWorkerQueue(0)[0].owner, &ownerB);

    PauseFrameWorker(false, 0);
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 1; }));
    EXPECT_EQ(callback_->arrivals[0].positionMs, 400);

    PauseFrameWorker(true, 0);
    EXPECT_EQ(Request(media, 1200, kPictureThumbnail), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 1600, kPictureThumbnail), FRAME_JOB_QUEUED);
    CancelAllFrameJobs(0);
    EXPECT_TRUE(FrameWorkerQueue(0).empty());
    PauseFrameWorker(false, 0);
    PumpFor(100);
    EXPECT_EQ(callback_->arrivals.size(), 1u);
}

// A failed read posts nothing; a callback that does not take the picture
// leaves it to the job, which frees it (the fixture checks the bytes).
TEST_F(FrameWorker, FailedReadsAndRefusedPicturesLeaveNothingBehind) {
    PatternReader* reader = nullptr;
    ProjektInfo* media = Video("clip", 64, 36, &reader);
    reader->failMs = 400;
    EXPECT_EQ(Request(media, 400, kPictureThumbnail), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 800, kPictureThumbnail), FRAME_JOB_QUEUED);
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 1; }));
    EXPECT_EQ(callback_->arrivals[0].positionMs, 800);
    PumpFor(50);
    EXPECT_EQ(callback_->arrivals.size(), 1u);
    EXPECT_EQ(PictureCacheCount(), 1);

    // The cache wrapper refuses a reader of no loaded project.
    auto* wrapper = new CWrapperCallbackDynamicCache(callback_, kPictureThumbnail);
    PatternReader* stranger = new PatternReader(8, 8);
    void* block = CreatePackedDIB(8, 8, 24, kPictureCacheMemType);
    IQZVideoFrame* frame = CreateVideoFrameFromDIB(block, nullptr, -1, 0, true, kPictureCacheMemType);
    EXPECT_EQ(wrapper->FrameArrived(frame, stranger, 0, 0), E_INVALIDARG);
    EXPECT_EQ(wrapper->FrameArrived(nullptr, stranger, 0, 0), E_POINTER);
    EXPECT_EQ(PictureCacheCount(), 1);
    frame->Release();
    stranger->Release();
    wrapper->Release();
}

TEST_F(FrameWorker, WithThreadingOffThumbnailsAreReadAtOnceAndOtherKindsFail) {
    PatternReader* reader = nullptr;
    ProjektInfo* media = Video("clip", 64, 36, &reader);
    struct Case {
        uint32_t threading;
        uint32_t flags;
        int32_t kind;
        HRESULT expected;
        bool picture;
    };
    const Case cases[] = {
        {0, kRequestQueue, kPictureThumbnail, S_OK, true},
        {kThreadingDefaultFlags & ~kThreadingUse, kRequestQueue, kPictureThumbnail, S_OK, true},
        {kThreadingDefaultFlags, kRequestQueue | kRequestCallingThread, kPictureThumbnail, S_OK, true},
        {0, kRequestQueue, kPictureFullFrame, E_FAIL, false},
        {kThreadingDefaultFlags & ~kThreadingPreview, kRequestQueue, kPictureFullFrame, E_FAIL, false},
    };
    int64_t ms = 0;
    for (const Case& c : cases) {
        SetThreading(c.threading);
        ms += 400;
        BitmapInfoHeader* out = nullptr;
        EXPECT_EQ(Request(media, ms, c.kind, c.flags, &out), c.expected) << ms;
        EXPECT_EQ(out != nullptr, c.picture) << ms;
        if (out != nullptr) {
            EXPECT_EQ(DibPixels(out)[0], ms / 40);
        }
    }
    EXPECT_FALSE(IsFrameWorkerThreadRunning(0));
    EXPECT_EQ(FrameWorkerQueue(0).size(), 0u);
    EXPECT_EQ(reader->reads.load(), 3);
}

TEST_F(FrameWorker, BadRequestsAreRefused) {
    PatternReader* reader = nullptr;
    ProjektInfo* media = Video("clip", 64, 36, &reader);
    BitmapInfoHeader* out = reinterpret_cast<BitmapInfoHeader*>(&out);
    EXPECT_EQ(GetFrameThreaded(&out, nullptr), E_POINTER);
    EXPECT_EQ(out, nullptr) << "the out pointer is cleared first";
    FrameRequest r;
    EXPECT_EQ(GetFrameThreaded(&out, &r), E_INVALIDARG);
    EXPECT_EQ(RequestFrameThreaded(&out, nullptr, 0, 0, callback_, kRequestQueue, 0, nullptr), E_POINTER);

    reader->noInfo = true;  // no frame rate: the position means nothing
    EXPECT_EQ(Request(media, 0, kPictureThumbnail), E_INVALIDARG);

    ProjektParams w = WaveParams("sound", folder_.c_str(), SI_FLAG_RAM, 1, 1000);
    ProjektInfo* sound = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    EXPECT_EQ(Request(sound, 0, kPictureThumbnail), E_INVALIDARG);

    // A picture request without its own callback cannot be queued.
    ProjektParams p = WaveParams("photo", folder_.c_str(), SI_FLAG_PICTURE, 1, 1000);
    ProjektInfo* photo = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    EXPECT_EQ(RequestFrameThreaded(&out, photo, 0, 0, nullptr, kRequestQueue, kPictureBitmap, nullptr),
              E_OUTOFMEMORY);
    // With one it is queued on the second worker; an object without picture
    // data reads nothing and nothing comes back.
    EXPECT_EQ(RequestFrameThreaded(&out, photo, 0, 0, callback_, kRequestQueue, kPictureBitmap, nullptr),
              FRAME_JOB_QUEUED);
    // The worker takes the job when it gets the processor (bounded wait: a
    // loaded machine may take longer than a fixed pause).
    for (int i = 0; i < 1000 && !FrameWorkerQueue(1).empty(); ++i) PumpFor(10);
    PumpFor(100);
    EXPECT_TRUE(FrameWorkerQueue(1).empty());
    EXPECT_TRUE(callback_->arrivals.empty());
}

// The idle end by the program's clock; a job queued while the worker decides
// to end is still served by that worker, and after the end the next job
// starts a new thread.
TEST_F(FrameWorker, IdleEndAfter300000MsAndARequestAtThatMomentIsStillServed) {
    plat::clock::UseVirtual(true);
    ProjektInfo* media = Video("clip");
    const int starts = FrameWorkerThreadStarts();
    EXPECT_EQ(Request(media, 0, kPictureThumbnail), FRAME_JOB_QUEUED);
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 1; }));
    EXPECT_EQ(FrameWorkerThreadStarts(), starts + 1);

    plat::clock::Advance(kFrameWorkerIdleMs - 1000);
    PumpFor(50);
    EXPECT_TRUE(IsFrameWorkerThreadRunning(0)) << "not idle long enough";

    // Hold the worker at the moment it decides to end and queue a job then.
    plat::Event atEnd(true, false), go(true, false);
    std::atomic<bool> held{false};
    SetFrameWorkerIdleHook([&](int worker) {
        if (worker != 0 || held.exchange(true)) return;
        atEnd.Set();
        go.Wait();
    });
    ASSERT_TRUE(PumpUntil([&] {
        plat::clock::Advance(kFrameWorkerIdleMs);
        return atEnd.Wait(20);
    }));
    EXPECT_EQ(Request(media, 400, kPictureThumbnail), FRAME_JOB_QUEUED);
    go.Set();
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 2; })) << "the job at the idle end was lost";
    EXPECT_EQ(FrameWorkerThreadStarts(), starts + 1) << "served by the worker that was ending";

    // Idle again: this time it ends, and the next job starts a new thread.
    SetFrameWorkerIdleHook(nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        plat::clock::Advance(kFrameWorkerIdleMs);
        return !IsFrameWorkerThreadRunning(0);
    }));
    EXPECT_EQ(Request(media, 800, kPictureThumbnail), FRAME_JOB_QUEUED);
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 3; }));
    EXPECT_EQ(FrameWorkerThreadStarts(), starts + 2);
}

// Shutting down waits for the read in progress (never kills the thread),
// drops what is queued and what is on its way back.
TEST_F(FrameWorker, ShutdownLetsTheCurrentReadFinishAndJoins) {
    PatternReader* reader = nullptr;
    ProjektInfo* media = Video("clip", 64, 36, &reader);
    reader->gated = true;
    EXPECT_EQ(Request(media, 0, kPictureThumbnail), FRAME_JOB_QUEUED);
    EXPECT_EQ(Request(media, 400, kPictureThumbnail), FRAME_JOB_QUEUED);
    ASSERT_TRUE(PumpUntil([&] { return reader->entered.Wait(0); }));
    std::thread opener([&] {
        // Long enough for the shutdown to have dropped the queued job first.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reader->gate.Set();
    });
    ShutdownFrameWorkers();
    opener.join();
    EXPECT_EQ(reader->reads.load(), 1) << "the read in progress ended normally; the queued one never ran";
    EXPECT_FALSE(IsFrameWorkerThreadRunning(0));
    PumpFor(50);
    EXPECT_TRUE(callback_->arrivals.empty());
}

// Worker 0 runs at the configured priority: idle by default, normal when
// the settings say so (a new thread after the shutdown).
TEST_F(FrameWorker, WorkersRunAtTheirConfiguredPriority) {
    PatternReader* reader = nullptr;
    ProjektInfo* media = Video("clip", 64, 36, &reader);
    EXPECT_EQ(Request(media, 0, kPictureThumbnail), FRAME_JOB_QUEUED);
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 1; }));
    EXPECT_EQ(reader->priority.load(), plat::THREAD_PRIORITY_IDLE);

    ShutdownFrameWorkers();
    ThreadingSettings s = LoadThreadingSettings();
    s.priorities[1] = plat::THREAD_PRIORITY_BELOW_NORMAL;
    SaveThreadingSettings(s);
    EXPECT_EQ(Request(media, 400, kPictureThumbnail), FRAME_JOB_QUEUED);
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 2; }));
    EXPECT_EQ(reader->priority.load(), plat::THREAD_PRIORITY_BELOW_NORMAL);
}

// A real file made by ffmpeg: frame n is grey 8n. Thumbnails of two frames
// come back from the worker, each the frame of its position.
TEST_F(FrameWorker, ThumbnailsOfARealVideoFile) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is needed";
    const std::string path = folder_ + "/grey-" + std::to_string(getpid()) + ".mkv";
    const std::string make = "ffmpeg -v error -y -f lavfi -i \"color=c=black:s=64x36:r=25:d=1,format=yuv444p,"
                             "geq=lum='N*8':cb=128:cr=128\" -c:v ffv1 '" + path + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    auto* file = new DecoderReader;
    ASSERT_TRUE(file->Open(path));
    ProjektInfo* media = Video("grey");
    auto* record = static_cast<MediaInfoRecord*>(media->pi_MediaInfo);
    record->reader->Release();
    record->reader = static_cast<IQZVideoStream*>(file);

    EXPECT_EQ(Request(media, 200, kPictureThumbnail), FRAME_JOB_QUEUED);  // frame 5
    EXPECT_EQ(Request(media, 800, kPictureThumbnail), FRAME_JOB_QUEUED);  // frame 20
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 2; }));
    for (const auto& a : callback_->arrivals) {
        EXPECT_EQ(a.width, 128);
        EXPECT_EQ(a.height, 72);
    }
    // Limited-range grey 8n: about (8n - 16) * 255 / 219.
    BitmapInfoHeader* early = nullptr;
    BitmapInfoHeader* late = nullptr;
    ASSERT_EQ(Request(media, 200, kPictureThumbnail, kRequestQueue, &early), S_OK);
    ASSERT_EQ(Request(media, 800, kPictureThumbnail, kRequestQueue, &late), S_OK);
    EXPECT_NEAR(DibPixels(early)[0], (8 * 5 - 16) * 255 / 219, 3);
    EXPECT_NEAR(DibPixels(late)[0], (8 * 20 - 16) * 255 / 219, 3);
}

// Picture preloading: the second worker loads an arrangement object's
// picture into its media's picture cache and hands it to the requester's
// own callback (nothing goes into the frame workers' cache). Preloading is
// threaded even with "Use Threading" off.
TEST_F(FrameWorker, PicturesArePreloadedOnTheSecondWorker) {
    namespace img = vidcraft::image;
    img::Picture picture;
    ASSERT_EQ(img::AllocatePicture(picture, 48, 32, img::Layout::Bgr24, img::kDefaultMaxPixels), img::Status::Ok);
    for (int y = 0; y < 32; ++y) std::memset(picture.Row(y), 90, 48 * 3);
    std::vector<uint8_t> jpeg;
    ASSERT_EQ(img::EncodeJpeg(picture, {90, img::ChromaSampling::S444, true}, jpeg), img::Status::Ok);
    const std::string path = folder_ + "/photo-" + std::to_string(getpid()) + ".jpg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                static_cast<std::streamsize>(jpeg.size()));
    ProjektInfo* photo = CreatePictureProjekt(path, nullptr, 0);
    ASSERT_NE(photo, nullptr);
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&photo->pi_SampleInfoList));
    object->ple_Projekt = photo;

    SetThreading(kThreadingPreload);
    FrameRequest r;
    r.project = photo;
    r.kind = kPictureBitmap;
    r.flags = kRequestQueue;
    r.callback = callback_;
    r.object = object;
    BitmapInfoHeader* out = nullptr;
    EXPECT_EQ(GetFrameThreaded(&out, &r), FRAME_JOB_QUEUED);
    ASSERT_TRUE(PumpUntil([&] { return callback_->arrivals.size() == 1; }));
    EXPECT_EQ(callback_->arrivals[0].width, 48);
    EXPECT_EQ(callback_->arrivals[0].height, 32);
    EXPECT_NEAR(callback_->arrivals[0].blue, 90, 2);
    EXPECT_NE(callback_->arrivals[0].reader, nullptr);
    EXPECT_EQ(PictureCacheCount(), 0);
    EXPECT_FALSE(IsFrameWorkerThreadRunning(0));

    ShutdownFrameWorkers();
    UnLockSample(object->ple_SampleInfo);
    FreePlayListEntry(object);
}

// The arranger's redraw callback: checks here, the redraw through the
// arranger's services (none installed: not available).
TEST_F(FrameWorker, FilmstripCallbackRedrawsThroughTheArrangersServices) {
    struct Redraws final : IFilmstripRedrawServices {
        HRESULT RedrawObjectsOfReader(ProjektInfo* arrangement, IUnknown* reader, int64_t positionMs) override {
            calls.push_back({arrangement, reader, positionMs});
            return S_OK;
        }
        struct Call {
            ProjektInfo* arrangement;
            IUnknown* reader;
            int64_t positionMs;
        };
        std::vector<Call> calls;
    } redraws;
    ProjektParams v = VirtualParams("movie");
    ProjektInfo* movie = CreateProjekt(&v, 0);
    ProjektInfo* media = Video("clip");
    IUnknown* reader = GetProjektReader(media);
    auto* callback = new CThreadeGetFramePaintStuffCB(movie);
    auto* stale = new CThreadeGetFramePaintStuffCB(media);  // not an arrangement
    EXPECT_EQ(callback->FrameArrived(nullptr, nullptr, 0, 0), E_POINTER);
    EXPECT_EQ(stale->FrameArrived(nullptr, reader, 0, 0), E_INVALIDARG);
    EXPECT_EQ(callback->FrameArrived(nullptr, reader, 0, 0), E_NOTIMPL);
    SetFilmstripRedrawServices(&redraws);
    EXPECT_EQ(callback->FrameArrived(nullptr, reader, 0x10, 1), S_OK);
    SetFilmstripRedrawServices(nullptr);
    ASSERT_EQ(redraws.calls.size(), 1u);
    EXPECT_EQ(redraws.calls[0].arrangement, movie);
    EXPECT_EQ(redraws.calls[0].reader, reader);
    EXPECT_EQ(redraws.calls[0].positionMs, (int64_t{1} << 32) + 0x10);
    callback->Release();
    stale->Release();
}

}  // namespace frame_worker_test
