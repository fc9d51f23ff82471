// The photo overview's logic on a real model movie: which objects get a
// cell, the records cells keep, a pass that changes only what differs, the
// zoom steps and the cells that fill a row, and the markers pulled back to
// the movie's end in the storyboard mode.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/storyboard/photo_overview_items.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace photo_overview_items_test {

using projekt_test::ListItems;
using projekt_test::PlaceObject;

// Cells in a plain list; counts what each pass did to them.
class ListCells final : public IPhotoOverviewCells {
public:
    struct Cell {
        std::unique_ptr<PhotoOverviewRecord> record;
        LPARAM data = 0;  // the record, or a word of the test's choosing
        bool selected = false;
        std::string text;
    };
    ~ListCells() override = default;
    void* FirstCell() override { return cells.empty() ? nullptr : &cells.front(); }
    void* NextCell(void* cell) override {
        for (auto it = cells.begin(); it != cells.end(); ++it)
            if (&*it == cell) return ++it == cells.end() ? nullptr : &*it;
        return nullptr;
    }
    LPARAM CellData(void* cell) override { return static_cast<Cell*>(cell)->data; }
    void* InsertCell(PlayListEntry* object, void* after) override {
        if (failInserts) return nullptr;
        auto at = cells.begin();
        if (after != nullptr)
            for (at = cells.begin(); at != cells.end() && &*at != after; ++at) {
            }
        if (after != nullptr && at != cells.end()) ++at;
        Cell& c = *cells.emplace(at);
        c.record = std::make_unique<PhotoOverviewRecord>();
        FillPhotoOverviewRecord(c.record.get(), object);
        c.data = reinterpret_cast<LPARAM>(c.record.get());
        c.text = c.record->name;
        ++inserts;
        return &c;
    }
    void CellRecordChanged(void* cell) override {
        auto* c = static_cast<Cell*>(cell);
        c->text = c->record->name;
    }
    void DeleteCell(void* cell) override {
        cells.remove_if([cell](const Cell& c) { return &c == cell; });
    }
    bool CellSelected(void* cell) override { return static_cast<Cell*>(cell)->selected; }
    void SelectCell(void* cell, bool selected) override { static_cast<Cell*>(cell)->selected = selected; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Cell& c : cells) out.push_back(c.text);
        return out;
    }
    std::vector<PlayListEntry*> Objects() const {
        std::vector<PlayListEntry*> out;
        for (const Cell& c : cells) out.push_back(PhotoOverviewObjectOf(c.data));
        return out;
    }

    std::list<Cell> cells;
    bool failInserts = false;
    int inserts = 0;
};

class PhotoOverviewItems : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams m = VirtualParams("Movie");
        m.pp_TrackCount = 2;
        movie_ = CreateProjekt(&m, 0);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_Periods = 48000;
        tracks_ = ListItems<SampleInfo>(&movie_->pi_SampleInfoList);
        video_ = Media("clip", SI_FLAG_VIDEO);
        picture_ = Media("still", SI_FLAG_PICTURE);
        audio_ = Media("sound", SI_FLAG_RAM);
        effect3d_ = Media("cube", SI_FLAG_VIDEO | SI_FLAG_3D_EFFECT);
        savedTable_ = GetDrawModeTable();
    }
    void TearDown() override {
        SetDrawModeTable(savedTable_);
        ProjektFixture::TearDown();
    }
    ProjektInfo* Media(const char* name, uint32_t flags) {
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams(name, folder.c_str(), flags, 1, 1000000);
        ProjektInfo* pi = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        EXPECT_NE(pi, nullptr);
        if (pi != nullptr) pi->pi_Periods = 48000;
        return pi;
    }
    PlayListEntry* Add(ProjektInfo* media, int32_t start, int32_t length, const char* name, int track = 0) {
        PlayListEntry* o = PlaceObject(media, tracks_[size_t(track)], start, length, 0);
        snprintf(o->ple_Name, sizeof o->ple_Name, "%s", name);
        return o;
    }
    // Five slots "V0".."V4" of 1000 samples on the first track.
    std::vector<PlayListEntry*> Row(int n = 5) {
        std::vector<PlayListEntry*> row;
        for (int i = 0; i < n; ++i)
            row.push_back(Add(i % 2 == 0 ? video_ : picture_, i * 1000, 1000, ("V" + std::to_string(i)).c_str()));
        return row;
    }
    void Remove(PlayListEntry* o, int track = 0) {
        ListRemove(&o->ple_Node, &tracks_[size_t(track)]->si_PlayListEntryCount, kListLockGlobal);
        DeletePlayListEntry(o);
    }

    DrawModeTableWords savedTable_{};
    ProjektInfo* movie_ = nullptr;
    ProjektInfo *video_ = nullptr, *picture_ = nullptr, *audio_ = nullptr, *effect3d_ = nullptr;
    std::vector<SampleInfo*> tracks_;
};

