/*
 * Builds a text tree of the video frames held by the projects' picture caches and by the video
 * allocators, and draws a selected frame next to its alpha plane. Refresh fills the tree, in which
 * each item with a frame holds a reference until DeleteAllItems. A selection goes to the monitor,
 * which converts the pixels through CopyFrameRectInto24 into a 24-bit back buffer guarded by its
 * lock. One dialog exists at a time, from OpenVideoAllocatorDebugDialog to
 * DestroyVideoAllocatorDebugDialog.
 */
#include "engine/video/ui/allocator_debug_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <strings.h>

#include "core/memory/node_list.h"
#include "core/memory/tracked_alloc.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/pictures/picture_cache.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/readers/video_stream.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/media_subtypes.h"
#include "platform/desktop/controls.h"

namespace {

constexpr uint32_t kBiRle8 = 1, kBiRle4 = 2;
constexpr uint32_t kYuy2 = 0x32595559;      // "YUY2"
constexpr uint32_t kRgbaCode = 0x41424752;  // "RGBA"
// The leading Zs make SortChildren put this item behind the file names; Refresh replaces the text
// once the sort is done.
constexpr char kUndoItemSortName[] = "ZZZZZZZ Undo Bitmap Cache";

// Inverted rectangles count as empty too.
bool IsEmpty(const DibRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// A packed bitmap of the monitor's memory type, freed with its scope.
struct PackedTemp {
    void* block = nullptr;
    int64_t size = 0;
    // CreatePackedDIB reports the size through the pointer, and FreePackedDIB needs the same size
    // and memory type again. Copying is deleted because two owners would free the block twice.
    PackedTemp(int32_t width, int32_t height, int bits) { block = CreatePackedDIB(width, height, bits, kMonitorMemType, &size); }
    ~PackedTemp() {
        if (block != nullptr) FreePackedDIB(block, size, kMonitorMemType);
    }
    PackedTemp(const PackedTemp&) = delete;
    PackedTemp& operator=(const PackedTemp&) = delete;
    BitmapInfoHeader* Header() const { return static_cast<BitmapInfoHeader*>(block); }
};

// The source as a packed bitmap StretchCopyDIBRect reads: its own pixels
// (8 bits with a grey palette) or, for YUY2, converted to 24 bits.
std::unique_ptr<PackedTemp> PackSource(const BitmapInfoHeader& source, const uint8_t* bits) {
    const int32_t width = source.biWidth, height = source.biHeight;
    if (source.biCompression == kYuy2) {
        // YUY2 stores pixels in pairs of four bytes, so an odd width cannot be converted.
        if (width <= 0 || width % 2 != 0 || height == 0) return nullptr;
        auto temp = std::make_unique<PackedTemp>(width, height, 24);
        if (temp->block == nullptr) return nullptr;
        const int64_t rowBytes = DibRowBytes(width, 24);
        const int32_t rows = height < 0 ? -height : height;
        const int64_t sourceRow = DibRowBytes(width, 16);
        // The converter takes the width in pixel pairs. The last argument is the padding of a
        // source row: its padded 16-bit length minus the two bytes per pixel that carry the
        // picture.
        ConvertYUY2ToRGB24(DibPixels(temp->block), bits, width / 2, rows, rowBytes,
                           static_cast<int32_t>(sourceRow - int64_t{width} * 2));
        return temp;
    }
    // 32-bit frames name their layout "RGBA"; the pixels are plain 32-bit rows.
    const bool plain = source.biCompression == kBiRgb || (source.biCompression == kRgbaCode && source.biBitCount == 32);
    if (!plain) return nullptr;
    const int bitCount = source.biBitCount;
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return nullptr;
    auto temp = std::make_unique<PackedTemp>(width, height, bitCount);
    if (temp->block == nullptr) return nullptr;
    if (bitCount == 8) {
        // The palette lies directly behind the header, with four bytes per entry. Equal blue,
        // green and red values make entry i the grey of level i, so 8-bit planes such as alpha
        // show as brightness.
        auto* palette = reinterpret_cast<uint8_t*>(temp->Header() + 1);
        for (int i = 0; i < 256; ++i) {
            palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<uint8_t>(i);
            palette[4 * i + 3] = 0;
        }
    }
    // A negative height marks a top-down bitmap; the byte count needs the number of rows without
    // the sign.
    const int64_t bytes = DibImageBytes(width, height < 0 ? -height : height, bitCount);
    if (bytes <= 0) return nullptr;
    std::memcpy(DibPixels(temp->block), bits, static_cast<size_t>(bytes));
    return temp;
}

std::unique_ptr<CVideoAllocatorDebugDlg> g_dialog;

}  // namespace

std::string VideoFrameKind(IQZVideoFrame* frame) {
    const BitmapInfoHeader* header = frame != nullptr ? frame->GetBitmapInfoHeader() : nullptr;
    if (header == nullptr) return "EROR";
    switch (header->biCompression) {
    case kBiRgb: {
        if (header->biBitCount == 8) return "RGB8";
        // Asked with the alpha plane shown for the moment.
        const bool hidden = (frame->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN) != 0;
        // A hidden alpha plane is not reported by GetAlphaBitmapInfoHeader, so the flag is lifted
        // for the question and then put back. The frame itself is changed for that moment.
        if (hidden) SetVideoFrameAlphaHidden(frame, false);
        const bool alpha = frame->GetAlphaBitmapInfoHeader() != nullptr;
        if (hidden) SetVideoFrameAlphaHidden(frame, true);
        // The blank pads the name to four characters like the other kinds.
        return alpha ? "RGBA" : "RGB ";
    }
    case kBiRle8: return "RLE8";
    case kBiRle4: return "RLE4";
    case kBiBitfields: return "BFLD";
    default: {
        char code[4];
        // The code's four bytes are taken in memory order and carry no terminator, so the string
        // is built with an explicit length.
        std::memcpy(code, &header->biCompression, 4);
        return std::string(code, 4);
    }
    }
}

// The frame must not be null; unlike VideoFrameKind, this reads it without a check.
std::string VideoFrameLine(IQZVideoFrame* frame, const std::string& name) {
    int32_t wh[2] = {0, 0};
    frame->GetDimensions(wh);
    const int32_t rowLength = frame->GetRowLength();
    char size[64];
    // A row longer than the picture is shown with both widths: row length 736 at 720 x 576 gives
    // "736(720)x576".
    if (rowLength > wh[0])
        std::snprintf(size, sizeof size, "%ld(%ld)x%ld", static_cast<long>(rowLength), static_cast<long>(wh[0]),
                      static_cast<long>(wh[1]));
    else
        std::snprintf(size, sizeof size, "%ldx%ld", static_cast<long>(wh[0]), static_cast<long>(wh[1]));
    const bool hidden = (frame->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN) != 0;
    char line[512];
    // A long name is cut off at the end of the buffer, which also drops the fields behind it.
    std::snprintf(line, sizeof line, "%s(0x%08llx) %.4s%s %s(%lld)", name.empty() ? "pvf" : name.c_str(),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frame)), VideoFrameKind(frame).c_str(),
                  hidden ? "(alpha hidden)" : "", size, static_cast<long long>(frame->GetSize()));
    return line;
}

