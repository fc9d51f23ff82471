// How a written file ends: a full disk (the file size limit in a child
// process, a small tmpfs of the test's own) is DiskFull and leaves nothing;
// a finish that may not replace keeps the old file and lets the caller take
// another name; an abort removes the partial file; the bytes written count up
// to the file's size.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/audio_writer.h"
#include "platform/media/media_probe.h"
#include "platform/media/output_formats.h"
#include "platform/media/video_writer.h"

namespace {

using namespace plat::media;
namespace fs = std::filesystem;

// Pictures of noise: every frame costs the coder many bytes.
struct NoisePictures {
    NoisePictures(int w, int h) : width(w), height(h) {}
    int width, height;
    std::vector<uint8_t> px;
    // Carried over from picture to picture, so successive pictures differ while each run gives the
    // same sequence.
    uint32_t seed = 12345;
    const uint8_t* Next() {
        px.resize(size_t(width) * height * 4);
        for (uint8_t& b : px) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            b = uint8_t(seed >> 24);
        }
        // The pointer is into px, so the next call to Next overwrites the picture.
        return px.data();
    }
};

VideoWriteOptions NoiseMp4(int width, int height) {
    VideoWriteOptions o;
    EXPECT_FALSE(MakeVideoWriteOptions(OutputFormatId::Mp4, {width, height, {25, 1}}, &o));
    o.preset = "ultrafast";
    o.withAudio = false;
    return o;
}

// What a child process reports: its result code and text.
struct ChildResult {
    // Set only when the child exited by itself. It stays false when the pipe, the fork or the wait
    // fails, or a signal killed the child.
    bool ran = false;
    bool skipped = false;
    MediaErrc code = MediaErrc::Ok;
    std::string text;
};

// Runs `body` in a child process (its own limits and mounts die with it);
// the body returns a result, or sets `skip` with a reason.
ChildResult InChild(const std::function<MediaError(std::string* skip)>& body) {
    // The message travels through the pipe and the code through the exit status, which carries
    // only 8 bits; 255 is kept for a skip.
    int fds[2];
    ChildResult r;
    if (::pipe(fds) != 0) return r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string skip;
        const MediaError e = body(&skip);
        const std::string message = skip.empty() ? e.text : skip;
        const int code = skip.empty() ? int(e.code) : 255;
        if (::write(fds[1], message.data(), message.size()) < 0) _exit(254);
        // _exit leaves without the atexit handlers and stdio flushing that the child inherited
        // from the test program.
        _exit(code);
    }
    ::close(fds[1]);
    char buffer[1024];
    // Reading goes on until the child's end of the pipe closes, which needs the parent's own write
    // end closed first. Waiting for the child before reading could block both if the message
    // filled the pipe.
    ssize_t got;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) r.text.append(buffer, size_t(got));
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return r;
    r.ran = true;
    r.skipped = WEXITSTATUS(status) == 255;
    r.code = MediaErrc(WEXITSTATUS(status));
    return r;
}

// Nothing of `name` is left: neither the file nor its partial file.
MediaError NothingLeft(const std::string& path, MediaError e) {
    // A leftover is noted in the text and the error code stays as it was. The text is what reaches
    // the parent, which searches it for this note.
    if (fs::exists(path) || fs::exists(path + ".part")) e.text += " [a file was left]";
    return e;
}

