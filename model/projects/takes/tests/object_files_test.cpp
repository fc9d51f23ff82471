// Object files through real files: a take and a combined file are written
// from an arrangement on real WAV media, looked into without loading, and
// inserted into another arrangement at a position (with undo); cut and
// damaged files insert nothing and close the media only they opened.

#include "model/projects/takes/object_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/loading/kind_loaders.h"
#include "model/loading/program_loader_services.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_loader_services.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/effects/preset_slots.h"
#include "model/objects/object_link_numbers.h"
#include "model/objects/object_queries_services.h"
#include "model/projects/takes/effect_files.h"
#include "model/projects/takes/object_file_insert.h"
#include "model/records/effect_parameter_table.h"
#include "model/projects/takes/object_file_services.h"
#include "model/projects/takes/take_thumbnail.h"
#include "model/projects/takes/rendered_template_services.h"
#include "model/media/file_kinds_services.h"
#include "model/projects/movie_format_services.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "model/thumbnails/thumbnails_services.h"
#include "model/records/file_fields.h"
#include "model/records/ntsc_country.h"
#include "model/records/tests/support/riff_fixture.h"
#include "model/undo/undo_history.h"

namespace object_files_test {

using projekt_test::ListItems;

int32_t WaveCount() { return GetSampleBase()->sb_ProjektCount; }

class ObjectFilesTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        const std::string folder = TempFolder() + "/takes" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        drums_ = folder + "/drums.wav";
        voice_ = folder + "/voice.wav";
        ASSERT_TRUE(riff_fixture::WriteBytes(drums_, riff_fixture::MonoRampWave(8000, 16000, 3)));
        ASSERT_TRUE(riff_fixture::WriteBytes(voice_, riff_fixture::MonoRampWave(8000, 8000, 5)));
    }

    ProjektInfo* Arrangement(const char* name, int32_t tracks) {
        ProjektParams p = VirtualParams(name);
        p.pp_TrackCount = tracks;
        const std::string folder = TempFolder();
        p.pp_DirName = folder.c_str();
        ProjektInfo* vip = CreateProjekt(&p, 0);
        EXPECT_NE(vip, nullptr);
        return vip;
    }
    ProjektInfo* Media(const std::string& path) {
        ProjektInfo* pi = LoadProject(path.c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
        EXPECT_NE(pi, nullptr) << path;
        return pi;
    }
    static std::vector<SampleInfo*> Tracks(ProjektInfo* vip) { return ListItems<SampleInfo>(&vip->pi_SampleInfoList); }
    static std::vector<PlayListEntry*> Objects(SampleInfo* t) { return ListItems<PlayListEntry>(&t->si_PlayListEntryList); }

    // Three tracks: on track 1 a drums object [1000, 5000) (media from 200)
    // and a voice object [6000, 7000); on track 2 a drums object [3000, 4000).
    // The two drums objects and the voice one are selected, the voice one not
    // when `selectAll` is false.
    ProjektInfo* Source(bool selectAll = true) {
        ProjektInfo* vip = Arrangement("Source.ZUZ", 3);
        ProjektInfo* drums = Media(drums_);
        ProjektInfo* voice = Media(voice_);
        const std::vector<SampleInfo*> t = Tracks(vip);
        first_ = projekt_test::PlaceObject(drums, t[1], 1000, 4000, 200);
        std::strcpy(first_->ple_Name, "Schlagzeug");
        first_->ple_Volume = 0x7000;
        first_->ple_GroupNumber = 9;
        second_ = projekt_test::PlaceObject(voice, t[1], 6000, 1000, 0);
        third_ = projekt_test::PlaceObject(drums, t[2], 3000, 1000, 0);
        first_->ple_Flags |= PLE_SELECTED;
        third_->ple_Flags |= PLE_SELECTED;
        if (selectAll) second_->ple_Flags |= PLE_SELECTED;
        return vip;
    }
    // Closes the source arrangement and its media, so that an insert opens them itself.
    static void CloseAll(ProjektInfo* vip) {
        DeleteProjekt(vip);
        SampleBase* root = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
    }

    std::string drums_, voice_;
    PlayListEntry* first_ = nullptr;
    PlayListEntry* second_ = nullptr;
    PlayListEntry* third_ = nullptr;
};

TEST_F(ObjectFilesTest, TakeIsWrittenLookedIntoAndInsertedAtAPositionWithUndo) {
    ProjektInfo* src = Source();
    const std::vector<SampleInfo*> st = Tracks(src);
    const std::string path = TempPath("Schlagzeug.TAK");
    std::string error;
    ASSERT_TRUE(WriteObjectFileAt(src, st[1], first_, path, &error)) << error;

    int64_t length = 0;
    std::string media;
    int32_t start = -1, end = -1;
    EXPECT_TRUE(GetObjectFileLength(path, length));
    EXPECT_EQ(length, 4000);
    EXPECT_TRUE(GetObjectFileRange(path, media, start, end));
    EXPECT_EQ(std::filesystem::path(media), std::filesystem::path(drums_));
    EXPECT_EQ(start, 200);
    EXPECT_EQ(end, 4200);
    EXPECT_EQ(CountObjectLists(path), 1);
    EXPECT_FALSE(HasSelectedObjectsInfo(path));
    EXPECT_EQ(GetSelectedObjectsTrackCount(path), 0);
    EXPECT_EQ(GetFileSampleRate(path), src->pi_Periods);

    CloseAll(src);
    ProjektInfo* target = Arrangement("Target.ZUZ", 3);
    const std::vector<SampleInfo*> t = Tracks(target);
    projekt_test::PlaceObject(Media(voice_), t[2], 0, 500, 0);
    const int32_t wavesBefore = WaveCount();
    ASSERT_NE(CreateUndoSnapshot(target), nullptr);

    ObjectInsertRequest r;
    r.path = path;
    r.vip = target;
    r.trackIndex = 2;
    r.position = 20000;
    PlayListEntry* placed = InsertObjectFileIntoProject(r, &error);
    ASSERT_NE(placed, nullptr) << error;
    EXPECT_EQ(WaveCount(), wavesBefore + 1);  // the drums were opened from the file's list
    ASSERT_EQ(Objects(t[2]).size(), 2u);
    EXPECT_EQ(Objects(t[2])[1], placed);
    EXPECT_EQ(placed->ple_StartZeit, 20000);
    EXPECT_EQ(placed->ple_EndZeit, 24000);
    EXPECT_EQ(placed->ple_StartSample, 200);
    EXPECT_EQ(placed->ple_Volume, 0x7000);
    EXPECT_STREQ(placed->ple_Name, "Schlagzeug");
    EXPECT_NE(placed->ple_ExtFlags & 0x1000u, 0u);
    EXPECT_GE(target->pi_Size, 24000);
    EXPECT_NE(placed->ple_GroupNumber, 0);
    EXPECT_NE(placed->ple_GroupNumber, 9);  // a group of its own in the new arrangement
    char full[kProjektPathSize] = {};
    ASSERT_TRUE(GetProjektFullPath(placed->ple_Projekt, full, sizeof full));
    EXPECT_EQ(std::filesystem::path(full), std::filesystem::path(drums_));

    ASSERT_NE(CreateUndoSnapshot(target), nullptr);
    UndoProjekt(target);
    EXPECT_EQ(Objects(Tracks(target)[2]).size(), 1u);
    EXPECT_EQ(target->pi_UndoPos, 1);
    RedoProjekt(target);
    EXPECT_EQ(target->pi_UndoPos, 0);
    EXPECT_EQ(Objects(Tracks(target)[2]).size(), 2u);
}