HRESULT CopyFrameRectInto24(const BitmapInfoHeader* destination, uint8_t* destinationBits, const DibRect& destinationRect,
                            const BitmapInfoHeader* source, const uint8_t* sourceBits, const DibRect& sourceRect) {
    if (destination == nullptr || destinationBits == nullptr || destination->biCompression != kBiRgb ||
        destination->biBitCount != 24 || IsEmpty(destinationRect) || IsEmpty(sourceRect) || source == nullptr ||
        sourceBits == nullptr)
        return E_INVALIDARG;
    // StretchCopyDIBRect works on packed bitmaps, with header and pixels in one block, so both
    // sides go through temporary copies.
    std::unique_ptr<PackedTemp> packedSource = PackSource(*source, sourceBits);
    if (packedSource == nullptr) return E_FAIL;
    const int32_t height = destination->biHeight;
    PackedTemp target(destination->biWidth, height, 24);
    if (target.block == nullptr) return E_OUTOFMEMORY;
    const int64_t bytes = DibImageBytes(destination->biWidth, height < 0 ? -height : height, 24);
    // The present pixels are loaded first because the whole image is copied back at the end;
    // without this, everything outside destinationRect would be lost. If the stretch fails, the
    // destination keeps its old content.
    std::memcpy(DibPixels(target.block), destinationBits, static_cast<size_t>(bytes));
    if (!StretchCopyDIBRect(packedSource->block, packedSource->size, sourceRect, target.block, target.size,
                            destinationRect))
        return E_FAIL;
    std::memcpy(destinationBits, DibPixels(target.block), static_cast<size_t>(bytes));
    return S_OK;
}

