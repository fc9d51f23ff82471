// What an export asks of the project: likely interlaced media (and the
// default field order the host offers), whether an object must be rendered
// or can be copied, the exporter's frame rate, chapter markers, the
// surround and field-order questions, the bounce log and the background
// work indicator.
#include "engine/video/export/export_project_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/log/tests/logger_test_support.h"
#include "core/messages/app_services.h"
#include "engine/video/export/export_bounce_log.h"
#include "engine/video/export/export_checks.h"
#include "engine/video/export/export_services.h"
#include "engine/video/export/tests/quiet_writer_export.h"
#include "engine/video/export/export_user_interface.h"
#include "engine/video/export/host_comm_export.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_kinds.h"
#include "model/records/marker_list_entry.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace export_project_checks_test {
namespace {

using namespace video_export;

// A reader that tells a fixed stream: its picture's size and media type.
class StreamReader final : public IQZVideoStream {
public:
    // The out pointer is cleared before the id is checked, so a refused request leaves null
    // behind. A granted one adds a reference that the caller has to give back.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZVideoStream) return E_NOINTERFACE;
        *out = static_cast<IQZVideoStream*>(this);
        AddRef();
        return S_OK;
    }
    // The count is kept but nothing is deleted at zero: the reader is a member of the fixture and
    // lives as long as the test does.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        // Only the valid rectangle is flagged as known. The rectangle and the plain width and
        // height carry the same numbers, so a caller gets the same picture size from either.
        info->flags = kStreamInfoValidRect;
        info->mediaType = mediaType;
        info->validRect = {0, 0, width, height};
        info->width = width;
        info->height = height;
        return S_OK;
    }
    ULONG refs = 1;
    uint32_t mediaType = 1;
    int32_t width = 720, height = 576;
};

// An exporter of a given format code, frame, rate and field order, with a
// settings face that records what it is asked.
class CodeExporter final : public fake_export::QuietWriterExport, public IQZExportSettings {
public:
    // IUnknown is answered through the IQZVideoExport base each time, which keeps the object's
    // identity the same for all callers. The settings face is a different base at a different
    // address, hence the separate cast, and it is refused while hasSettings is false.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IQZVideoExport)
            *out = static_cast<IQZVideoExport*>(this);
        else if (iid == IID_IQZExportSettings && hasSettings)
            *out = static_cast<IQZExportSettings*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // Both bases bring their own AddRef and Release. Overriding them here sends calls through
    // either face to the one count in QuietWriterExport, so a reference taken on one face can be
    // given back on the other.
    ULONG AddRef() override { return QuietWriterExport::AddRef(); }
    ULONG Release() override { return QuietWriterExport::Release(); }
    HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor*) override {
        // A failing infoAnswer returns before the caller's block is touched.
        if (FAILED(infoAnswer)) return infoAnswer;
        // The requested groups are read out of the same block that the answer goes into, so this
        // has to come before the memset wipes it.
        const uint32_t asked = RequestedFormatGroups(*info);
        std::memset(info, 0, sizeof *info);
        info->size = sizeof *info;
        // The mask names only those of the four supported groups that were asked for. The values
        // below are filled in regardless, so a caller has to go by the mask.
        info->mask = asked & (kFormatGroupCode | kFormatGroupFrame | kFormatGroupFrameRate | kFormatGroupFieldOrder);
        info->formatCode = code;
        // Elements 2 and 3 carry the width and height; elements 0 and 1 stay 0 from the memset.
        info->frame[2] = width;
        info->frame[3] = height;
        info->frameRate = rate;
        info->fieldOrder = fieldOrder;
        return S_OK;
    }
    // The settings are noted and left unchanged. Tests read settingsCalls to see which code was
    // sent, with which field order, and whether a call came at all.
    HRESULT DoWithSettings(ExportFormatSettings* s, uint32_t c) override {
        settingsCalls.push_back({c, s->fieldOrder});
        return S_OK;
    }
    HRESULT ShowSettingsDialog(void*, void*, uint32_t, uint32_t) override { return E_FAIL; }

    uint32_t code = kExportFormatDv;
    int32_t width = 720, height = 576;
    double rate = 25.0;
    uint32_t fieldOrder = 0;
    HRESULT infoAnswer = S_OK;
    bool hasSettings = true;
    std::vector<std::pair<uint32_t, uint32_t>> settingsCalls;  // code, field order
};

