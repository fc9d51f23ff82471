/*
 * Checks how 3D titles stay in step with the objects showing them: lengths, names, undo steps and
 * file names are compared with what a scripted reader reports. The fixture hangs that reader into
 * a media's info record, where the code under test finds it, and keeps its own pointer to set
 * properties and count editor runs. Positions are in samples at 44100 Hz while the reader reports
 * milliseconds, so 5000 ms must come out as 44100 * 5. The reader is reference counted, and a test
 * that takes it out of the record has to keep the count balanced.
 */
#include "engine/video/title_editing/title_3d.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/config/program_folders.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/title_editing/title_load_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "core/dialogs/requester_ui.h"
#include "model/projects/tests/app_main_frame_test_support.h"

namespace title_3d_test {

using namespace projekt_test;

// A 3D title reader of the test: properties from a table, the editor a counter.
class TitleReader final : public IQZVideoStream, public IQZ3DTitleEdit {
public:
    // An id missing from this table makes GetProperty fail, which is not the same as a stored 0:
    // erasing the duration makes it unreadable, while 0 under k3DPropChanged is an answer.
    std::map<uint32_t, uint32_t> properties;
    std::string name;
    std::vector<std::pair<int32_t, int32_t>> editorRuns;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        // IUnknown is a base of both interfaces, so a plain conversion to it would be ambiguous;
        // it is answered through IQZVideoStream. The casts matter because the two bases lie at
        // different addresses in the object.
        if (iid == IID_IUnknown || iid == IID_IQZVideoStream) *out = static_cast<IQZVideoStream*>(this);
        else if (iid == IID_IQZ3DTitleEdit) *out = static_cast<IQZ3DTitleEdit*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        // The count is copied first because refs is a member and is gone once the object has
        // deleted itself.
        const ULONG left = --refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetProperty(uint32_t id, uint32_t size, uint32_t* value) override {
        const auto it = properties.find(id);
        if (size != 4 || it == properties.end()) return E_FAIL;
        *value = it->second;
        return S_OK;
    }
    HRESULT SetProperty(uint32_t, uint32_t, const void*, uint32_t) override { return S_OK; }
    HRESULT GetStringProperty(uint32_t id, uint32_t* size, char* buffer) override {
        if (id != k3DPropTitleName || name.empty()) return E_FAIL;
        // On entry *size is the room without the terminating zero, so snprintf gets one more. On
        // return it is the full length of the name, even if the copy was cut: a 43-character name
        // read with room for 30 gives 30 characters and a size of 43.
        std::snprintf(buffer, *size + 1, "%s", name.c_str());
        *size = static_cast<uint32_t>(name.size());
        return S_OK;
    }
    HRESULT RunEditor(int32_t a, int32_t b) override {
        editorRuns.emplace_back(a, b);
        return S_OK;
    }
    ULONG refs = 0;
};

class Title3D : public ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams v = VirtualParams("Movie.VIP");
        v.pp_Rate = 44100;
        arrangement_ = CreateProjekt(&v, 0);
        ASSERT_NE(arrangement_, nullptr);
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams("title.x3d", folder.c_str(), SI_FLAG_VIDEO, 1, 44100 * 4);
        w.pp_Rate = 44100;
        media_ = CreateProjekt(&w, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        media_->pi_Size = 44100 * 4;  // 4000 ms
        reader_ = new TitleReader;
        // The count starts at 0. This first reference belongs to the fixture and keeps reader_
        // usable even when a test empties the record; the second one, below, belongs to the
        // record.
        reader_->AddRef();
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        reader_->AddRef();
        record->reader = static_cast<IQZVideoStream*>(reader_);
        media_->pi_MediaInfo = record;
        track_ = ListFirstAs<SampleInfo>(&arrangement_->pi_SampleInfoList);
    }
    void TearDown() override {
        // The record goes before the base class tears down the media. media_'s own pointer has to
        // be cleared by hand, since DeleteMediaInfoRecord only gets the address of a local copy
        // and pi_MediaInfo would be left dangling.
        auto* record = static_cast<MediaInfoRecord*>(media_->pi_MediaInfo);
        DeleteMediaInfoRecord(&record);
        media_->pi_MediaInfo = nullptr;
        reader_->Release();
        ProjektFixture::TearDown();
    }
    PlayListEntry* Object(int32_t start, int32_t length, int32_t mediaStart = 0) {
        return PlaceObject(media_, track_, start, length, mediaStart);
    }
    ProjektInfo* arrangement_ = nullptr;
    ProjektInfo* media_ = nullptr;
    TitleReader* reader_ = nullptr;
    SampleInfo* track_ = nullptr;
};

