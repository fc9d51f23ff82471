// Movies the program saved, with one stored value damaged per case, opened
// through the Load command: values outside their ranges take the defaults
// the reader names (the header's rate, tempo, picture size and aspect, the
// pitch and tempo of a media record, an object's fades, tempo and aspect),
// and positions no time line can hold refuse the file, leaving nothing open.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "model/arrangement/media_tempo_state.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/arrangement/arranger_services.h"
#include "model/loading/project_loader.h"
#include "model/media/tests/wave_split_test_support.h"
#include "model/projects/project_close.h"
#include "model/projects/project_file.h"
#include "model/projects/track_chunks.h"
#include "model/records/file_fields.h"
#include "model/records/tests/support/riff_fixture.h"

namespace damaged_movie_test {

// Saves one small movie with the program, then for each case changes a few bytes in a copy, writes
// it to the same path and loads it as a document. SetUp finds once where the data of four chunks
// starts, and the cases add the field offsets below to those positions. Header cases compare the
// loaded movie with the saved values or with those of a fresh movie; media and object cases check
// the first object, or expect a refusal that leaves project counts and object memory as they were.
// A movie that opened is deleted and unused wave projects are closed before the next case.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Offsets of the stored records' fields the cases change.
namespace header {
// Offsets count from the start of the chunk's data, not of the file. Rate and aspect are 64-bit
// floats, the tempo is a 32-bit one and the others are 32-bit integers. The width matters when
// patching: a 64-bit write at kBpm would also change bytes 36 to 39.
constexpr size_t kPeriods = 16, kFrameRate = 24, kBpm = 32, kWidth = 96, kHeight = 100, kAspect = 104;
}
namespace info {
// Sample rate, tempo and frame rate are stored here as well as in the header, so a case has to say
// which of the two records it damages.
constexpr size_t kPeriods = 20, kBpm = 32, kFrameRate = 720;
}
namespace physical {
// Three 64-bit floats in a row, from 1216 to 1239.
constexpr size_t kPitch = 1224, kMultiple = 1232, kRealtimeBpm = 1216;
}
namespace object {
// Times and fades are stored with 64 bits, but the original positions with 32, so each needs its
// own Put helper.
constexpr size_t kStartZeit = 16, kEndZeit = 24, kStartOffset = 72, kEndOffset = 80, kTempo = 188, kAspect = 248,
                 kOrigStart = 316, kOrigEnd = 320;
}

// The open wave projects and movies.
std::pair<int32_t, int32_t> OpenProjects() {
    // Both counts travel as one value, so a single comparison catches a leftover project of either
    // kind.
    return {GetSampleBase()->sb_ProjektCount, GetSampleBase()->sb_PLProjektCount};
}

// Where the data of the first chunk `id` at or after `from` starts.
size_t DataOf(const std::string& bytes, const char* id, size_t from = 0) {
    // This is a plain byte search, so the same four letters in earlier data would match as well;
    // `from` lets the caller start behind them. If `from` is itself npos, the search fails too and
    // is reported here.
    const size_t at = bytes.find(id, from);
    EXPECT_NE(at, std::string::npos) << id;
    // Skips the four letters of the id and the four size bytes: an id found at 12 has its data at
    // 20.
    return at == std::string::npos ? 0 : at + 8;
}

// The Put helpers overwrite bytes in place and never lengthen the string, so the whole field has
// to lie within it.
void PutF64(std::string& b, size_t at, double v) { file_fields::PutF64(reinterpret_cast<uint8_t*>(&b[at]), v); }
void PutF32(std::string& b, size_t at, float v) { file_fields::PutF32(reinterpret_cast<uint8_t*>(&b[at]), v); }
void PutI32(std::string& b, size_t at, int32_t v) { file_fields::PutI32(reinterpret_cast<uint8_t*>(&b[at]), v); }
void PutI64(std::string& b, size_t at, int64_t v) { file_fields::PutI64(reinterpret_cast<uint8_t*>(&b[at]), v); }

class DamagedMovieTest : public ple_test::ObjectFixture {
public:
    // A movie of 1920 x 1080 at 16:9, 25 frames, 128 beats, whose first
    // track plays one wave file from 1000 to 1800 with fades of 100 and 200;
    // saved by the program and closed again. `bytes_` holds the file.
    void SetUp() override {
        ObjectFixture::SetUp();
        ProjektParams p = VirtualParams("Damaged.ZUZ");
        const std::string folder = TempFolder();
        p.pp_DirName = folder.c_str();
        ProjektInfo* vip = CreateProjekt(&p, 0);
        ASSERT_NE(vip, nullptr);
        vip->pi_Res[0] = 1920;
        vip->pi_Res[1] = 1080;
        vip->pi_AspectRatio = 16.0 / 9.0;
        vip->pi_FrameRate = 25.0;
        vip->pi_BPM = 128.0;
        const std::string wave = TempPath("take.wav");
        // The file holds 4000 samples, half a second at 8000 per second; the object uses the first
        // 800.
        wave_test::WriteFile(wave, wave_test::BuildWav({.channels = 1, .rate = 8000, .frames = 4000}));
        ProjektInfo* source = LoadProject(wave.c_str(), kLoadModeNamed, vip, 0, 0, -1, 120.0f, nullptr);
        ASSERT_NE(source, nullptr);
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&source->pi_SampleInfoList));
        ple->ple_Projekt = source;
        // The object is 800 long, which is also its number of samples. The fade cases test against
        // this length and the tempo cases scale the 800 samples.
        ple->ple_StartZeit = 1000;
        ple->ple_EndZeit = 1800;
        ple->ple_StartSample = ple->ple_OrigStartSample = 0;
        ple->ple_EndSample = ple->ple_OrigEndSample = 800;
        ple->ple_StartOffset = 100;
        ple->ple_EndOffset = 200;
        InsertObjectSorted(ple, ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList), true);
        path_ = TempPath("Damaged.ZUZ");
        ASSERT_TRUE(SaveProjectFile(vip, path_));
        DeleteProjekt(vip);
        // Together with the deletion above this leaves nothing of the movie open, so the cases see
        // only what the file restores.
        CloseUnusedWaveProjekte();
        bytes_ = riff_fixture::ReadBytes(path_);
        svip_ = DataOf(bytes_, "SVIP");
        proi_ = DataOf(bytes_, "PROI");
        // The search starts at the first phys, and the next one at objs, because the short ids
        // could turn up earlier in the file.
        file_ = DataOf(bytes_, "file", bytes_.find("phys"));
        objc_ = DataOf(bytes_, "objc", bytes_.find("objs"));
        // A fresh movie's values: what a damaged value leaves.
        ProjektParams f = VirtualParams("Fresh");
        ProjektInfo* fresh = CreateProjekt(&f, 0);
        ASSERT_NE(fresh, nullptr);
        // This is a plain copy of a project that is deleted next. Only simple values such as rates
        // and sizes may be read from it, not anything it points to.
        fresh_ = *fresh;
        DeleteProjekt(fresh);
    }

    // The saved movie changed by `change`, opened as a document; null when refused.
    ProjektInfo* Open(const std::function<void(std::string&)>& change) {
        // The damage goes into a copy, so bytes_ stays as saved and cases do not add up.
        std::string bytes = bytes_;
        change(bytes);
        riff_fixture::WriteBytes(path_, bytes);
        return LoadProject(path_.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    }

    static PlayListEntry* FirstObject(ProjektInfo* vip) {
        SampleInfo* track = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
        // Null when the movie has no track, so the caller has to check before using the object.
        return track == nullptr ? nullptr : ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
    }

    std::string path_, bytes_;
    size_t svip_ = 0, proi_ = 0, file_ = 0, objc_ = 0;
    ProjektInfo fresh_{};
};

