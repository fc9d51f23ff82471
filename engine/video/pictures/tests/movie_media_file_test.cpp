// A movie of every kind of material in a file: a real MP4 made by ffmpeg, a
// JPEG made here and a title, each an object with its effects, is saved,
// loaded into a program that has none of its media open (they are opened
// again from their files by the program's openers) equal field by field, and
// saved again to the same bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/import/media_file_openers.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/titles/title_data.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_file_chunks.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/loading/project_loader_services.h"
#include "model/media/file_kinds.h"
#include "model/media/file_kinds_services.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_file_load.h"
#include "model/media/wave_import_services.h"
#include "model/projects/project_close.h"
#include "model/projects/object_effect_record.h"
#include "model/projects/project_file.h"
#include "model/records/file_fields.h"
#include "model/records/project_clock.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture.h"
#include "platform/base/tests/file_bytes.h"

namespace movie_media_file_test {

namespace fs = std::filesystem;
namespace img = vidcraft::image;

// Gives the project clock one constant time while the test runs, so a time stamp written by the
// first save equals the one written by the second. With a running clock the byte comparison at the
// end could fail just because time passed between the two saves.
int64_t FixedStamp() { return 1797498000; }

// The brightness effect's id (the effect table's header clashes with the
// geometry header another test of this program includes).
constexpr int32_t kBrightnessEffect = 12;

std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// The extension is compared exactly, with its dot and its case: "/a/greeting.rtf" matches ".rtf",
// "greeting.RTF" does not.
bool HasExtension(const std::string& path, const char* ext) { return fs::path(path).extension() == ext; }

// The program's own openers for the video and the picture; title files,
// whose kind loader is not built here, become title projects. Every file
// opened is recorded.
class MediaOpener : public IWaveImportServices {
public:
    ProjektInfo* ImportFileNameOldStyle(const std::string& path, ProjektInfo* target, double tempo) override {
        // Recorded before the opening is tried, so a file that then fails to open is listed too.
        opened.push_back(path);
        if (HasExtension(path, ".rtf")) return CreateTitleProject(path.c_str(), target);
        return MediaFileOpeners().ImportFileNameOldStyle(path, target, tempo);
    }
    // Paths in the order of the calls, repeats included. Openings made while the movie is built
    // land here as well, so the test empties the list before it loads the saved file.
    std::vector<std::string> opened;
};

// The kind loader of title files, which the loader leaves to its services:
// the same stand-in opens them. The import modules that name the kind of a
// title file are not installed here either: the stand-in names it.
class TitleKindLoader : public IProjectLoaderServices, public IFileKindServices {
public:
    // Only a reference is kept, so the opener must outlive this object.
    explicit TitleKindLoader(MediaOpener& opener) : opener_(opener) {}
    // For a title the answer rests on the name alone: the file is not read and moduleId is left
    // unwritten. Other names get the answer of the base class.
    int32_t QueryFileKind(const std::string& path, GUID* moduleId, uint32_t flags) override {
        if (HasExtension(path, ".rtf")) return kFileKindTitle;
        return IFileKindServices::QueryFileKind(path, moduleId, flags);
    }
    // A title goes through the shared opener, so it is listed in the same sequence as the video
    // and the picture. When no project comes back, *out is null and the result is E_FAIL.
    HRESULT LoadKind(const KindLoadRequest& request, ProjektInfo** out) override {
        if (!HasExtension(request.path, ".rtf")) return IProjectLoaderServices::LoadKind(request, out);
        *out = opener_.ImportFileNameOldStyle(request.path, request.parent, request.tempo);
        return *out != nullptr ? S_OK : E_FAIL;
    }

private:
    MediaOpener& opener_;
};

OpaqueChunk KeptChunk(const char* id, std::string data) {
    OpaqueChunk c;
    // The first four characters make up the id, so the string must have at least four.
    c.id = mmioFOURCC(id[0], id[1], id[2], id[3]);
    // Copied by range and not as a C string, so zero bytes inside the data survive. The binary
    // title record and the closing zero of the title text depend on this.
    c.data.assign(data.begin(), data.end());
    return c;
}

using projekt_test::ListItems;

class MovieMediaFileTest : public projekt_test::ProjektFixture {
protected:
    // The services installed here point to members of this fixture, so TearDown has to withdraw
    // them before the members are destroyed.
    void SetUp() override {
        ProjektFixture::SetUp();
        SetProjectClock(&FixedStamp);
        ASSERT_NE(CreateFileImportController(), nullptr);
        SetWaveImportServices(&opener_);
        SetProjectLoaderServices(&kindLoader_);
        SetFileKindServices(&kindLoader_);
        folder_ = TempFolder() + "/media";
        fs::create_directories(folder_);
    }
    void TearDown() override {
        SetFileKindServices(nullptr);
        SetProjectLoaderServices(nullptr);
        SetWaveImportServices(nullptr);
        SetProjectClock(nullptr);
        // The loop takes the first project afresh on each turn and ends when the list is empty, so
        // a test that stopped halfway is cleaned up as well. Media projects come after the movies,
        // since a medium counts as unused only once no movie holds it.
        SampleBase* base = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_PLProjektList)) DeleteProjekt(pi);
        CloseUnusedWaveProjekte();
        ReleaseAllReaders();
        ReleaseFileImportController();
        ProjektFixture::TearDown();
    }

    // Returns the path of the clip, or an empty string when ffmpeg reports an error. Size and rate
    // given here, 64x48 at 25 frames a second, are the numbers the test later expects of the media
    // project.
    std::string Video() {
        const std::string path = folder_ + "/clip.mp4";
        // With -nostdin ffmpeg leaves the input of the test program alone, and -y overwrites an
        // older clip without asking. The quotes around the path keep a folder name with spaces in
        // one piece.
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=64x48:rate=25:duration=1 "
                                 "-pix_fmt yuv420p '" + path + "'";
        return std::system(make.c_str()) == 0 ? path : std::string();
    }
    std::string Picture() {
        img::Picture p;
        EXPECT_EQ(img::AllocatePicture(p, 40, 30, img::Layout::Bgr24, img::kDefaultMaxPixels), img::Status::Ok);
        // Grey rows that get lighter downwards, from 40 in row 0 to 40 + 5 * 29 = 185 in row 29,
        // so the value stays within a byte. Only the 40 * 3 bytes of the pixels are set, not any
        // padding after them.
        for (int y = 0; y < 30; ++y) std::memset(p.Row(y), 40 + 5 * y, 40 * 3);
        std::vector<uint8_t> out;
        EXPECT_EQ(img::EncodeJpeg(p, {90, img::ChromaSampling::S444, true}, out), img::Status::Ok);
        const std::string path = folder_ + "/still.jpg";
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                    static_cast<std::streamsize>(out.size()));
        return path;
    }
    // The text is the same as in the "ttxt" chunk that Movie() attaches to the title object.
    std::string Title() {
        const std::string path = folder_ + "/greeting.rtf";
        std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi Hallo}";
        return path;
    }

    static PlayListEntry* Place(ProjektInfo* media, SampleInfo* track, int32_t start, int32_t length) {
        return projekt_test::PlaceObject(media, track, start, length, 0);
    }

    // One object of each material on its own track, each with effects.
    ProjektInfo* Movie(const std::string& video, const std::string& picture, const std::string& title) {
        ProjektParams p = VirtualParams("Material.ZUZ");
        p.pp_TrackCount = 3;
        // Kept in a named variable because pp_DirName only points to its characters, which must
        // still exist when CreateProjekt reads them.
        const std::string dir = TempFolder();
        p.pp_DirName = dir.c_str();
        ProjektInfo* movie = CreateProjekt(&p, 0);
        std::vector<SampleInfo*> tracks = ListItems<SampleInfo>(&movie->pi_SampleInfoList);
        ProjektInfo* clip = LoadProject(video.c_str(), 2, movie, 0, 0, -1, 120.0f, nullptr);
        ProjektInfo* still = LoadProject(picture.c_str(), 2, movie, 0, 0, -1, 120.0f, nullptr);
        ProjektInfo* text = LoadProject(title.c_str(), 2, movie, 0, 0, -1, 120.0f, nullptr);
        EXPECT_NE(clip, nullptr);
        EXPECT_NE(still, nullptr);
        EXPECT_NE(text, nullptr);
        // A function that returns a value cannot use the ASSERT macros. It hands back the
        // unfinished movie instead, and the test stops at its HasFailure check.
        if (clip == nullptr || still == nullptr || text == nullptr) return movie;
        PlayListEntry* v = Place(clip, tracks[0], 0, 24000);
        std::strcpy(v->ple_Name, "Testbild");
        // Positive here and negative on the still, so a lost sign in the file would show.
        v->ple_FXValues[kBrightnessEffect] = 120;
        // Bits in more than the first word, so that a file which carried only that word would be
        // noticed.
        v->ple_ActiveFXFlags = CEffFlags(0x5000, 0x8, 0, 0);
        AddCurvePoint(ORFXFindOrCreateCurve(v, kBrightnessEffect, nullptr, nullptr), {1000, 15, 1, 0.0});
        PlayListEntry* s = Place(still, tracks[1], 12000, 48000);
        s->ple_FXValues[kBrightnessEffect] = -40;
        s->ple_KeyingFlags = 0x40000000 | 0x8000;
        s->ple_Volume = 0x4000;
        PlayListEntry* t = Place(text, tracks[2], 6000, GetDefaultTitleLength(movie));
        // The title data serves only to produce the record bytes. It can be deleted once they are
        // encoded, as the chunk is built from the local array.
        TitleData* data = NewTitleData();
        data->td_DesignWidth = 640;
        data->td_DesignHeight = 360;
        data->td_CenterX = 0.25f;
        uint8_t record[kTitleDataFileSize];
        EncodeTitleRecord(*data, record);
        DeleteTitleData(data);
        // The assignment replaces the whole chunk list. The record is passed with its length
        // because it may contain zeros, and the text gets one closing zero: 18 characters make 19
        // bytes.
        GetObjectFileChunks(t, true)->chunks = {
            KeptChunk("titl", std::string(reinterpret_cast<const char*>(record), sizeof record)),
            KeptChunk("ttxt", std::string("{\\rtf1\\ansi Hallo}") + '\0')};
        return movie;
    }

    std::string folder_;
    MediaOpener opener_;
    // Must stay declared after opener_, whose reference it takes on construction.
    TitleKindLoader kindLoader_{opener_};
};