TEST_F(ObjectFilesTest, AutomaticPositionAppendsAfterTheTracksLastObject) {
    ProjektInfo* src = Source();
    const std::string path = TempPath("take2.TAK");
    ASSERT_TRUE(WriteObjectFileAt(src, Tracks(src)[1], second_, path));
    ObjectInsertRequest r;
    r.path = path;
    r.vip = src;
    r.trackIndex = 1;  // INT32_MAX position: after [6000, 7000)
    PlayListEntry* placed = InsertObjectFileIntoProject(r);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->ple_StartZeit, 7000);
    EXPECT_EQ(placed->ple_EndZeit, 8000);
    EXPECT_EQ(placed->ple_Projekt, second_->ple_Projekt);  // media already open are taken as they are
    EXPECT_EQ(placed->ple_Flags & PLE_SELECTED, 0u);
}

TEST_F(ObjectFilesTest, CombinedFileKeepsTheBlockAndLandsRelativeToTheTarget) {
    ProjektInfo* src = Source();
    const std::string path = TempPath("group.cfx");
    std::string error;
    ASSERT_TRUE(WriteSelectedObjectsFileAt(src, path, kGroupPresetHeaderId, 0, "Zwei Spuren", &error)) << error;

    // One new link number for all, the first collected object leads.
    EXPECT_NE(first_->ple_LinkNumber, 0);
    EXPECT_EQ(second_->ple_LinkNumber, first_->ple_LinkNumber);
    EXPECT_EQ(third_->ple_LinkNumber, first_->ple_LinkNumber);
    EXPECT_EQ(first_->ple_LinkMaster, 1);
    EXPECT_EQ(third_->ple_LinkMaster, 0);

    SelectedObjectsInfo info;
    ASSERT_TRUE(ReadSelectedObjectsInfo(path, info));
    EXPECT_EQ(info, (SelectedObjectsInfo{1, 2, 1000, 7000, first_->ple_LinkNumber}));
    EXPECT_TRUE(HasSelectedObjectsInfo(path));
    EXPECT_EQ(GetSelectedObjectsTrackCount(path), 2);
    EXPECT_EQ(CountObjectLists(path), 3);
    const std::string bytes = riff_fixture::ReadBytes(path);
    EXPECT_NE(bytes.find(std::string("ISBJ\x0c\0\0\0Zwei Spuren\0", 20)), std::string::npos);

    CloseAll(src);
    ProjektInfo* target = Arrangement("Target.ZUZ", 3);
    ObjectInsertRequest r;
    r.path = path;
    r.vip = target;
    r.trackIndex = 0;
    r.position = 10000;
    ASSERT_NE(InsertObjectFileIntoProject(r, &error), nullptr) << error;
    const std::vector<SampleInfo*> t = Tracks(target);
    ASSERT_EQ(Objects(t[0]).size(), 2u);
    ASSERT_EQ(Objects(t[1]).size(), 1u);
    EXPECT_TRUE(Objects(t[2]).empty());
    EXPECT_EQ(Objects(t[0])[0]->ple_StartZeit, 10000);
    EXPECT_EQ(Objects(t[0])[1]->ple_StartZeit, 15000);
    EXPECT_EQ(Objects(t[1])[0]->ple_StartZeit, 12000);
    EXPECT_EQ(Objects(t[1])[0]->ple_EndZeit, 13000);
}

struct TakesFolder : IProjectLookupServices {
    std::string folder;
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 4 ? folder : std::string(); }
};

// Every selected audio object without a video partner becomes a take of
// its own: named after itself in the takes folder, after its source file
// in a folder given, never over an existing file.
TEST_F(ObjectFilesTest, SelectionIsSavedAsTakesUnderFreeNames) {
    ProjektInfo* src = Source();
    EXPECT_EQ(CountObjectsToSaveAsTakes(src), 3);
    TakesFolder lookups;
    lookups.folder = TempFolder() + "/takes" + std::to_string(getpid()) + "/own";
    std::filesystem::create_directories(lookups.folder);
    SetProjectLookupServices(&lookups);
    std::vector<std::string> written;
    const int result = SaveSelectedObjectsAsTakes(src, "", false, &written);
    SetProjectLookupServices(nullptr);
    ASSERT_EQ(result, 1);
    const std::filesystem::path own(lookups.folder);
    EXPECT_EQ(written, (std::vector<std::string>{(own / "Schlagzeug.tak").string(), (own / "voice.tak").string(),
                                                 (own / "drums.tak").string()}));

    const std::string given = TempFolder() + "/given" + std::to_string(getpid());
    std::filesystem::create_directories(given);
    written.clear();
    ASSERT_EQ(SaveSelectedObjectsAsTakes(src, given, true, &written), 1);
    const std::filesystem::path g(given);
    EXPECT_EQ(written, (std::vector<std::string>{(g / "drums.tak").string(), (g / "voice.tak").string(),
                                                 (g / "drums001.tak").string()}));
    int64_t length = 0;
    ASSERT_TRUE(GetObjectFileLength(written[2], length));
    EXPECT_EQ(length, 1000);  // the second drums object
    EXPECT_EQ(SaveSelectedObjectsAsTakes(Arrangement("None.ZUZ", 1), given, true, &written), 0);
}

