// Extraction of the sound of media files made by ffmpeg into wave files:
// the samples equal ffmpeg's own decode; an earlier extraction is taken
// again only when it is finished and names this media; the user's files of
// the same name are never touched; Escape, a refused restoration question
// and a killed process leave nothing under the target name.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/extraction/audio_extracter.h"
#include "engine/video/extraction/extracted_wave_file.h"
#include "engine/video/extraction/extraction_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"

namespace audio_extracter_test {

namespace fs = std::filesystem;
using extraction::CAudioExtracter;

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The "data" chunk's bytes of a wave file, read by walking its chunks.
std::string WaveData(const std::string& path, int* channels = nullptr) {
    const std::string b = ReadBytes(path);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return {};
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = plat::LoadLe32(b, at + 4);
        // The channel count lies 10 bytes into the chunk, behind the 8-byte head and the 2-byte
        // format tag.
        if (b.compare(at, 4, "fmt ") == 0 && channels != nullptr)
            *channels = static_cast<uint8_t>(b[at + 10]) | static_cast<uint8_t>(b[at + 11]) << 8;
        if (b.compare(at, 4, "data") == 0) return b.substr(at + 8, size);
        // Skips the pad byte of an odd chunk; the path in "xsrc" can make that chunk odd.
        at += 8 + size + (size & 1);
    }
    return {};
}

// ffmpeg's own decode of the file as 16-bit PCM.
std::string FfmpegDecode(const std::string& media, const std::string& raw) {
    const std::string cmd = "ffmpeg -v error -nostdin -y -i '" + media + "' -f s16le -acodec pcm_s16le '" + raw + "'";
    return std::system(cmd.c_str()) == 0 ? ReadBytes(raw) : std::string();
}

// Escape and the restoration question, answered by the test; records the
// thread that asked.
class ScriptedServices : public IAudioExtractionServices {
public:
    // Runs on the watching thread. Each count in escapes answers one poll with "down". polled is
    // set whatever the answer, so that a decoder held in WaitForPoll goes on.
    bool IsEscapeDown() override {
        const bool down = escapes.load() > 0;
        if (down) --escapes;
        {
            std::lock_guard<std::mutex> lock(m);
            polled = true;
        }
        cv.notify_all();
        return down;
    }
    // Records the calling thread, so a test can tell whether the question came from the
    // user-interface thread or the watcher.
    bool KeepRestoring() override {
        ++questions;
        askedOn = std::this_thread::get_id();
        return keep;
    }
    bool SetExplorerBusyState(bool busy) override {
        busyCalls.push_back(busy);
        const bool previous = busyNow;
        busyNow = busy;
        return previous;
    }
    // Holds the decoding thread until Escape was looked at (at most 10 s).
    void WaitForPoll() {
        // polled stays true after the first look, so later calls return at once until a test
        // resets it. The limit keeps a missing poll from hanging the test run.
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return polled; });
    }

    std::atomic<int> escapes{0};
    std::atomic<int> questions{0};
    std::thread::id askedOn;
    bool keep = true;
    bool busyNow = false;
    std::vector<bool> busyCalls;
    std::mutex m;
    std::condition_variable cv;
    bool polled = false;
};

struct HookState {
    ScriptedServices* services = nullptr;
    std::atomic<int> buffers{0};
    bool kill = false;
};

// Acts on the first buffer only and runs on the decoding thread. Three seconds of sound may decode
// before the watcher's first look at Escape, 500 ms after its start; holding the decoder here
// makes that look happen during the extraction.
void AfterBuffer(void* context) {
    auto* state = static_cast<HookState*>(context);
    if (++state->buffers == 1) {
        if (state->kill) ::raise(SIGKILL);
        if (state->services != nullptr) state->services->WaitForPoll();
    }
}

class AudioExtracterTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
        SetAudioExtractionServices(&services_);
        media_ = TempPath("song.m4a");
        // The two tones differ, so swapped or mixed channels would show when the samples are
        // compared.
        ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -f lavfi -i 'sine=frequency=440:duration=3' -f lavfi "
                               "-i 'sine=frequency=660:duration=3' -filter_complex amerge -ac 2 -ar 44100 "
                               "-c:a aac -b:a 128k '" + media_ + "'")
                                  .c_str()),
                  0);
        out_ = TempPath("out");
        fs::create_directory(out_);
    }
    void TearDown() override {
        SetAudioExtractionServices(nullptr);
        ProjektFixture::TearDown();
    }
    // Small buffers make the hook run early and often: three seconds are 132300 frames, some 130
    // buffers of 1024. target comes back as the path used.
    HRESULT Extract(std::string& target, bool restore, HookState* hook = nullptr) {
        CAudioExtracter extracter;
        extracter.SetBufferFrames(1024);
        if (hook != nullptr) extracter.SetAfterBufferHook(&AfterBuffer, hook);
        return extracter.Build(media_.c_str(), &target, restore);
    }
    // Lists everything in the folder, so a temporary file left behind shows up too. Sorted because
    // directory order is unspecified.
    std::vector<std::string> OutFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScriptedServices services_;
    std::string media_;
    std::string out_;
};

TEST_F(AudioExtracterTest, TheWaveFileHoldsFfmpegsDecodeUnderTheTargetName) {
    std::string target = out_ + "/song.m4a";
    ASSERT_EQ(Extract(target, false), S_OK);
    EXPECT_EQ(target, out_ + "/song.WAV");
    // The only entry: the temporary file has been renamed, not copied.
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"song.WAV"});
    int channels = 0;
    const std::string ours = WaveData(target, &channels);
    const std::string theirs = FfmpegDecode(media_, TempPath("ref.raw"));
    EXPECT_EQ(channels, 2);
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(ours.size(), theirs.size());
    // Compared as a plain bool so that a mismatch does not print both sample strings.
    EXPECT_TRUE(ours == theirs) << "the samples differ from ffmpeg's decode";
    extraction::MediaIdentity media;
    ASSERT_TRUE(extraction::IdentifyMediaFile(media_, media));
    EXPECT_TRUE(extraction::IsFinishedExtractionOf(target, media));
    // The explorer was busy for the time of the extraction and is back as it was.
    EXPECT_EQ(services_.busyCalls, (std::vector<bool>{true, false}));
}

TEST_F(AudioExtracterTest, OnlyAFinishedExtractionOfThisMediaIsTakenAgain) {
    std::string first = out_ + "/song";
    ASSERT_EQ(Extract(first, false), S_OK);
    const std::string finished = ReadBytes(first);

    // Without restore the earlier file is reused: nothing is decoded.
    HookState again;
    std::string second = out_ + "/song";
    ASSERT_EQ(Extract(second, false, &again), S_OK);
    EXPECT_EQ(second, first);
    // The hook is installed but never runs, which shows that the decoder was not started.
    EXPECT_EQ(again.buffers.load(), 0);

    // With restore it is decoded again into the same name.
    HookState restored;
    std::string third = out_ + "/song";
    ASSERT_EQ(Extract(third, true, &restored), S_OK);
    EXPECT_EQ(third, first);
    EXPECT_GT(restored.buffers.load(), 0);
    // Equal to the last byte, header included: the media's identity has not changed and the decode
    // gives the same samples.
    EXPECT_EQ(ReadBytes(third), finished);

    // A cut copy of it, the user's own file and another media's extraction
    // are never reused nor replaced: the next free name is taken.
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case fails a different check. The cut copy's RIFF size no longer matches its length.
    // The user's 12 bytes do match (4 + 8) but hold no chunks. In the stereo header the "xsrc"
    // path begins at offset 64 (12 + 24 + 8 + 20), so byte 70 is its seventh letter, and the
    // replacement keeps the lengths intact.
    const Case cases[] = {
        {"cut", finished.substr(0, finished.size() / 2)},
        {"user", std::string("RIFF\x04\0\0\0WAVE", 12)},
        {"other", finished.substr(0, 70) + "X" + finished.substr(71)},  // a letter of the media's path changed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string taken = out_ + "/" + c.name + ".WAV";
        WriteBytes(taken, c.bytes);
        std::string target = out_ + "/" + c.name + ".m4a";
        ASSERT_EQ(Extract(target, false), S_OK);
        EXPECT_EQ(target, out_ + "/" + c.name + " (2).WAV");
        // The file that held the name keeps its bytes, and the new one beside it holds the full
        // sound.
        EXPECT_EQ(ReadBytes(taken), c.bytes);
        EXPECT_EQ(WaveData(target), WaveData(first));
    }
}