// What the file must carry of an object and its media.
struct ObjectFacts {
    int32_t track = 0;
    int32_t mediaType = 0;
    std::string mediaName, mediaFolder, mediaSource;
    int32_t width = 0, height = 0;
    double frameRate = 0.0, aspect = 0.0;
    // Flags of the object's material; the test looks here for the video, picture or title bit.
    uint32_t material = 0;
    int64_t start = 0, end = 0;
    int32_t startSample = 0, endSample = 0, volume = 0, curves = 0;
    std::string name;
    uint32_t keying = 0;
    std::vector<uint32_t> active;
    std::vector<int32_t> values;
    std::vector<std::pair<FOURCC, std::vector<uint8_t>>> kept;
};

// Everything is copied by value, so the facts stay valid after the movie and its media are
// deleted. Objects come track by track in list order, and each must have a media project and a
// material, which are read without a check.
std::vector<ObjectFacts> FactsOf(ProjektInfo* movie) {
    std::vector<ObjectFacts> out;
    int32_t track = 0;
    for (SampleInfo* si : ListItems<SampleInfo>(&movie->pi_SampleInfoList)) {
        for (PlayListEntry* o : ListItems<PlayListEntry>(&si->si_PlayListEntryList)) {
            ObjectFacts f;
            const ProjektInfo* m = o->ple_Projekt;
            f.track = track;
            f.mediaType = m->pi_Type;
            f.mediaName = m->pi_FileName;
            f.mediaFolder = m->pi_DirName;
            f.mediaSource = m->pi_SourceFileName;
            f.width = m->pi_Res[0];
            f.height = m->pi_Res[1];
            f.frameRate = m->pi_FrameRate;
            f.aspect = m->pi_AspectRatio;
            f.material = o->ple_SampleInfo->si_Flags;
            f.start = o->ple_StartZeit;
            f.end = o->ple_EndZeit;
            f.startSample = o->ple_StartSample;
            f.endSample = o->ple_EndSample;
            f.volume = o->ple_Volume;
            f.curves = o->ple_CurveCount;
            f.name = o->ple_Name;
            // As the effect record carries it: with the default mix effect
            // when the object has none, and the bits of its active effects.
            f.keying = file_fields::GetU32(EncodeFileEffects(o, false).data());
            for (int w = 0; w < 4; ++w) f.active.push_back(o->ple_ActiveFXFlags.GetDWord(w));
            f.values.assign(o->ple_FXValues, o->ple_FXValues + kEffectIdCount);
            // An object without a chunk list gives an empty vector, the same as one with an empty
            // list.
            if (o->ple_FileChunks != nullptr)
                for (const OpaqueChunk& c : o->ple_FileChunks->chunks) f.kept.emplace_back(c.id, c.data);
            out.push_back(std::move(f));
        }
        // Counted for empty tracks too, so an object that came back on another track is noticed
        // even when the order of the objects is unchanged.
        ++track;
    }
    return out;
}