CSimpleVideoMonitor::~CSimpleVideoMonitor() {
    if (back_ != nullptr) back_->Release();
}

// Dropping the buffer is what makes a new size take effect, since EnsureBackBuffer returns an
// existing one unchanged. The next ShowFrame with a frame creates the new buffer.
void CSimpleVideoMonitor::SetClientSize(int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(lock_);
    width_ = width;
    height_ = height;
    if (back_ != nullptr) back_->Release();
    back_ = nullptr;
    shownAny_ = false;
}

// Takes no lock itself: ShowFrame calls it while holding lock_, and a std::mutex cannot be locked
// twice by one thread. Returns null for an empty client area or when no frame could be created.
IQZVideoFrame* CSimpleVideoMonitor::EnsureBackBuffer() {
    if (back_ != nullptr || width_ <= 0 || height_ <= 0) return back_;
    VideoFrameFormat format;
    format.Set(MEDIASUBTYPE_RGB24, width_, height_, -1.0, 0);
    back_ = CreateVideoFrame(&format, 0, kMonitorMemType, __FILE__, __LINE__);
    if (back_ != nullptr) Clear(back_);
    return back_;
}

void CSimpleVideoMonitor::Clear(IQZVideoFrame* buffer) {
    const BitmapInfoHeader* header = buffer->GetBitmapInfoHeader();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A COLORREF holds red in its lowest byte, while the bitmap stores blue first. 0x00C8D0D4 is
    // written as C8, D0, D4.
    const uint8_t b = static_cast<uint8_t>(face >> 16), g = static_cast<uint8_t>(face >> 8), r = static_cast<uint8_t>(face);
    // Rows are padded to four bytes, so the step is not simply three times the width: 5 pixels
    // take 16 bytes instead of 15.
    const int64_t rowBytes = DibRowBytes(header->biWidth, 24);
    const int32_t rows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    uint8_t* bits = buffer->GetBits();
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* row = bits + rowBytes * y;
        for (int32_t x = 0; x < header->biWidth; ++x) row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
    }
}

void CSimpleVideoMonitor::ShowFrame(IQZVideoFrame* frame) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Before the first call the back buffer counts as shown.
        const void* last = shownAny_ ? shownLast_ : static_cast<const void*>(back_);
        // Showing the same frame again draws nothing; the comparison is by address.
        if (frame == last) return;
        IQZVideoFrame* buffer = EnsureBackBuffer();
        if (buffer == nullptr) return;
        // Removes the previous picture, which the new one may not cover fully. For a null frame
        // this is the whole drawing.
        Clear(buffer);
        if (frame != nullptr) {
            const BitmapInfoHeader* into = buffer->GetBitmapInfoHeader();
            const int32_t w = into->biWidth, h = into->biHeight < 0 ? -into->biHeight : into->biHeight;
            int32_t wh[2] = {0, 0};
            frame->GetDimensions(wh);
            const double aspect = frame->GetAspectRatio();
            // The frame at its own size when it fits the half, else fitted inside at the half's top left.
            auto fit = [&](const DibRect& half) {
                const DibRect own = FitRectToAspect(DibRect{half.left, half.top, half.left + wh[0], half.top + wh[1]},
                                                    aspect, kFitFill);
                // The frame's own rectangle is used only if both its width and height fit, so a
                // small picture is not enlarged to fill its half.
                if (half.right - half.left >= own.right - own.left && half.bottom - half.top >= own.bottom - own.top)
                    return own;
                return FitRectToAspect(half, aspect, kFitInside | kFitAlignLeft | kFitAlignTop);
            };
            // The picture goes to the left half and the alpha plane to the right. An odd width
            // gives the spare column to the right: 641 splits into 0 to 320 and 320 to 641.
            const DibRect left = fit(DibRect{0, 0, w / 2, h});
            if (!IsEmpty(left)) {
                CopyFrameRectInto24(into, buffer->GetBits(), left, frame->GetBitmapInfoHeader(), frame->GetBits(),
                                    DibRect{0, 0, wh[0], wh[1]});
                const bool hidden = (frame->GetFlags() & FRAME_FLAG_ALPHA_HIDDEN) != 0;
                // The alpha plane has to be visible until its pixels are copied; the flag is
                // restored below, whether or not there was a plane to draw.
                if (hidden) SetVideoFrameAlphaHidden(frame, false);
                if (frame->GetAlphaBitmapInfoHeader() != nullptr && frame->GetAlphaBits() != nullptr) {
                    const DibRect right = fit(DibRect{w / 2, 0, w, h});
                    if (!IsEmpty(right))
                        CopyFrameRectInto24(into, buffer->GetBits(), right, frame->GetAlphaBitmapInfoHeader(),
                                            frame->GetAlphaBits(), DibRect{0, 0, wh[0], wh[1]});
                }
                if (hidden) SetVideoFrameAlphaHidden(frame, true);
            }
        }
        // Kept for the comparison above; no reference is taken, so the monitor does not keep the
        // frame alive.
        shownLast_ = frame;
        shownAny_ = true;
    }
    // Called after the block has released lock_, because TryPaint tries to take the same mutex and
    // this thread must not hold it then.
    TryPaint();
}