// A take whose media list names a title; the answer for the last path is
// kept, so asking again (in any case) reads nothing.
TEST_F(ObjectFilesTest, TitleTakesAreToldByTheirMediaList) {
    ProjektInfo* src = Source();
    const std::string audio = TempPath("audio.TAK");
    ASSERT_TRUE(WriteObjectFileAt(src, Tracks(src)[1], first_, audio));
    std::string bytes = riff_fixture::ReadBytes(audio);
    const size_t record = bytes.find("file");
    ASSERT_NE(record, std::string::npos);
    file_fields::PutI16(reinterpret_cast<uint8_t*>(bytes.data()) + record + 8 + 258, 5);
    const std::string title = TempPath("title.TAK"), other = TempPath("title.cfx");
    ASSERT_TRUE(riff_fixture::WriteBytes(title, bytes));
    ASSERT_TRUE(riff_fixture::WriteBytes(other, bytes));
    EXPECT_FALSE(IsTitleObjectFile(audio));
    EXPECT_TRUE(IsTitleObjectFile(title));
    EXPECT_FALSE(IsTitleObjectFile(other));  // takes only
    std::filesystem::remove(title);
    EXPECT_TRUE(IsTitleObjectFile(TempPath("TITLE.tak")));  // the kept answer, the file gone
    EXPECT_FALSE(IsTitleObjectFile(TempPath("missing.TAK")));
}

// Thumbnails are bounded by the bytes of their chunk, whatever the header says.
TEST_F(ObjectFilesTest, ThumbnailsAreReadOnlyWhenTheirChunkHoldsThem) {
    const auto header = [](int32_t w, int32_t h, int16_t bits) {
        std::string b(40, '\0');
        auto* p = reinterpret_cast<uint8_t*>(b.data());
        file_fields::PutI32(p, 40);
        file_fields::PutI32(p + 4, w);
        file_fields::PutI32(p + 8, h);
        file_fields::PutI16(p + 12, 1);
        file_fields::PutI16(p + 14, bits);
        return b;
    };
    std::string pixels(48 * 36 * 3, '\x7f');
    const struct {
        const char* name;
        std::string body;
        bool read;
    } rows[] = {
        {"whole", riff_fixture::Chunk("tmbi", header(48, 36, 24)) + riff_fixture::Chunk("tmbd", pixels), true},
        {"bottom-up height", riff_fixture::Chunk("tmbi", header(48, -36, 24)) + riff_fixture::Chunk("tmbd", pixels), true},
        {"huge header", riff_fixture::Chunk("tmbi", header(65535, 65535, 32)) + riff_fixture::Chunk("tmbd", pixels), false},
        {"one row short", riff_fixture::Chunk("tmbi", header(48, 37, 24)) + riff_fixture::Chunk("tmbd", pixels), false},
        {"odd bit count", riff_fixture::Chunk("tmbi", header(48, 36, 7)) + riff_fixture::Chunk("tmbd", pixels), false},
        {"pixels without header", riff_fixture::Chunk("tmbd", pixels), false},
        {"short header", riff_fixture::Chunk("tmbi", "abc") + riff_fixture::Chunk("tmbd", pixels), false},
    };
    for (const auto& row : rows) {
        const std::string path = TempPath("thumb.TAK");
        ASSERT_TRUE(riff_fixture::WriteBytes(path, riff_fixture::Form("KTRV", row.body)));
        FileThumbnail t;
        EXPECT_EQ(ReadFileThumbnail(path, t), row.read) << row.name;
        if (row.read) {
            EXPECT_EQ(t.width, 48);
            EXPECT_EQ(t.height, 36);
            EXPECT_EQ(t.pixels.size(), pixels.size());
        } else {
            EXPECT_TRUE(t.pixels.empty()) << row.name;
        }
    }
}

// A take carries its object's picture: an audio file's own ".jpg" beside
// it, a video's frame from the program's reader; a frame whose header
// promises more pixels than it holds gives none, and the take is written.
TEST_F(ObjectFilesTest, TakesCarryTheirObjectsPictureScaledForTheBrowser) {
    ProjektInfo* src = Source();
    const std::vector<SampleInfo*> t = Tracks(src);
    const std::string take = TempPath("pic.TAK");
    FileThumbnail thumb;
    ASSERT_TRUE(WriteObjectFileAt(src, t[1], second_, take));
    EXPECT_FALSE(ReadFileThumbnail(take, thumb));  // the voice has no picture of its own

    // A 96 x 72 orange picture as the drums' ".jpg".
    int64_t size = 0;
    void* dib = CreateFilledPackedDIB(96, 72, 24, kThumbnailMemType, 0x0000A0F0, &size);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(PackedDibToJpeg(dib, size, 95, jpeg));
    ASSERT_TRUE(riff_fixture::WriteBytes(std::filesystem::path(drums_).replace_extension(".jpg").string(),
                                         std::string(jpeg.begin(), jpeg.end())));
    ASSERT_TRUE(WriteObjectFileAt(src, t[1], first_, take));
    ASSERT_TRUE(ReadFileThumbnail(take, thumb));
    EXPECT_EQ(thumb.width, kTakeThumbnailWidth);
    EXPECT_EQ(thumb.height, kTakeThumbnailHeight);
    EXPECT_EQ(thumb.bitCount, 24);
    ASSERT_EQ(thumb.pixels.size(), 48u * 3 * 36);
    EXPECT_NEAR(thumb.pixels[0], 0x00, 8);  // blue, green, red
    EXPECT_NEAR(thumb.pixels[1], 0xA0, 8);
    EXPECT_NEAR(thumb.pixels[2], 0xF0, 8);

    // The same picture as a video frame; the reader is asked 1 ms past the
    // object's start (200 samples at 8000 Hz = 25 ms).
    struct Frames : IThumbnailServices, IThumbnailVideoReader {
        std::vector<uint8_t> frame;
        int64_t asked = -1;
        std::unique_ptr<IThumbnailVideoReader> OpenVideoReader(const std::string&, const VideoReaderArguments&) override {
            struct Borrowed : IThumbnailVideoReader {
                Frames* f;
                explicit Borrowed(Frames* frames) : f(frames) {}
                bool Start() override { return true; }
                int64_t Duration() override { return 1000; }
                bool GetFrameRGB24(int64_t ms, std::vector<uint8_t>& out) override {
                    f->asked = ms;
                    out = f->frame;
                    return true;
                }
                bool GetAspectRatio(double&) override { return false; }
                void Stop() override {}
            };
            return std::make_unique<Borrowed>(this);
        }
        bool Start() override { return true; }
        int64_t Duration() override { return 0; }
        bool GetFrameRGB24(int64_t, std::vector<uint8_t>&) override { return false; }
        bool GetAspectRatio(double&) override { return false; }
        void Stop() override {}
    } frames;
    const auto* header = static_cast<const uint8_t*>(dib);
    frames.frame.assign(header, header + 40 + 96 * 3 * 72);
    first_->ple_SampleInfo->si_Flags |= SI_FLAG_VIDEO;
    SetThumbnailServices(&frames);
    ASSERT_TRUE(WriteObjectFileAt(src, t[1], first_, take));
    const bool framed = ReadFileThumbnail(take, thumb);
    frames.frame.resize(40 + 96 * 3 * 71);  // one row short
    const std::string cut = TempPath("cutframe.TAK");
    const bool written = WriteObjectFileAt(src, t[1], first_, cut);
    SetThumbnailServices(nullptr);
    first_->ple_SampleInfo->si_Flags &= ~SI_FLAG_VIDEO;
    FreePackedDIB(dib, size);
    EXPECT_TRUE(framed);
    EXPECT_EQ(frames.asked, 26);
    EXPECT_NEAR(thumb.pixels[2], 0xF0, 8);
    EXPECT_TRUE(written);
    FileThumbnail none;
    EXPECT_FALSE(ReadFileThumbnail(cut, none));
    EXPECT_EQ(CountObjectLists(cut), 1);
}