// A different number of objects ends the comparison at once, which keeps b[i] in range. The field
// checks go on after a failure, so one run shows all differing fields.
void ExpectSameFacts(const std::vector<ObjectFacts>& a, const std::vector<ObjectFacts>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i) + " " + a[i].mediaName);
        const ObjectFacts& x = a[i];
        const ObjectFacts& y = b[i];
        EXPECT_EQ(x.track, y.track);
        EXPECT_EQ(x.mediaType, y.mediaType);
        EXPECT_EQ(x.mediaName, y.mediaName);
        EXPECT_EQ(x.mediaFolder, y.mediaFolder);
        EXPECT_EQ(x.mediaSource, y.mediaSource);
        EXPECT_EQ(x.width, y.width);
        EXPECT_EQ(x.height, y.height);
        EXPECT_DOUBLE_EQ(x.frameRate, y.frameRate);
        EXPECT_DOUBLE_EQ(x.aspect, y.aspect);
        EXPECT_EQ(x.material, y.material);
        EXPECT_EQ(x.start, y.start);
        EXPECT_EQ(x.end, y.end);
        EXPECT_EQ(x.startSample, y.startSample);
        EXPECT_EQ(x.endSample, y.endSample);
        EXPECT_EQ(x.volume, y.volume);
        EXPECT_EQ(x.curves, y.curves);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.keying, y.keying);
        EXPECT_EQ(x.active, y.active);
        EXPECT_EQ(x.values, y.values);
        EXPECT_EQ(x.kept, y.kept);
    }
}