TEST_F(Title3D, ObjectsFollowTheTitlesNewDuration) {
    PlayListEntry* a = Object(0, 44100 * 4);
    PlayListEntry* b = Object(44100 * 10, 44100 * 4);
    PlayListEntry* trimmed = Object(44100 * 20, 44100 * 2, 44100);  // starts inside the title
    // 5000 ms at 44100 Hz are 220500 samples, so a grows from 4 s to 5 s and b, starting at 10 s,
    // ends at 15 s although only a is passed in. The trimmed object begins one second into the
    // title and keeps its 2 s.
    reader_->properties[k3DPropDurationMs] = 5000;
    Sync3DObjectTime(a);
    EXPECT_EQ(media_->pi_Size, 44100 * 5);
    EXPECT_EQ(a->ple_EndZeit, 44100 * 5);
    EXPECT_EQ(b->ple_EndZeit, 44100 * 15);  // every object showing the same title
    EXPECT_EQ(b->ple_StartZeit, 44100 * 10);
    EXPECT_EQ(trimmed->ple_EndZeit, 44100 * 22);  // does not show it from its start
    EXPECT_NE(a->ple_Flags & PLE_NEEDS_REDRAW, 0u);
}

TEST_F(Title3D, ThisObjectOnlyAndUnchangedDurations) {
    PlayListEntry* a = Object(0, 44100 * 4);
    PlayListEntry* b = Object(44100 * 10, 44100 * 4);
    b->ple_Flags |= PLE_LOOP_ON;
    // The duration did not change (or cannot be read): nothing moves.
    for (bool readable : {true, false}) {
        // 4000 ms is exactly the size the fixture gave the media, so the first pass finds no
        // difference; the second finds no duration at all. The loop flag must survive both.
        if (readable) reader_->properties[k3DPropDurationMs] = 4000;
        else reader_->properties.erase(k3DPropDurationMs);
        Sync3DObjectTime(b);
        EXPECT_EQ(media_->pi_Size, 44100 * 4);
        EXPECT_EQ(b->ple_EndZeit, 44100 * 14);
        EXPECT_NE(b->ple_Flags & PLE_LOOP_ON, 0u);
    }
    // With the property for one object set, the new 3 s reach only the object passed in: b ends at
    // 10 + 3 = 13 s and a stays at 4 s.
    reader_->properties[k3DPropDurationMs] = 3000;
    reader_->properties[k3DPropThisObjectOnly] = 1;
    Sync3DObjectTime(b);
    EXPECT_EQ(b->ple_EndZeit, 44100 * 13);
    EXPECT_EQ(a->ple_EndZeit, 44100 * 4);  // the other object keeps its length
    EXPECT_EQ(b->ple_Flags & PLE_LOOP_ON, 0u);  // its loop is off
}

TEST_F(Title3D, EditorRunsByKindAndTakesTheNameAndLength) {
    PlayListEntry* a = Object(0, 44100 * 4);
    std::snprintf(a->ple_Name, sizeof a->ple_Name, "old");
    // k3DPropTitleName serves twice: as a number in this table and as the id under which
    // GetStringProperty hands out the name. Kind 2 reaches RunEditor as (1, 0), kind 1 as (0, 0).
    reader_->properties = {{k3DPropEditorKind, 2}, {k3DPropTitleName, 1}, {k3DPropDurationMs, 6000},
                           {k3DPropChanged, 1}};
    reader_->name = "A new title name that is longer than thirty";
    const int32_t undo = arrangement_->pi_UndoCount;
    EXPECT_TRUE(EditX3dObject(a));
    ASSERT_EQ(reader_->editorRuns.size(), 1u);
    EXPECT_EQ(reader_->editorRuns[0], std::make_pair(1, 0));
    EXPECT_STREQ(a->ple_Name, "A new title name that is longe");  // at most 30 characters
    EXPECT_EQ(a->ple_EndZeit, 44100 * 6);
    EXPECT_EQ(arrangement_->pi_UndoCount, undo + 1);
    // Unchanged by the editor: no undo step; a name that cannot be read stays.
    reader_->properties[k3DPropChanged] = 0;
    reader_->properties[k3DPropEditorKind] = 1;
    reader_->name.clear();
    EXPECT_TRUE(EditX3dObject(a));
    EXPECT_EQ(reader_->editorRuns.back(), std::make_pair(0, 0));
    EXPECT_STREQ(a->ple_Name, "A new title name that is longe");
    EXPECT_EQ(arrangement_->pi_UndoCount, undo + 1);
}

