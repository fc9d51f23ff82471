// A movie of two MPEG-2 clips (program streams made by the test with ffmpeg)
// exported as MPEG in the program itself: unchanged, the file is built from
// the clips' own pictures and sound without a single frame rendered; with
// the second clip cut inside a group, only the pictures of that group are
// encoded again; with an effect on an object, every frame is rendered. The
// export type's menu command writes the file the save dialog names.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/tests/pal_movie_program.h"
#include "app/tests/program_start.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/export/export_factories.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/mpeg_smart_copy.h"
#include "engine/video/export/compressed_video_export.h"
#include "export/export_engine.h"
#include "export/export_movie.h"
#include "export/export_mpeg_smart_copy.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "platform/fs/tests/command_output.h"
#include "export/tests/dv_test_frames.h"
#include "engine/video/export/tests/fake_ui_callback.h"

namespace program_mpeg_export_test {

namespace fs = std::filesystem;
using command_output::Output;

// The coded pictures of the file as they lie in it.
std::vector<std::vector<uint8_t>> Pictures(const std::string& path) { return dvtest::CodedFramesOf(path); }

// An MPEG-2 program stream of `seconds` of `pattern` with a tone: groups of
// 12 pictures with two B-frames between the others (each group but the first
// open: it begins with B-frames that refer to the group before), MPEG audio
// layer 2 at 48 kHz, as discs and camcorders make them.
std::string MakeClip(const fs::path& folder, const char* name, const char* pattern, int seconds, int tone) {
    const std::string path = (folder / name).string();
    const std::string make = std::string("ffmpeg -v error -nostdin -y -f lavfi -i ") + pattern +
                             "=size=720x576:rate=25:duration=" + std::to_string(seconds) +
                             " -f lavfi -i \"sine=frequency=" + std::to_string(tone) +
                             ":sample_rate=48000:duration=" + std::to_string(seconds) +
                             "\" -ac 2 -c:v mpeg2video -g 12 -bf 2 -b:v 4M -c:a mp2 -b:a 192k -f vob '" + path + "'";
    return std::system(make.c_str()) == 0 ? path : std::string();
}

// The objects of `ple`'s group (the loader puts a clip's sound beside its picture).
std::vector<PlayListEntry*> GroupOf(ProjektInfo* movie, PlayListEntry* ple) {
    std::vector<PlayListEntry*> group{ple};
    for (int32_t n = 0; SampleInfo* track = GetTrack(movie, n); ++n)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o != ple && ple->ple_GroupNumber != 0 && o->ple_GroupNumber == ple->ple_GroupNumber) group.push_back(o);
    return group;
}

// The clips of these tests in a folder of the test's own: 2 seconds of a
// test pattern and 1 second of colour bars, each with its tone.
struct TwoClips {
    fs::path folder;
    std::string first, second;
    bool Make(const char* tag) {
        folder = fs::temp_directory_path() / (std::string(tag) + std::to_string(::getpid()));
        fs::create_directories(folder);
        first = MakeClip(folder, "first.mpg", "testsrc", 2, 440);
        second = MakeClip(folder, "second.mpg", "smptebars", 1, 880);
        return !first.empty() && !second.empty();
    }
    // The program started with a PAL movie of both clips' objects, the
    // second right after the first; null when that fails.
    ProjektInfo* StartWithBoth(program_test::ProgramRun& program, PlayListEntry** a, PlayListEntry** b) const {
        program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
        ProjektInfo* movie = program_test::StartWithPalMovie(program);
        if (movie == nullptr) return nullptr;
        *a = LoadFileAsObject(first.c_str(), first.c_str(), 0, 0, movie, 2, 1, 0, 0, -1);
        if (*a == nullptr) return nullptr;
        *b = LoadFileAsObject(second.c_str(), second.c_str(), 0, (*a)->ple_EndZeit, movie, 2, 1, 0, 0, -1);
        return *b != nullptr ? movie : nullptr;
    }
};