TEST_F(PhotoOverviewItems, OnlyVisualObjectsOfTheStoryboardGetACell) {
    struct Case {
        const char* what;
        ProjektInfo* media;
        uint32_t flags2, flags5;
        bool cell;
    };
    const Case cases[] = {
        {"a video", video_, 0, 0, true},
        {"a picture", picture_, 0, 0, true},
        {"an audio object", audio_, 0, 0, false},
        {"a 3D effect", effect3d_, 0, 0, false},
        {"a linked part", video_, PLE2_LINKED_PART, 0, false},
        {"a video kept out of the storyboard", video_, 0, PLE5_NOT_IN_STORYBOARD, false},
        {"a picture kept out of the storyboard", picture_, 0, PLE5_NOT_IN_STORYBOARD, false},
        {"another bit of the fifth word", video_, 0, 0x1, true},
    };
    for (const Case& c : cases) {
        PlayListEntry* o = Add(c.media, 0, 1000, c.what);
        o->ple_Flags2 |= c.flags2;
        o->ple_Flags5 = c.flags5;
        EXPECT_EQ(IsStoryboardObject(o), c.cell) << c.what;
        ListCells cells;
        RebuildPhotoOverviewCells(movie_, cells);
        EXPECT_EQ(cells.cells.size(), c.cell ? 1u : 0u) << c.what;
        Remove(o);
    }
    EXPECT_FALSE(IsStoryboardObject(nullptr));
}

TEST_F(PhotoOverviewItems, RecordsNeverComeFromDataZeroOrMinusOne) {
    EXPECT_EQ(PhotoOverviewRecordOf(0), nullptr);
    EXPECT_EQ(PhotoOverviewRecordOf(static_cast<LPARAM>(-1)), nullptr);
    EXPECT_EQ(PhotoOverviewObjectOf(static_cast<LPARAM>(-1)), nullptr);
    // A new record is empty with start and end at -1.
    const PhotoOverviewRecord empty;
    EXPECT_EQ(empty.start, -1);
    EXPECT_EQ(empty.end, -1);
    EXPECT_EQ(empty.object, nullptr);

    // A long name is cut to 29 bytes, never inside a character.
    PlayListEntry* o = Add(video_, 0, 1000, "");
    const std::string name = std::string(28, 'a') + "\xC3\xA9" + "bc";  // the e-acute straddles byte 29
    snprintf(o->ple_Name, sizeof o->ple_Name, "%s", name.c_str());
    PhotoOverviewRecord r;
    FillPhotoOverviewRecord(&r, o);
    EXPECT_EQ(std::string(r.name), std::string(28, 'a'));
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, 1000);
    EXPECT_EQ(r.media, video_);
    EXPECT_EQ(r.material, static_cast<uint32_t>(SI_FLAG_VIDEO));

    // A cell whose data is no record is replaced by one that has one.
    ListCells cells;
    cells.cells.emplace_back();
    cells.cells.back().data = static_cast<LPARAM>(-1);
    const PhotoOverviewSyncCounts n = SyncPhotoOverviewCells(movie_, cells);
    EXPECT_EQ(n.inserted, 1);
    EXPECT_EQ(n.deleted, 1);
    ASSERT_EQ(cells.Objects(), std::vector<PlayListEntry*>{o});
}

TEST_F(PhotoOverviewItems, APassChangesOnlyWhatDiffers) {
    std::vector<PlayListEntry*> row = Row();
    Add(audio_, 0, 5000, "sound", 1);  // another track's objects are not the overview's
    ListCells cells;
    ASSERT_EQ(RebuildPhotoOverviewCells(movie_, cells), 5);
    EXPECT_FALSE(SyncPhotoOverviewCells(movie_, cells).Changed()) << "nothing differs: nothing changes";

    // A renamed object refills its own cell, and a selection follows its object.
    snprintf(row[2]->ple_Name, sizeof row[2]->ple_Name, "renamed");
    row[3]->ple_Flags |= PLE_SELECTED;
    PhotoOverviewSyncCounts n = SyncPhotoOverviewCells(movie_, cells);
    EXPECT_EQ(n.refilled, 1);
    EXPECT_EQ(n.selectionChanged, 1);
    EXPECT_EQ(n.inserted + n.deleted, 0);
    EXPECT_EQ(cells.Texts(), (std::vector<std::string>{"V0", "V1", "renamed", "V3", "V4"}));
    EXPECT_TRUE(std::next(cells.cells.begin(), 3)->selected);

    // A name longer than a cell keeps is compared as cut: refilled once, then left alone.
    snprintf(row[1]->ple_Name, sizeof row[1]->ple_Name, "%s", std::string(31, 'n').c_str());
    EXPECT_EQ(SyncPhotoOverviewCells(movie_, cells).refilled, 1);
    EXPECT_FALSE(SyncPhotoOverviewCells(movie_, cells).Changed());
    EXPECT_EQ(cells.Texts()[1], std::string(29, 'n'));
    // A moved object refills its cell too.
    row[1]->ple_EndZeit += 10;
    EXPECT_EQ(SyncPhotoOverviewCells(movie_, cells).refilled, 1);

    // Two deletions at the end leave two surplus cells, which the next pass deletes.
    Remove(row[4]);
    Remove(row[3]);
    EXPECT_EQ(cells.cells.size(), 5u);
    n = SyncPhotoOverviewCells(movie_, cells);
    EXPECT_EQ(n.deleted, 2);
    EXPECT_EQ(n.refilled, 0);
    EXPECT_EQ(cells.Objects(), (std::vector<PlayListEntry*>{row[0], row[1], row[2]}));

    // A new object behind the last is appended; a failed insert skips it for now.
    PlayListEntry* late = Add(picture_, 3000, 1000, "late");
    cells.failInserts = true;
    EXPECT_EQ(SyncPhotoOverviewCells(movie_, cells).inserted, 0);
    cells.failInserts = false;
    n = SyncPhotoOverviewCells(movie_, cells);
    EXPECT_EQ(n.inserted, 1);
    EXPECT_EQ(cells.Objects().back(), late);

    // Without a project nothing is touched.
    EXPECT_FALSE(SyncPhotoOverviewCells(nullptr, cells).Changed());
    EXPECT_EQ(cells.cells.size(), 4u);
}