TEST(WriterDiskFull, TheFileSizeLimitIsDiskFullAndLeavesNoFile) {
    if (!HasEncoder("libx264") || !HasEncoder("mpeg4")) GTEST_SKIP() << "no libx264 or mpeg4 encoder";
    TestFolder dir;
    struct Case {
        const char* what;
        // Runs in the child and returns the writer's own error. An Ok result means the limit was
        // never hit, and its text then explains the failed comparison in the parent.
        std::function<MediaError(const std::string& path)> run;
        const char* stage;  // where the error text says it came from
    };
    const Case cases[] = {
        {"pictures", [](const std::string& path) {
             // Only the soft limit is lowered. 256 KiB over 500 pictures is about 524 bytes each,
             // far less than a noise picture takes.
             rlimit limit{256 * 1024, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &limit);
             VideoWriter w;
             if (MediaError e = w.Open(path, NoiseMp4(640, 360))) return e;
             NoisePictures noise{640, 360};
             for (int n = 0; n < 500; ++n)
                 if (MediaError e = w.WriteFrame(noise.Next(), 640 * 4)) return NothingLeft(path, e);
             return MediaError{MediaErrc::Ok, "500 pictures fitted"};
         }, "packet"},
        {"the index at the end", [](const std::string& path) {
             // No delay in the coder, no sound: all the pictures are written
             // and only the index no longer fits.
             VideoWriteOptions o;
             o.container = "mp4";
             o.codec = "mpeg4";
             o.width = 160;
             o.height = 120;
             VideoWriter w;
             if (MediaError e = w.Open(path, o)) return e;
             NoisePictures noise{160, 120};
             for (int n = 0; n < 100; ++n)
                 if (MediaError e = w.WriteFrame(noise.Next(), 160 * 4)) return e;
             // Set only now, so that the pictures are already out. 64 bytes cannot hold the index
             // of 100 pictures: at 4 bytes per picture, the sizes alone take 400.
             rlimit limit{rlim_t(w.BytesWritten() + 64), RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &limit);
             return NothingLeft(path, w.Finish());
         }, "trailer"},
        {"DV frames, encoded and copied", [](const std::string& path) {
             rlimit limit{1024 * 1024, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &limit);
             VideoWriter w;
             if (MediaError e = w.Open(path, MakeDvWriteOptions(DvStandard::Pal, false, true))) return e;
             std::vector<uint8_t> px(size_t(kDvWidth) * 3 * 576, 128);
             std::vector<uint8_t> coded(size_t(DvFrameBytes(DvStandard::Pal)), 0x3F);
             // 1920 stereo samples are the sound of one PAL picture at 48 kHz: 48000 / 25.
             std::vector<int16_t> sound(1920 * 2, 0);
             // Each turn adds two pictures, one encoded from pixels and one copied as coded bytes,
             // so both ways into the file run against the same limit; 20 turns make the 40 frames
             // of the message.
             for (int n = 0; n < 20; ++n) {
                 if (MediaError e = w.WriteFrame(px.data(), kDvWidth * 3)) return NothingLeft(path, e);
                 if (MediaError e = w.WriteAudio(sound.data(), 1920)) return NothingLeft(path, e);
                 if (MediaError e = w.CopyPicture({coded.data(), coded.size()})) return NothingLeft(path, e);
             }
             return MediaError{MediaErrc::Ok, "40 DV frames fitted"};
         }, "packet"},
        {"sound", [](const std::string& path) {
             rlimit limit{100 * 1024, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &limit);
             AudioWriteOptions o;
             o.codec = "pcm_s16le";
             o.sampleRate = 48000;
             AudioWriter w;
             if (MediaError e = w.Open(path, o)) return e;
             // As 16-bit stereo one second is 48000 * 2 * 2 = 192000 bytes, already past the limit
             // of 102400.
             std::vector<float> second(48000 * 2, 0.5f);
             for (int s = 0; s < 10; ++s)
                 if (MediaError e = w.Write(second.data(), 48000)) return NothingLeft(path, e);
             // The error may come from a write or only from finishing, so both ways out are
             // checked for leftovers.
             return NothingLeft(path, w.Finish());
         }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ending is chosen from the case's name, so renaming a case can change the kind of
        // file it writes.
        const std::string path = dir.Path() + (std::strcmp(c.what, "sound") == 0  ? "/out.wav"
                                               : std::strncmp(c.what, "DV", 2) == 0 ? "/out.avi"
                                                                                    : "/out.mp4");
        // The limit and the ignored signal end with the child, so the next case and the other
        // tests start without them.
        const ChildResult r = InChild([&](std::string*) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
            return c.run(path);
        });
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(r.code, MediaErrc::DiskFull) << r.text;
        EXPECT_NE(r.text.find(MediaErrcName(MediaErrc::DiskFull)), std::string::npos) << r.text;
        // The sound case has an empty stage, which is found in every text, so it does not check
        // where the error came from.
        EXPECT_NE(r.text.find(c.stage), std::string::npos) << r.text;
        EXPECT_EQ(r.text.find("a file was left"), std::string::npos) << r.text;
        // The cases share this folder, so each must leave it empty for the next one's check to
        // mean anything.
        EXPECT_TRUE(fs::is_empty(dir.Path()));
    }
}

TEST(WriterDiskFull, AFullTmpfsIsDiskFullAndLeavesNoFile) {
    if (!HasEncoder("libx264")) GTEST_SKIP() << "no libx264 encoder";
    TestFolder dir;
    const std::string mountPoint = dir.Path();
    const ChildResult r = InChild([&](std::string* skip) -> MediaError {
        // A mount namespace of the child's own, with a user namespace where
        // the test does not run as root.
        const uid_t uid = ::geteuid();
        // Both ids are read before unshare: in a new user namespace they show as the overflow ids
        // until the maps are written.
        const gid_t gid = ::getegid();
        // Making a mount namespace takes privileges. Root has them; another user gets them inside
        // a user namespace of its own. Where the system refuses, the test is skipped, not failed.
        if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWNS | CLONE_NEWUSER) != 0) {
            *skip = std::string("no mount namespace: ") + std::strerror(errno);
            return {};
        }
        if (uid != 0) {
            auto put = [](const char* file, const std::string& text) {
                std::ofstream(file) << text;
            };
            // The kernel lets an unprivileged process write gid_map only after setgroups is
            // denied, so this comes first. The maps then make the user's own id 0 inside the
            // namespace.
            put("/proc/self/setgroups", "deny");
            put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        // Mounts are made private first, so that the tmpfs does not spread to the namespace the
        // parent runs in.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=20m") != 0) {
            *skip = std::string("mounting a tmpfs was refused: ") + std::strerror(errno);
            return {};
        }
        const std::string path = mountPoint + "/movie.mp4";
        VideoWriter w;
        if (MediaError e = w.Open(path, NoiseMp4(1280, 720))) return e;
        NoisePictures noise{1280, 720};
        // 20 MiB over 2000 pictures is about 10.5 KB each, so noise of this size fills the disk
        // well before the loop ends.
        for (int n = 0; n < 2000; ++n)
            if (MediaError e = w.WriteFrame(noise.Next(), 1280 * 4)) return NothingLeft(path, e);
        return NothingLeft(path, w.Finish());
    });
    ASSERT_TRUE(r.ran);
    if (r.skipped) GTEST_SKIP() << r.text;
    EXPECT_EQ(r.code, MediaErrc::DiskFull) << r.text;
    EXPECT_EQ(r.text.find("a file was left"), std::string::npos) << r.text;
    // The tmpfs exists only in the child's namespace, so this sees the folder beneath it. What was
    // left on the full disk itself is reported by NothingLeft through the text.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

