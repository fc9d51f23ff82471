// A file loaded as an object through the program's loader into a 48 kHz
// movie: the object is as long as its media in the movie's samples, whatever
// the rate of the file's sound (a sound of another rate is adapted to the
// movie's). A video and its soundtrack end together where the shorter of
// picture and sound ends; a sound file's object has the sound's length; each
// ends on the frame its media ends on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/tests/program_fixture.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"

namespace clip_length_on_load_test {

constexpr int kFps = 25;

struct MadeFile {
    const char* name;
    int pictureFrames;  // 0: no picture
    int soundRate;      // 0: no sound
    double soundSeconds;
    const char* extension;
};

// Picture lengths in frames, sound lengths in seconds (whole frames of 40 ms,
// so that the object's end frame is exact for either).
const MadeFile kFiles[] = {
    {"sound44_shorter", 40, 44100, 1.2, "mp4"},
    {"sound48_shorter", 40, 48000, 1.2, "mp4"},
    {"sound44_longer", 25, 44100, 2.0, "mp4"},
    {"sound48_longer", 25, 48000, 2.0, "mp4"},
    {"picture_only", 30, 0, 0, "mp4"},
    {"sound44_only", 0, 44100, 1.6, "wav"},
    {"coded_sound44_only", 0, 44100, 1.6, "m4a"},
};

class ClipLengthOnLoad : public program_test::ProgramFixture, public ::testing::WithParamInterface<MadeFile> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartProgramWithMovie("cliplength", "ClipLength.ZUZ", 4));
        ASSERT_EQ(movie_->pi_Periods, 48000);
        movie_->pi_FrameRate = kFps;
    }

    // Makes the file with ffmpeg; empty when ffmpeg is not there.
    std::string Make(const MadeFile& f) {
        const std::string path = root_ + "/" + f.name + "." + f.extension;
        std::string command = "ffmpeg -v error -nostdin -y";
        if (f.pictureFrames > 0)
            command += " -f lavfi -i testsrc2=size=160x90:rate=" + std::to_string(kFps) +
                       ":duration=" + std::to_string(double(f.pictureFrames) / kFps);
        if (f.soundRate > 0)
            command += " -f lavfi -i sine=frequency=440:sample_rate=" + std::to_string(f.soundRate) +
                       ":duration=" + std::to_string(f.soundSeconds);
        if (f.pictureFrames > 0)
            command += " -c:v libx264 -threads 1 -preset ultrafast -pix_fmt yuv420p";
        if (f.soundRate > 0 && f.extension[0] != 'w') command += " -c:a aac";
        command += " '" + path + "'";
        return std::system(command.c_str()) == 0 ? path : std::string();
    }
};

TEST_P(ClipLengthOnLoad, ObjectIsAsLongAsItsMediaInMovieSamples) {
    const MadeFile& f = GetParam();
    const std::string path = Make(f);
    if (path.empty()) GTEST_SKIP() << "ffmpeg cannot make the test files here";
    const int64_t rate = movie_->pi_Periods;
    PlayListEntry* ple = LoadFileAsObject(path.c_str(), path.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1);
    ASSERT_NE(ple, nullptr);
    const int64_t length = int64_t{ple->ple_EndZeit} - ple->ple_StartZeit;
    const double picture = double(f.pictureFrames) / kFps;
    const double seconds = f.pictureFrames == 0 ? f.soundSeconds
                           : f.soundRate == 0   ? picture
                                                : std::min(picture, f.soundSeconds);
    // A coded sound's frames and its decoder's priming leave it a few ms off.
    const bool codedSoundEnds = f.extension[0] != 'w' && f.soundRate > 0 && seconds == f.soundSeconds;
    EXPECT_NEAR(double(length), seconds * rate, codedSoundEnds ? 0.03 * rate : 1.0) << "samples";
    EXPECT_EQ(std::lround(double(length) * kFps / double(rate)), std::lround(seconds * kFps)) << "end frame";
    if (f.pictureFrames > 0 && f.soundRate > 0) {
        // The soundtrack lies on the next track; the picture and its sound end together.
        PlayListEntry* sound = ListFirstAs<PlayListEntry>(&GetTrack(movie_, 1)->si_PlayListEntryList);
        ASSERT_NE(sound, nullptr) << "no soundtrack";
        EXPECT_EQ(sound->ple_StartZeit, ple->ple_StartZeit);
        EXPECT_EQ(sound->ple_EndZeit, ple->ple_EndZeit);
    }
}

INSTANTIATE_TEST_SUITE_P(MadeFiles, ClipLengthOnLoad, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<MadeFile>& info) { return std::string(info.param.name); });

}  // namespace clip_length_on_load_test
