// A worker asks for the current project and its rates while the
// user-interface thread deletes the projects: the worker's walk holds the
// model's list lock, so it never reads a project that is being freed (the
// sanitizers of the test builds and ThreadSanitizer's run stop at any such read).
#include <atomic>
#include <thread>

#include "app/frame/current_project.h"
#include "app/frame/tests/frame_test_support.h"
#include "model/records/ntsc_country.h"

namespace frame_test {

using CurrentProjectThreads = ModelRoot;

TEST_F(CurrentProjectThreads, AWorkerAsksWhileTheUserInterfaceThreadDeletesProjects) {
    SetLocaleTerritoryOverride("DE");
    constexpr int kRounds = 20;
    constexpr int kProjects = 12;
    for (int round = 0; round < kRounds; ++round) {
        // Made and shown before the worker starts: a project is complete once it is in the list.
        std::vector<ProjektInfo*> projects;
        for (int i = 0; i < kProjects; ++i) {
            ProjektInfo* pi = Arrangement(i % 4 == 0 ? "VirtClip" : "Movie", SomeView(i));
            ASSERT_NE(pi, nullptr);
            pi->pi_FrameRate = 50.0;
            pi->pi_Periods = 44100;
            projects.push_back(pi);
        }
        std::atomic<bool> stop{false};
        std::atomic<int> found{0}, none{0}, odd{0};
        std::thread worker([&] {
            while (!stop.load(std::memory_order_acquire)) {
                (GetCurrentPI() != nullptr ? found : none).fetch_add(1, std::memory_order_relaxed);
                const double frameRate = GetCurrentProjectFrameRate();
                const int32_t sampleRate = GetCurrentProjectSampleRate();
                if ((frameRate != 50.0 && frameRate != 25.0) || (sampleRate != 44100 && sampleRate != 48000))
                    odd.fetch_add(1, std::memory_order_relaxed);
            }
        });
        // Let the worker see the full list first, then delete from the front.
        while (found.load(std::memory_order_acquire) == 0) std::this_thread::yield();
        for (ProjektInfo* pi : projects) {
            DeleteProjekt(pi);
            std::this_thread::yield();
        }
        while (none.load(std::memory_order_acquire) == 0) std::this_thread::yield();
        stop.store(true, std::memory_order_release);
        worker.join();
        EXPECT_EQ(odd.load(), 0) << "round " << round;
        EXPECT_EQ(GetCurrentPI(), nullptr);
    }
    SetLocaleTerritoryOverride(std::nullopt);
}

}  // namespace frame_test