TEST(ProgramMpegExport, UnchangedClipsAreCopiedAndOnlyWhatChangedIsEncoded) {
    if (!command_output::HaveProgram("ffmpeg") || !command_output::HaveProgram("ffprobe"))
        GTEST_SKIP() << "ffmpeg and ffprobe are needed for this test";
    TwoClips clips;
    ASSERT_TRUE(clips.Make("program-mpeg-"));
    const fs::path& folder = clips.folder;
    const std::string& first = clips.first;
    const std::string& second = clips.second;
    const auto firstPictures = Pictures(first), secondPictures = Pictures(second);
    ASSERT_EQ(firstPictures.size(), 50u);
    ASSERT_EQ(secondPictures.size(), 25u);

    const std::string copied = (folder / "copied.mpg").string();
    const std::string cut = (folder / "cut.mpg").string();
    const std::string rendered = (folder / "rendered.mpg").string();
    MovieExportFacts copyFacts, cutFacts, renderFacts;
    int bPictures = 0;  // the pictures of the second clip its object shows
    const std::string offFile = (folder / "smart-off.mpg").string();
    int64_t offRendered = 0;
    std::string byCommand;
    const std::string failed = (folder / "failed.mpg").string();
    {
        program_test::ProgramRun program;
        PlayListEntry *a = nullptr, *b = nullptr;
        ProjektInfo* movie = clips.StartWithBoth(program, &a, &b);
        ASSERT_NE(movie, nullptr) << program.err.str();
        ASSERT_EQ(b->ple_StartZeit, a->ple_EndZeit);
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        EXPECT_EQ(ExportMovieAsMpeg(movie, copied.c_str(), nullptr, &copyFacts), S_OK);

        // The second clip's objects (picture and sound) end five pictures
        // early: inside its second group.
        const int32_t fivePictures = static_cast<int32_t>(movie->pi_Periods / 25 * 5);
        bPictures = (b->ple_EndZeit - b->ple_StartZeit) / (movie->pi_Periods / 25);
        for (PlayListEntry* o : GroupOf(movie, b)) {
            o->ple_EndZeit -= fivePictures;
            o->ple_EndSample -= fivePictures;
        }
        EXPECT_EQ(ExportMovieAsMpeg(movie, cut.c_str(), nullptr, &cutFacts), S_OK);

        a->ple_EffectFlagsC = 0x1000;  // an effect on the first object: everything is rendered
        EXPECT_EQ(ExportMovieAsMpeg(movie, rendered.c_str(), nullptr, &renderFacts), S_OK);
        a->ple_EffectFlagsC = 0;

        // Whether smart rendering applies, as the disc maker asks it.
        IQZVideoExport* mpeg = CreateMpegExportModule();
        ASSERT_NE(mpeg, nullptr);
        ASSERT_EQ(mpeg->SetSource(movie, sizeof(ProjektInfo), 1, 0, nullptr), S_OK);
        int on = 9, copyMode = 9, has = 9, whole = 9;
        EXPECT_EQ(CheckProjectSmartRenderMode(movie, mpeg, &on, &copyMode, false), S_OK);
        EXPECT_EQ(on, 1);
        EXPECT_EQ(copyMode, 0);
        EXPECT_EQ(CheckProjectSmartRenderModeForOne(movie, mpeg, &has, &whole, false), S_OK);
        EXPECT_EQ(has, 1);
        EXPECT_EQ(whole, 1);
        EXPECT_EQ(CheckProjectSmartRenderMode(nullptr, mpeg, &on, &copyMode, false), E_NOTIMPL);
        EXPECT_EQ(CheckProjectSmartRenderMode(movie, nullptr, &on, &copyMode, false), E_FAIL);
        a->ple_EffectFlagsC = 0x1000;
        EXPECT_EQ(CheckProjectSmartRenderModeForOne(movie, mpeg, &has, &whole, false), S_OK);
        EXPECT_EQ(has, 0);
        EXPECT_EQ(whole, 0);
        a->ple_EffectFlagsC = 0;
        IQZParameter* parameter = nullptr;
        ASSERT_EQ(mpeg->QueryInterface(IID_IQZParameter, reinterpret_cast<void**>(&parameter)), S_OK);
        const uint32_t off = 0;
        ASSERT_EQ(parameter->SetParameter(kExporterParamSmartRender, kParameterInteger, &off, 4, 0), S_OK);
        EXPECT_EQ(CheckProjectSmartRenderMode(movie, mpeg, &on, &copyMode, false), S_OK);
        EXPECT_EQ(on, 0);
        EXPECT_EQ(copyMode, 0);
        // Smart rendering off: the same unchanged movie is rendered.
        TExportParams params;
        ClearExportParams(&params);
        params.project = movie;
        params.exporter = mpeg;
        SetExportParamsFileName(&params, offFile.c_str());
        params.sourceOption = 1;
        params.rangeMode = kExportRangeWhole;
        movie_export::CExport offRun;
        EXPECT_EQ(offRun.Export(&params), S_OK);
        offRendered = offRun.Engine().RenderedFrames();
        parameter->Release();
        mpeg->Release();

        // The MPEG type's menu command, its file named by the save dialog.
        byCommand = program_test::ExportByCommandWithSaveDialog(movie, kExportFirstMpegCommand + 1, ".mpg");
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;

        // The second clip's file loses its end after the movie was made: the
        // copy fails, the user is told to switch smart rendering off, and no file stays.
        fs::resize_file(second, fs::file_size(second) * 3 / 10);
        EXPECT_EQ(ExportMovieAsMpeg(movie, failed.c_str(), nullptr, nullptr), static_cast<HRESULT>(0x80040009));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find("Smart Rendering"), std::string::npos) << boxes.shown[0].text;
        SetMessageBoxUi(nullptr);
        program.app.ExitInstance();
    }

    // Unchanged: both clips' pictures as they are, and not one frame rendered.
    EXPECT_EQ(copyFacts.renderedFrames, 0);
    EXPECT_EQ(copyFacts.copiedSegments, 2);
    // The loader gives the second clip the length its container tells.
    ASSERT_GT(bPictures, 12 + 5);
    ASSERT_LE(bPictures, 25);
    std::vector<std::vector<uint8_t>> both = firstPictures;
    both.insert(both.end(), secondPictures.begin(), secondPictures.begin() + bPictures);
    const auto copiedPictures = Pictures(copied);
    ASSERT_EQ(copiedPictures.size(), both.size());
    // Whole groups are the clips' own; the second's last group is cut where its object ends.
    for (size_t n = 0; n < 50 + 22; ++n) EXPECT_TRUE(copiedPictures[n] == both[n]) << "picture " << n;
    if (bPictures == 25) {
        EXPECT_TRUE(copiedPictures == both);
    }
    EXPECT_EQ(Output("ffmpeg -v error -i '" + copied + "' -f null - 2>&1"), "");
    const std::string streams = Output("ffprobe -v error -show_entries stream=codec_name,sample_rate -of csv=p=0 '" +
                                       copied + "'");
    EXPECT_NE(streams.find("mpeg2video"), std::string::npos) << streams;
    EXPECT_NE(streams.find("mp2,48000"), std::string::npos) << streams;

    // Cut inside a group: the whole groups copied, the cut one's pictures encoded.
    EXPECT_EQ(cutFacts.renderedFrames, 0);
    EXPECT_EQ(cutFacts.copiedSegments, 2);
    const auto cutPictures = Pictures(cut);
    ASSERT_EQ(cutPictures.size(), size_t(50 + bPictures - 5));
    // The second clip's first group (10 pictures: the groups after it begin
    // with two B-frames of their own) is copied, the cut group encoded again.
    size_t same = 0;
    while (same < cutPictures.size() && cutPictures[same] == both[same]) ++same;
    EXPECT_EQ(same, 50u + 10u);
    EXPECT_EQ(Output("ffmpeg -v error -i '" + cut + "' -f null - 2>&1"), "");

    // An effect on the first object: the frame loop renders its frames and
    // copies the second's pictures.
    EXPECT_EQ(renderFacts.copiedSegments, 0);
    EXPECT_EQ(renderFacts.renderedFrames, 50);
    EXPECT_EQ(renderFacts.copiedPictures, bPictures - 5);
    EXPECT_EQ(Pictures(rendered).size(), size_t(50 + bPictures - 5));

    EXPECT_EQ(offRendered, 50 + bPictures - 5);
    EXPECT_FALSE(fs::exists(failed));
    EXPECT_FALSE(fs::exists(failed + ".part"));

    ASSERT_FALSE(byCommand.empty()) << "the menu command wrote no MPEG file";
    EXPECT_EQ(Pictures(byCommand).size(), size_t(50 + bPictures - 5));
    std::error_code ec;
    fs::remove(byCommand, ec);
    fs::remove_all(folder, ec);
}