// The object's interlace word (field order in the low bits), where the
// object record keeps it.
void SetInterlaceWord(PlayListEntry* object, uint32_t word) {
    // Copying the bytes writes the word whatever type the field is declared with, and replaces all
    // of it, so no bits of an earlier test row survive.
    std::memcpy(&object->ple_Reserved6, &word, sizeof word);
}

// The deleter calls Release instead of delete because the project may hold a reference of its own.
// The test's pointer stands for exactly one reference, the one the exporter is born with.
std::unique_ptr<CodeExporter, void (*)(CodeExporter*)> MakeExporter() {
    return {new CodeExporter, [](CodeExporter* e) { e->Release(); }};
}

// The movie fixture with a video media project behind its objects: a media
// info record and a reader the test shapes.
class ExportProjectChecks : public ple_test::ObjectFixture {
protected:
    // The base fixture has to run first, since the movie, the media project and its track come
    // from it. The zeroed record has a cbSize of 0, which is the state the tests use for "nothing
    // learnt".
    void SetUp() override {
        ObjectFixture::SetUp();
        mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
        std::memset(&record_, 0, sizeof record_);
        record_.reader = &reader_;
        media_->pi_MediaInfo = &record_;
    }
    // Both pointers are cleared before the base fixture cleans up. Otherwise it would meet a
    // record that is a member of this class, and an exporter that the test's own pointer has
    // already released.
    void TearDown() override {
        media_->pi_MediaInfo = nullptr;  // the test's own record
        movie_->pi_CurrentExporter = nullptr;  // each test releases its own
        ObjectFixture::TearDown();
    }
    // The size is set together with the two values because it is what tells a filled record from a
    // zeroed one. Rows with nothing learnt skip this call and leave cbSize at 0.
    void Learnt(uint32_t fieldOrder, uint32_t structure) {
        record_.cbSize = kMediaInfoRecordSize;
        record_.fieldOrder = fieldOrder;
        record_.frameStructure = structure;
    }

    MediaInfoRecord record_;
    StreamReader reader_;
};