TEST_F(MovieMediaFileTest, VideoPictureAndTitleObjectsComeBackFromTheirFiles) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is needed";
    const std::string video = Video(), picture = Picture(), title = Title();
    ASSERT_FALSE(video.empty());
    ProjektInfo* movie = Movie(video, picture, title);
    // Catches the failed EXPECTs of the helpers, which do not stop the test by themselves.
    ASSERT_FALSE(HasFailure());
    const std::string path = TempPath("Material.ZUZ");
    std::string error;
    ASSERT_TRUE(SaveProjectFile(movie, path, 0, &error)) << error;
    const std::string first = ReadAll(path);
    // Taken while the movie still exists; the next step deletes it.
    const std::vector<ObjectFacts> saved = FactsOf(movie);
    ASSERT_EQ(saved.size(), 3u);

    // A program without the movie and with none of its media open.
    DeleteProjekt(movie);
    // Deleting the movie need not close its media. The count of 0 makes sure that the load below
    // cannot find a medium still open and skip its file.
    CloseUnusedWaveProjekte();
    ASSERT_EQ(GetSampleBase()->sb_ProjektCount, 0);
    opener_.opened.clear();

    ProjektInfo* back = LoadVirtualProjectFile(path, 0, &error);
    ASSERT_NE(back, nullptr) << error;
    // One opening for each file, in track order and not by start: the title begins at 6000, before
    // the picture at 12000, yet comes third.
    EXPECT_EQ(opener_.opened, (std::vector<std::string>{video, picture, title}));
    ExpectSameFacts(saved, FactsOf(back));
    // In the order of the tracks that Movie() fills.
    const uint32_t kinds[3] = {SI_FLAG_VIDEO, SI_FLAG_PICTURE, SI_FLAG_TITLE};
    for (size_t i = 0; i < saved.size(); ++i) EXPECT_NE(saved[i].material & kinds[i], 0u) << i;
    EXPECT_EQ(saved[0].width, 64);
    EXPECT_EQ(saved[0].height, 48);
    EXPECT_DOUBLE_EQ(saved[0].frameRate, 25.0);
    EXPECT_EQ(saved[1].width, 40);
    const std::string again = TempPath("Again.ZUZ");
    ASSERT_TRUE(SaveProjectFile(back, again, 0, &error)) << error;
    // This also covers what the facts do not list. As the second file has another name, the bytes
    // can only agree if they do not depend on the path saved to.
    EXPECT_EQ(ReadAll(again), first);
}

}  // namespace movie_media_file_test