// The header's values each within its range; a movie without a usable
// picture size gets the TV size of its rate, at 4:3.
TEST_F(DamagedMovieTest, HeaderValuesOutOfRangeTakeTheFallBacks) {
    // A 0 in the table mostly names another source for the expected value instead of a value,
    // which is how a row can expect a size that was left alone.
    struct Case {
        const char* what;
        std::function<void(DamagedMovieTest&, std::string&)> change;
        double rate;  // 0: the fresh movie's
        int32_t width, height;  // 0: the fresh movie's
        double aspect;
        double bpm;  // 0: the fresh movie's
        // Any value other than 0, such as the -1 in the last row, expects the fresh movie's sample
        // rate.
        int32_t periods;  // 0: the saved one
    };
    auto header = [](size_t field, double v, bool f32 = false) {
        // Captures by value, because the returned function runs long after the arguments of this
        // call are gone.
        return [=](DamagedMovieTest& t, std::string& b) {
            f32 ? PutF32(b, t.svip_ + field, static_cast<float>(v)) : PutF64(b, t.svip_ + field, v);
        };
    };
    auto noSize = [](DamagedMovieTest& t, std::string& b) {
        PutI32(b, t.svip_ + header::kWidth, 0);
        PutI32(b, t.svip_ + header::kHeight, 0);
        PutF64(b, t.svip_ + header::kAspect, 0.0);
    };
    // The settings record carries a rate and a tempo too: "not stored" there.
    auto headerRate = [](double v) {
        return [=](DamagedMovieTest& t, std::string& b) {
            PutF64(b, t.svip_ + header::kFrameRate, v);
            // With no rate stored here, the header's value is the one put to the test.
            PutF64(b, t.proi_ + info::kFrameRate, -1.0);
        };
    };
    auto both = [](auto a, auto c) {
        // The changes run in order, so the second would win on shared bytes; the pairs used below
        // touch different fields.
        return [=](DamagedMovieTest& t, std::string& b) {
            a(t, b);
            c(t, b);
        };
    };
    const double pal = 4.0 / 3.0, wide = 16.0 / 9.0;
    // One bad part of the picture replaces all of it: 1920 x -1080 becomes 720 x 576 at 4:3, not
    // just a new height. The limits belong to the range, so aspects 0.1 and 10 and a rate of 1000
    // are kept, while 10.5 and 1000.5 are not. A tempo of 481 in the settings leaves the header's
    // 128 in force.
    const Case cases[] = {
        {"as saved", [](DamagedMovieTest&, std::string&) {}, 25.0, 1920, 1080, wide, 128.0, 0},
        {"0 x 0 at aspect 0, 25 frames", noSize, 25.0, 720, 576, pal, 128.0, 0},
        {"0 x 0 at 29.97 frames", both(noSize, headerRate(30000.0 / 1001.0)), 30000.0 / 1001.0, 720, 480, pal,
         128.0, 0},
        {"0 x 0 at 50 frames: the size is left", both(noSize, headerRate(50.0)), 50.0, 0, 0, 0.0, 128.0, 0},
        {"negative height", [](DamagedMovieTest& t, std::string& b) { PutI32(b, t.svip_ + header::kHeight, -1080); },
         25.0, 720, 576, pal, 128.0, 0},
        {"aspect not a number", header(header::kAspect, kNaN), 25.0, 720, 576, pal, 128.0, 0},
        {"aspect above 10", header(header::kAspect, 10.5), 25.0, 720, 576, pal, 128.0, 0},
        {"aspect 10 is taken", header(header::kAspect, 10.0), 25.0, 1920, 1080, 10.0, 128.0, 0},
        {"aspect 0.1 is taken", header(header::kAspect, 0.1), 25.0, 1920, 1080, 0.1, 128.0, 0},
        {"rate not a number", headerRate(kNaN), 0.0, 1920, 1080, wide, 128.0, 0},
        {"rate infinite", headerRate(kInf), 0.0, 1920, 1080, wide, 128.0, 0},
        {"rate above 1000", headerRate(1000.5), 0.0, 1920, 1080, wide, 128.0, 0},
        {"rate 1000 is taken", headerRate(1000.0), 1000.0, 1920, 1080, wide, 128.0, 0},
        {"rate below 0.001", headerRate(0.0005), 0.0, 1920, 1080, wide, 128.0, 0},
        {"tempo not a number in both records",
         both(header(header::kBpm, kNaN, true),
              [](DamagedMovieTest& t, std::string& b) { PutF32(b, t.proi_ + info::kBpm, NAN); }),
         25.0, 1920, 1080, wide, 0.0, 0},
        {"tempo 481 in the settings", [](DamagedMovieTest& t, std::string& b) { PutF32(b, t.proi_ + info::kBpm, 481); },
         25.0, 1920, 1080, wide, 128.0, 0},
        {"sample rate 0 in both records",
         [](DamagedMovieTest& t, std::string& b) {
             // One record gets zero and the other a negative rate, so neither can stand in for the
             // other.
             PutI32(b, t.svip_ + header::kPeriods, 0);
             PutI32(b, t.proi_ + info::kPeriods, -44100);
         },
         25.0, 1920, 1080, wide, 128.0, -1},
    };
    // SetUp does not choose a sample rate itself, so the expected one is read from the undamaged
    // bytes.
    const int32_t savedPeriods = file_fields::GetI32(reinterpret_cast<const uint8_t*>(&bytes_[svip_ + header::kPeriods]));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjektInfo* vip = Open([&](std::string& b) { c.change(*this, b); });
        ASSERT_NE(vip, nullptr);
        EXPECT_DOUBLE_EQ(vip->pi_FrameRate, c.rate != 0.0 ? c.rate : fresh_.pi_FrameRate);
        EXPECT_EQ(vip->pi_Res[0], c.width != 0 ? c.width : fresh_.pi_Res[0]);
        EXPECT_EQ(vip->pi_Res[1], c.height != 0 ? c.height : fresh_.pi_Res[1]);
        // The fresh aspect is expected only if aspect and width are both 0, as in the row with 50
        // frames.
        EXPECT_DOUBLE_EQ(vip->pi_AspectRatio, c.aspect != 0.0 || c.width != 0 ? c.aspect : fresh_.pi_AspectRatio);
        EXPECT_DOUBLE_EQ(vip->pi_BPM, c.bpm != 0.0 ? c.bpm : fresh_.pi_BPM);
        EXPECT_EQ(vip->pi_Periods, c.periods == 0 ? savedPeriods : fresh_.pi_Periods);
        // Equality with the fresh movie would also hold if both were 0, so the rate is checked on
        // its own.
        EXPECT_GT(vip->pi_Periods, 0);
        DeleteProjekt(vip);
        CloseUnusedWaveProjekte();
    }
}