std::string ContentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty, so comparing with the old text also notices
    // when the file is gone.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WriterFinish, WithoutReplacingTheOldFileStaysAndAnotherNameIsTaken) {
    if (!HasEncoder("mpeg4")) GTEST_SKIP() << "no mpeg4 encoder";
    TestFolder dir;
    const std::string taken = dir.Path() + "/movie.avi";
    const std::string next = dir.Path() + "/movie_001.avi";
    std::ofstream(taken) << "the user's old film";
    VideoWriteOptions o;
    o.container = "avi";
    o.codec = "mpeg4";
    o.width = 160;
    o.height = 120;
    NoisePictures noise{160, 120};
    // Opens on the name that already exists, which must succeed: the clash is reported only by
    // Finish. An ASSERT that fails in here leaves just the lambda, not the test.
    auto writeSome = [&](VideoWriter& w) {
        ASSERT_FALSE(w.Open(taken, o));
        int64_t before = w.BytesWritten();
        for (int n = 0; n < 20; ++n) {
            ASSERT_FALSE(w.WriteFrame(noise.Next(), 160 * 4));
            EXPECT_GE(w.BytesWritten(), before);
            before = w.BytesWritten();
        }
        EXPECT_GT(before, 20 * 1000);  // noise pictures are large
    };

    {
        VideoWriter w;
        writeSome(w);
        // The refused finish keeps the written film, so the caller can still name it with Rename.
        const MediaError clash = w.Finish(false);
        EXPECT_EQ(clash.code, MediaErrc::FileExists) << clash.text;
        EXPECT_EQ(ContentOf(taken), "the user's old film");
        // A second clash must not lose the film either; the Rename to a free name below still has
        // to work.
        EXPECT_EQ(w.Rename(taken, false).code, MediaErrc::FileExists);
        ASSERT_FALSE(w.Rename(next, false));
        EXPECT_EQ(w.BytesWritten(), int64_t(fs::file_size(next)));
        EXPECT_EQ(w.Rename(next + ".again").code, MediaErrc::InvalidArgument);  // already named
    }
    MediaInfo info;
    // Probing shows that the renamed file is complete, with all 20 pictures, though its first
    // finish was refused.
    ASSERT_FALSE(Probe(next, info));
    EXPECT_EQ(info.streams[info.bestVideo].frameCount, 20);
    EXPECT_EQ(ContentOf(taken), "the user's old film");

    // A clash the caller gives up on, and an abort midway: only the old files stay.
    {
        // No Rename follows, so the writer's destructor has to remove the partial file. The folder
        // listing further down checks that.
        VideoWriter w;
        writeSome(w);
        EXPECT_EQ(w.Finish(false).code, MediaErrc::FileExists);
    }
    {
        VideoWriter w;
        writeSome(w);
        w.Abort();
        EXPECT_FALSE(fs::exists(taken + ".part"));
        // After an abort the writer counts as not open: more pictures and a finish are both
        // refused.
        EXPECT_EQ(w.WriteFrame(noise.Next(), 160 * 4).code, MediaErrc::InvalidArgument);
        EXPECT_EQ(w.Finish().code, MediaErrc::InvalidArgument);
    }
    {
        AudioWriter w;
        AudioWriteOptions a;
        a.codec = "pcm_s16le";
        ASSERT_FALSE(w.Open(dir.Path() + "/sound.wav", a));
        std::vector<float> tone(4410 * 2, 0.1f);
        ASSERT_FALSE(w.Write(tone.data(), 4410));
        w.Abort();
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename().string());
    // The directory iterator gives names in no set order, so they are sorted before comparing.
    std::sort(left.begin(), left.end());
    // Neither sound.wav nor a .part file may appear, which covers the abandoned clash and both
    // aborts at once.
    EXPECT_EQ(left, (std::vector<std::string>{"movie.avi", "movie_001.avi"}));
    EXPECT_EQ(ContentOf(taken), "the user's old film");

    // Replacing is what Finish does unless told otherwise.
    {
        VideoWriter w;
        writeSome(w);
        ASSERT_FALSE(w.Finish());
    }
    EXPECT_NE(ContentOf(taken), "the user's old film");
}

}  // namespace