TEST(PhotoOverviewZoomSteps, PercentCellAndRowFit) {
    struct Case {
        int32_t step;
        double percent;
        int32_t height;
    };
    // Step 1 at 80 per cent, the default step 3 at 100, the maximum 12 at 200.
    PhotoOverviewZoom z{0, 12, 3, 80, 200, 160, 120};
    const Case cases[] = {{1, 80.0, 96}, {2, 90.0, 108}, {3, 100.0, 120}, {4, 100.0 + 100.0 / 9.0, 133}, {12, 200.0, 240}};
    for (const Case& c : cases) {
        z.step = c.step;
        EXPECT_DOUBLE_EQ(PhotoOverviewZoomPercent(z), c.percent) << c.step;
        const PhotoOverviewCellSize cell = PhotoOverviewBaseCell(z);
        EXPECT_EQ(cell.height, c.height) << c.step;
        EXPECT_EQ(cell.width, c.height * 160 / 120) << c.step;
    }
    // No slope: 100 per cent.
    EXPECT_DOUBLE_EQ(PhotoOverviewZoomPercent(PhotoOverviewZoom{1, 12, 1, 80, 200}), 100.0);
    EXPECT_DOUBLE_EQ(PhotoOverviewZoomPercent(PhotoOverviewZoom{5, 3, 3, 80, 200}), 100.0);
    // A base without a height: the ratio is -1, never a division by zero.
    EXPECT_EQ(PhotoOverviewBaseCell(PhotoOverviewZoom{3, 12, 3, 80, 200, 100, 0}).width, 0);

    // 1000 pixels and cells of 199: round(999 / 200) = 5 cells of 198.
    EXPECT_EQ(FitPhotoOverviewCellWidth(199, 150, 1000), 198);
    EXPECT_EQ(FitPhotoOverviewCellWidth(199, 0, 1000), 199) << "no height: unchanged";
    EXPECT_EQ(FitPhotoOverviewCellWidth(500, 100, 100), 97) << "at least one cell";
    EXPECT_EQ(FitPhotoOverviewCellWidth(50, 100, 0), 1) << "no room: never zero or negative";
}

TEST_F(PhotoOverviewItems, TheStoryboardModePullsMarkersBackToTheLastObject) {
    Row(3);  // ends at 3000
    movie_->pi_Size = 10000;
    ASSERT_NE(SetCursorEntry(movie_, nullptr, MARKER_START, 8000, 0), nullptr);
    ASSERT_NE(SetCursorEntry(movie_, nullptr, MARKER_END, 9000, 0), nullptr);
    MarkerListEntry* start = FindCursorEntry(movie_, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(movie_, MARKER_END, nullptr);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(end->mle_StartSample, 9000);

    // Not a storyboard mode: nothing moves.
    SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x100, kDrawModeStoryboardWindow}, {0, 0}, {0, kDrawModeUnused}}});
    movie_->pi_DrawMode = 0;
    EXPECT_FALSE(AdjustProjectToStoryboard(movie_));
    EXPECT_EQ(end->mle_StartSample, 9000);
    movie_->pi_DrawMode = 3;  // the unused entry
    EXPECT_FALSE(AdjustProjectToStoryboard(movie_));

    movie_->pi_DrawMode = 1;
    EXPECT_TRUE(AdjustProjectToStoryboard(movie_));
    EXPECT_EQ(movie_->pi_Size, 3000);
    EXPECT_EQ(end->mle_StartSample, 3000);
    EXPECT_EQ(start->mle_StartSample, 0);
}

}  // namespace photo_overview_items_test