TEST_F(ObjectFilesTest, NothingSelectedWritesNothing) {
    ProjektInfo* vip = Arrangement("Empty.ZUZ", 2);
    const std::string path = TempPath("none.cfx");
    std::string error;
    EXPECT_FALSE(WriteSelectedObjectsFileAt(vip, path, kTitlePresetHeaderId, 0, nullptr, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Readers over files they cannot use: a missing file, a file of another
// form, a header chunk that is empty (the next known one is taken), a short
// "SCOI" (the rest reads 0).
TEST_F(ObjectFilesTest, ReadersAnswerUnusableFilesWithoutTouchingTheirOutputs) {
    int64_t length = 77;
    std::string media = "kept";
    int32_t start = 5, end = 6;
    const std::string missing = TempPath("missing.TAK");
    EXPECT_FALSE(GetObjectFileLength(missing, length));
    EXPECT_FALSE(GetObjectFileRange(missing, media, start, end));
    EXPECT_EQ(length, 77);
    EXPECT_EQ(media, "kept");
    EXPECT_EQ(start, 5);
    EXPECT_EQ(GetFileSampleRate(missing), -1);
    EXPECT_EQ(CountObjectLists(missing), 0);

    const std::string wave = TempPath("plain.wav");
    ASSERT_TRUE(riff_fixture::WriteBytes(wave, riff_fixture::MonoRampWave(8000, 10)));
    FileProjectHeader h = DefaultFileProjectHeader(IsNtscCountry());
    const FileProjectHeader defaults = h;
    EXPECT_FALSE(ReadFileProjectHeader(wave, h));
    EXPECT_EQ(h.fph_Periods, defaults.fph_Periods);

    std::string header(kFileProjectHeaderSize, '\0');
    file_fields::PutI32(reinterpret_cast<uint8_t*>(header.data()) + 0, 44100);
    FileProjectHeader probe = DefaultFileProjectHeader(IsNtscCountry());
    std::string scoi(8, '\0');
    file_fields::PutI32(reinterpret_cast<uint8_t*>(scoi.data()), 3);
    file_fields::PutI32(reinterpret_cast<uint8_t*>(scoi.data()) + 4, 2);
    const std::string file = TempPath("short.tfx");
    ASSERT_TRUE(riff_fixture::WriteBytes(
        file, riff_fixture::Form("KTRV", riff_fixture::Chunk("SIFX", "") + riff_fixture::Chunk("STFX", header) +
                                             riff_fixture::Chunk("SCOI", scoi))));
    EXPECT_TRUE(ReadFileProjectHeader(file, probe));
    SelectedObjectsInfo info{9, 9, 9, 9, 9};
    ASSERT_TRUE(ReadSelectedObjectsInfo(file, info));
    EXPECT_EQ(info, (SelectedObjectsInfo{3, 2, 0, 0, 0}));
}

// Every cut of a combined file, and a file with an object whose media list
// is damaged, inserts nothing: the arrangement is as it was and the media
// the insert opened are closed again.
TEST_F(ObjectFilesTest, CutAndDamagedFilesInsertNothingAndCloseTheirMedia) {
    ProjektInfo* src = Source();
    const std::string whole = TempPath("whole.cfx");
    ASSERT_TRUE(WriteSelectedObjectsFileAt(src, whole, kGroupPresetHeaderId, 0, nullptr));
    CloseAll(src);
    const std::string bytes = riff_fixture::ReadBytes(whole);
    ASSERT_GT(bytes.size(), 1000u);
    ProjektInfo* target = Arrangement("Target.ZUZ", 2);
    const int32_t wavesBefore = WaveCount();
    const std::string cut = TempPath("cut.cfx");
    ObjectInsertRequest r;
    r.path = cut;
    r.vip = target;
    r.trackIndex = 0;
    r.position = 0;
    // A sweep, and every cut just before a list: such a file ends after a
    // whole child, so only the form's own size tells that it is cut.
    std::vector<size_t> cuts;
    for (size_t n = 0; n < bytes.size(); n += n < 64 ? 1 : 53) cuts.push_back(n);
    for (size_t at = bytes.find("LIST"); at != std::string::npos; at = bytes.find("LIST", at + 1)) cuts.push_back(at);
    for (size_t n : cuts) {
        ASSERT_TRUE(riff_fixture::WriteBytes(cut, std::string_view(bytes).substr(0, n)));
        std::string error;
        EXPECT_EQ(InsertObjectFileIntoProject(r, &error), nullptr) << n;
        EXPECT_FALSE(error.empty()) << n;
        ASSERT_EQ(WaveCount(), wavesBefore) << n;
        for (SampleInfo* t : Tracks(target)) ASSERT_TRUE(Objects(t).empty()) << n;
    }
    // The last object list's "objc" names a media number the list lacks.
    std::string damaged = bytes;
    const size_t objc = damaged.rfind("objc");
    ASSERT_NE(objc, std::string::npos);
    file_fields::PutI32(reinterpret_cast<uint8_t*>(damaged.data()) + objc + 8, 7);
    file_fields::PutI32(reinterpret_cast<uint8_t*>(damaged.data()) + objc + 8 + 256, 0);
    ASSERT_TRUE(riff_fixture::WriteBytes(cut, damaged));
    EXPECT_EQ(InsertObjectFileIntoProject(r), nullptr);
    EXPECT_EQ(WaveCount(), wavesBefore);
    for (SampleInfo* t : Tracks(target)) EXPECT_TRUE(Objects(t).empty());
    // The whole file still inserts.
    r.path = whole;
    EXPECT_NE(InsertObjectFileIntoProject(r), nullptr);
}

// The seams: the loader's object file reader and LoadProject of a take.
TEST_F(ObjectFilesTest, SeamsReadTakesAndOpenThemAsProjects) {
    ProjektInfo* src = Source(false);
    const std::string take = TempPath("seam.TAK"), group = TempPath("seam.tfx");
    ASSERT_TRUE(WriteObjectFileAt(src, Tracks(src)[1], first_, take));
    ASSERT_TRUE(WriteSelectedObjectsFileAt(src, group, kTitlePresetHeaderId, 0, nullptr));
    ObjectFileLoaderServices services;
    EXPECT_EQ(services.GetTakeObjectCount(take.c_str()), 1);
    EXPECT_FALSE(services.HasScoiChunk(take.c_str()));
    EXPECT_TRUE(services.HasScoiChunk(group.c_str()));
    EXPECT_EQ(services.GetScoiValue(group.c_str()), 2);

    ObjectFileKindOwners owners;
    SetKindLoaderOwners(&owners);
    SetProjectLoaderServices(&ProgramLoaderServices());
    ProjektInfo* opened = LoadProject(take.c_str(), kLoadModeDocument, nullptr, 0, 0, -1, 120.0f, nullptr);
    SetProjectLoaderServices(nullptr);
    SetKindLoaderOwners(nullptr);
    ASSERT_NE(opened, nullptr);
    const std::vector<PlayListEntry*> objects = Objects(Tracks(opened)[0]);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->ple_StartZeit, 0);
    EXPECT_EQ(objects[0]->ple_EndZeit, 4000);
    EXPECT_EQ(objects[0]->ple_Projekt, first_->ple_Projekt);

    std::string error;
    EXPECT_EQ(CreateObjectFileProject(TempPath("nothing.TAK"), &error), nullptr);
    EXPECT_FALSE(error.empty());
}

// What an effect load may change on an object.
struct EffectPrint {
    std::vector<int32_t> values;
    std::array<uint32_t, 4> active;
    bool brightnessCurve;
    bool slot;
    bool operator==(const EffectPrint&) const = default;
};
EffectPrint PrintOf(PlayListEntry* ple) {
    EffectPrint p{std::vector<int32_t>(ple->ple_FXValues, ple->ple_FXValues + kEffectIdCount), {}, false, false};
    for (int32_t i = 0; i < 4; ++i) p.active[i] = ple->ple_ActiveFXFlags.GetDWord(i);
    p.brightnessCurve = ORFXFindCurve(ple, RFX_BRIGHTNESS, nullptr, nullptr) != nullptr;
    p.slot = GetPresetSlot(ple, 0) != nullptr;
    return p;
}

class EffectFilesTest : public ObjectFilesTest {
protected:
    // The source's first object with a brightness value, switch and curve;
    // both media count as pictures (effects are kept for visual material).
    ProjektInfo* EffectSource() {
        ProjektInfo* src = Source();
        for (PlayListEntry* o : {first_, second_}) o->ple_SampleInfo->si_Flags |= SI_FLAG_VIDEO;
        first_->ple_FXValues[RFX_BRIGHTNESS] = 140;
        SFXSetActive(first_, RFX_BRIGHTNESS);
        AddCurvePoint(ORFXFindOrCreateCurve(first_, RFX_BRIGHTNESS, nullptr, nullptr), {1500, 30, 1, 0.0});
        return src;
    }
};

TEST_F(EffectFilesTest, VideoAndTitlePresetsGiveAnotherObjectTheSavedEffects) {
    ProjektInfo* src = EffectSource();
    const std::string ifx = TempPath("hell.ifx"), tfx = TempPath("hell.tfx");
    std::string error;
    ASSERT_TRUE(WriteObjectEffectsFileAt(src, Tracks(src)[1], first_, ifx, kVideoEffectsHeaderId, 0, "hell", &error))
        << error;
    ASSERT_TRUE(WriteObjectEffectsFileAt(src, Tracks(src)[1], first_, tfx, kTitlePresetHeaderId, 0, nullptr, &error))
        << error;
    EXPECT_EQ(CountObjectLists(ifx), 1);

    // Replacing: the voice object takes the values, switch and curve; no slot.
    ASSERT_TRUE(LoadEffectFileIntoObject(second_, ifx, false, &error)) << error;
    EXPECT_EQ(second_->ple_FXValues[RFX_BRIGHTNESS], 140);
    EXPECT_TRUE(SFXIsActive(second_, RFX_BRIGHTNESS));
    EXPECT_NE(ORFXFindCurve(second_, RFX_BRIGHTNESS, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetPresetSlot(second_, 0), nullptr);
    // Its place and media stay its own.
    EXPECT_EQ(second_->ple_StartZeit, 6000);
    EXPECT_EQ(second_->ple_EndZeit, 7000);
    EXPECT_NE(second_->ple_Projekt, first_->ple_Projekt);

    // Applying a title preset records it in the combined slot.
    ASSERT_TRUE(LoadEffectFileIntoObject(third_, tfx, true, &error)) << error;
    EXPECT_EQ(third_->ple_FXValues[RFX_BRIGHTNESS], 140);
    const PresetSlot* slot = GetPresetSlot(third_, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->path, tfx);

    // The loader seam applies a dropped preset.
    ObjectFileLoaderServices services;
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(tfx, MMIO_READ);
    PlayListEntry* other = projekt_test::PlaceObject(second_->ple_Projekt, Tracks(src)[0], 0, 500, 0);
    ASSERT_TRUE(services.LoadObjectEffectsFromFile(tfx.c_str(), file.get(), other));
    EXPECT_EQ(other->ple_FXValues[RFX_BRIGHTNESS], 140);
}

TEST_F(EffectFilesTest, LinkedObjectsAudioPresetHoldsTheWholeGroupTheVideoPresetOneObject) {
    ProjektInfo* src = EffectSource();
    PlayListEntry* group[2] = {first_, third_};
    ASSERT_NE(LinkObjects(group, 2, first_), 0);
    first_->ple_Flags &= ~PLE_SELECTED;
    second_->ple_Flags |= PLE_SELECTED;
    const std::string afx = TempPath("linked.afx"), ifx = TempPath("linked.ifx");
    ASSERT_TRUE(WriteObjectEffectsFileAt(src, Tracks(src)[1], first_, afx, kAudioEffectsHeaderId, 0, nullptr));
    ASSERT_TRUE(WriteObjectEffectsFileAt(src, Tracks(src)[1], first_, ifx, kVideoEffectsHeaderId, 0, nullptr));
    EXPECT_TRUE(HasSelectedObjectsInfo(afx));
    EXPECT_EQ(CountObjectLists(afx), 2);
    EXPECT_FALSE(HasSelectedObjectsInfo(ifx));
    EXPECT_EQ(CountObjectLists(ifx), 1);
    // The group is the selection afterwards.
    EXPECT_NE(first_->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_NE(third_->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_EQ(second_->ple_Flags & PLE_SELECTED, 0u);
}

// Files that are no single-object preset, and every cut of one, leave the
// target exactly as it was.
TEST_F(EffectFilesTest, RefusedAndCutPresetsLeaveTheTargetUnchanged) {
    ProjektInfo* src = EffectSource();
    const std::string ifx = TempPath("whole.ifx"), group = TempPath("group.cfx");
    ASSERT_TRUE(WriteObjectEffectsFileAt(src, Tracks(src)[1], first_, ifx, kVideoEffectsHeaderId, 0, nullptr));
    ASSERT_TRUE(WriteSelectedObjectsFileAt(src, group, kGroupPresetHeaderId, 0, nullptr));
    second_->ple_FXValues[RFX_BRIGHTNESS] = 90;
    const EffectPrint before = PrintOf(second_);

    std::string header(kFileProjectHeaderSize, '\0');
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"aufx.afx", riff_fixture::Form("AUFX", riff_fixture::Chunk("afxh", "abcd"))},
        {"wave.ifx", riff_fixture::MonoRampWave(8000, 20)},
        {"noobject.ifx", riff_fixture::Form("KTRV", riff_fixture::Chunk("SIFX", header))},
        {"master.ifx", riff_fixture::Form("KTRV", riff_fixture::Chunk("MAFX", ""))},
        {"unknown.ifx", riff_fixture::Form("KTRV", riff_fixture::Chunk("XXXX", header))},
        {"empty.ifx", ""},
    };
    for (const auto& row : refused) {
        const std::string path = TempPath(row.name);
        ASSERT_TRUE(riff_fixture::WriteBytes(path, row.bytes));
        std::string error;
        EXPECT_FALSE(LoadEffectFileIntoObject(second_, path, true, &error)) << row.name;
        EXPECT_FALSE(error.empty()) << row.name;
        EXPECT_EQ(PrintOf(second_), before) << row.name;
    }
    const std::string cut = TempPath("cut.ifx");
    const int32_t objectsBefore = static_cast<int32_t>(Objects(Tracks(src)[0]).size() + Objects(Tracks(src)[1]).size() +
                                                       Objects(Tracks(src)[2]).size());
    for (const std::string& whole : {ifx, group}) {
        const std::string bytes = riff_fixture::ReadBytes(whole);
        for (size_t n = 0; n < bytes.size(); n += n < 64 ? 1 : 29) {
            ASSERT_TRUE(riff_fixture::WriteBytes(cut, std::string_view(bytes).substr(0, n)));
            EXPECT_FALSE(LoadEffectFileIntoObject(second_, cut, true)) << n;
            ASSERT_EQ(PrintOf(second_), before) << n;
        }
    }
    EXPECT_EQ(static_cast<int32_t>(Objects(Tracks(src)[0]).size() + Objects(Tracks(src)[1]).size() +
                                   Objects(Tracks(src)[2]).size()),
              objectsBefore);
    EXPECT_FALSE(LoadEffectFileIntoObject(second_, TempPath("missing.ifx"), true));
    EXPECT_TRUE(LoadEffectFileIntoObject(second_, ifx, true));
    EXPECT_EQ(second_->ple_FXValues[RFX_BRIGHTNESS], 140);
}

// A group preset applied to an object: the saved block lands with its
// leader on the target, which takes the leader's effects and leads the
// group; the other objects keep their distance, join the target's group and
// share the span's difference in length unless their names say otherwise.
TEST_F(EffectFilesTest, GroupPresetIsInsertedAroundTheTarget) {
    ProjektInfo* src = EffectSource();
    first_->ple_Flags &= ~PLE_SELECTED;
    second_->ple_Flags |= PLE_SELECTED;
    third_->ple_Flags |= PLE_SELECTED;
    third_->ple_FXValues[RFX_BRIGHTNESS] = 60;
    SFXSetActive(third_, RFX_BRIGHTNESS);
    // The focus object leads: the voice object on track 1 at 6000; the drums
    // object on track 2 at 3000 follows 3000 before it and one track below.
    struct Focus : IObjectQueryServices {
        PlayListEntry* focus = nullptr;
        PlayListEntry* GetFocusObject(ProjektInfo*) override { return focus; }
    } queries;
    queries.focus = second_;
    SetObjectQueryServices(&queries);
    const std::string cfx = TempPath("pair.cfx");
    const bool written = WriteSelectedObjectsFileAt(src, cfx, kGroupPresetHeaderId, 0, nullptr);
    SetObjectQueryServices(nullptr);
    ASSERT_TRUE(written);

    ProjektInfo* target = Arrangement("Target.ZUZ", 3);
    const std::vector<SampleInfo*> t = Tracks(target);
    PlayListEntry* host = projekt_test::PlaceObject(first_->ple_Projekt, t[0], 20000, 2000, 0);
    std::string error;
    ASSERT_TRUE(LoadEffectFileIntoObject(host, cfx, true, &error)) << error;
    EXPECT_EQ(host->ple_LinkMaster, 1);
    EXPECT_NE(host->ple_LinkNumber, 0);
    EXPECT_NE(host->ple_GroupNumber, 0);
    EXPECT_NE(GetPresetSlot(host, 0), nullptr);
    ASSERT_EQ(Objects(t[0]).size(), 1u);  // the leader itself is not kept
    ASSERT_EQ(Objects(t[1]).size(), 1u);
    PlayListEntry* member = Objects(t[1])[0];
    EXPECT_EQ(member->ple_StartZeit, 17000);
    EXPECT_EQ(member->ple_EndZeit, 19000);  // the span is 1000 longer than the leader
    EXPECT_EQ(member->ple_FXValues[RFX_BRIGHTNESS], 60);
    EXPECT_EQ(member->ple_GroupNumber, host->ple_GroupNumber);
    EXPECT_EQ(member->ple_LinkNumber, host->ple_LinkNumber);
    EXPECT_EQ(member->ple_LinkMaster, 0);
    EXPECT_TRUE(Objects(t[2]).empty());

    // Near the start the block moves later whole rather than before 0.
    ProjektInfo* early = Arrangement("Early.ZUZ", 3);
    PlayListEntry* near = projekt_test::PlaceObject(first_->ple_Projekt, Tracks(early)[0], 1000, 2000, 0);
    ASSERT_TRUE(LoadEffectFileIntoObject(near, cfx, false, &error)) << error;
    ASSERT_EQ(Objects(Tracks(early)[1]).size(), 1u);
    EXPECT_EQ(Objects(Tracks(early)[1])[0]->ple_StartZeit, 0);

    // A shorter span shortens a plain member; "SINGLE" keeps its length.
    std::strcpy(third_->ple_Name, "Bass SINGLE");
    const std::string single = TempPath("single.cfx");
    SetObjectQueryServices(&queries);
    const bool again = WriteSelectedObjectsFileAt(src, single, kGroupPresetHeaderId, 0, nullptr);
    SetObjectQueryServices(nullptr);
    ASSERT_TRUE(again);
    for (const auto& [file, length] : {std::pair{cfx, 500}, std::pair{single, 1000}}) {
        ProjektInfo* shortSpan = Arrangement("Short.ZUZ", 3);
        PlayListEntry* h = projekt_test::PlaceObject(first_->ple_Projekt, Tracks(shortSpan)[0], 20000, 500, 0);
        ASSERT_TRUE(LoadEffectFileIntoObject(h, file, false, &error)) << error;
        ASSERT_EQ(Objects(Tracks(shortSpan)[1]).size(), 1u) << file;
        const PlayListEntry* m = Objects(Tracks(shortSpan)[1])[0];
        EXPECT_EQ(m->ple_StartZeit, 17000) << file;
        EXPECT_EQ(m->ple_EndZeit - m->ple_StartZeit, length) << file;
    }
}

// A group preset of a leader on track 0 and members on track 1, written
// with the leader as focus.
class GroupPresetPlacementTest : public EffectFilesTest {
protected:
    struct Focus : IObjectQueryServices {
        PlayListEntry* focus = nullptr;
        PlayListEntry* GetFocusObject(ProjektInfo*) override { return focus; }
    };
    // members: start, length, media start and name of each member on track 1.
    struct Member {
        int32_t start, length, mediaStart;
        const char* name;
    };
    std::string WriteGroup(const std::string& path, int32_t leaderStart, int32_t leaderLength,
                           std::initializer_list<Member> members) {
        ProjektInfo* src = Arrangement("Group.ZUZ", 2);
        ProjektInfo* drums = Media(drums_);
        ProjektInfo* voice = Media(voice_);
        const std::vector<SampleInfo*> t = Tracks(src);
        Focus queries;
        queries.focus = projekt_test::PlaceObject(voice, t[0], leaderStart, leaderLength, 0);
        queries.focus->ple_Flags |= PLE_SELECTED;
        for (const Member& m : members) {
            PlayListEntry* o = projekt_test::PlaceObject(drums, t[1], m.start, m.length, m.mediaStart);
            std::strcpy(o->ple_Name, m.name);
            o->ple_Flags |= PLE_SELECTED;
        }
        SetObjectQueryServices(&queries);
        const bool written = WriteSelectedObjectsFileAt(src, path, kGroupPresetHeaderId, 0, nullptr);
        SetObjectQueryServices(nullptr);
        EXPECT_TRUE(written) << path;
        DeleteProjekt(src);
        return path;
    }
    static std::vector<std::pair<int32_t, int32_t>> SpansOf(SampleInfo* t) {
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (PlayListEntry* o : Objects(t)) spans.emplace_back(o->ple_StartZeit, o->ple_EndZeit);
        return spans;
    }
};

// Two plain members on one track share the span's growth; the later one is
// pushed by the earlier one's growth, so the group keeps its order. A
// "KEEPAR" member's media takes the arrangement's aspect ratio.
TEST_F(GroupPresetPlacementTest, GrowingMembersPushTheirFollowersAndKeeparTakesTheAspect) {
    const std::string cfx = WriteGroup(TempPath("follow.cfx"), 10000, 2000,
                                       {{10000, 1000, 0, "Intro"}, {11000, 500, 2000, "Logo KEEPAR"}});
    ProjektInfo* target = Arrangement("Follow.ZUZ", 2);
    target->pi_AspectRatio = 16.0 / 9.0;
    ProjektInfo* drums = Media(drums_);
    drums->pi_AspectRatio = 4.0 / 3.0;
    PlayListEntry* host = projekt_test::PlaceObject(Media(voice_), Tracks(target)[0], 20000, 4000, 0);
    std::string error;
    ASSERT_TRUE(LoadEffectFileIntoObject(host, cfx, false, &error)) << error;
    // 2000 more than the leader: 1000 for each plain member of track 1.
    using Spans = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(SpansOf(Tracks(target)[1]), (Spans{{20000, 22000}, {22000, 23500}}));
    EXPECT_DOUBLE_EQ(drums->pi_AspectRatio, 16.0 / 9.0);
}

// An intro reaching 3000 before its leader, applied to a track's first
// object at 1000: from the template folder everything from the target on
// moves 2000 later (the intro keeps its place at 0, an object starting
// before the target stays); from elsewhere only the block moves.
TEST_F(GroupPresetPlacementTest, IntroTemplateMakesRoomBeforeTheTarget) {
    const std::string folder = TempPath("IntroOutro");
    std::filesystem::create_directories(folder);
    const std::string inside = WriteGroup(folder + "/intro.cfx", 10000, 2000, {{7000, 3000, 0, "Intro"}});
    const std::string outside = WriteGroup(TempPath("intro.cfx"), 10000, 2000, {{7000, 3000, 0, "Intro"}});
    SetIntroOutroTemplateFolder(TempFolder() + "/introoutro/");  // the folder is found whatever its case
    using Spans = std::vector<std::pair<int32_t, int32_t>>;
    const struct {
        std::string file;
        Spans track0, track1;
    } rows[] = {
        {inside, {{3000, 5000}, {7000, 8000}}, {{0, 500}, {0, 3000}, {4000, 4500}}},
        {outside, {{1000, 3000}, {5000, 6000}}, {{0, 500}, {0, 3000}, {2000, 2500}}},
    };
    for (const auto& row : rows) {
        ProjektInfo* target = Arrangement("Intro.ZUZ", 2);
        ProjektInfo* voice = Media(voice_);
        const std::vector<SampleInfo*> t = Tracks(target);
        PlayListEntry* host = projekt_test::PlaceObject(voice, t[0], 1000, 2000, 0);
        projekt_test::PlaceObject(voice, t[0], 5000, 1000, 0);
        projekt_test::PlaceObject(voice, t[1], 0, 500, 0);
        projekt_test::PlaceObject(voice, t[1], 2000, 500, 0);
        std::string error;
        ASSERT_TRUE(LoadEffectFileIntoObject(host, row.file, false, &error)) << error;
        EXPECT_EQ(SpansOf(t[0]), row.track0) << row.file;
        EXPECT_EQ(SpansOf(t[1]), row.track1) << row.file;
        DeleteProjekt(target);
    }
    SetIntroOutroTemplateFolder("");
}

// A group preset beside rendered media (a ".cfx" in the rendered-media
// folder with its ".qzv") is handed to the style wizard's placement, whose
// objects go again afterwards; without that service it is refused with the
// arrangement unchanged. Without its ".qzv" it is an ordinary group preset.
TEST_F(GroupPresetPlacementTest, RenderedMediaPresetsGoToTheWizardsPlacement) {
    const std::string rendered = TempPath("Rendered");
    std::filesystem::create_directories(rendered);
    const std::string cfx = WriteGroup(rendered + "/clip.cfx", 10000, 2000, {{12000, 1000, 0, "Logo"}});
    struct Folders : IFileKindServices {
        std::string folder;
        std::string RenderedMediaFolder() override { return folder; }
    } folders;
    folders.folder = rendered;
    SetFileKindServices(&folders);
    struct Wizard : IRenderedTemplateServices {
        std::vector<int32_t> starts;
        bool CanPlaceRenderedTemplateObjects() override { return true; }
        bool PlaceRenderedTemplateObjects(ProjektInfo*, PlayListEntry*, const std::vector<PlayListEntry*>& objects) override {
            for (const PlayListEntry* o : objects) starts.push_back(o->ple_StartZeit);
            return true;
        }
    } wizard;
    const auto objectCount = [](ProjektInfo* vip) {
        size_t n = 0;
        for (SampleInfo* t : Tracks(vip)) n += Objects(t).size();
        return n;
    };
    for (const bool medium : {true, false}) {
        if (medium) {
            ASSERT_TRUE(riff_fixture::WriteBytes(rendered + "/clip.qzv", "qzv"));
        } else {
            std::filesystem::remove(rendered + "/clip.qzv");
        }
        ProjektInfo* target = Arrangement("Rendered.ZUZ", 2);
        PlayListEntry* host = projekt_test::PlaceObject(Media(voice_), Tracks(target)[0], 20000, 2000, 0);
        std::string error;
        if (medium) {
            EXPECT_FALSE(LoadEffectFileIntoObject(host, cfx, false, &error));
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(objectCount(target), 1u);
            SetRenderedTemplateServices(&wizard);
            EXPECT_TRUE(LoadEffectFileIntoObject(host, cfx, false, &error)) << error;
            SetRenderedTemplateServices(nullptr);
            EXPECT_EQ(wizard.starts, std::vector<int32_t>{22000});
            EXPECT_EQ(objectCount(target), 1u);
            EXPECT_EQ(host->ple_LinkMaster, 0);
        } else {
            ASSERT_TRUE(LoadEffectFileIntoObject(host, cfx, false, &error)) << error;
            EXPECT_EQ(objectCount(target), 2u);
            EXPECT_EQ(host->ple_LinkMaster, 1);
        }
        DeleteProjekt(target);
    }
    SetFileKindServices(nullptr);
}

// A block reaching before the arrangement's start moves later whole, except
// while the style wizard shows: then it keeps its place to the target and
// only its objects before the start are held at 0.
TEST_F(GroupPresetPlacementTest, StyleWizardKeepsTheBlockUnfitted) {
    const std::string cfx = WriteGroup(TempPath("early.cfx"), 10000, 2000,
                                       {{8000, 500, 0, "Far SINGLE"}, {9500, 500, 2000, "Near SINGLE"}});
    struct WizardShowing : IMovieFormatServices {
        bool IsStyleWizardVisible() override { return true; }
    } showing;
    using Spans = std::vector<std::pair<int32_t, int32_t>>;
    for (const bool wizard : {false, true}) {
        ProjektInfo* target = Arrangement("Early.ZUZ", 2);
        PlayListEntry* host = projekt_test::PlaceObject(Media(voice_), Tracks(target)[0], 1000, 2000, 0);
        if (wizard) SetMovieFormatServices(&showing);
        std::string error;
        const bool loaded = LoadEffectFileIntoObject(host, cfx, false, &error);
        SetMovieFormatServices(nullptr);
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(SpansOf(Tracks(target)[1]), wizard ? (Spans{{0, 500}, {500, 1000}}) : (Spans{{0, 500}, {1500, 2000}}))
            << wizard;
        DeleteProjekt(target);
    }
}

}  // namespace object_files_test