// Each row sets up one combination of learnt values, reader picture, video flag and object
// interlace word, then asks three places for the same verdict: the object, the whole project and
// the default format offered to modules. They must agree in every row.
TEST_F(ExportProjectChecks, InterlaceComesFromWhatWasLearntElseFromTheReadersPicture) {
    PlayListEntry* object = AddObject(0, 4000, 0);
    ASSERT_NE(object, nullptr);
    struct Case {
        const char* what;
        uint32_t learntOrder, learntStructure;  // 0: nothing learnt
        int32_t readerLines;                    // 0: no reader
        bool video;
        uint32_t objectInterlace;
        bool likely;
    };
    // Learnt values win over the picture size. Order 1 with structure 1 makes a 576-line picture
    // progressive, while order 4 makes a 240-line one interlaced, and structure 8 is enough even
    // without a reader. With nothing learnt the line count decides: 576 and 480 are likely
    // interlaced, 360 is not.
    const Case cases[] = {
        {"PAL reader, nothing learnt", 0, 0, 576, true, 0, true},
        {"NTSC reader", 0, 0, 480, true, 0, true},
        {"web-size reader", 0, 0, 360, true, 0, false},
        {"no reader, nothing learnt", 0, 0, 0, true, 0, false},
        {"learnt progressive beats the PAL size", 1, 1, 576, true, 0, false},
        {"learnt field order on a small picture", 4, 1, 240, true, 0, true},
        {"learnt interlaced structure", 1, 8, 0, true, 0, true},
        {"the user's field order stands", 0, 0, 576, true, kInterlaceTopFieldFirst, false},
        {"deinterlace alone is automatic", 0, 0, 576, true, kInterlaceDeinterlace, true},
        {"not video", 0, 0, 576, false, 0, false},
    };
    CQZHostCommExport host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the record first keeps a row from inheriting what an earlier row learnt. It
        // also wipes the reader pointer, which is why that is set again below.
        std::memset(&record_, 0, sizeof record_);
        if (c.learntOrder != 0) Learnt(c.learntOrder, c.learntStructure);
        record_.reader = c.readerLines != 0 ? &reader_ : nullptr;
        reader_.height = c.readerLines;
        if (c.video)
            mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
        else
            mediaTrack_->si_Flags &= ~SI_FLAG_VIDEO;
        SetInterlaceWord(object, c.objectInterlace);
        // The getter has to return the whole word, the deinterlace setting included, and not just
        // the field order bits.
        EXPECT_EQ(GetObjectInterlaceMode(object), c.objectInterlace);
        EXPECT_EQ(IsLikelyInterlacedMedia(object, true), c.likely);
        EXPECT_EQ(ProjectHasLikelyInterlacedMedia(movie_), c.likely);
        // The default format the host offers modules follows it.
        ExportFormatSettings format = MakeFormatSettings();
        // Only the field order group is requested. The host answers 1 when the project looks
        // interlaced and 0 when it does not.
        format.groups = kSettingsGroupFieldOrder;
        ASSERT_EQ(host.GetDefaultFormat(movie_, &format, 0), S_OK);
        EXPECT_EQ(format.fieldOrder, c.likely ? 1u : 0u);
    }
    // Without requiring the automatic order, the user's choice does not hide the media's nature.
    SetInterlaceWord(object, kInterlaceTopFieldFirst);
    // The last row of the table switched the video flag off, so it has to be set again before the
    // media can count as interlaced.
    mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
    record_.reader = &reader_;
    reader_.height = 576;
    // The table has the same object and picture with the flag set to true, and there the answer is
    // false. Only the second argument makes the difference.
    EXPECT_TRUE(IsLikelyInterlacedMedia(object, false));
    SetInterlaceWord(object, 0);
    // A track that takes no part, a wave project and no project count as not interlaced.
    ASSERT_TRUE(ProjectHasLikelyInterlacedMedia(movie_));
    // The assertion just before shows the project answering true, so the change to false comes
    // from this one track bit. It is cleared again so that the next check does not depend on it.
    track_->si_TrackFlags |= 0x1;
    EXPECT_FALSE(ProjectHasLikelyInterlacedMedia(movie_));
    track_->si_TrackFlags &= ~0x1u;
    EXPECT_FALSE(ProjectHasLikelyInterlacedMedia(media_));
    EXPECT_FALSE(ProjectHasLikelyInterlacedMedia(nullptr));
    EXPECT_FALSE(IsLikelyInterlacedMedia(nullptr, false));
}