// A movie only partly unchanged: the frame loop renders the changed
// object's frames and hands the unchanged one's pictures to the exporter,
// which copies its whole groups and encodes again only a group that a cut
// falls inside. The sound of every frame is mixed and encoded.
TEST(ProgramMpegExport, PartlyChangedMovieCopiesTheUnchangedObjectsPictures) {
    if (!command_output::HaveProgram("ffmpeg") || !command_output::HaveProgram("ffprobe"))
        GTEST_SKIP() << "ffmpeg and ffprobe are needed for this test";
    TwoClips clips;
    ASSERT_TRUE(clips.Make("program-mpeg-part-"));
    const fs::path& folder = clips.folder;
    const auto firstPictures = Pictures(clips.first), secondPictures = Pictures(clips.second);
    ASSERT_EQ(firstPictures.size(), 50u);

    struct Case {
        const char* name;
        bool effectOnFirst;  // else on the second
        int cancelAtCheck;   // -1: runs to its end
    };
    const Case cases[] = {{"second-changed", false, -1}, {"first-changed", true, -1}, {"cancelled", true, 60}};
    struct Result {
        std::string file;
        HRESULT hr = E_FAIL;
        MovieExportFacts facts;
    };
    std::vector<Result> results;
    int bPictures = 0;
    {
        program_test::ProgramRun program;
        PlayListEntry *a = nullptr, *b = nullptr;
        ProjektInfo* movie = clips.StartWithBoth(program, &a, &b);
        ASSERT_NE(movie, nullptr) << program.err.str();
        bPictures = (b->ple_EndZeit - b->ple_StartZeit) / (movie->pi_Periods / 25);
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        for (const Case& c : cases) {
            Result r;
            r.file = (folder / (std::string(c.name) + ".mpg")).string();
            PlayListEntry* changed = c.effectOnFirst ? a : b;
            changed->ple_EffectFlagsC = 0x1000;
            video_export_test::FakeUserInterface ui;
            ui.cancelAtCheck = c.cancelAtCheck;
            r.hr = ExportMovieAsMpeg(movie, r.file.c_str(), c.cancelAtCheck > 0 ? &ui : nullptr, &r.facts);
            changed->ple_EffectFlagsC = 0;
            results.push_back(r);
        }
        SetMessageBoxUi(nullptr);
        program.app.ExitInstance();
    }
    ASSERT_GT(bPictures, 12);
    ASSERT_LE(bPictures, 25);

    // The second clip changed: the first's 50 pictures are its own, byte for
    // byte, and only the second's are rendered.
    const Result& second_changed = results[0];
    EXPECT_EQ(second_changed.hr, S_OK);
    EXPECT_EQ(second_changed.facts.copiedSegments, 0);
    EXPECT_EQ(second_changed.facts.renderedFrames, bPictures);
    EXPECT_EQ(second_changed.facts.copiedPictures, 50);
    auto pictures = Pictures(second_changed.file);
    ASSERT_EQ(pictures.size(), size_t(50 + bPictures));
    for (size_t n = 0; n < 50; ++n) EXPECT_TRUE(pictures[n] == firstPictures[n]) << "picture " << n;
    EXPECT_EQ(Output("ffmpeg -v error -i '" + second_changed.file + "' -f null - 2>&1"), "");
    // FFmpeg's own decoder counts them too.
    const std::string decoded = Output("ffprobe -v error -count_frames -select_streams v -show_entries "
                                       "stream=nb_read_frames -of csv=p=0 '" + second_changed.file + "'");
    EXPECT_EQ(std::atoi(decoded.c_str()), 50 + bPictures) << decoded;

    // The first clip changed: the second's first group (closed, 10 pictures
    // before the next group's B-frames) is copied after the rendered ones.
    const Result& first_changed = results[1];
    EXPECT_EQ(first_changed.hr, S_OK);
    EXPECT_EQ(first_changed.facts.renderedFrames, 50);
    EXPECT_EQ(first_changed.facts.copiedPictures, bPictures);
    pictures = Pictures(first_changed.file);
    ASSERT_EQ(pictures.size(), size_t(50 + bPictures));
    for (size_t n = 0; n < 10; ++n) EXPECT_TRUE(pictures[50 + n] == secondPictures[n]) << "picture " << 50 + n;
    EXPECT_EQ(Output("ffmpeg -v error -i '" + first_changed.file + "' -f null - 2>&1"), "");
    const std::string streams = Output("ffprobe -v error -show_entries stream=codec_name,sample_rate -of csv=p=0 '" +
                                       first_changed.file + "'");
    EXPECT_NE(streams.find("mpeg2video"), std::string::npos) << streams;
    EXPECT_NE(streams.find("mp2,48000"), std::string::npos) << streams;

    // Escape while the second clip's pictures wait to be copied: no file.
    const Result& cancelled = results[2];
    EXPECT_EQ(cancelled.hr, video_export::kExportCancelledByUser);
    EXPECT_GT(cancelled.facts.copiedPictures, 0);
    EXPECT_FALSE(fs::exists(cancelled.file));
    EXPECT_FALSE(fs::exists(cancelled.file + ".part"));
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// The sound of an unchanged clip whose sound object is heard otherwise (its
// volume, pan or fade) is not copied as it lies: the movie is not copied
// whole, but its pictures are still copied in the frame loop and the sound
// is mixed, so that the change is heard.
TEST(ProgramMpegExport, ChangedSoundOfACopiedClipIsMixedNotCopied) {
    if (!command_output::HaveProgram("ffmpeg") || !command_output::HaveProgram("ffprobe"))
        GTEST_SKIP() << "ffmpeg and ffprobe are needed for this test";
    TwoClips clips;
    ASSERT_TRUE(clips.Make("program-mpeg-sound-"));
    struct Case {
        const char* name;
        int32_t volume;
        float pan;
        bool fade;
    };
    const Case cases[] = {{"silent", 0, 0.0f, false}, {"panned", 0xFFFF, -1.0f, false}, {"faded", 0xFFFF, 0.0f, true}};
    std::vector<MovieExportFacts> facts(std::size(cases));
    int bPictures = 0;
    {
        program_test::ProgramRun program;
        PlayListEntry *a = nullptr, *b = nullptr;
        ProjektInfo* movie = clips.StartWithBoth(program, &a, &b);
        ASSERT_NE(movie, nullptr) << program.err.str();
        bPictures = (b->ple_EndZeit - b->ple_StartZeit) / (movie->pi_Periods / 25);
        const auto group = GroupOf(movie, a);
        ASSERT_GE(group.size(), 2u) << "the loader gives a clip's sound an object of its own";
        PlayListEntry* sound = group[1];
        for (size_t n = 0; n < std::size(cases); ++n) {
            const Case& c = cases[n];
            sound->ple_Volume = c.volume;
            sound->ple_Pan = c.pan;
            sound->ple_FadeIn = c.fade ? movie->pi_Periods / 2 : 0;
            const std::string out = (clips.folder / (std::string(c.name) + ".mpg")).string();
            EXPECT_EQ(ExportMovieAsMpeg(movie, out.c_str(), nullptr, &facts[n]), S_OK) << c.name;
        }
        sound->ple_Volume = 0xFFFF;
        sound->ple_Pan = 0.0f;
        sound->ple_FadeIn = 0;
        program.app.ExitInstance();
    }
    // The loudest sample in the first `seconds` of `file` after `filter`, in dB.
    auto loudest = [](const std::string& file, const char* seconds, const char* filter) {
        const std::string text = Output("ffmpeg -nostdin -v info -t " + std::string(seconds) + " -i '" + file +
                                        "' -af '" + filter + "volumedetect' -vn -f null - 2>&1");
        const size_t at = text.find("max_volume:");
        return at == std::string::npos ? 1.0 : std::atof(text.c_str() + at + 11);
    };
    // The tone is well above silence in the source (-21 dB).
    ASSERT_GT(loudest(clips.first, "1.5", ""), -30.0);
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        const std::string out = (clips.folder / (std::string(c.name) + ".mpg")).string();
        EXPECT_EQ(facts[n].copiedSegments, 0) << c.name;
        EXPECT_EQ(facts[n].renderedFrames, 0) << c.name;
        EXPECT_EQ(facts[n].copiedPictures, 50 + bPictures) << c.name;
        EXPECT_EQ(Output("ffmpeg -v error -i '" + out + "' -f null - 2>&1"), "") << c.name;
        // The change is heard.
        if (std::string(c.name) == "silent") EXPECT_LT(loudest(out, "1.5", ""), -60.0);
        if (std::string(c.name) == "faded") EXPECT_LT(loudest(out, "0.02", ""), -20.0);
        if (std::string(c.name) == "panned") {
            EXPECT_GT(loudest(out, "1.5", "pan=mono|c0=FL,"), -30.0) << "the left side is kept";
            EXPECT_LT(loudest(out, "1.5", "pan=mono|c0=FR,"), -60.0) << "panned fully left";
        }
    }
    std::error_code ec;
    fs::remove_all(clips.folder, ec);
}

