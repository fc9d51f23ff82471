#pragma once
// Shared by the picture cache and frame worker tests: media projects whose
// readers make pictures here (frame n of a 25 fps stream is blue n), a
// reader that can fail, wait at a gate and tell the priority it ran at,
// and a pump for the headless message queue of the test thread, which plays
// the user-interface thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "engine/video/cache/frame_worker.h"
#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/cache/threading_settings.h"
#include "engine/video/pictures/counted_object.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/clock.h"
#include "platform/base/event.h"
#include "platform/base/thread_priority.h"
#include "platform/ui/message_queue.h"

namespace worker_test {

// Frame n (40 ms each) is blue n, green 0x40, red 0x80; `width` x `height`.
class PatternReader final : public CountedObject<IQZVideoStream, IID_IQZVideoStream> {
public:
    PatternReader(int32_t width, int32_t height) : width_(width), height_(height) {}
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        if (noInfo) return E_NOTIMPL;
        info->width = width_;
        info->height = height_;
        info->frameRate = 25;
        info->durationMs = 100000;
        return S_OK;
    }
    HRESULT ReadFrame(int32_t, int64_t* position, int64_t*, BitmapInfoHeader** bitmap, int32_t, uint32_t) override {
        std::lock_guard hold(lock_);
        entered.Set();
        if (gated) gate.Wait();
        priority = plat::CurrentThreadPriority();
        ++reads;
        if (failMs == *position) return E_FAIL;
        const size_t row = ((size_t(width_) * 24 + 31) / 32) * 4;
        buffer_.assign(sizeof(BitmapInfoHeader) + row * size_t(height_), 0);
        auto* head = reinterpret_cast<BitmapInfoHeader*>(buffer_.data());
        *head = BitmapInfoHeader{40, width_, height_, 1, 24, 0, 0, 0, 0, 0, 0};
        uint8_t* p = buffer_.data() + sizeof(BitmapInfoHeader);
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x) {
                uint8_t* px = p + size_t(y) * row + size_t(x) * 3;
                px[0] = static_cast<uint8_t>(*position / 40);
                px[1] = 0x40;
                px[2] = 0x80;
            }
        *bitmap = head;
        return S_OK;
    }
    std::atomic<int> reads{0};
    std::atomic<int> priority{99};
    std::atomic<int64_t> failMs{-1};
    std::atomic<bool> noInfo{false};
    std::atomic<bool> gated{false};
    plat::Event gate{true, false};      // opened by the test while gated
    plat::Event entered{false, false};  // a read began

private:
    ~PatternReader() override = default;
    int32_t width_, height_;
    std::mutex lock_;  // one read at a time: the picture is the reader's until the next
    std::vector<uint8_t> buffer_;
};

// Records what arrived, on the user-interface thread.
class RecordingCallback final : public CThreadedGetFrameCallback {
public:
    struct Arrival {
        int64_t positionMs;
        int32_t width;
        int32_t height;
        uint8_t blue;  // first pixel
        IUnknown* reader;
    };
    HRESULT FrameArrived(IQZVideoFrame* frame, IUnknown* reader, uint32_t low, int32_t high) override {
        EXPECT_EQ(plat::ui::CurrentThreadId(), uiThread) << "callbacks run on the requesting thread";
        Arrival a{static_cast<int64_t>((uint64_t(uint32_t(high)) << 32) | low), 0, 0, 0, reader};
        if (frame != nullptr && frame->GetBitmapInfoHeader() != nullptr) {
            a.width = frame->GetBitmapInfoHeader()->biWidth;
            a.height = frame->GetBitmapInfoHeader()->biHeight;
            a.blue = frame->GetBits()[0];
        }
        arrivals.push_back(a);
        return answer;
    }
    std::vector<Arrival> arrivals;
    HRESULT answer = S_OK;
    DWORD uiThread = plat::ui::CurrentThreadId();

private:
    ~RecordingCallback() override = default;
};

class WorkerFixture : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        folder_ = TempFolder();
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue exists before workers post
        // Workers another test left (their message window perhaps made on a
        // thread that is gone) would never deliver this test's frames.
        ShutdownFrameWorkers();
        typeBefore_ = MemTypeBytes[kPictureCacheMemType].load();
        callback_ = new RecordingCallback;
    }
    void TearDown() override {
        // A test's progress recorder is gone by now; messages still queued for
        // it are handled while the workers shut down.
        SetFrameWorkProgress(nullptr);
        ShutdownFrameWorkers();
        SetFrameWorkerIdleHook(nullptr);
        for (int32_t kind : {kPictureThumbnail, kPictureFullFrame, kPictureBitmap}) RemovePictures(nullptr, kind);
        callback_->Release();
        for (ProjektInfo* media : media_) {
            ReleaseProjectPictures(media);
            auto* record = static_cast<MediaInfoRecord*>(media->pi_MediaInfo);
            if (record != nullptr) DeleteMediaInfoRecord(&record);
            media->pi_MediaInfo = nullptr;
        }
        EXPECT_EQ(MemTypeBytes[kPictureCacheMemType].load(), typeBefore_) << "pictures left behind";
        if (plat::clock::IsVirtual()) plat::clock::UseVirtual(false);
        ProjektFixture::TearDown();
    }

    // A video media project with a pattern reader of the size.
    ProjektInfo* Video(const char* name, int32_t width = 64, int32_t height = 36, PatternReader** reader = nullptr) {
        ProjektParams w = WaveParams(name, folder_.c_str(), SI_FLAG_VIDEO, 1, 100000);
        ProjektInfo* pi = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        auto* source = new PatternReader(width, height);
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        record->reader = static_cast<IQZVideoStream*>(source);  // the record's reference
        pi->pi_MediaInfo = record;
        media_.push_back(pi);
        if (reader != nullptr) *reader = source;
        return pi;
    }

    static void SetThreading(uint32_t flags) {
        ThreadingSettings s = LoadThreadingSettings();
        s.flags = flags;
        SaveThreadingSettings(s);
    }

    // Handles the test thread's messages until `done` or 20 s of real time.
    template <class Done>
    static bool PumpUntil(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            plat::ui::MsgWaitForEvents({}, 5, QS_ALLINPUT);
        }
    }
    // Handles messages for a while (to show that nothing more arrives).
    static void PumpFor(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
    }

    HRESULT Request(ProjektInfo* media, int64_t ms, int32_t kind, uint32_t flags = kRequestQueue,
                    BitmapInfoHeader** out = nullptr, void* owner = nullptr, int64_t tolerance = 0) {
        BitmapInfoHeader* ignored = nullptr;
        return RequestFrameThreaded(out != nullptr ? out : &ignored, media, ms, tolerance, callback_, flags, kind,
                                    owner);
    }

    RecordingCallback* callback_ = nullptr;
    std::vector<ProjektInfo*> media_;
    int64_t typeBefore_ = 0;
    std::string folder_;  // for the media projects' parameters
};

}  // namespace worker_test
