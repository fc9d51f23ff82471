/*
 * Carries automatic levels from the threads that analyse them to the thread that owns the message
 * window. StoreAutoLevels queues an entry under the lock and posts a message; the window's handler
 * answers it with StorePending, which takes the whole queue and writes the levels into the
 * objects. Open has to come first, since levels that arrive without a window are dropped.
 */
#include "engine/video/vfx/auto_levels_store.h"

#include <algorithm>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace vidcraft::video::vfx {

namespace {
constexpr UINT kMsgStoreLevels = WM_USER + 1;
}  // namespace

UiThreadAutoLevelsStore::~UiThreadAutoLevelsStore() { Close(); }

bool UiThreadAutoLevelsStore::Open() {
    if (IsOpen()) return true;
    HWND window = plat::ui::CreateMessageWindow(
        [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == kMsgStoreLevels) {
                StorePending();
                return 1;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        },
        "AutoLevelsStoreWindow");
    if (window == nullptr) return false;
    std::lock_guard hold(lock_);
    window_ = window;
    return true;
}

// window_ is cleared under the lock, so no later StoreAutoLevels can post to the dying window. The
// window is destroyed after the lock is released, because DestroyWindow calls the window's handler
// before it returns.
void UiThreadAutoLevelsStore::Close() {
    HWND window = nullptr;
    {
        std::lock_guard hold(lock_);
        window = window_;
        window_ = nullptr;
        pending_.clear();
    }
    if (window != nullptr) DestroyWindow(window);
}

bool UiThreadAutoLevelsStore::IsOpen() {
    std::lock_guard hold(lock_);
    return window_ != nullptr;
}

void UiThreadAutoLevelsStore::StoreAutoLevels(const PlayListEntry& object, const AnalysedAutoLevels& levels) {
    std::lock_guard hold(lock_);
    if (window_ == nullptr) return;
    const uint64_t id = object.ple_ID;
    const auto queued = [id](const Pending& p) { return p.objectId == id; };
    if (std::any_of(pending_.begin(), pending_.end(), queued)) return;  // the first frame's levels win
    // If the post fails, the queue is emptied again. A left-over entry would make the next push
    // the second one, which posts nothing, and the queue would never be taken.
    pending_.push_back({id, levels});
    // One wake-up for whatever queues before the window gets to it.
    if (pending_.size() == 1 && PostMessage(window_, kMsgStoreLevels, 0, 0) == FALSE) pending_.clear();
}

void UiThreadAutoLevelsStore::StorePending() {
    std::vector<Pending> taken;
    {
        std::lock_guard hold(lock_);
        // The swap leaves the queue empty, so the next levels to arrive post a new wake-up.
        taken.swap(pending_);
    }
    for (const Pending& p : taken) {
        PlayListEntry* object = FindLiveObjectById(p.objectId);
        if (object == nullptr || AutoLevelsAnalysed(object->ple_FXValues[kAutoLevelsRedId])) continue;
        // Red last: once it says "analysed", green and blue are there too.
        if (p.levels.colourMode) {
            SFXSetValue(object, kAutoLevelsGreenId, p.levels.green, 0);
            SFXSetValue(object, kAutoLevelsBlueId, p.levels.blue, 0);
        }
        SFXSetValue(object, kAutoLevelsRedId, p.levels.red, 0);
    }
}

UiThreadAutoLevelsStore& ProgramAutoLevelsStore() {
    // Never destroyed: the shut-down closes it, and a window left at exit is
    // not destroyed after the window tree went.
    static UiThreadAutoLevelsStore* store = new UiThreadAutoLevelsStore();
    return *store;
}

}  // namespace vidcraft::video::vfx