// The MPEG module takes pictures of sources only when told before its writer
// opens, only of MPEG-2 sources of its own shape; anything else is answered
// S_FALSE (the engine renders the frame) or refused with a clear error.
TEST(ProgramMpegExport, TheModuleCopiesPicturesOnlyWhenToldAndOfItsOwnShape) {
    if (!command_output::HaveProgram("ffmpeg") || !command_output::HaveProgram("ffprobe"))
        GTEST_SKIP() << "ffmpeg and ffprobe are needed for this test";
    TwoClips clips;
    ASSERT_TRUE(clips.Make("program-mpeg-module-"));
    const std::string small = (clips.folder / "small.mpg").string();
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=352x288:rate=25:duration=1 "
                           "-c:v mpeg2video -f vob '" + small + "'").c_str()),
              0);
    const std::string out = (clips.folder / "out.mpg").string();
    {
        program_test::ProgramRun program;
        PlayListEntry *a = nullptr, *b = nullptr;
        ProjektInfo* movie = clips.StartWithBoth(program, &a, &b);
        ASSERT_NE(movie, nullptr) << program.err.str();
        IQZVideoExport* mpeg = CreateMpegExportModule();
        ASSERT_NE(mpeg, nullptr);
        ASSERT_EQ(mpeg->SetSource(movie, sizeof(ProjektInfo), 1, 0, nullptr), S_OK);
        MediaFormatInfo info = MakeFormatRequest(kFormatGroupsAll);
        ASSERT_EQ(mpeg->GetExportInfo(&info, nullptr), S_OK);
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = info.frame[2] - info.frame[0];
        header.biHeight = info.frame[3] - info.frame[1];
        header.biPlanes = 1;
        header.biBitCount = 24;
        ASSERT_EQ(header.biWidth, 720);
        IQZCompressedVideoExport* compressed = nullptr;
        ASSERT_EQ(mpeg->QueryInterface(IID_IQZCompressedVideoExport, reinterpret_cast<void**>(&compressed)), S_OK);
        auto named = [](const std::string& file) {
            return CodedFrame{reinterpret_cast<const uint8_t*>(file.data()), static_cast<uint32_t>(file.size())};
        };
        auto write = [&](int64_t frame, CodedFrame* name) {
            const CompressedFrameRequest r = MakeMpegFrameRequest(frame, name);
            return compressed->WriteCompressedFrame(&r, nullptr);
        };
        EXPECT_EQ(compressed->WriteCompressedFrame(nullptr, nullptr), E_POINTER);
        EXPECT_EQ(compressed->EnableCompressedInput(kCompressedTypeDv, nullptr, 0), E_NOTIMPL);

        // Not told: every picture is answered S_FALSE, and it is too late to tell.
        CodedFrame first = named(clips.first);
        ASSERT_EQ(mpeg->InitWriter(out.c_str(), &header, 12, nullptr, 0), S_OK);
        EXPECT_EQ(write(0, &first), S_FALSE);
        EXPECT_EQ(compressed->EnableCompressedInput(kCompressedTypeMpeg, nullptr, 0), E_UNEXPECTED);
        EXPECT_EQ(mpeg->CloseWriter(), S_OK);

        // Told: pictures of another size, of a missing file or of no named
        // source are refused; the clip's first group (10 pictures, the next
        // group's first two B-frames showing before its key picture) is its own.
        ASSERT_EQ(compressed->EnableCompressedInput(kCompressedTypeMpeg, nullptr, 0), S_OK);
        ASSERT_EQ(mpeg->InitWriter(out.c_str(), &header, 10, nullptr, 0), S_OK);
        EXPECT_EQ(write(0, nullptr), S_FALSE);
        const std::string none = (clips.folder / "none.mpg").string();
        CodedFrame other = named(small), missing = named(none);
        EXPECT_EQ(write(0, &other), S_FALSE);
        EXPECT_EQ(write(0, &missing), S_FALSE);
        EXPECT_EQ(write(-1, &first), S_FALSE);
        EXPECT_EQ(write(0, &first), S_OK);
        for (int64_t n = 1; n < 10; ++n) EXPECT_EQ(write(n, nullptr), S_OK) << n;
        EXPECT_EQ(mpeg->CloseWriter(), S_OK);
        EXPECT_EQ(compressed->DisableCompressedInput(), S_OK);

        // Smart rendering off: nothing is copied.
        IQZParameter* parameter = nullptr;
        ASSERT_EQ(mpeg->QueryInterface(IID_IQZParameter, reinterpret_cast<void**>(&parameter)), S_OK);
        const uint32_t off = 0;
        ASSERT_EQ(parameter->SetParameter(kExporterParamSmartRender, kParameterInteger, &off, 4, 0), S_OK);
        EXPECT_EQ(compressed->EnableCompressedInput(kCompressedTypeMpeg, nullptr, 0), E_NOTIMPL);
        parameter->Release();
        compressed->Release();
        mpeg->Release();
        program.app.ExitInstance();
    }
    const auto copied = Pictures(out), source = Pictures(clips.first);
    ASSERT_EQ(copied.size(), 10u);
    for (size_t n = 0; n < 10; ++n) EXPECT_TRUE(copied[n] == source[n]) << "picture " << n;
    EXPECT_EQ(Output("ffmpeg -v error -i '" + out + "' -f null - 2>&1"), "");
    std::error_code ec;
    fs::remove_all(clips.folder, ec);
}

}  // namespace program_mpeg_export_test
