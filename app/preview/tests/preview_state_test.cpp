// The preview's state machine: the state derived from the play engine, the
// smart pre-listening object and the file model; requests with their trace
// line and their one refresh; the file classes; the In/Out cache; the
// preview commands' refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/preview/preview_state.h"
#include "app/preview/source_preview.h"
#include "app/preview/transport_commands.h"
#include "app/preview/tests/preview_test_support.h"
#include "core/config/program_folders.h"
#include "core/log/tests/logger_test_support.h"
#include "core/messages/app_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/wave_file_open.h"

namespace {

using preview_test::NamedPlayback;
using preview_test::RecordingPreviewHost;

// Writes the header by hand for 16-bit mono PCM at 44100 Hz, so two seconds take 44100 * 2 * 2 =
// 176400 bytes of samples. The put helpers copy integers as they lie in memory, which gives the
// little-endian fields of the format only on a little-endian machine.
void WriteTwoSecondWav(const std::string& path) {
    const int32_t rate = 44100;
    const uint32_t bytes = rate * 2 * 2;
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, so 176436 with the samples.
    put32(36 + bytes);
    out << "WAVEfmt ";
    put32(16);
    // The fmt fields have a fixed order: PCM, channels, sample rate, bytes per second, bytes per
    // frame, bits per sample. One 16-bit channel makes a 2-byte frame, hence rate * 2 bytes per
    // second.
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out << "data";
    put32(bytes);
    const std::string samples(bytes, '\0');
    out << samples;
}

class PreviewStateTest : public projekt_test::ProjektFixture {
protected:
    // The file model and the two service pointers are reached through free functions and outlast
    // one test, so they are set afresh here and cleared again in TearDown.
    void SetUp() override {
        ProjektFixture::SetUp();
        ResetPreviewFileModel();
        SetPreviewHostServices(&host);
        SetPlaybackServices(&playback);
    }
    void TearDown() override {
        // Ending the source preview can ask for a refresh, so it runs while the host and the play
        // engine are still registered.
        EndSourcePreview();
        ResetPreviewFileModel();
        // Both doubles are members of the fixture and die with it; the registered pointers must
        // not outlive them.
        SetPlaybackServices(nullptr);
        SetPreviewHostServices(nullptr);
        ProjektFixture::TearDown();
    }
    // A real preview project: a quick look at a two-second WAV written here.
    ProjektInfo* PreviewProject() {
        const std::string wav = TempPath("look.wav");
        WriteTwoSecondWav(wav);
        // A failed load is reported but does not stop the test, so a caller that needs the project
        // must check the result for null itself.
        ProjektInfo* pi = LoadWaveProjectQuick(wav.c_str(), false, false, nullptr);
        EXPECT_NE(pi, nullptr);
        return pi;
    }
    // Creates a virtual project without playing it. A test makes it the arrangement in playback by
    // naming it in both playback.playing and host.mainPreview.
    ProjektInfo* Arrangement() {
        ProjektParams p = VirtualParams("movie.vip");
        return CreateProjekt(&p, CPO_NO_OVERVIEWS);
    }