bool CSimpleVideoMonitor::TryPaint() {
    // Does not wait: if another thread holds the lock, the paint is given up and false is
    // returned. Successful calls are counted in draws_.
    std::unique_lock<std::mutex> hold(lock_, std::try_to_lock);
    if (!hold.owns_lock() || width_ <= 0 || height_ <= 0) return false;
    ++draws_;
    return true;
}

CVideoAllocatorDebugDlg::CVideoAllocatorDebugDlg(std::string iniFile)
    : CQZ_DebugDialog(kVideoAllocatorDebugDialogId, kDebugDialogRemember, std::move(iniFile)) {}

CVideoAllocatorDebugDlg::~CVideoAllocatorDebugDlg() { DeleteAllItems(); }

// Gives back the references taken in Insert. Item indices handed out before become invalid.
void CVideoAllocatorDebugDlg::DeleteAllItems() {
    for (Item& item : items_)
        if (item.frame != nullptr) item.frame->Release();
    items_.clear();
}

int CVideoAllocatorDebugDlg::Insert(int parent, const std::string& text, IQZVideoFrame* frame) {
    const int index = static_cast<int>(items_.size());
    Item item;
    item.text = text;
    item.parent = parent;
    item.frame = frame;
    // The item holds its own reference, so the frame outlives the lists it was taken from;
    // DeleteAllItems releases it.
    if (frame != nullptr) frame->AddRef();
    items_.push_back(std::move(item));
    // Linked by index after the push_back, since growing the vector may move the items. A parent
    // of -1 makes the item a root.
    if (parent >= 0) items_[static_cast<size_t>(parent)].children.push_back(index);
    return index;
}

// Returns the frame's size so that the caller can add up a group; a missing frame or parent adds
// no line and counts as 0.
int64_t CVideoAllocatorDebugDlg::AddFrameLine(IQZVideoFrame* frame, const std::string& name, int parent) {
    if (frame == nullptr || parent < 0) return 0;
    Insert(parent, VideoFrameLine(frame, name), frame);
    return frame->GetSize();
}

// Reorders the list of child indices and leaves items_ in place, so parent and child indices stay
// valid. Equal texts keep their order of insertion.
void CVideoAllocatorDebugDlg::SortChildren(int item) {
    std::vector<int>& children = items_[static_cast<size_t>(item)].children;
    // Alphabetical without regard to case, as the tree sorts.
    std::stable_sort(children.begin(), children.end(), [this](int a, int b) {
        return strcasecmp(items_[static_cast<size_t>(a)].text.c_str(), items_[static_cast<size_t>(b)].text.c_str()) < 0;
    });
}