// Every row starts from the same plain object spanning 1000 to 5000, makes one change, asks about
// one position and is then undone. A wrong answer therefore points at a single cause.
TEST_F(ExportProjectChecks, AnObjectIsRenderedWhenAnythingChangesItsFrames) {
    PlayListEntry* object = AddObject(1000, 5000, 0);
    ASSERT_NE(object, nullptr);
    // An effective end equal to the real end and a volume of 0xFFFF are the unchanged state. The
    // loop puts the same two values back after each row.
    object->ple_TempEndZeit = 5000;
    object->ple_Volume = 0xFFFF;
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each gets the
        // object, its track and the movie and changes whichever its row is about.
        void (*change)(PlayListEntry*, SampleInfo* track, ProjektInfo* movie);
        int64_t position;
        int needs;
    };
    // The positions sit close to the borders. The start itself, 1000, can be copied and 999
    // cannot. An opening transition of 500 covers 1000 to 1500, so 1200 lies in it; a closing one
    // of 400 begins at 4600, so 4700 lies in it. With the effective end moved to 4000, position
    // 4500 is too late although the object runs to 5000.
    const Case cases[] = {
        {"unchanged, inside", [](PlayListEntry*, SampleInfo*, ProjektInfo*) {}, 3000, 0},
        {"at its very start", [](PlayListEntry*, SampleInfo*, ProjektInfo*) {}, 1000, 0},
        {"before its start", [](PlayListEntry*, SampleInfo*, ProjektInfo*) {}, 999, 1},
        {"in the opening transition", [](PlayListEntry* o, SampleInfo*, ProjektInfo*) { o->ple_StartOffset = 500; },
         1200, 1},
        {"in the closing transition", [](PlayListEntry* o, SampleInfo*, ProjektInfo*) { o->ple_TempStartOffset = 400; },
         4700, 1},
        {"after the effective end", [](PlayListEntry* o, SampleInfo*, ProjektInfo*) { o->ple_TempEndZeit = 4000; },
         4500, 1},
        {"quieter", [](PlayListEntry* o, SampleInfo*, ProjektInfo*) { o->ple_Volume = 0x8000; }, 3000, 1},
        {"another tempo",
         [](PlayListEntry* o, SampleInfo*, ProjektInfo* m) { SetPlayListEntryTSPSResParams(o, 1.5, 0, 512, m); }, 3000,
         1},
        {"an effect", [](PlayListEntry* o, SampleInfo*, ProjektInfo*) { o->ple_ActiveFXFlags = CEffFlags(0, 4, 0, 0); },
         3000, 1},
        {"an effect curve",
         [](PlayListEntry* o, SampleInfo*, ProjektInfo*) { o->ple_CurveFXFlags = CEffFlags(0, 0, 0, 1); }, 3000, 1},
        {"a track effect", [](PlayListEntry*, SampleInfo* t, ProjektInfo*) { t->si_EffectFlags = CEffFlags(1, 0, 0, 0); },
         3000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(object, track_, movie_);
        EXPECT_EQ(ObjectNeedsRendering(movie_, object, c.position), c.needs);
        // Back to the plain object.
        SetPlayListEntryTSPSResParams(object, 1.0, 0, 512, movie_);
        // Without this reset a change would leak into the following rows. A volume left at 0x8000,
        // for instance, would make every later row answer 1 and hide a check that no longer works.
        object->ple_StartOffset = object->ple_TempStartOffset = 0;
        object->ple_TempEndZeit = 5000;
        object->ple_Volume = 0xFFFF;
        object->ple_ActiveFXFlags = object->ple_CurveFXFlags = track_->si_EffectFlags = CEffFlags();
    }
    // No object at the position means there is nothing to render, so null gives 0 and not an
    // error.
    EXPECT_EQ(ObjectNeedsRendering(movie_, nullptr, 3000), 0);
}