// The editor window of an ".x3d" title comes with a hint until the user ticks its box.
TEST_F(Title3D, TheEditorHintShowsUntilItsBoxIsTicked) {
    PlayListEntry* a = Object(0, 44100 * 4);
    reader_->properties = {{k3DPropEditorKind, 1}, {k3DPropChanged, 0}};
    // Requesters of this kind go through the main window.
    app_test::AppWithMainFrame app;
    SetAppServices(&app);
    // Counts by a fragment of the text over everything shown since the last Reset, so the numbers
    // add up from one edit to the next.
    auto hints = [&] {
        size_t n = 0;
        for (const ShownRequester& r : requesters_.Shown())
            if (r.text.find("3D title in the following editor") != std::string::npos) ++n;
        return n;
    };
    EXPECT_TRUE(EditX3dObject(a));
    EXPECT_EQ(hints(), 1u);
    // Has to be queued before the edit that shows the requester. The second hint still appears;
    // its answer ticks the box and silences the third edit.
    requesters_.Script(RequesterAction::Enter(true));
    EXPECT_TRUE(EditX3dObject(a));
    EXPECT_EQ(hints(), 2u);
    EXPECT_TRUE(EditX3dObject(a));
    EXPECT_EQ(hints(), 2u);  // ticked: not again
    EXPECT_EQ(reader_->editorRuns.size(), 3u);
    // The module's own application, or a 3D file of another kind: no hint.
    requesters_.Reset();
    reader_->properties[k3DPropEditorKind] = 2;
    EXPECT_TRUE(EditX3dObject(a));
    std::snprintf(media_->pi_FileName, sizeof media_->pi_FileName, "title.t3d");
    reader_->properties[k3DPropEditorKind] = 1;
    EXPECT_TRUE(EditX3dObject(a));
    EXPECT_EQ(hints(), 0u);
    SetAppServices(nullptr);
}

TEST_F(Title3D, WithoutTheTitleInterfaceNothingIsAvailable) {
    PlayListEntry* a = Object(0, 44100 * 4);
    const std::string name = media_->pi_FileName;
    auto* record = static_cast<MediaInfoRecord*>(media_->pi_MediaInfo);
    // The record's reference is dropped by hand, because nothing can release it through the record
    // once the pointer is null. The fixture's reference keeps reader_ alive, so the properties set
    // below exist but must not be reached.
    record->reader->Release();
    record->reader = nullptr;
    reader_->properties[k3DPropDurationMs] = 9000;
    EXPECT_FALSE(EditX3dObject(a));
    Sync3DObjectTime(a);
    EXPECT_EQ(a->ple_EndZeit, 44100 * 4);
    UseDefaultX3dTemplateName(media_);
    reader_->properties[k3DPropDefaultTemplate] = 1;
    UseDefaultX3dTemplateName(media_);
    EXPECT_EQ(media_->pi_FileName, name);
    EXPECT_FALSE(EditX3dObject(nullptr));
}

TEST_F(Title3D, DefaultTemplateNameOnlyWhenTheTitleSaysSo) {
    const std::string before = media_->pi_FileName;
    UseDefaultX3dTemplateName(media_);
    EXPECT_EQ(before, media_->pi_FileName);
    reader_->properties[k3DPropDefaultTemplate] = 1;
    UseDefaultX3dTemplateName(media_);
    EXPECT_EQ(std::string(media_->pi_FileName), GetProgramFolder() + "Default/default.x3d");
    EXPECT_EQ(std::string(media_->pi_SourceFileName), GetProgramFolder() + "Default/default.x3d");
    EXPECT_EQ(std::string(media_->pi_DirName), GetProgramFolder() + "Default/");
}

// Where the program meets 3D titles: a new 3D title object (the loader's
// call) takes the default template's name and opens the editor, whose new
// duration the objects follow; the title editor's 3D call runs the same
// editor; a changed 3D text brings the length in step again.
TEST_F(Title3D, TheProgramsTitleCallsReachTheTitleReader) {
    PlayListEntry* a = Object(0, 44100 * 4);
    PlayListEntry* b = Object(44100 * 10, 44100 * 4);
    reader_->properties = {{k3DPropEditorKind, 2}, {k3DPropDefaultTemplate, 1}, {k3DPropDurationMs, 5000}};
    TitleLoadServices().EditX3dObject(arrangement_, a);
    EXPECT_EQ(std::string(media_->pi_FileName), GetProgramFolder() + "Default/default.x3d");
    EXPECT_EQ(reader_->editorRuns.size(), 1u);
    EXPECT_EQ(a->ple_EndZeit, 44100 * 5);
    EXPECT_EQ(b->ple_EndZeit, 44100 * 15);

    SetTitle3DEditor(nullptr);  // the program's own
    Title3DEditor editor;
    EXPECT_TRUE(editor.Edit(arrangement_, a));
    EXPECT_EQ(reader_->editorRuns.size(), 2u);

    reader_->properties[k3DPropDurationMs] = 3000;
    Title3DTextProperty property;
    property.SyncTime(b);
    EXPECT_EQ(a->ple_EndZeit, 44100 * 3);
    EXPECT_EQ(b->ple_EndZeit, 44100 * 13);
    // A media without the title interface: nothing to edit, nothing moves.
    reader_->properties.clear();
    auto* record = static_cast<MediaInfoRecord*>(media_->pi_MediaInfo);
    // Here the pointer is only parked and no reference is released; putting it back at the end
    // leaves the count as TearDown expects it.
    IUnknown* kept = record->reader;
    record->reader = nullptr;
    EXPECT_FALSE(editor.Edit(arrangement_, a));
    property.SyncTime(a);
    TitleLoadServices().EditX3dObject(arrangement_, a);
    EXPECT_EQ(a->ple_EndZeit, 44100 * 3);
    EXPECT_EQ(reader_->editorRuns.size(), 2u);
    record->reader = kept;
}

}  // namespace title_3d_test