void CVideoAllocatorDebugDlg::Refresh() {
    DeleteAllItems();
    int top = -1, undo = -1;
    int64_t undoBytes = 0;
    SampleBase* root = GetSampleBase();
    if (root != nullptr) {
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            BMProject* cache = GetProjektPictureCache(pi);
            if (cache == nullptr) continue;
            const std::vector<BMCacheEntry*> entries = cache->TakeEntries();
            if (!entries.empty()) {
                // The heading is created with the first cache that has entries, so without any the
                // tree shows no such section. Its byte count is the memory type's running total,
                // not a sum of the lines below.
                if (top < 0) {
                    char text[64];
                    std::snprintf(text, sizeof text, "Bitmap Cache (%lld)",
                                  static_cast<long long>(MemTypeBytes[kBitmapCacheMemType].load()));
                    top = Insert(-1, text, nullptr);
                }
                int where = -1;
                // A project's pictures go under the undo item when the search finds an arrangement
                // and reports that the use comes from undo.
                const bool undoOnly =
                    FindArrangementUsingMedia(pi, &where) != nullptr && where == kMediaUsedByUndo;
                int parent = top;
                if (undoOnly) {
                    if (undo < 0) undo = Insert(top, kUndoItemSortName, nullptr);
                    parent = undo;
                }
                const std::string name = std::filesystem::path(cache->FileName()).filename().string();
                for (BMCacheEntry* e : entries) {
                    const int64_t bytes = AddFrameLine(e->frame, name, parent);
                    if (undoOnly) undoBytes += bytes;
                }
            }
            // Pairs with TakeEntries, also for an empty list. The lines have added their own
            // references by now, so their frames remain valid.
            BMProject::ReleaseEntries(entries);
        }
    }
    // Must come before the undo item gets its final text, which begins with U and would sort among
    // the file names.
    if (top >= 0) SortChildren(top);
    if (undo >= 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Undo Bitmap Cache (%lld)", static_cast<long long>(undoBytes));
        items_[static_cast<size_t>(undo)].text = text;
        SortChildren(undo);
    }

    std::vector<VideoAllocatorFrames> pools = TakeVideoAllocatorFrames();
    for (const VideoAllocatorFrames& pool : pools) {
        if (pool.used.empty() && pool.free.empty()) continue;
        int64_t used = 0, free = 0;
        for (IQZVideoFrame* f : pool.used) used += f->GetSize();
        for (IQZVideoFrame* f : pool.free) free += f->GetSize();
        char text[128];
        std::snprintf(text, sizeof text, "Video Allocator - %s (%lld)", pool.name.c_str(),
                      static_cast<long long>(used + free));
        const int section = Insert(-1, text, nullptr);
        // Writes into the same text buffer as the section heading, which Insert has already copied
        // into its item. Empty lists get no item.
        auto list = [&](const std::vector<IQZVideoFrame*>& frames, const char* label, int64_t bytes) {
            if (frames.empty()) return;
            std::snprintf(text, sizeof text, "%s (%lld)", label, static_cast<long long>(bytes));
            const int item = Insert(section, text, nullptr);
            for (IQZVideoFrame* f : frames) AddFrameLine(f, "", item);
        };
        list(pool.used, "Allocated", used);
        list(pool.free, "Free", free);
    }
    // Comes after the lines are built, because the raw pointers in the pools are read until then;
    // the items hold references of their own.
    ReleaseVideoAllocatorFrames(pools);
    // The old selection is gone with the old items, so its picture is cleared from the monitor.
    monitor_.ShowFrame(nullptr);
}

void CVideoAllocatorDebugDlg::OnSelectionChanged(int item) {
    // An index outside the tree, such as -1, and a heading without a frame both give null, which
    // clears the monitor.
    IQZVideoFrame* frame = item >= 0 && static_cast<size_t>(item) < items_.size() ? items_[static_cast<size_t>(item)].frame : nullptr;
    // The extra reference keeps the frame alive while it is drawn, independently of its item.
    if (frame != nullptr) frame->AddRef();
    monitor_.ShowFrame(frame);
    if (frame != nullptr) frame->Release();
}

std::vector<int> CVideoAllocatorDebugDlg::RootItems() const {
    std::vector<int> roots;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].parent < 0) roots.push_back(static_cast<int>(i));
    return roots;
}

// Compares the full text including case, unlike the sort, and returns the first match in order of
// insertion, or -1.
int CVideoAllocatorDebugDlg::FindItem(const std::string& text) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].text == text) return static_cast<int>(i);
    return -1;
}

CVideoAllocatorDebugDlg* OpenVideoAllocatorDebugDialog() {
    // Refresh runs when the dialog is created; a later call returns the same dialog with its
    // present tree.
    if (g_dialog == nullptr) {
        g_dialog = std::make_unique<CVideoAllocatorDebugDlg>();
        g_dialog->Refresh();  // shown
    }
    return g_dialog.get();
}

// Does nothing when no dialog is open. OnDestroy gets the window rectangle while the object still
// exists; after the reset, pointers returned by OpenVideoAllocatorDebugDialog are invalid and the
// next open builds a new dialog.
void DestroyVideoAllocatorDebugDialog(const RECT& normal) {
    if (g_dialog == nullptr) return;
    g_dialog->OnDestroy(normal);
    g_dialog.reset();
}