TEST_F(AudioExtracterTest, EscapeAbortsAndLeavesNothingUnderTheName) {
    // One press, used up by the watcher's first poll, so the second extraction below runs
    // undisturbed.
    services_.escapes = 1;
    HookState hook;
    hook.services = &services_;
    std::string target = out_ + "/song";
    EXPECT_EQ(Extract(target, false, &hook), E_ABORT);
    EXPECT_EQ(services_.questions.load(), 0);  // outside a restoration nothing is asked
    // The whole folder is empty, so the abort removed the temporary file as well.
    EXPECT_TRUE(OutFiles().empty());

    // The next import extracts anew.
    std::string again = out_ + "/song";
    EXPECT_EQ(Extract(again, false), S_OK);
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"song.WAV"});
}

TEST_F(AudioExtracterTest, EscapeDuringARestorationAsksOnTheCallingThread) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "continue" : "cancel");
        // Both rounds share the folder, and the first one leaves its finished file there; without
        // clearing it the cancelled round could not be checked for an empty folder.
        for (const auto& e : fs::directory_iterator(out_)) fs::remove(e.path());
        services_.escapes = 1;
        services_.questions = 0;
        services_.keep = keep;
        // Without this reset the second round's hook would not wait, and decoding could end before
        // Escape is seen.
        services_.polled = false;
        HookState hook;
        hook.services = &services_;
        std::string target = out_ + "/song";
        const HRESULT hr = Extract(target, true, &hook);
        // The single press must lead to one question, and the extraction must then follow its
        // answer.
        EXPECT_EQ(services_.questions.load(), 1);
        EXPECT_EQ(services_.askedOn, std::this_thread::get_id());
        if (keep) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(WaveData(target).size(), FfmpegDecode(media_, TempPath("ref.raw")).size());
        } else {
            EXPECT_EQ(hr, E_ABORT);
            EXPECT_TRUE(OutFiles().empty());
        }
    }
}

TEST_F(AudioExtracterTest, AKilledExtractionLeavesNothingUnderTheName) {
    // The kill has to hit a separate process, as SIGKILL would end the test run itself. It also
    // runs no destructors, so the half-written temporary file is not tidied up by the dying
    // process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HookState hook;
        hook.kill = true;
        std::string target = out_ + "/song";
        CAudioExtracter extracter;
        extracter.SetBufferFrames(1024);
        extracter.SetAfterBufferHook(&AfterBuffer, &hook);
        extracter.Build(media_.c_str(), &target, false);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that got through Build would leave by _exit and fail here, so this proves that the
    // kill came in the middle.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(fs::exists(out_ + "/song.WAV"));

    // The next extraction works and clears the dead process's leftover.
    std::string target = out_ + "/song";
    ASSERT_EQ(Extract(target, false), S_OK);
    // A single entry means that the temporary file of the killed process is gone too.
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"song.WAV"});
}

TEST_F(AudioExtracterTest, MediaWithoutSoundFailsAndLeavesNothing) {
    const std::string silentVideo = TempPath("picture.mp4");
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=64x48:rate=25:duration=1 "
                           "-pix_fmt yuv420p '" + silentVideo + "'")
                              .c_str()),
              0);
    const std::string text = TempPath("notes.m4a");
    WriteBytes(text, "these are not media bytes at all\n");
    const std::string cut = TempPath("cut.m4a");
    WriteBytes(cut, ReadBytes(media_).substr(0, 200));
    // The missing file is refused by IdentifyMediaFile. The other three are regular files and get
    // past it, so they have to fail at the decoder: a video without a sound stream, plain text,
    // and the first 200 bytes of a good file.
    for (const std::string& media : {silentVideo, text, cut, TempPath("missing.m4a")}) {
        SCOPED_TRACE(media);
        std::string target = out_ + "/x";
        CAudioExtracter extracter;
        EXPECT_TRUE(FAILED(extracter.Build(media.c_str(), &target, false)));
        EXPECT_TRUE(OutFiles().empty());
    }
    CAudioExtracter extracter;
    // The media path is checked before target is touched, so both may be null.
    EXPECT_EQ(extracter.Build(nullptr, nullptr, false), E_POINTER);
    // No file is open here; the null check comes before the writer is used.
    EXPECT_EQ(extracter.OnBuffer(nullptr), E_POINTER);
}

}  // namespace audio_extracter_test
