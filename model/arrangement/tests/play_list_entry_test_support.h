/*
 * Puts a recorder in place of the arranger services and builds the two projects that object tests
 * work on: one whose track receives the objects, and one whose track they play. SetUp installs the
 * recorder before it creates the first project, and TearDown takes it away after the base fixture
 * has closed the projects, so calls made at either end still reach it. Memory snapshots are plain
 * values, taken before and after an operation and compared with ==.
 */
#pragma once
// Shared by the object and cursor entry tests: the project fixture with a
// recording arranger in place of the user interface, a virtual project with
// one track, a RAM wave project as media, and counters of the memory that
// objects and cursor entries use.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/entry_pool.h"
#include "core/memory/tracked_alloc.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"

namespace ple_test {

// Each call is either counted, has its position stored, or is answered from a member the test sets
// beforehand. gtest builds a new fixture object for each test, so counters and answers start from
// the defaults below.
class RecordingArranger : public IArrangerServices {
public:
    void DrawMarkers(ProjektInfo*) override { ++markerRedraws; }
    void RedrawPlayCursor(ProjektInfo*, int32_t, int32_t) override { ++playCursorRedraws; }
    void RedrawArrangement(ProjektInfo*, int) override { ++arrangementRedraws; }
    void DrawPreviewFrame(ProjektInfo*, int32_t position, bool) override { previewFrames.push_back(position); }
    void ReleaseObjectBitmap(void*) override { ++bitmapsReleased; }
    void DeleteObjectDC(void*) override { ++dcsDeleted; }
    bool IsPlaying(ProjektInfo*, int) override { return playing; }
    int32_t GetPlaybackPosition() override { return playbackPosition; }
    // The units are written even when the answer is false, so a caller has to go by the return
    // value and not by the array.
    bool GetRulerScale(ProjektInfo*, int32_t units[3]) override {
        for (int i = 0; i < 3; ++i) units[i] = ruler[i];
        return hasRuler;
    }
    bool IsShiftDown() override { return shift; }
    bool IsCtrlDown() override { return ctrl; }
    // The name is overwritten even when askAnswer is false, as if the user had typed something and
    // then cancelled.
    bool AskPositionMarkerName(ProjektInfo*, int32_t, std::string& name) override {
        name = askedName;
        return askAnswer;
    }
    void ScrollViewToPosition(ProjektInfo*, int32_t position, int) override { scrolls.push_back(position); }

    int markerRedraws = 0;
    int playCursorRedraws = 0;
    int arrangementRedraws = 0;
    int bitmapsReleased = 0;
    int dcsDeleted = 0;
    std::vector<int32_t> previewFrames;
    std::vector<int32_t> scrolls;
    bool playing = false;
    int32_t playbackPosition = 0;
    bool hasRuler = false;
    int32_t ruler[3] = {0, 0, 0};
    bool shift = false;
    bool ctrl = false;
    bool askAnswer = false;
    std::string askedName;
};

// Counted memory and pool elements of objects and cursor entries.
struct ObjectMemory {
    int64_t textsAndRecords;  // type 1
    int64_t colorTables;      // type 38
    int32_t objects;          // pool class 1
    int32_t cursorEntries;    // pool class 51
    // Compares field by field, so a surplus in one counter can't hide a shortage in another.
    bool operator==(const ObjectMemory&) const = default;
};

// These are running totals that include what the fixture itself holds, so only the comparison of
// two snapshots says something about an operation.
inline ObjectMemory TakeObjectMemory() {
    return {MemTypeBytes[kPleSideRecordMemType].load(), MemTypeBytes[kPleColorTableMemType].load(),
            CommonEntryPool()->Stats(kPlayListEntryPoolClass).elementsInUse,
            CommonEntryPool()->Stats(51).elementsInUse};
}

class ObjectFixture : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetArrangerServices(&arranger_);
        ProjektParams v = VirtualParams("Movie");
        movie_ = CreateProjekt(&v, 0);
        // A failed ASSERT here makes gtest skip the test body, so tests can use these pointers
        // unchecked. It only leaves this function, though: a derived SetUp that called it carries
        // on.
        ASSERT_NE(movie_, nullptr);
        track_ = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList);
        ASSERT_NE(track_, nullptr);
        mediaFolder_ = TempFolder();
        ProjektParams w = WaveParams("media", mediaFolder_.c_str(), SI_FLAG_RAM, 1, 8000);
        media_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        mediaTrack_ = ListFirstAs<SampleInfo>(&media_->pi_SampleInfoList);
        ASSERT_NE(mediaTrack_, nullptr);
    }
    void TearDown() override {
        ProjektFixture::TearDown();
        SetArrangerServices(nullptr);
    }

    // An object [start, end) on the track playing media [mediaStart, ...), holding one use of the media.
    PlayListEntry* AddObject(int32_t start, int32_t end, int32_t mediaStart) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) return nullptr;
        ple->ple_SampleInfo = LockSample(mediaTrack_);
        ple->ple_Projekt = media_;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = end;
        // Media and track run one to one: start 100, end 300 and mediaStart 50 give samples 50 to
        // 250, and the original range starts out the same.
        ple->ple_StartSample = ple->ple_OrigStartSample = mediaStart;
        ple->ple_EndSample = ple->ple_OrigEndSample = mediaStart + (end - start);
        InsertObjectSorted(ple, track_, true);
        return ple;
    }

    // Returns the objects in list order. The pointers own nothing, so after a deletion an older
    // result is good only for comparing addresses.
    std::vector<PlayListEntry*> TrackObjects() {
        std::vector<PlayListEntry*> objects;
        for (auto* o = ListFirstAs<PlayListEntry>(&track_->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            objects.push_back(o);
        }
        return objects;
    }

    // Looks for the text as a case-sensitive part of any recorded box, not as the whole message.
    bool BoxesMention(const std::string& text) const {
        for (const std::string& t : boxes_.texts) {
            if (t.find(text) != std::string::npos) return true;
        }
        return false;
    }

    RecordingArranger arranger_;
    std::string mediaFolder_;
    ProjektInfo* movie_ = nullptr;
    SampleInfo* track_ = nullptr;
    ProjektInfo* media_ = nullptr;
    SampleInfo* mediaTrack_ = nullptr;
};

}  // namespace ple_test