    RecordingPreviewHost host;
    NamedPlayback playback;
};

// Every input of a row is set anew before the state is read, so no row depends on the one before
// it.
TEST_F(PreviewStateTest, EachStateIsDerivedFromWhatPlaysAndTheFileModel) {
    ProjektInfo* look = PreviewProject();
    ProjektInfo* movie = Arrangement();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(movie, nullptr);
    struct Row {
        const char* what;
        bool pending, smart, modeSwitch, picture;
        ProjektInfo* playing;
        ProjektInfo* mainPreview;
        uint32_t state;
    };
    // The rows also fix the precedence. A waiting file wins over everything else set beside it; a
    // playing main preview wins over a shown picture. The same playing project reads as arranger
    // playback when the smart object exists without its mode switch, but as an audio preview when
    // there is no smart object and it is not the main preview.
    const Row rows[] = {
        {"nothing", false, false, false, false, nullptr, nullptr, PREVIEW_STATE_NONE},
        {"a file waits", true, true, true, true, look, nullptr, PREVIEW_STATE_PREVIEW_PENDING},
        {"smart monitor", false, true, true, false, look, nullptr, PREVIEW_STATE_PREVIEW_MONITOR_RUNNING},
        {"preview project plays", false, true, false, false, look, nullptr, PREVIEW_STATE_ARRANGER_PLAYBACK},
        {"picture shown", false, false, false, true, nullptr, nullptr, PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING},
        {"unshown project plays", false, false, false, false, look, nullptr, PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING},
        {"main preview plays", false, false, false, false, movie, movie, PREVIEW_STATE_ARRANGER_PLAYBACK},
        {"picture while playing", false, false, false, true, movie, movie, PREVIEW_STATE_ARRANGER_PLAYBACK},
    };
    for (const Row& row : rows) {
        // Null takes the waiting file away, so the pending state of the second row does not leak
        // into the later ones.
        SetPendingPreviewFile(row.pending ? "/media/clip.mov" : nullptr);
        host.smartExists = row.smart;
        host.smartModeSwitch = row.modeSwitch;
        host.picture = row.picture;
        host.mainPreview = row.mainPreview;
        playback.playing = row.playing;
        EXPECT_EQ(GetInternalPreviewState(), row.state) << row.what;
        // With no provider registered, the public query must agree with the internal one.
        EXPECT_EQ(GetPreviewState(), row.state) << row.what;
    }
    // The last row leaves the arrangement playing; it is cleared so that TearDown does not end the
    // source preview with a project still named as playing.
    playback.playing = nullptr;
}

TEST_F(PreviewStateTest, AProviderAnswersFirstUntilItIsGone) {
    struct Bar final : IPreviewStateProvider {
        bool QueryPreviewState(uint32_t* state) override {
            *state = PREVIEW_STATE_SMARTPREVIEW_PAUSED;
            return true;
        }
    } bar;
    // The provider changes the public answer and, through it, IsPreviewActive. The internal state
    // goes on being derived from the doubles, where nothing plays.
    AddPreviewStateProvider(&bar);
    EXPECT_EQ(GetPreviewState(), PREVIEW_STATE_SMARTPREVIEW_PAUSED);
    EXPECT_EQ(GetInternalPreviewState(), PREVIEW_STATE_NONE);
    EXPECT_TRUE(IsPreviewActive());
    RemovePreviewStateProvider(&bar);
    EXPECT_EQ(GetPreviewState(), PREVIEW_STATE_NONE);
    EXPECT_FALSE(IsPreviewActive());
}

TEST_F(PreviewStateTest, ASameClassRequestIsSilentAndAnyOtherTracesOnceAndRefreshesOnce) {
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    // Both values belong to the running class, so although they differ the request does nothing:
    // no trace line and no refresh.
    RequestPreviewStateChange(PREVIEW_STATE_ARRANGER_PLAYBACK, PREVIEW_STATE_PREVIEW_MONITOR_RUNNING, false);
    EXPECT_EQ(host.refreshes, 0);
    // Into the pending class: stopping everything and ending the source
    // preview ask for refreshes of their own, yet the main frame gets one.
    SetCurrentPreviewFile("/media/clip.mov", true);
    RequestPreviewStateChange(PREVIEW_STATE_NONE, PREVIEW_STATECLASS_PENDING, true);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_STREQ(GetPendingPreviewFile(), "/media/clip.mov");
    // An unknown value is named "unknown" and handled by its class (none).
    RequestPreviewStateChange(0x120007, 0x7, false);
    // The count runs on from the previous request, so 2 means one more refresh for this one.
    EXPECT_EQ(host.refreshes, 2);
    EXPECT_EQ(GetPendingPreviewFile(), nullptr);
    const std::string text = trace.Text();
    // Only the silent first request used this name, so finding it in the trace would mean that
    // request had been logged.
    EXPECT_EQ(text.find("PREVIEW_STATE_ARRANGER_PLAYBACK"), std::string::npos) << text;
    EXPECT_NE(text.find("PREVIEW StateChangeRequest PREVIEW_STATE_NONE -> PREVIEW_STATECLASS_PENDING (intstate=true)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("PREVIEW StateChangeRequest unknown -> unknown (intstate=false)"), std::string::npos) << text;
    size_t lines = 0;
    // Searching again from at + 1 steps past the match just counted. Three requests were made and
    // the first is silent, which leaves two lines.
    for (size_t at = text.find("StateChangeRequest"); at != std::string::npos; at = text.find("StateChangeRequest", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << text;
}

TEST_F(PreviewStateTest, StoppingFromArrangerPlaybackStopsThePlayingProject) {
    ProjektInfo* movie = Arrangement();
    playback.playing = movie;
    host.mainPreview = movie;
    // The old state is read before the call and is arranger playback, because the playing project
    // is also the main preview. The request must reach the play engine, whose double drops its
    // project when stopped.
    RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATECLASS_NONE, false);
    EXPECT_EQ(playback.playing, nullptr);
    EXPECT_EQ(GetPreviewState(), PREVIEW_STATE_NONE);
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(PreviewStateTest, FileKindsMapToTheirPreviewClasses) {
    struct Row {
        int32_t kind;
        const char* name;
        int cls;
    };
    // The kind decides in most rows, but the name can overrule it: kind 103 gives class 2 for a.x
    // and class 0 for take.TAK. A result of -1 means the kind has no preview class.
    const Row rows[] = {
        {0, "a.x", -1},    {-2, "a.x", -1},  {2, "a.x", -1},    {52, "a.x", -1},   {60, "a.x", -1},
        {100, "a.x", -1},  {109, "a.x", -1}, {126, "a.x", -1},  {208, "a.x", -1},  {9, "a.x", -1},
        {999, "a.x", -1},  {5, "a.avi", 0},  {8, "a.avi", 0},   {10, "a.x", 0},    {20, "a.x", 0},
        {22, "a.x", 0},    {24, "a.x", 0},   {26, "a.x", 0},    {30, "a.x", 0},    {40, "a.x", 0},
        {43, "a.x", 0},    {50, "a.x", 0},   {53, "a.x", 0},    {105, "a.x", 0},   {106, "a.x", 0},
        {112, "a.x", 0},   {115, "a.x", 0},  {118, "a.x", 0},   {123, "a.x", 0},   {125, "a.x", 0},
        {51, "a.mid", 1},  {103, "a.x", 2},  {104, "a.x", 2},   {107, "a.x", 2},   {111, "a.x", 2},
        {117, "a.cda", 2}, {119, "a.x", 2},  {200, "a.wav", 2}, {207, "a.x", 2},   {103, "take.TAK", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(GetFilePreviewClass(row.kind, row.name), row.cls) << row.kind << " " << row.name;

    // Class 0 inside the video plug-in folder becomes class 2.
    char folder[1024] = {};
    ASSERT_GE(GetProgramFolderPath(folder, sizeof folder, "VideoPlugins", nullptr, false), 0);
    // The table gives kind 5 with an .avi name class 0, so only the folder can account for the 2
    // here.
    EXPECT_EQ(GetFilePreviewClass(5, (std::string(folder) + "fx.avi").c_str()), 2);
}

TEST_F(PreviewStateTest, StreamNamesPreviewAsVideoAndTheProfileCanTurnItOff) {
    // The upper-case MMS shows that the scheme is compared without regard to case.
    for (const char* url : {"ftp://host/a.bin", "MMS://host/live", "http://host/clip"})
        EXPECT_TRUE(IsVideoPreviewFile(url)) << url;
    EXPECT_FALSE(IsVideoPreviewFile("https://host/clip"));  // not one of the three: its kind decides
    EXPECT_FALSE(IsVideoPreviewFile(nullptr));
    // The value 1 leaves bit 1 of the parameter clear, and the http name accepted above is then
    // refused.
    AppServices().WriteIniInt("preview", "preview_parameter[0]", 1, nullptr);
    EXPECT_FALSE(IsVideoPreviewFile("http://host/clip"));
}

TEST_F(PreviewStateTest, TheInOutCacheKeysOnTheWholePathExactly) {
    const int32_t in = 100, out = 900, position = 450;
    StoreInOutCacheEntry("/m/Clip.mov", &in, &out, &position);
    const int32_t otherIn = 7;
    // This path differs from the first only in the case of one letter and must get an entry of its
    // own, not overwrite the 100.
    StoreInOutCacheEntry("/m/clip.mov", &otherIn, nullptr, nullptr);
    // Starting from -1 makes the zeros expected below provable as written by the lookup.
    int32_t a = -1, b = -1, c = -1;
    ASSERT_TRUE(FindInOutCacheEntry("/m/Clip.mov", &a, &b, &c));
    EXPECT_EQ(a, 100);
    EXPECT_EQ(b, 900);
    EXPECT_EQ(c, 450);
    ASSERT_TRUE(FindInOutCacheEntry("/m/clip.mov", &a, &b, &c));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 0);  // no record before: the missing values are 0
    EXPECT_EQ(c, 0);
    // A replacement keeps what it is not given and moves to the end.
    const int32_t newOut = 800;
    StoreInOutCacheEntry("/m/Clip.mov", nullptr, &newOut, nullptr);
    ASSERT_TRUE(FindInOutCacheEntry("/m/Clip.mov", &a, &b, nullptr));
    EXPECT_EQ(a, 100);
    EXPECT_EQ(b, 800);
    EXPECT_EQ(InOutCacheSize(), 2u);
    // Two long paths that differ only past character 259 are two files.
    const std::string stem = "/" + std::string(290, 'd') + "/";
    StoreInOutCacheEntry((stem + "a.mov").c_str(), &in, nullptr, nullptr);
    EXPECT_FALSE(FindInOutCacheEntry((stem + "b.mov").c_str(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(FindInOutCacheEntry(nullptr, &a, nullptr, nullptr));
    StoreInOutCacheEntry(nullptr, &in, &out, &position);
    // Two clips and one long path make three; the store with a null path added nothing.
    EXPECT_EQ(InOutCacheSize(), 3u);
}

TEST_F(PreviewStateTest, CommandsRefuseWhatTheyCannotPreview) {
    // No usable explorer file: the message, nothing else.
    for (const std::string& file : {std::string(), TempPath("missing.wav"), TempFolder()}) {
        host.explorerFile = file;
        EXPECT_FALSE(ExecutePreviewCommand(0, nullptr)) << file;
    }
    EXPECT_EQ(host.messages, (std::vector<long>{3632, 3632, 3632}));
    const std::string empty = TempPath("empty.wav");
    // Held in a variable because the loop below keeps only the character pointer, which a
    // temporary string would not keep alive.
    const std::string folder = TempFolder();
    std::ofstream(empty).close();
    for (const char* file : {static_cast<const char*>(nullptr), "", "/no/such/file.wav", empty.c_str(),
                             folder.c_str()})
        EXPECT_FALSE(ExecutePreviewCommand(4, file)) << (file != nullptr ? file : "null");
    EXPECT_EQ(GetCurrentPreviewFile(), nullptr);
    EXPECT_EQ(host.refreshes, 0);
    EXPECT_FALSE(ExecutePreviewCommand(7, nullptr));
    EXPECT_FALSE(ExecutePreviewCommand(-1, nullptr));
    // During the arrangement's playback: stop is not the preview's, ending the preview changes nothing.
    ProjektInfo* movie = Arrangement();
    playback.playing = movie;
    host.mainPreview = movie;
    // Command 1 reports false and command 5 true for the same playback, so the return value alone
    // does not say that something was stopped.
    EXPECT_FALSE(ExecutePreviewCommand(1, nullptr));
    EXPECT_TRUE(ExecutePreviewCommand(5, nullptr));
    // The refusal comes from the playing arrangement, not from the missing file: command 2 does
    // not require the file to exist.
    EXPECT_FALSE(ExecutePreviewCommand(2, "/m/a.wav"));
    EXPECT_EQ(playback.playing, movie);
    EXPECT_EQ(host.refreshes, 0);
    playback.playing = nullptr;
}

TEST_F(PreviewStateTest, WithTheVideoPathOffAWaveFileIsPreListenedByItsWholeLongName) {
    // By default a wave file (class 0) waits for the source monitor; bit 1
    // clear lets it run at once.
    AppServices().WriteIniInt("preview", "preview_parameter[0]", 1, nullptr);
    std::string folder = TempFolder();
    // Each turn adds 41 characters. Short components stay within the file system's limit for one
    // name while the whole path grows past 259, and create_directory makes one level at a time.
    while (folder.size() < 280) {
        folder += "/" + std::string(40, 'p');
        std::filesystem::create_directory(folder);
    }
    const std::string wav = folder + "/sound.wav";
    WriteTwoSecondWav(wav);
    ASSERT_GT(wav.size(), 300u);
    ASSERT_TRUE(ExecutePreviewCommand(2, wav.c_str()));
    EXPECT_STREQ(GetCurrentPreviewFile(), wav.c_str());
    EXPECT_FALSE(CurrentPreviewFileIsVideo());
    EXPECT_EQ(host.preListened, (std::vector<std::string>{wav}));
    EXPECT_EQ(host.refreshes, 1);
    // A different file empties the cache.
    const int32_t in = 5;
    StoreInOutCacheEntry(wav.c_str(), &in, nullptr, nullptr);
    // The new name was never written to disk, yet the command accepts it. The entry stored under
    // the old path must go with the change of file.
    ASSERT_TRUE(ExecutePreviewCommand(2, (wav + ".other").c_str()));
    EXPECT_EQ(InOutCacheSize(), 0u);
}

TEST_F(PreviewStateTest, TutorialsLieInTheProgramsOwnFolder) {
    const std::string program = GetProgramFolder();
    SetCurrentPreviewFile((program + "Tutorials/intro.mp4").c_str(), true);
    EXPECT_TRUE(IsTutorialPreviewFile());
    // The folder name matches in either case. The two refusals below show that neither the folder
    // name elsewhere nor a similar file name in the program folder is enough.
    SetCurrentPreviewFile((program + "tutorials/intro.mp4").c_str(), true);
    EXPECT_TRUE(IsTutorialPreviewFile());
    SetCurrentPreviewFile("/home/user/Tutorials/intro.mp4", true);
    EXPECT_FALSE(IsTutorialPreviewFile());
    SetCurrentPreviewFile((program + "Tutorial.mp4").c_str(), true);
    EXPECT_FALSE(IsTutorialPreviewFile());
}

// The transport's toggle in the states of a file preview.
class PreviewTransportStates : public PreviewStateTest {};

TEST_F(PreviewTransportStates, TheToggleRunsAWaitingFileAndSendsARunningOneBack) {
    SetCurrentPreviewFile("/media/clip.mov", true);
    // The waiting file gives the state, while the current file is what remains once the toggle has
    // cleared the waiting one; both are set.
    SetPendingPreviewFile("/media/clip.mov");
    ASSERT_EQ(GetPreviewState(), PREVIEW_STATE_PREVIEW_PENDING);
    EXPECT_EQ(TogglePlayback(nullptr), 0);
    EXPECT_EQ(GetPendingPreviewFile(), nullptr);
    EXPECT_STREQ(GetCurrentPreviewFile(), "/media/clip.mov");
    EXPECT_EQ(host.preListened, (std::vector<std::string>{"/media/clip.mov"}));
    // It runs as a play-wave preview with its picture: back to waiting.
    host.picture = true;
    ASSERT_EQ(GetPreviewState(), PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING);
    TogglePlayback(nullptr);
    // The picture must go by hand too; left on, it would still read as a video preview at the end,
    // when nothing plays.
    host.picture = false;
    EXPECT_STREQ(GetPendingPreviewFile(), "/media/clip.mov");
    // A sound file running stops instead.
    SetPendingPreviewFile(nullptr);
    // The false marks the file as not video, which is why the toggle stops it and does not set it
    // waiting again.
    SetCurrentPreviewFile("/media/voice.wav", false);
    ProjektInfo* look = PreviewProject();
    playback.playing = look;
    ASSERT_EQ(GetPreviewState(), PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING);
    TogglePlayback(nullptr);
    EXPECT_EQ(playback.playing, nullptr);
    EXPECT_EQ(GetPendingPreviewFile(), nullptr);
    EXPECT_EQ(GetPreviewState(), PREVIEW_STATE_NONE);
}

TEST_F(PreviewTransportStates, AStepDuringASmartPreviewPausesItAndStepsOnlyWhenPaused) {
    struct SmartBar final : IPreviewStateProvider {
        bool QueryPreviewState(uint32_t* state) override {
            *state = PREVIEW_STATE_SMARTPREVIEW_RUNNING;
            return true;
        }
    } bar;
    // This provider reports running whatever is requested, so the pause never shows and the step
    // has to be skipped.
    AddPreviewStateProvider(&bar);
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    StepForward(nullptr);
    RemovePreviewStateProvider(&bar);
    const std::string text = trace.Text();
    EXPECT_NE(text.find("PREVIEW StateChangeRequest PREVIEW_STATE_SMARTPREVIEW_RUNNING -> PREVIEW_STATECLASS_PAUSED "
                        "(intstate=true)"),
              std::string::npos)
        << text;
    // The state still reads as running: no step, and the request back is of the same class.
    EXPECT_EQ(text.find("-> PREVIEW_STATE_SMARTPREVIEW_RUNNING"), std::string::npos) << text;
    // The request to pause accounts for the one refresh; the request back adds none.
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(PreviewTransportStates, CommandsFiveAndOneEndAWaitingFile) {
    SetCurrentPreviewFile("/media/clip.mov", true);
    SetPendingPreviewFile("/media/clip.mov");
    EXPECT_TRUE(ExecutePreviewCommand(5, nullptr));
    EXPECT_EQ(GetPreviewState(), PREVIEW_STATE_NONE);
    EXPECT_FALSE(ExecutePreviewCommand(1, nullptr));  // nothing to stop now
    SetPendingPreviewFile("/media/clip.mov");
    // A waiting file counts as something to stop, unlike the idle state two lines up where the
    // same command returned false.
    EXPECT_TRUE(ExecutePreviewCommand(1, nullptr));
    EXPECT_EQ(GetPreviewState(), PREVIEW_STATE_NONE);
}

}  // namespace
