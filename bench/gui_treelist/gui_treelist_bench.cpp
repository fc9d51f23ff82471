// The tree-list control against plain work doing the same job:
// - inserting 100,000 items under 100 parents against a std::vector push of
//   100,000 records of the element's size;
// - SortChildren of 10,000 children against std::sort of the same handles
//   with the same comparison (texts without regard to case);
// - laying out rows in mode 0 after one invalidation, at 1,000, 10,000 and
//   100,000 rows (it stays linear), against a plain loop giving as many
//   records of the element's size their rectangles;
// - a full paint of an 800 x 600 control showing 40 rows with images and
//   tree lines, against one memcpy of 800 x 600 x 4 bytes plus the same 40
//   DrawText calls in a bare memory context;
// - hit testing 10,000 random points over 10,000 items, against a plain
//   scan of 10,000 rectangles for each point;
// - scrolling by one line (the rows' picture moved, one row painted)
//   against a full repaint of the same control;
// - a drop target extracting a CF_HDROP list of 100, 1,000 and 10,000 files
//   from a data object into CDroppedFiles (it stays linear), against walking
//   the same block's names with memchr;
// - the view drawing 40 report rows of 5 text columns, every row selected
//   with a half-transparent selection colour (blended fills; and opaque for
//   comparison), against the same 200 DrawText calls alone in the same kind
//   of memory context.
#include <benchmark/benchmark.h>

#include <cstring>

#include <strings.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gui/treelist/QZTreeListCtrl.h"
#include "gui/treelist/drop_target.h"
#include "gui/treelist/treelist_view.h"
#include "platform/base/byte_order.h"
#include "platform/desktop/controls.h"