// Numbers of the media record and the object record that are not numbers,
// infinite or beyond what their use can hold: the field's default, or for
// positions beyond the time line a refused file.
TEST_F(DamagedMovieTest, DamagedMediaAndObjectValuesTakeDefaultsOrRefuseTheFile) {
    struct Case {
        const char* what;
        std::function<void(DamagedMovieTest&, std::string&)> change;
        bool loads;
        // Left null in the rows that refuse the file, where there is no movie to look at.
        std::function<void(ProjektInfo* vip, PlayListEntry* ple)> check;
    };
    auto media = [](size_t field, double v) {
        return [=](DamagedMovieTest& t, std::string& b) { PutF64(b, t.file_ + field, v); };
    };
    auto obj64 = [](size_t field, int64_t v) {
        return [=](DamagedMovieTest& t, std::string& b) { PutI64(b, t.objc_ + field, v); };
    };
    // A tempo with the original positions "not stored": they follow from it.
    auto tempo = [](float v) {
        // The original end follows as length times tempo: 800 samples at tempo 2 end at 1600. At
        // 1e30 the result stops at INT32_MAX, and an infinite tempo or NaN counts as 1 and gives
        // 800.
        return [=](DamagedMovieTest& t, std::string& b) {
            PutF32(b, t.objc_ + object::kTempo, v);
            PutI32(b, t.objc_ + object::kOrigStart, -1);
            PutI32(b, t.objc_ + object::kOrigEnd, -1);
        };
    };
    // A finite pitch that is too large stops at 12 semitones, but an infinite one or NaN gives 0
    // instead of the nearest limit.
    auto transpose = [](int32_t semitones) {
        return [=](ProjektInfo*, PlayListEntry* ple) { EXPECT_EQ(GetMediaTranspose(ple->ple_Projekt), semitones); };
    };
    // Both fades are compared, so a damaged one must not disturb its neighbour.
    auto fades = [](int32_t in, int32_t out) {
        return [=](ProjektInfo*, PlayListEntry* ple) {
            EXPECT_EQ(ple->ple_StartOffset, in);
            EXPECT_EQ(ple->ple_EndOffset, out);
        };
    };
    auto origins = [](int32_t start, int32_t end) {
        return [=](ProjektInfo*, PlayListEntry* ple) {
            EXPECT_EQ(ple->ple_OrigStartSample, start);
            EXPECT_EQ(ple->ple_OrigEndSample, end);
        };
    };
    const int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    // A fade may be as long as the object, so 800 stays; 801 drops to 0 and is not shortened to
    // 800. The end time of 2^32 has 32 zero bits at the bottom and would look like a plain 0 if it
    // were cut to 32 bits before the check.
    const Case cases[] = {
        {"as saved", [](DamagedMovieTest&, std::string&) {}, true, fades(100, 200)},
        {"pitch not a number", media(physical::kPitch, kNaN), true, transpose(0)},
        {"pitch infinite", media(physical::kPitch, -kInf), true, transpose(0)},
        {"pitch far above an octave", media(physical::kPitch, 1e300), true, transpose(12)},
        {"pitch 5", media(physical::kPitch, 5.0), true, transpose(5)},
        {"tempo multiple not a number",
         [](DamagedMovieTest& t, std::string& b) {
             // A usable tempo of 120 is stored beside the damaged multiple, which has to read back
             // as 1.0.
             PutF64(b, t.file_ + physical::kRealtimeBpm, 120.0);
             PutF64(b, t.file_ + physical::kMultiple, kNaN);
         },
         true, [](ProjektInfo*, PlayListEntry* ple) { EXPECT_EQ(ple->ple_Projekt->pi_BPMMultipleToVIP, 1.0); }},
        {"fade-in of 2^63 - 1", obj64(object::kStartOffset, kMax), true, fades(0, 200)},
        {"fade-out of -2^63", obj64(object::kEndOffset, kMin), true, fades(100, 0)},
        {"fade-in of the whole length is kept", obj64(object::kStartOffset, 800), true, fades(800, 200)},
        {"fade-in one past the length", obj64(object::kStartOffset, 801), true, fades(0, 200)},
        {"start time 2^63 - 1", obj64(object::kStartZeit, kMax), false, nullptr},
        {"start time -2^63", obj64(object::kStartZeit, kMin), false, nullptr},
        {"end time beyond 32 bits", obj64(object::kEndZeit, int64_t{1} << 32), false, nullptr},
        {"tempo infinite", tempo(INFINITY), true, origins(0, 800)},
        {"tempo not a number", tempo(NAN), true, origins(0, 800)},
        {"tempo 1e30", tempo(1e30f), true, origins(0, INT32_MAX)},
        {"tempo 2", tempo(2.0f), true, origins(0, 1600)},
        {"track level not a number, saved again",
         [](DamagedMovieTest&, std::string& b) { PutF32(b, DataOf(b, "trci") + 20, NAN); },
         true,
         [](ProjektInfo* vip, PlayListEntry*) {
             const SampleInfo* track = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
             EXPECT_EQ(GetTrackFileSettings(vip, track).level1, 1.0f);
             // Saving again shows that the replaced level can also be written. The other file name
             // keeps the movie under test apart from the result.
             EXPECT_TRUE(SaveProjectFile(vip, vip->pi_DirName + std::string("/again.ZUZ")));
         }},
        {"track level far beyond its word, saved again",
         [](DamagedMovieTest&, std::string& b) { PutF32(b, DataOf(b, "trci") + 24, 1e30f); }, true,
         [](ProjektInfo* vip, PlayListEntry*) {
             const SampleInfo* track = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
             // A finite level is limited to 65535, the largest value of an unsigned 16-bit word,
             // whereas NaN above takes 1.0.
             EXPECT_EQ(GetTrackFileSettings(vip, track).level2, 65535.0f);
             EXPECT_TRUE(SaveProjectFile(vip, vip->pi_DirName + std::string("/again.ZUZ")));
         }},
        {"object aspect not a number",
         [](DamagedMovieTest& t, std::string& b) { PutF64(b, t.objc_ + object::kAspect, kNaN); }, true,
         [](ProjektInfo*, PlayListEntry* ple) { EXPECT_TRUE(std::isfinite(ple->ple_Projekt->pi_AspectRatio)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so something left by an earlier case is not blamed on this
        // one.
        const auto before = OpenProjects();
        const ple_test::ObjectMemory memory = ple_test::TakeObjectMemory();
        ProjektInfo* vip = Open([&](std::string& b) { c.change(*this, b); });
        if (!c.loads) {
            EXPECT_EQ(vip, nullptr);
            EXPECT_EQ(LastLoadProjectResult(), kLoadProjectFailed);
            // Wave projects opened for the refused movie may still be there unused, so they are
            // closed before the counts are compared.
            CloseUnusedWaveProjekte();
            EXPECT_EQ(OpenProjects(), before);
            EXPECT_TRUE(ple_test::TakeObjectMemory() == memory);
            // The check of such a row is empty, and calling an empty std::function would throw.
            continue;
        }
        ASSERT_NE(vip, nullptr);
        PlayListEntry* ple = FirstObject(vip);
        ASSERT_NE(ple, nullptr);
        // Several checks read through this pointer without testing it, so the case has to stop
        // here if it is null.
        ASSERT_NE(ple->ple_Projekt, nullptr);
        c.check(vip, ple);
        DeleteProjekt(vip);
        CloseUnusedWaveProjekte();
    }
}

}  // namespace damaged_movie_test