// The project is first tried without an exporter, then with one whose format, rate and answer
// change step by step, and at last with the exporter taken away again. The reference count is
// checked after setting and after clearing it.
TEST_F(ExportProjectChecks, CopyingNeedsTheCurrentExportersFormatAndTheExportersRateBecomesTheProjects) {
    PlayListEntry* object = AddObject(0, 4000, 0);
    ASSERT_NE(object, nullptr);
    auto exporter = MakeExporter();
    // Without a current exporter nothing is the same and the rate stays.
    movie_->pi_FrameRate = 30.0;
    EXPECT_FALSE(IsSameCompressedFormat(movie_, object));
    // The rate was set to 30 by hand, so finding 30 afterwards shows that a missing exporter
    // leaves the project's rate alone.
    SetProjectFrameRateFromExporter(movie_, false);
    EXPECT_EQ(movie_->pi_FrameRate, 30.0);

    // The project holds its own reference while it is the current exporter.
    SetProjectCurrentExporter(movie_, exporter.get());
    EXPECT_EQ(GetProjectCurrentExporter(movie_), exporter.get());
    // AddRef is used as a probe: one reference is the test's, one the project's and one this
    // call's own, which makes 3. It also shows that the getter above handed out the pointer
    // without leaving a reference on it. The Release below takes the probe back.
    EXPECT_EQ(exporter->AddRef(), 3u);
    exporter->Release();
    struct Case {
        const char* what;
        uint32_t exportCode, readerType;
        int32_t readerWidth;
        bool video, withReader;
        bool same;
    };
    // The exporter stays at 720 wide throughout. For DV the codes and the widths both have to
    // match, so a 704-wide reader is refused. QZV matches by code alone: the 320-wide reader still
    // counts as the same format. A missing reader or a track without video rules out copying even
    // where the codes agree.
    const Case cases[] = {
        {"DV of one size", kExportFormatDv, kExportFormatDv, 720, true, true, true},
        {"DV of another size", kExportFormatDv, kExportFormatDv, 704, true, true, false},
        {"QZV to QZV", kExportFormatQzv, kExportFormatQzv, 320, true, true, true},
        {"DV into QZV", kExportFormatQzv, kExportFormatDv, 720, true, true, false},
        {"other media into DV", kExportFormatDv, 1, 720, true, true, false},
        {"no reader", kExportFormatDv, kExportFormatDv, 720, true, false, false},
        {"not video", kExportFormatDv, kExportFormatDv, 720, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exporter->code = c.exportCode;
        reader_.mediaType = c.readerType;
        reader_.width = c.readerWidth;
        record_.reader = c.withReader ? &reader_ : nullptr;
        if (c.video)
            mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
        else
            mediaTrack_->si_Flags &= ~SI_FLAG_VIDEO;
        EXPECT_EQ(IsSameCompressedFormat(movie_, object), c.same);
    }

    exporter->rate = 29.97;
    SetProjectFrameRateFromExporter(movie_, false);
    EXPECT_DOUBLE_EQ(movie_->pi_FrameRate, 29.97);
    // The second argument doubles the exporter's rate: 29.97 becomes 59.94.
    SetProjectFrameRateFromExporter(movie_, true);
    EXPECT_DOUBLE_EQ(movie_->pi_FrameRate, 59.94);
    exporter->rate = 0;  // an exporter without a rate changes nothing
    SetProjectFrameRateFromExporter(movie_, false);
    EXPECT_DOUBLE_EQ(movie_->pi_FrameRate, 59.94);
    exporter->infoAnswer = E_FAIL;
    // A valid rate of 25 is put behind the failing answer, so a project that ignored the error and
    // took the rate would no longer stand at 59.94.
    exporter->rate = 25;
    SetProjectFrameRateFromExporter(movie_, false);
    EXPECT_DOUBLE_EQ(movie_->pi_FrameRate, 59.94);

    SetProjectCurrentExporter(movie_, nullptr);
    EXPECT_EQ(GetProjectCurrentExporter(movie_), nullptr);
    // The test's own reference plus this probe make 2. A count of 3 would mean that clearing the
    // current exporter had kept the project's reference.
    EXPECT_EQ(exporter->AddRef(), 2u);  // the project's reference went back
    exporter->Release();
}

TEST_F(ExportProjectChecks, ChapterMarkersInListOrderWithoutTheFlaggedOnes) {
    // The flags are added after the entry exists, as the description has no place for them here. A
    // failed creation returns null, which the assertion at the call reports.
    auto add = [&](int32_t kind, int32_t position, const char* name, uint32_t flags) {
        CursorDescription d{position, position, 0x7FFF, -0x8000, name};
        MarkerListEntry* m = NewCursorEntry(movie_, kind, &d, nullptr);
        if (m != nullptr) m->mle_Flags |= flags;
        return m;
    };
    ASSERT_NE(add(MARKER_CHAPTER, 1000, "one", 0), nullptr);
    ASSERT_NE(add(MARKER_START, 1500, "S", 0), nullptr);
    // Bit 0x1 is the one that leaves a chapter out when asked to. The next entry carries 0x2
    // instead, to show that other flags do not hide a chapter.
    ASSERT_NE(add(MARKER_CHAPTER, 2000, "two", 0x1), nullptr);
    ASSERT_NE(add(MARKER_CHAPTER, 3000, "three", 0x2), nullptr);
    std::vector<MarkerListEntry*> chapters;
    // The vector is captured by reference, so each call lists what the latest collection put
    // there.
    auto names = [&] {
        std::vector<std::string> n;
        for (const MarkerListEntry* m : chapters) n.push_back(m->mle_Name);
        return n;
    };
    ASSERT_EQ(CollectChapterMarkers(movie_, &chapters, false), S_OK);
    EXPECT_EQ(names(), (std::vector<std::string>{"one", "two", "three"}));
    // The vector still holds the three entries of the first call. Getting two names and not five
    // shows that a collection replaces the old content instead of appending to it.
    ASSERT_EQ(CollectChapterMarkers(movie_, &chapters, true), S_OK);
    EXPECT_EQ(names(), (std::vector<std::string>{"one", "three"}));
    // A wave project is no movie: E_FAIL and an empty list.
    EXPECT_EQ(CollectChapterMarkers(media_, &chapters, false), E_FAIL);
    // Two chapters were left from the call before, so an empty list proves that the failing call
    // cleared it and leaves no stale markers to be used by mistake.
    EXPECT_TRUE(chapters.empty());
    EXPECT_EQ(CollectChapterMarkers(nullptr, &chapters, false), E_FAIL);
    EXPECT_EQ(CollectChapterMarkers(movie_, nullptr, false), E_POINTER);
}

// The questions before an export, answered through the headless requester.
TEST(ExportQuestions, SurroundAndBottomFieldFirstAskAndAreRemembered) {
    // Each scripted action answers one requester, with buttons counted from 1 in the order shown.
    // The running count of shown requesters tells whether a call asked at all, so the steps below
    // depend on their order.
    RequesterFixture fixture;
    HeadlessRequesterUi& ui = fixture.ui();
    // Cancel stops, Ignore goes on; the videos are named.
    ui.Script(RequesterAction::Press(1));
    // True means that the export should stop, here because button 1 is Cancel. Ignore, button 2,
    // gives false.
    EXPECT_TRUE(ShowSurroundNotReadyWarning({"beach.mp4", "party.avi"}));
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_NE(ui.Shown()[0].text.find("beach.mp4\nparty.avi"), std::string::npos) << ui.Shown()[0].text;
    EXPECT_EQ(ui.Shown()[0].buttons, (std::vector<std::string>{"Cancel", "Ignore"}));
    EXPECT_FALSE(ui.Shown()[0].checkText.empty());
    ui.Script(RequesterAction::Press(2));
    // An empty list of videos still asks; only the names are missing from the text.
    EXPECT_FALSE(ShowSurroundNotReadyWarning({}));
    ASSERT_EQ(ui.Shown().size(), 2u);
    EXPECT_NE(ui.Shown()[1].text.find("not ready for 5.1 surround"), std::string::npos);
    // Ignore with "don't show again": not asked again, and the answer holds.
    ui.Script(RequesterAction::Press(2, true));
    EXPECT_FALSE(ShowSurroundNotReadyWarning({"x.mp4"}));
    // Nothing is scripted for this second call. The count staying at 3 shows that the remembered
    // choice answered it without a requester.
    EXPECT_FALSE(ShowSurroundNotReadyWarning({"x.mp4"}));
    EXPECT_EQ(ui.Shown().size(), 3u);

    auto exporter = MakeExporter();
    exporter->fieldOrder = 1;  // top field first: nothing to ask
    EXPECT_EQ(CheckCaptureInterlaceAndShowWarning(exporter.get()), S_OK);
    EXPECT_EQ(ui.Shown().size(), 3u);
    exporter->fieldOrder = 2;  // bottom field first
    ui.Script(RequesterAction::Press(2));  // Ignore
    // Ignore lets the export go on and leaves the exporter's settings alone, hence no recorded
    // call.
    EXPECT_EQ(CheckCaptureInterlaceAndShowWarning(exporter.get()), S_OK);
    EXPECT_TRUE(exporter->settingsCalls.empty());
    ASSERT_EQ(ui.Shown().size(), 4u);
    EXPECT_NE(ui.Shown()[3].text.find("flicker"), std::string::npos);
    EXPECT_EQ(ui.Shown()[3].buttons, (std::vector<std::string>{"Correct", "Ignore"}));
    ui.Script(RequesterAction::Press(1));  // Correct: top field first in the settings' codes
    EXPECT_EQ(CheckCaptureInterlaceAndShowWarning(exporter.get()), S_OK);
    ASSERT_EQ(exporter->settingsCalls.size(), 1u);
    // The two interfaces count field orders differently. The exporter's format information uses 1
    // for top and 2 for bottom field first, whereas the settings take 2 for top field first. The
    // exporter reported 2 and is corrected with a 2, which is a real change and not the old value
    // sent back.
    EXPECT_EQ(exporter->settingsCalls[0], (std::pair<uint32_t, uint32_t>{0x1010, 2}));
    // Without the settings face the correction cannot be carried out, so choosing Correct ends in
    // E_FAIL. The question is still put, which is why an answer is scripted for it.
    exporter->hasSettings = false;
    ui.Script(RequesterAction::Press(1));
    EXPECT_EQ(CheckCaptureInterlaceAndShowWarning(exporter.get()), E_FAIL);
    // An exporter that cannot describe itself is not asked about: its own error comes back
    // unchanged and no answer is scripted.
    exporter->infoAnswer = E_OUTOFMEMORY;
    EXPECT_EQ(CheckCaptureInterlaceAndShowWarning(exporter.get()), E_OUTOFMEMORY);
    EXPECT_EQ(CheckCaptureInterlaceAndShowWarning(nullptr), E_FAIL);
    // An answer left over would mean that one of the expected requesters never appeared.
    EXPECT_EQ(ui.PendingScript(), 0u);
}

// A file that cannot be opened gives an empty text, so the searches on it fail instead of the
// read.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ExportProjectChecks, TheBounceLogTimesEachObjectOfTheFirstTrackWhenSwitchedOn) {
    const std::string folder = TempPath("logs");
    std::filesystem::create_directories(folder);
    logger_test::ScopedLogFolder logs(folder);
    // At 48000 periods per second each of the two objects lasts one second, which is why the
    // second one is expected at 00:00:01.
    movie_->pi_Periods = 48000;
    PlayListEntry* first = AddObject(0, 48000, 0);
    PlayListEntry* second = AddObject(48000, 96000, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::strcpy(first->ple_Name, "intro");
    std::strcpy(second->ple_Name, "beach");

    // Off unless the setting says so: nothing is written.
    StartBouncePerformanceLog(movie_);
    // The whole sequence of start, progress and end is run while the setting is off, so that none
    // of the three can create the file.
    LogBounceObjectProgress(movie_, 0);
    EndBouncePerformanceLog(movie_);
    EXPECT_FALSE(std::filesystem::exists(BouncePerformanceLogPath()));

    // The setting is written before the next start, which is the call that has to see it.
    ASSERT_TRUE(AppServices().WriteIniInt("Special", "BouncingPerformanceLog", 1, nullptr));
    StartBouncePerformanceLog(movie_);
    // Steps of 1920 are 40 ms at this rate, which gives 25 calls inside each object. The 26th call
    // lands exactly on 48000, the start of the second object, and the last one on the end of the
    // project.
    for (int64_t at = 0; at <= 96000; at += 1920) LogBounceObjectProgress(movie_, at);
    EndBouncePerformanceLog(movie_);
    LogBounceObjectProgress(movie_, 0);  // after the end: off again
    const std::string text = FileText(BouncePerformanceLogPath());
    // Date, time and durations differ from run to run and are matched by pattern. The fixed parts,
    // such as object numbers, names and positions, are searched for as plain text further down.
    EXPECT_TRUE(std::regex_search(text, std::regex("-{80}\nbounce performance logging of '.*' started "
                                                   "[0-9]{2}/[0-9]{2}/[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}\n")))
        << text;
    EXPECT_NE(text.find("\n\tstarted obj #001 @ position 00:00:00\n\t\ttrack 01: 'intro'\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n\tstarted obj #002 @ position 00:00:01\n\t\ttrack 01: 'beach'\n"), std::string::npos)
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\tfinished\t\t\t\t\tduration: 00:00:00 \\([0-9.]+ msec\\)  "
                                                   "object length 1.000 ms \\([0-9]+\\.[0-9]{2} x RT\\)\n")))
        << text;
    // The number sign appears once for each started object. Two of them show that repeated calls
    // within an object do not log it again, and that the call after the end added nothing.
    EXPECT_EQ(std::count(text.begin(), text.end(), '#'), 2);
    EXPECT_TRUE(std::regex_search(text, std::regex("\nbounce performance logging properly closed: .* --- duration: "
                                                   "00:00:00 \\([0-9.]+ msec\\)  proj length 2.000 ms")))
        << text;
}

