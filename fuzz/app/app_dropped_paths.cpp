// A WM_DROPFILES list as the project view reads it: any bytes as the block
// (its header, offsets, narrow or UTF-16 names and terminators), the names
// taken in order. Every name kept is whole and within the field it goes
// into; the rest are counted as skipped, and nothing else is lost.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/views/view_mouse.h"
#include "fuzz/fuzz_target.h"
#include "platform/ui/clipboard.h"

namespace fuzz_app_dropped_paths {

namespace {

HGLOBAL BlockOf(const uint8_t* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (block == nullptr) return nullptr;
    if (size > 0) std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    return block;
}

std::string BytesOf(HGLOBAL block) {
    const size_t size = GlobalSize(block);
    std::string bytes(static_cast<const char*>(GlobalLock(block)), size);
    GlobalUnlock(block);
    return bytes;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    HGLOBAL block = BlockOf(data, size);
    if (block == nullptr) return 0;
    const UINT count = DragQueryFile(block, 0xFFFFFFFFu, nullptr, 0);
    size_t skipped = 0;
    const std::vector<std::string> paths = ReadDroppedPaths(block, &skipped);
    if (paths.size() + skipped > count) std::abort();
    for (const std::string& path : paths)
        if (path.empty() || path.size() > kDroppedPathMax || path.find('\0') != std::string::npos) std::abort();
    GlobalFree(block);
    return 0;
}

// Lists as the window layer makes them of a file manager's drop.
static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    const std::vector<std::vector<std::string>> lists = {
        {"/home/u/Videos/take 1.avi"},
        {"/m/a.wav", "/m/" + std::string(300, 'x') + ".wav", "/m/b.wav"},
        {"/" + std::string(kDroppedPathMax - 1, 'y'), "/" + std::string(kDroppedPathMax, 'z')},
        {"/m/\xC3\xA4rger.mp3", "/m/folder/"},
    };
    for (const auto& list : lists) {
        if (HDROP drop = plat::ui::MakeDropFiles(list, POINT{10, 20})) {
            seeds.push_back(BytesOf(drop));
            DragFinish(drop);
        }
    }
    return seeds;
}

}  // namespace fuzz_app_dropped_paths

VIDCRAFT_FUZZ_TARGET(app_dropped_paths)