namespace {

// The control gets no parent window, so it serves the benchmarks that insert and sort without
// painting. The caller owns it and frees it with delete; controls made by CreateQZTreeListCtrl go
// through DestroyQZTreeListCtrl instead.
CQZTreeListCtrl* NewControl() {
    return new CQZTreeListCtrl(nullptr, nullptr, nullptr, kTLFactoryStyle, 0, 0xFFFFFF, 0, 0, 0);
}

// A new control for each iteration keeps every run starting from an empty tree. With i % 100 the
// items go round the parents, so items 0, 100 and 200 land under the first one and each parent
// ends up with 1,000 children. The 100 parents are inserted inside the timing but are not counted
// in the items processed.
void BM_InsertItems(benchmark::State& state) {
    for (auto _ : state) {
        CQZTreeListCtrl* tree = NewControl();
        std::vector<HTREEITEM> parents;
        for (int p = 0; p < 100; ++p) parents.push_back(tree->InsertItem("parent", p + 1, nullptr, nullptr));
        for (int i = 0; i < 100000; ++i) tree->InsertItem("item text", i + 1, parents[static_cast<size_t>(i % 100)], nullptr);
        benchmark::DoNotOptimize(tree->GetCount());
        // Freeing the whole tree is not part of inserting, so the clock stands still while the
        // control is deleted.
        state.PauseTiming();
        delete tree;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_InsertItems)->Unit(benchmark::kMillisecond);

void BM_VectorPushRecords(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<TreeElement> records;
        TreeElement record;
        StoreTreeElementText(&record, "item text");
        // The text is stored once before the loop; each push then copies the whole record, with
        // only data changing. Nothing is reserved, so the time includes the vector's regrowth.
        for (int i = 0; i < 100000; ++i) {
            record.data = i + 1;
            records.push_back(record);
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_VectorPushRecords)->Unit(benchmark::kMillisecond);

// Gives n texts in a repeatable mixed order. For n = 10000 the factor 7919 shares no divisor with
// n, so each number from 0 to 9999 turns up once: i = 1 gives "Item 7919", i = 2 gives "item 5838"
// (15838 % 10000). The alternating capital makes a comparison that minds case order them
// differently. The product is an int and would overflow for i above 271,181.
std::vector<std::string> ShuffledTexts(int n) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back((i % 2 != 0 ? "Item " : "item ") + std::to_string(i * 7919 % n));
    // The fixed seed hands both sort benchmarks the same sequence, which their comparison depends
    // on.
    std::mt19937 random(7);
    std::shuffle(texts.begin(), texts.end(), random);
    return texts;
}

void BM_SortChildren(benchmark::State& state) {
    CQZTreeListCtrl* tree = NewControl();
    const auto texts = ShuffledTexts(10000);
    std::vector<HTREEITEM> order;
    for (const auto& t : texts) order.push_back(tree->InsertItem(t.c_str(), 1, nullptr, nullptr));
    for (auto _ : state) {
        // Sorting leaves the children in order, so each round must first restore the shuffled one,
        // or later rounds would sort sorted input. All items are detached before the first goes
        // back in, and they return in the original insertion order with the same null parent and
        // position as at first. None of this is timed.
        state.PauseTiming();
        for (HTREEITEM item : order) tree->DetachItemQuiet(item);
        for (HTREEITEM item : order) tree->InsertExistingItem(item, nullptr, nullptr);
        state.ResumeTiming();
        tree->SortChildren(TVI_ROOT, 1, FALSE);
        benchmark::DoNotOptimize(tree->GetRootItem());
    }
    delete tree;
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SortChildren)->Unit(benchmark::kMicrosecond);

void BM_StdSortHandles(benchmark::State& state) {
    CQZTreeListCtrl* tree = NewControl();
    const auto texts = ShuffledTexts(10000);
    std::vector<TreeElement*> order;
    // The pointers lead to elements owned by the tree, so the sort reads its texts from the same
    // kind of records as SortChildren does. The tree has to live until the last comparison.
    for (const auto& t : texts) order.push_back(TreeElementFromHandle(tree->InsertItem(t.c_str(), 1, nullptr, nullptr)));
    std::vector<TreeElement*> handles;
    for (auto _ : state) {
        state.PauseTiming();
        // The handles are copied afresh from the shuffled order outside the timing; the vector
        // keeps its capacity, so after the first round the copy needs no allocation.
        handles = order;
        state.ResumeTiming();
        std::sort(handles.begin(), handles.end(),
                  [](const TreeElement* a, const TreeElement* b) { return strcasecmp(a->text, b->text) < 0; });
        benchmark::DoNotOptimize(handles.data());
    }
    delete tree;
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_StdSortHandles)->Unit(benchmark::kMicrosecond);

void BM_LayoutRows(benchmark::State& state) {
    plat::desktop::RegisterStandardControls();
    CWnd parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    const RECT r{0, 0, 400, 300};
    auto* tree = dynamic_cast<CQZTreeListCtrl*>(CreateQZTreeListCtrl(&parent, &r));
    tree->SetAreaRect(kTLAreaItems, &r);
    const auto rows = static_cast<int>(state.range(0));
    // Each group is one row plus nine children, all expanded, so 1,000 rows come from 100 groups.
    // An argument that is not a multiple of 10 would build fewer rows than the complexity and item
    // figures report.
    for (int i = 0; i < rows / 10; ++i) {
        HTREEITEM group = tree->InsertItem("group", i + 1, nullptr, nullptr);
        for (int c = 0; c < 9; ++c) tree->InsertItem("row", c + 1, group, nullptr);
        tree->Expand(group, TVE_EXPAND);
    }
    for (auto _ : state) {
        // The value stays 10 in every iteration, so the benchmark relies on SetIndent invalidating
        // the layout even when nothing changes. GetScrollRange then asks for a result that needs
        // the layout, which puts its cost inside the same iteration.
        tree->SetIndent(10);  // one invalidation
        benchmark::DoNotOptimize(tree->GetScrollRange());
    }
    state.SetComplexityN(rows);
    state.SetItemsProcessed(state.iterations() * rows);
    // The control goes before the parent window it was created in.
    DestroyQZTreeListCtrl(tree);
    parent.DestroyWindow();
}
BENCHMARK(BM_LayoutRows)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void BM_PlainRectLoop(benchmark::State& state) {
    std::vector<TreeElement> records(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        int y = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            // Mirrors the tree of BM_LayoutRows: the first of every ten records is a group at the
            // left edge, the other nine are indented by 10. Record 11 gets depth 1 and y = 165, so
            // its rectangle is {10, 165, 400, 180}.
            const int depth = i % 10 == 0 ? 0 : 1;
            records[i].rect = RECT{10 * depth, y, 400, y + 15};
            y += 15;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainRectLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// An 800 x 600 control of 40 rows of 15 pixels (200 in all, expanded
// groups of 10) with a 16 x 16 image each and dotted tree lines.
struct PaintedControl {
    CWnd parent;
    CQZTreeListCtrl* tree = nullptr;
    CImageList images;
    PaintedControl() {
        plat::desktop::RegisterStandardControls();
        parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
        const RECT r{0, 0, 800, 600};
        tree = dynamic_cast<CQZTreeListCtrl*>(CreateQZTreeListCtrl(&parent, &r));
        tree->SetStyle(kTLStyleExpanders | kTLStyleTreeLines);
        tree->SetAreaRect(kTLAreaControl, &r);
        // The control's own area is set first; only this second call carries kTLAreaApplyLayout,
        // once both areas are known.
        tree->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &r);
        tree->SetItemHeight(15);
        images.Create(16, 16, ILC_COLOR32, 1, 1);
        CBitmap picture;
        HDC screen = ::GetDC(nullptr);
        // The CBitmap takes over the handle and deletes it at the end of the constructor. That is
        // fine for the image list, since adding a bitmap copies its picture.
        picture.Attach(::CreateCompatibleBitmap(screen, 16, 16));
        ::ReleaseDC(nullptr, screen);
        images.Add(&picture, static_cast<CBitmap*>(nullptr));
        tree->SetImageList(&images, 0);
        // 20 groups of 1 + 9 rows make 200 rows, or 3,000 pixels at 15 each. The 600 pixel window
        // shows 40 of them, which leaves room for the scrolling benchmarks to move.
        for (int g = 0; g < 20; ++g) {
            HTREEITEM group = tree->InsertItem("group of rows", g + 1, nullptr, TVI_LAST);
            tree->SetItemImages(group, 0, 0);
            for (int c = 0; c < 9; ++c) tree->SetItemImages(tree->InsertItem("a row with its text", c + 1, group, TVI_LAST), 0, 0);
            tree->Expand(group, TVE_EXPAND);
        }
        // One paint during construction keeps first-time work out of the timed loops. It also
        // counts as a paint pass in the control's totals.
        tree->InvalidateRect(nullptr, FALSE);
        tree->UpdateWindow();
    }
    // The tree is destroyed before its parent. The image list is a member, so it is destroyed only
    // after this body has run and outlives the tree that uses it.
    ~PaintedControl() {
        DestroyQZTreeListCtrl(tree);
        parent.DestroyWindow();
    }
};

void BM_FullPaint(benchmark::State& state) {
    PaintedControl c;
    for (auto _ : state) {
        // InvalidateRect only marks the area as dirty; UpdateWindow paints it at once, so each
        // iteration pays for its own paint instead of several being merged into one.
        c.tree->InvalidateRect(nullptr, FALSE);
        c.tree->UpdateWindow();
    }
    // Average rows per paint, the constructor's pass included. It should read about 40; another
    // value means that the timing does not describe a full paint of the visible rows.
    state.counters["rows"] = benchmark::Counter(static_cast<double>(c.tree->PaintedRowCount()) / static_cast<double>(c.tree->PaintPassCount()));
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMicrosecond);

void BM_CopyAndFortyTexts(benchmark::State& state) {
    plat::desktop::RegisterStandardControls();
    std::vector<uint8_t> from(800 * 600 * 4, 0x80), to(800 * 600 * 4);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context, not from the new memory context: that one
    // starts with a monochrome bitmap, and a bitmap compatible with it would be monochrome too.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 800, 600);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    CFont font;
    const LOGFONT lf = [] {
        LOGFONT f{};
        f.lfHeight = -12;
        std::strcpy(f.lfFaceName, "Arial");
        return f;
    }();
    font.CreateFontIndirect(&lf);
    // The former font is kept so that it can be selected back before the function ends. The CFont
    // deletes its font on leaving, and a font must not be deleted while a context still holds it.
    HGDIOBJ oldFont = ::SelectObject(dc, font.GetSafeHandle());
    ::SetBkMode(dc, TRANSPARENT);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        for (int row = 0; row < 40; ++row) {
            // Forty boxes of 15 pixels fill the height of 600 exactly, the last from 585 to 600.
            // Every tenth row gets the group text, the same mix as in PaintedControl.
            RECT box{56, row * 15, 800, row * 15 + 15};
            ::DrawText(dc, row % 10 == 0 ? "group of rows" : "a row with its text", -1, &box, 0x800);
        }
        benchmark::DoNotOptimize(to.data());
    }
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}
BENCHMARK(BM_CopyAndFortyTexts)->Unit(benchmark::kMicrosecond);

std::vector<POINT> RandomPoints(int n, int width, int height) {
    std::mt19937 random(11);
    // Both bounds of the distribution are inclusive, hence the - 1: for a width of 400, x runs
    // from 0 to 399. The fixed seed gives the hit test and the rectangle scan the same points.
    std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1);
    std::vector<POINT> points;
    for (int i = 0; i < n; ++i) points.push_back(POINT{x(random), y(random)});
    return points;
}

void BM_HitTestItems(benchmark::State& state) {
    plat::desktop::RegisterStandardControls();
    CWnd parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    const RECT r{0, 0, 400, 300};
    auto* tree = dynamic_cast<CQZTreeListCtrl*>(CreateQZTreeListCtrl(&parent, &r));
    tree->SetStyle(0);
    tree->SetAreaRect(kTLAreaControl, &r);
    tree->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &r);
    tree->SetItemHeight(15);
    for (int i = 0; i < 10000; ++i) tree->InsertItem("a row with its text", i + 1, nullptr, TVI_LAST);
    // 75,000 / 15 puts row 5,000 at the top, and the 300 pixel view covers rows 5,000 to 5,019. A
    // search that walked from the first row would thus have to pass half the list.
    tree->SetScrollPos(POINT{0, 75000}, FALSE);  // the middle of the list
    const auto points = RandomPoints(10000, 400, 300);
    for (auto _ : state) {
        int hits = 0;
        for (const POINT& p : points) hits += tree->HitTest(p.x, p.y, nullptr) != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    DestroyQZTreeListCtrl(tree);
    parent.DestroyWindow();
}
BENCHMARK(BM_HitTestItems)->Unit(benchmark::kMillisecond);

void BM_ScanRectangles(benchmark::State& state) {
    std::vector<RECT> rects;
    for (int i = 0; i < 10000; ++i) rects.push_back(RECT{0, i * 15, 130, i * 15 + 15});
    const auto points = RandomPoints(10000, 400, 300);
    for (auto _ : state) {
        int hits = 0;
        for (const POINT& p : points) {
            // The points are relative to the view, so the scroll position is added here as the
            // control has it. Point (50, 20) becomes (50, 75020) and falls in row 5,001, which
            // spans 75,015 to 75,030, after 5,002 tests. A point with x of 130 or more matches
            // nothing and costs all 10,000.
            const POINT c{p.x, p.y + 75000};
            for (const RECT& q : rects) {
                // Right and bottom are exclusive, so a point on the border between two rows
                // belongs to the lower one only.
                if (c.x >= q.left && c.x < q.right && c.y >= q.top && c.y < q.bottom) {
                    ++hits;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ScanRectangles)->Unit(benchmark::kMillisecond);

// Steps between the first two line positions, repainting what the step
// uncovers or, with `full`, the whole control.
void ScrollSteps(benchmark::State& state, bool full) {
    PaintedControl c;
    int y = 0;
    for (auto _ : state) {
        // Switching between 0 and 15 makes every iteration a real move of one row, down and then
        // up, and stays within the scroll range however many iterations run.
        y = y == 0 ? 15 : 0;
        c.tree->SetScrollPos(POINT{0, y}, full ? FALSE : TRUE);
        if (full) c.tree->InvalidateRect(nullptr, FALSE);
        c.tree->UpdateWindow();
    }
}

void BM_ScrollOneLine(benchmark::State& state) { ScrollSteps(state, false); }
BENCHMARK(BM_ScrollOneLine)->Unit(benchmark::kMicrosecond);

void BM_ScrollOneLineFullRepaint(benchmark::State& state) { ScrollSteps(state, true); }
BENCHMARK(BM_ScrollOneLineFullRepaint)->Unit(benchmark::kMicrosecond);

// A narrow DROPFILES block of `count` paths of about 40 bytes.
std::string DropFilesBlock(int count) {
    std::string block;
    // The 20 byte header in little-endian order: the first field is the offset of the names, which
    // follow the header directly, and the zero in the last one marks them as narrow characters.
    for (uint32_t field : {20u, 0u, 0u, 0u, 0u}) plat::AppendLe32(block, field);
    // The '\0' is added as a char, because a string literal would end before it. Numbers from
    // 100000 up have six digits, so every path takes 45 characters and its terminator for any
    // count up to 900,000.
    for (int i = 0; i < count; ++i) block += "/home/user/Videos/Urlaub 2026/clip_" + std::to_string(100000 + i) + ".mp4" + '\0';
    // The additional zero is an empty name, which ends the list.
    return block + '\0';
}

class BenchDropTarget final : public CQzDragDrop {
public:
    bool OnDrop(IDropData*, POINTL) override { return true; }
};

void BM_ExtractDroppedFiles(benchmark::State& state) {
    const std::string block = DropFilesBlock(static_cast<int>(state.range(0)));
    IDataObject* object = nullptr;
    plat::desktop::CreateDataObject(&object);
    HGLOBAL memory = GlobalAlloc(GHND, block.size());
    std::memcpy(GlobalLock(memory), block.data(), block.size());
    GlobalUnlock(memory);
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{TYMED_HGLOBAL, memory, nullptr};
    // TRUE hands the memory over to the data object, so it is not freed here; it goes with the
    // object's final Release.
    object->SetData(&format, &medium, TRUE);
    auto* target = new BenchDropTarget;
    size_t files = 0;
    for (auto _ : state) {
        IDropData* data = nullptr;
        if (!target->ExtractDropData(object, &data)) state.SkipWithError("no files");
        // The cast relies on a CF_HDROP source yielding a CDroppedFiles. The count is read before
        // the Release below, which gives up this iteration's reference.
        files = static_cast<CDroppedFiles*>(data)->GetFiles().size();
        data->Release();
    }
    benchmark::DoNotOptimize(files);
    target->Release();
    object->Release();
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExtractDroppedFiles)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// The peer: the same block's names found with memchr, nothing copied.
void BM_MemchrFileNames(benchmark::State& state) {
    const std::string block = DropFilesBlock(static_cast<int>(state.range(0)));
    size_t files = 0;
    for (auto _ : state) {
        files = 0;
        // Starts behind the header. With two paths the names begin at offsets 20 and 66, and the
        // zero at offset 112 stops the loop with files at 2.
        const char* at = block.data() + 20;
        const char* end = block.data() + block.size();
        while (at < end && *at != '\0') {
            const void* stop = std::memchr(at, 0, static_cast<size_t>(end - at));
            // A last name without a terminator ends the walk uncounted, so the search stays inside
            // the block.
            if (stop == nullptr) break;
            ++files;
            at = static_cast<const char*>(stop) + 1;
        }
        benchmark::DoNotOptimize(files);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemchrFileNames)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A row with a text in each of the columns 2 to 5.
class BenchRow : public CQZ_QZTLCViewItem {
public:
    explicit BenchRow(int n) {
        SetText(("a row with its text " + std::to_string(n)).c_str());
        for (int k = 0; k < 4; ++k) cells_[k] = "cell " + std::to_string(k + 2) + " of " + std::to_string(n);
    }
    // Keys 2 to 5 map to cells_[0] to cells_[3]; every other key yields null. The pointer refers
    // to the row's own string, so it is valid only while the row exists and the cell is unchanged.
    const char* GetColumnString(int key) override { return key >= 2 && key <= 5 ? cells_[key - 2].c_str() : nullptr; }
    UINT GetColumnFormat(int) override { return DT_SINGLELINE | DT_END_ELLIPSIS; }
    std::string cells_[4];
};

constexpr int kReportRows = 40;
constexpr int kReportRowHeight = 20;

struct ReportSurface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    CFont font;
    HGDIOBJ oldFont = nullptr;
    ReportSurface() {
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        bitmap = ::CreateCompatibleBitmap(screen, 800, 820);
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc, bitmap);
        LOGFONT lf{};
        lf.lfHeight = -16;
        std::strcpy(lf.lfFaceName, "Arial");
        font.CreateFontIndirect(&lf);
        oldFont = ::SelectObject(dc, font.GetSafeHandle());
    }
    // The former font and bitmap are selected back first, since objects still held by a context
    // must not be deleted. The font member is destroyed after this body, when nothing holds it any
    // more.
    ~ReportSurface() {
        ::SelectObject(dc, oldFont);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
};

}  // namespace

void BM_DrawReportRows(benchmark::State& state) {
    plat::desktop::RegisterStandardControls();
    CWnd parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 840, 880, nullptr, nullptr);
    {
        CQZ_QZTLCView view;
        view.Create(&parent, 0, 0, 820, 860, 0, 0, 0, nullptr, nullptr);
        view.SetViewMode(kQZTLCViewReport);
        view.SetColumns("0,1,2,3,4,5", "1,200,140,140,140,140", "\"\",\"Name\",\"A\",\"B\",\"C\",\"D\"");
        // Argument 128: half-transparent, blended fills; 255: opaque fills.
        view.SetColor(0x8, static_cast<COLORREF>(state.range(0)) << 24 | 0xC86400);
        std::vector<std::unique_ptr<BenchRow>> rows;
        CQZTreeListBaseV1_16* control = view.GetControl();
        for (int i = 0; i < kReportRows; ++i) {
            rows.push_back(std::make_unique<BenchRow>(i));
            // Item and row are tied both ways: the item carries the row's address as its data, and
            // the row keeps the item's handle, which the draw loop passes on. The rows are held by
            // pointer, so their addresses stay the same when the vector grows.
            rows.back()->SetElement(control->InsertItem(rows.back()->GetText().c_str(),
                                                        reinterpret_cast<LPARAM>(rows.back().get()), nullptr, TVI_LAST));
        }
        ReportSurface surface;
        tagsTLCNDrawMessageData record;
        record.dc = surface.dc;
        record.flags = 0x2;
        for (auto _ : state) {
            for (int i = 0; i < kReportRows; ++i) {
                // DrawItem is called directly with a memory context, so no window painting is
                // measured. Row 39 spans 780 to 800, inside the 820 pixel high bitmap.
                record.draw = RECT{3, i * kReportRowHeight, 780, (i + 1) * kReportRowHeight};
                record.item = rows[static_cast<size_t>(i)]->GetElement();
                benchmark::DoNotOptimize(view.DrawItem(&record));
            }
        }
        state.SetItemsProcessed(state.iterations() * kReportRows * 5);
        // Has to happen while the rows are still alive: they are declared after the view and so
        // destroyed before it, yet the control's items hold their bare addresses.
        view.Destroy();
    }
    parent.DestroyWindow();
}
BENCHMARK(BM_DrawReportRows)->Arg(128)->Arg(255)->Unit(benchmark::kMicrosecond);

void BM_TwoHundredTexts(benchmark::State& state) {
    plat::desktop::RegisterStandardControls();
    std::vector<std::unique_ptr<BenchRow>> rows;
    // These rows join no control; they only supply the same strings as in BM_DrawReportRows.
    for (int i = 0; i < kReportRows; ++i) rows.push_back(std::make_unique<BenchRow>(i));
    ReportSurface surface;
    ::SetBkMode(surface.dc, TRANSPARENT);
    // The left edges follow the report's column widths: 3 + 200 = 203, then steps of 140 up to
    // 623.
    const int lefts[5] = {3, 203, 343, 483, 623};
    for (auto _ : state) {
        for (int i = 0; i < kReportRows; ++i) {
            const int top = i * kReportRowHeight;
            for (int c = 0; c < 5; ++c) {
                RECT box{lefts[c], top, lefts[c] + 140, top + kReportRowHeight};
                const char* text = c == 0 ? rows[static_cast<size_t>(i)]->GetText().c_str()
                                          : rows[static_cast<size_t>(i)]->cells_[c - 1].c_str();
                ::DrawText(surface.dc, text, -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
            }
        }
        benchmark::DoNotOptimize(surface.dc);
    }
    // Counted in texts, 40 x 5 = 200 per iteration as in BM_DrawReportRows, so the two rates
    // compare directly.
    state.SetItemsProcessed(state.iterations() * kReportRows * 5);
}
BENCHMARK(BM_TwoHundredTexts)->Unit(benchmark::kMicrosecond);