// The background work indicator: the controls with its id in every window
// of the main window's thread start and stop with the progress.
class IndicatorServices final : public IExportServices {
public:
    // Returning true reports the control as animated, which is what the display's LastReached
    // count is checked against.
    bool AnimateBackgroundWork(HWND control, bool run) override {
        calls.push_back({control, run});
        return true;
    }
    std::vector<std::pair<HWND, bool>> calls;
};

TEST(BackgroundWorkDisplay, StartsAndStopsEveryIndicatorOfTheMainWindowsThread) {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("BkgWorkTestWindow", 0, DefWindowProc));
    // A window with a parent becomes a child, and its control id travels in the menu argument, as
    // Win32 has it for child windows.
    auto make = [](HWND parent, int id) {
        return CreateWindowEx(0, "BkgWorkTestWindow", "", parent != nullptr ? WS_CHILD : WS_OVERLAPPEDWINDOW, 0, 0,
                              50, 50, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    };
    const HWND main = make(nullptr, 0);
    const HWND indicator = make(main, kBackgroundWorkControl);
    // A control with another id in the same parent; it must not turn up among the calls.
    const HWND other = make(main, 1013);
    const HWND second = make(nullptr, 0);  // another top-level window of the thread
    const HWND pane = make(second, 100);
    // This indicator sits two levels down in a window that is not the main one. Finding it takes a
    // search of the thread's other top-level windows and of children below the first level.
    const HWND nested = make(pane, kBackgroundWorkControl);
    ASSERT_TRUE(main && indicator && other && second && pane && nested);
    IndicatorServices services;
    SetExportServices(&services);
    CAnimatedBkgWorkDisplay& display = GetAnimatedBkgWorkDisplay();

    // Without a main window there is nothing to animate.
    SetExportNotifyWindow(nullptr);
    // Having no main window is an error for all three calls, unlike having a window but no
    // indicator, which succeeds further down.
    EXPECT_EQ(display.OpenProgress("x", 0, 10), E_UNEXPECTED);
    EXPECT_EQ(display.SetProgress(5), E_UNEXPECTED);
    EXPECT_EQ(display.Refresh(), E_UNEXPECTED);
    EXPECT_TRUE(services.calls.empty());

    SetExportNotifyWindow(main);
    EXPECT_EQ(display.OpenProgress("x", 0, 10), S_OK);
    // Two controls carry the id: the one directly in the main window and the nested one.
    EXPECT_EQ(display.LastReached(), 2);
    EXPECT_EQ(display.SetProgress(5), S_OK);
    EXPECT_EQ(display.Refresh(), S_OK);
    std::vector<std::pair<HWND, bool>> started(services.calls.begin(), services.calls.begin() + 2);
    // Both lists are sorted because the order in which the windows are visited is not part of what
    // is promised.
    std::sort(started.begin(), started.end());
    std::vector<std::pair<HWND, bool>> expected{{indicator, true}, {nested, true}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(started, expected);
    // Opening made two calls, both starts. Setting the progress and refreshing add just two more
    // between them, and those are stops, one for each indicator.
    ASSERT_EQ(services.calls.size(), 4u);
    EXPECT_FALSE(services.calls[2].second);
    EXPECT_FALSE(services.calls[3].second);
    // The other callbacks do nothing and succeed; the face is only the callback's.
    EXPECT_EQ(display.SetStatusText("t", 0), S_OK);
    EXPECT_EQ(display.CheckContinue(), S_OK);
    void* face = nullptr;
    EXPECT_EQ(display.QueryInterface(IID_IQZUserInterfaceCallback, &face), S_OK);
    EXPECT_EQ(face, static_cast<IQZUserInterfaceCallback*>(&display));
    display.Release();
    // The pointer still holds the address from the query above, and it is this leftover value that
    // is refused. Once it is null again, the next query gets as far as the interface id.
    EXPECT_EQ(display.QueryInterface(IID_IQZUserInterfaceCallback, &face), E_INVALIDARG);  // must come in null
    face = nullptr;
    EXPECT_EQ(display.QueryInterface(IID_IQZExportUserInterfaceCallback2, &face), E_NOINTERFACE);

    // The default services have no indicator: nothing is reached.
    SetExportServices(nullptr);
    // Reaching no indicator still counts as success, with a count of 0.
    EXPECT_EQ(display.OpenProgress("x", 0, 10), S_OK);
    EXPECT_EQ(display.LastReached(), 0);
    SetExportNotifyWindow(nullptr);
    // Destroying the two top-level windows takes their children along, as under Win32. The class
    // goes last, once no window uses it.
    DestroyWindow(second);
    DestroyWindow(main);
    plat::ui::UnregisterWindowClass("BkgWorkTestWindow");
}

}  // namespace
}  // namespace export_project_checks_test
