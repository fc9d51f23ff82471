// A movie exported as DV AVI in the program itself: a two-second DV clip
// made by the test with ffmpeg (colour bars, the frame number as eight white
// or black blocks along the top, a 1 kHz tone) is loaded into the movie and
// exported through the DV export entry; ffprobe and ffmpeg read the file
// back: "dvsd" 720 x 576 in 4:2:0 with 16-bit PCM at 48 kHz, every frame of
// the movie, each showing its number, and a clean decode. The clip is
// unchanged, so its frames are copied byte for byte; with an effect on the
// object they are rendered and encoded again.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/tests/pal_movie_program.h"
#include "app/tests/program_start.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/export/compressed_video_export.h"
#include "engine/video/export/export_params.h"
#include "export/dv_export.h"
#include "export/dv_smart_copier.h"
#include "export/export_engine.h"
#include "export/export_movie.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"
#include "model/records/ntsc_country.h"
#include "platform/fs/tests/command_output.h"
#include "platform/media/coded_frames.h"

namespace program_dv_export_test {

namespace fs = std::filesystem;
using command_output::Output;

constexpr int kFrames = 50;

std::vector<std::vector<uint8_t>> CodedFrames(const std::string& path) {
    plat::media::CodedFrameReader r;
    std::vector<std::vector<uint8_t>> frames;
    if (r.Open(path)) return frames;
    const uint8_t* data = nullptr;
    size_t size = 0;
    for (int64_t n = 0; !r.ReadFrame(n, &data, &size); ++n) frames.emplace_back(data, data + size);
    return frames;
}

int FrameNumberOf(const std::string& path, int frame) {
    const std::string rgb = Output("ffmpeg -v error -i '" + path + "' -vf 'select=eq(n\\," + std::to_string(frame) +
                                   ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
    if (rgb.size() != size_t(720 * 576 * 3)) return -1;
    int number = 0;
    for (int b = 0; b < 8; ++b) {
        const int x = (2 * b + 1) * 720 / 16;
        if (static_cast<unsigned char>(rgb[size_t((12 * 720 + x) * 3 + 1)]) > 128) number |= 1 << b;
    }
    return number;
}

// A two-second PAL DV clip written with ffmpeg: colour bars, the frame
// number as eight white or black blocks along the top, a 1 kHz tone.
bool MakeNumberedDvClip(const std::string& source) {
    const std::string make =
        "ffmpeg -v error -nostdin -y -f lavfi -i smptebars=size=720x576:rate=25:duration=2 "
        "-f lavfi -i \"sine=frequency=1000:sample_rate=48000:duration=2\" -ac 2 "
        "-vf \"format=rgb24,geq=r='if(lt(Y\\,24)\\,255*gt(bitand(N\\,pow(2\\,floor(X*8/W)))\\,0)\\,r(X\\,Y))':"
        "g='if(lt(Y\\,24)\\,255*gt(bitand(N\\,pow(2\\,floor(X*8/W)))\\,0)\\,g(X\\,Y))':"
        "b='if(lt(Y\\,24)\\,255*gt(bitand(N\\,pow(2\\,floor(X*8/W)))\\,0)\\,b(X\\,Y))'\" "
        "-c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -shortest '" + source + "'";
    return std::system(make.c_str()) == 0;
}

TEST(ProgramDvExport, AMovieExportsAsDvAviThatFfmpegDecodesFrameExact) {
    if (!command_output::HaveProgram("ffmpeg") || !command_output::HaveProgram("ffprobe"))
        GTEST_SKIP() << "ffmpeg and ffprobe are needed for this test";
    SetLocaleTerritoryOverride("DE");
    const fs::path folder = fs::temp_directory_path() / ("program-dv-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string source = (folder / "bars.avi").string();
    ASSERT_TRUE(MakeNumberedDvClip(source));
    const std::string out = (folder / "exported.avi").string();
    const std::string changed = (folder / "changed.avi").string();
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
    {
        program_test::ProgramRun program;
        ProjektInfo* movie = program_test::StartWithPalMovie(program);
        ASSERT_NE(movie, nullptr) << program.err.str();
        PlayListEntry* clip = LoadFileAsObject(source.c_str(), source.c_str(), 0, 0, movie, 2, 1, 0, 0, -1);
        ASSERT_NE(clip, nullptr);
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        EXPECT_EQ(ExportMovieAsDv(movie, out.c_str(), nullptr), S_OK);
        clip->ple_EffectFlagsC = 0x1000;  // an effect on the object: its frames are rendered
        EXPECT_EQ(ExportMovieAsDv(movie, changed.c_str(), nullptr), S_OK);
        clip->ple_EffectFlagsC = 0;
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        SetMessageBoxUi(nullptr);
        program.app.ExitInstance();
    }
    SetLocaleTerritoryOverride(std::nullopt);
    ASSERT_TRUE(fs::exists(out));
    const std::string video = Output("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                     "stream=codec_name,codec_tag_string,pix_fmt,width,height,nb_read_frames "
                                     "-of default=nw=1 '" + out + "'");
    EXPECT_NE(video.find("codec_name=dvvideo"), std::string::npos) << video;
    EXPECT_NE(video.find("codec_tag_string=dvsd"), std::string::npos) << video;
    EXPECT_NE(video.find("width=720\nheight=576"), std::string::npos) << video;
    EXPECT_NE(video.find("pix_fmt=yuv420p"), std::string::npos) << video;
    EXPECT_NE(video.find("nb_read_frames=" + std::to_string(kFrames)), std::string::npos) << video;
    const std::string audio = Output("ffprobe -v error -select_streams a:0 -show_entries "
                                     "stream=codec_name,sample_rate,channels -of default=nw=1 '" + out + "'");
    EXPECT_NE(audio.find("codec_name=pcm_s16le\nsample_rate=48000\nchannels=2"), std::string::npos) << audio;
    EXPECT_EQ(Output("ffmpeg -v error -i '" + out + "' -f null - 2>&1"), "");
    for (int frame : {0, 1, 24, kFrames - 1}) EXPECT_EQ(FrameNumberOf(out, frame), frame) << "frame " << frame;
    // Unchanged: every frame is the source's own; changed: encoded again.
    const auto sourceFrames = CodedFrames(source);
    ASSERT_EQ(sourceFrames.size(), size_t(kFrames));
    EXPECT_EQ(CodedFrames(out), sourceFrames);
    const auto rendered = CodedFrames(changed);
    ASSERT_EQ(rendered.size(), size_t(kFrames));
    int same = 0;
    for (int n = 0; n < kFrames; ++n) same += rendered[n] == sourceFrames[n];
    EXPECT_LT(same, kFrames / 2);
    EXPECT_EQ(Output("ffmpeg -v error -i '" + changed + "' -f null - 2>&1"), "");
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// With references, the DV file holds only the rendered frames: the unchanged
// clip is listed as a piece of its own file, the sound goes first into the
// output's ".WAV" file, and the list names both pieces in order.
TEST(ProgramDvExport, WithReferencesOnlyRenderedFramesAreWrittenAndThePiecesListed) {
    if (!command_output::HaveProgram("ffmpeg") || !command_output::HaveProgram("ffprobe"))
        GTEST_SKIP() << "ffmpeg and ffprobe are needed for this test";
    SetLocaleTerritoryOverride("DE");
    const fs::path folder = fs::temp_directory_path() / ("program-dv-refs-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string source = (folder / "bars.avi").string();
    ASSERT_TRUE(MakeNumberedDvClip(source));
    const std::string out = (folder / "references.avi").string();
    const std::string sound = (folder / "references.WAV").string();
    int64_t referenced = 0, rendered = 0, soundBytes = 0;
    std::vector<SourceVideoStream> pieces, splitPieces;
    const std::string split = (folder / "split.avi").string();
    std::vector<std::string> splitFiles;
    std::string soundListed;
    uint32_t soundFlags = 0;
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
    {
        program_test::ProgramRun program;
        ProjektInfo* movie = program_test::StartWithPalMovie(program);
        ASSERT_NE(movie, nullptr) << program.err.str();
        PlayListEntry* a = LoadFileAsObject(source.c_str(), source.c_str(), 0, 0, movie, 2, 1, 0, 0, -1);
        ASSERT_NE(a, nullptr);
        PlayListEntry* b = LoadFileAsObject(source.c_str(), source.c_str(), 0, a->ple_EndZeit, movie, 2, 1, 0, 0, -1);
        ASSERT_NE(b, nullptr);
        b->ple_EffectFlagsC = 0x1000;  // the second object is rendered
        C1394Export* dv = C1394Export::Create();
        DVEncoderSettings settings{kDvEncoderFormatDvsd, kDvEncoderResolutionFull, kDvEncoderPal, 0,
                                   kDvFlagSmartRender | kDvFlagReferences};
        PrivateBlockDescriptor block{&settings, sizeof settings};
        ASSERT_EQ(dv->SetSource(movie, sizeof(ProjektInfo), 1, 0, &block), S_OK);
        TExportParams params;
        ClearExportParams(&params);
        params.project = movie;
        params.exporter = dv;
        params.exportFlags = kExportDirect;
        SetExportParamsFileName(&params, out.c_str());
        params.rangeMode = kExportRangeWhole;
        movie_export::CExport run;
        message_box_test::RecordingMessageBoxUi boxes;
        SetMessageBoxUi(&boxes);
        EXPECT_EQ(run.Export(&params), S_OK) << run.Engine().FailureText();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
        SetMessageBoxUi(nullptr);
        referenced = run.Engine().DvReferencedFrames();
        rendered = run.Engine().RenderedFrames();
        soundBytes = fs::exists(sound) ? int64_t(fs::file_size(sound)) : -1;
        if (CSmartCopier* list = run.Engine().DvReferences()) {
            uint32_t count = 0;
            EXPECT_EQ(list->GetCount(1, &count), S_OK);
            pieces.resize(count);
            for (uint32_t n = 0; n < count; ++n) list->GetItem(1, n, &pieces[n]);
            SourceVideoStream file{};
            EXPECT_EQ(list->GetItem(0, 0, &file), S_OK);
            soundListed = file.path;
            soundFlags = file.flags;
        }
        // Files of at most 12 MiB: the list follows each new file.
        ASSERT_EQ(dv->SetSource(movie, sizeof(ProjektInfo), 1, 0, &block), S_OK);
        SetExportParamsFileName(&params, split.c_str());
        params.maxFileSize = 12ull << 20;
        movie_export::CExport splitRun;
        EXPECT_EQ(splitRun.Export(&params), S_OK) << splitRun.Engine().FailureText();
        uint32_t files = 0;
        EXPECT_EQ(splitRun.GetFileCount(&files), S_OK);
        for (uint32_t n = 0; n < files; ++n) {
            char name[1024] = {};
            EXPECT_EQ(splitRun.GetFileName(n, name, sizeof name), S_OK);
            splitFiles.emplace_back(name);
        }
        if (CSmartCopier* list = splitRun.Engine().DvReferences()) {
            uint32_t count = 0;
            EXPECT_EQ(list->GetCount(1, &count), S_OK);
            splitPieces.resize(count);
            for (uint32_t n = 0; n < count; ++n) list->GetItem(1, n, &splitPieces[n]);
        }
        dv->Release();
        program.app.ExitInstance();
    }
    SetLocaleTerritoryOverride(std::nullopt);
    EXPECT_EQ(referenced, kFrames);
    EXPECT_EQ(rendered, 2 * kFrames);  // DV is interlaced: two fields a frame
    // Two seconds of 16-bit stereo at 48 kHz each clip, and its header.
    EXPECT_NEAR(double(soundBytes), 4.0 * 48000 * 4, 48000 * 4 * 0.1);
    EXPECT_EQ(soundListed, sound);
    EXPECT_TRUE(soundFlags & kSourceVideoStreamAudioFile);
    // The source's piece, the written file's, and the empty piece the list's
    // closing adds when the last frame closed its piece already.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(std::string(pieces[0].path), source);
    EXPECT_NEAR(pieces[0].startMs, 0, 1);
    EXPECT_NEAR(pieces[0].endMs, 1980, 41);
    EXPECT_EQ(std::string(pieces[1].path), out);
    EXPECT_NEAR(pieces[1].startMs, 0, 1);
    EXPECT_NEAR(pieces[1].endMs, 2000, 1);
    EXPECT_EQ(std::string(pieces[2].path), out);
    EXPECT_EQ(pieces[2].startMs, pieces[2].endMs);
    for (const auto& piece : pieces) EXPECT_EQ(piece.kind, kSourceVideoStreamKind);
    // The DV file: the rendered clip only, without sound of its own.
    EXPECT_EQ(CodedFrames(out).size(), size_t(kFrames));
    const std::string audio = Output("ffprobe -v error -select_streams a -show_entries stream=codec_name -of csv=p=0 '" +
                                     out + "'");
    EXPECT_EQ(audio, "");
    EXPECT_FALSE(fs::exists(sound)) << "the copier's sound file goes with it";
    // Split: the source's piece, then the rendered frames as pieces of the
    // files in the order written, each file's time from 0; 2 s of them in all.
    ASSERT_GE(splitFiles.size(), 2u);
    ASSERT_GE(splitPieces.size(), splitFiles.size() + 1);
    EXPECT_EQ(std::string(splitPieces[0].path), source);
    size_t file = 0;
    double renderedMs = 0;
    for (size_t n = 1; n < splitPieces.size(); ++n) {
        while (file < splitFiles.size() && splitFiles[file] != splitPieces[n].path) ++file;
        ASSERT_LT(file, splitFiles.size()) << "piece " << n << " names " << splitPieces[n].path;
        if (n == 1 || std::string(splitPieces[n - 1].path) != splitPieces[n].path) {
            EXPECT_EQ(splitPieces[n].startMs, 0);
        }
        renderedMs += splitPieces[n].endMs - splitPieces[n].startMs;
    }
    EXPECT_NEAR(renderedMs, 2000, 1);
    size_t frames = 0;
    for (const std::string& part : splitFiles) frames += CodedFrames(part).size();
    EXPECT_EQ(frames, size_t(kFrames));
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// An unchanged picture is rendered on its first frame only and written again
// for the frames after it; with an effect on it every frame is rendered.
TEST(ProgramDvExport, AStillPictureIsRenderedOnceForAllItsFrames) {
    if (!command_output::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed for this test";
    SetLocaleTerritoryOverride("DE");
    const fs::path folder = fs::temp_directory_path() / ("program-dv-still-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string picture = (folder / "picture.png").string();
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=720x576:rate=1 -frames:v 1 '" +
                             picture + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    struct Run {
        std::string file;
        int64_t rendered = 0;
        int64_t frames = 0;
    };
    Run still{(folder / "still.avi").string()}, changed{(folder / "changed.avi").string()};
    std::string byCommand;
    program_test::WriteProgramSettingsFile("[Special]\nNormalAbort=1\n");
    {
        program_test::ProgramRun program;
        ProjektInfo* movie = program_test::StartWithPalMovie(program);
        ASSERT_NE(movie, nullptr) << program.err.str();
        PlayListEntry* object = LoadFileAsObject(picture.c_str(), picture.c_str(), 0, 0, movie, 2, 1, 0, 0, -1);
        ASSERT_NE(object, nullptr);
        for (Run* run : {&still, &changed}) {
            object->ple_EffectFlagsC = run == &changed ? 0x1000 : 0;
            TExportParams params;
            ClearExportParams(&params);
            params.project = movie;
            params.exporterFactory = &Create1394ExportObject;
            SetExportParamsFileName(&params, run->file.c_str());
            params.sourceOption = 1;
            params.rangeMode = kExportRangeWhole;
            movie_export::CExport exporter;
            EXPECT_EQ(exporter.Export(&params), S_OK) << exporter.Engine().FailureText();
            run->rendered = exporter.Engine().RenderedFrames();
            run->frames = exporter.Engine().FramesWritten();
        }
        // The DV type's menu command writes DV AVI too, named by the save dialog.
        byCommand = program_test::ExportByCommandWithSaveDialog(movie, kExportDvCommand, ".avi");
        program.app.ExitInstance();
    }
    SetLocaleTerritoryOverride(std::nullopt);
    ASSERT_GT(still.frames, 10);
    EXPECT_EQ(still.rendered, 1);
    const auto frames = CodedFrames(still.file);
    ASSERT_EQ(frames.size(), size_t(still.frames));
    for (const auto& frame : frames) EXPECT_TRUE(frame == frames.front());
    EXPECT_EQ(changed.frames, still.frames);
    EXPECT_EQ(changed.rendered, 2 * changed.frames);  // two fields a frame
    std::error_code ec;
    ASSERT_FALSE(byCommand.empty()) << "the DV command wrote no AVI file";
    const auto commanded = CodedFrames(byCommand);
    EXPECT_EQ(commanded.size(), size_t(still.frames));
    ASSERT_FALSE(commanded.empty());
    EXPECT_TRUE(plat::media::ReadDvFrameHeader(commanded[0].data(), commanded[0].size()).valid);
    fs::remove(byCommand, ec);
    fs::remove_all(folder, ec);
}

}  // namespace program_dv_export_test
