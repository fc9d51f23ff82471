#pragma once
// The program's store of automatic levels. Render threads analyse an object's
// levels on its first frame; the object's effect values belong to the
// user-interface thread, so the levels are handed over to a message-only
// window of that thread, which stores them (SFXSetValue: the change is
// announced and the object's pictures are flushed) when its message loop
// runs. An object that went in between is skipped; levels that arrive for an
// object already analysed are dropped, so its later frames keep the first.

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/video/vfx/colour_adjust.h"
#include "platform/ui/ui_types.h"

namespace vidcraft::video::vfx {

class UiThreadAutoLevelsStore final : public IAutoLevelsStore {
public:
    UiThreadAutoLevelsStore() = default;
    UiThreadAutoLevelsStore(const UiThreadAutoLevelsStore&) = delete;
    UiThreadAutoLevelsStore& operator=(const UiThreadAutoLevelsStore&) = delete;
    ~UiThreadAutoLevelsStore() override;

    // Makes the window on the calling thread, which stores the levels from
    // now on. False when the window cannot be made (levels are then dropped
    // and every frame is analysed afresh).
    bool Open();
    // Drops the levels not stored yet and the window; on the thread that opened it.
    void Close();
    bool IsOpen();

    // Any thread: queues the levels for the user-interface thread (one entry
    // per object) and wakes it.
    void StoreAutoLevels(const PlayListEntry& object, const AnalysedAutoLevels& levels) override;

private:
    struct Pending {
        uint64_t objectId;
        AnalysedAutoLevels levels;
    };
    // The user-interface thread stores what was queued.
    void StorePending();

    std::mutex lock_;               // guards window_ and pending_; never held while storing
    HWND window_ = nullptr;         // made and destroyed on the user-interface thread
    std::vector<Pending> pending_;  // queued by render threads, taken by the window
};

// The one store the program installs.
UiThreadAutoLevelsStore& ProgramAutoLevelsStore();

}  // namespace vidcraft::video::vfx
