#pragma once
// The video allocator debug dialog as logic: a tree of every video frame the
// program holds in memory (the picture caches' frames, those of
// arrangements apart from those kept only for undo, and the handed-out and
// free frames of every frame pool), each line naming the frame, its kind,
// size and bytes; and the small monitor that shows a selected frame beside
// its alpha plane. The window, tree view and picture control come with the
// GUI.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/video/ui/debug_dialog.h"
#include "platform/base/hresult.h"

struct BitmapInfoHeader;
struct DibRect;
struct IQZVideoFrame;

inline constexpr int32_t kVideoAllocatorDebugDialogId = 7960;
inline constexpr int kAllocatorTreeControl = 385;
inline constexpr int kAllocatorMonitorControl = 7962;
inline constexpr int kAllocatorUpdateButton = 7961;
// Temporary pictures of the monitor are counted under this memory type.
inline constexpr int32_t kMonitorMemType = 52;

// The four-character kind of a frame ("RGB ", "RGBA", "RGB8", "RLE8", "RLE4",
// "BFLD", a FourCC, or "EROR" without a frame or header).
std::string VideoFrameKind(IQZVideoFrame* frame);
// "name(0x........) KIND[(alpha hidden)] WxH(bytes)", with "RL(W)xH" when
// the row is longer than the picture; an empty name is "pvf".
std::string VideoFrameLine(IQZVideoFrame* frame, const std::string& name);

// Copies the source rectangle of a picture, scaled, into the rectangle of
// an uncompressed 24-bit bitmap. 8-bit sources show as grey levels, YUY2
// sources are converted first. E_INVALIDARG for an unusable destination,
// empty rectangles or no source; E_FAIL for a source that cannot be
// converted or copied.
HRESULT CopyFrameRectInto24(const BitmapInfoHeader* destination, uint8_t* destinationBits, const DibRect& destinationRect,
                            const BitmapInfoHeader* source, const uint8_t* sourceBits, const DibRect& sourceRect);

// The monitor: a back buffer of its client size, the colour picture on the
// left half, the alpha plane on the right.
class CSimpleVideoMonitor {
public:
    explicit CSimpleVideoMonitor(int32_t width = 0, int32_t height = 0) : width_(width), height_(height) {}
    ~CSimpleVideoMonitor();
    CSimpleVideoMonitor(const CSimpleVideoMonitor&) = delete;
    CSimpleVideoMonitor& operator=(const CSimpleVideoMonitor&) = delete;

    void SetClientSize(int32_t width, int32_t height);
    // Shows a frame (null clears the monitor); nothing when it is the frame
    // shown last.
    void ShowFrame(IQZVideoFrame* frame);
    // The back buffer (null before the first use or for an empty client).
    IQZVideoFrame* BackBuffer() const { return back_; }
    int DrawCount() const { return draws_; }
    // Painting asks without waiting: false when the buffer is being changed.
    bool TryPaint();

private:
    IQZVideoFrame* EnsureBackBuffer();
    void Clear(IQZVideoFrame* buffer);

    int32_t width_, height_;
    IQZVideoFrame* back_ = nullptr;
    const void* shownLast_ = nullptr;
    bool shownAny_ = false;
    int draws_ = 0;
    std::mutex lock_;
};

class CVideoAllocatorDebugDlg : public CQZ_DebugDialog {
public:
    struct Item {
        std::string text;
        int parent = -1;
        std::vector<int> children;
        IQZVideoFrame* frame = nullptr;  // one reference while the item lives
    };

    explicit CVideoAllocatorDebugDlg(std::string iniFile = kDebugDialogIniName);
    ~CVideoAllocatorDebugDlg() override;

    // Shown, or "Update": the tree is made again and the monitor cleared.
    void Refresh();
    void DeleteAllItems();
    // The user selected an item: its frame (if any) goes to the monitor.
    void OnSelectionChanged(int item);

    const std::vector<Item>& Items() const { return items_; }
    std::vector<int> RootItems() const;
    int FindItem(const std::string& text) const;
    CSimpleVideoMonitor& Monitor() { return monitor_; }

private:
    int Insert(int parent, const std::string& text, IQZVideoFrame* frame);
    int64_t AddFrameLine(IQZVideoFrame* frame, const std::string& name, int parent);
    void SortChildren(int item);

    std::vector<Item> items_;
    CSimpleVideoMonitor monitor_{367, 138};
};

// The one allocator debug dialog: made when none exists, then shown.
CVideoAllocatorDebugDlg* OpenVideoAllocatorDebugDialog();
// Its window went away: placement remembered, the object freed.
void DestroyVideoAllocatorDebugDialog(const RECT& normal);
