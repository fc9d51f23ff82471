// Whether an audio project belongs to a media file: real files, audio
// projects written by the test.

#include "model/loading/audio_project_match.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/config/program_folders_settings.h"
#include "core/files/file_fingerprint.h"
#include "platform/fs/file.h"
#include "platform/base/tests/file_bytes.h"

namespace audio_project_match_test {

namespace fs = std::filesystem;

// Builds small RIFF files of the form KTRV in memory, writes them to a temporary folder and checks
// which ones are accepted for a media file, which one is found beside it, where its data is
// reported to lie and which name its HOAN chunk yields. The helpers nest: Le32 writes sizes, Chunk
// wraps data with them, Header places the names inside SHDP data, and Project or a local lambda
// puts the form around the chunks. SetUp makes the folder with a media and a data file for each
// test and TearDown removes it. Table cases overwrite one project file in turn, so their order
// matters only where a case leaves other files behind.
std::string Le32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// The stored size leaves out the padding byte that keeps the next chunk on an even offset. A
// 17-byte fingerprint is stored with size 17 but takes 18 bytes after its 8-byte chunk header.
std::string Chunk(const char* id, const std::string& data) {
    std::string out = std::string(id, 4) + Le32(static_cast<uint32_t>(data.size())) + data;
    if (data.size() & 1) out += '\0';
    return out;
}

std::string Digest(const std::string& path) {
    plat::File f = plat::File::Open(path, plat::kRead);
    uint8_t d[kMD5DigestSize] = {};
    // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
    // void.
    EXPECT_EQ(MD5FileFingerprint(f, d), S_OK);
    return std::string(reinterpret_cast<const char*>(d), kMD5DigestSize);
}

class AudioProjectMatch : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // The closing slash lets the tests append names directly.
        folder_ = (fs::temp_directory_path() / ("hdp-match-" + std::to_string(getpid()))).string() + "/";
        fs::create_directories(folder_);
        // The two files differ in content, so their fingerprints differ and a mix-up of mcso with
        // mcao would show.
        media_ = Write("Clip.wav", std::string(3000, 'm'));
        data_ = Write("Clip_wav.H0", std::string(2000, 'd'));
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        // An existing file is replaced. The temporary stream closes at the end of this statement,
        // so the bytes are written out before the path is returned.
        std::ofstream(folder_ + name, std::ios::binary) << bytes;
        return folder_ + name;
    }
    // The header with the names at their places.
    static std::string Header(const std::string& source, const std::string& original, const std::string& data) {
        // Zero bytes fill the rest of each field and so end the names; an empty name leaves its
        // field all zero. The fields at 40 and 300 have 260 bytes before the next one begins, and
        // a longer name would run into it.
        std::string h(824, '\0');
        h.replace(560, source.size(), source);
        h.replace(300, original.size(), original);
        h.replace(40, data.size(), data);
        return h;
    }
    std::string Project(const std::string& chunks) {
        // The form size counts the four letters KTRV and the chunks, but not RIFF and the size
        // field itself, hence the 4.
        return Write("Clip.HDP", "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "KTRV" + chunks);
    }

    std::string folder_, media_, data_;
};

TEST_F(AudioProjectMatch, TheHeaderAndTheFingerprintsDecide) {
    const std::string named = Chunk("SHDP", Header(media_, "", data_));
    const std::string mcso = Chunk("mcso", Digest(media_)), mcao = Chunk("mcao", Digest(data_));
    std::string upper = media_;
    // Only the name in the header changes to Clip.WAV; the file on disk stays Clip.wav.
    upper.replace(upper.size() - 3, 3, "WAV");
    struct Case {
        const char* what;
        std::string chunks;
        bool matches;
    };
    // A header that names the media as its source is enough without fingerprints. Once one is
    // kept, mcso has to be present, exactly 16 bytes long and equal to the media's, and a kept
    // mcao has to match the data file too. A header that names the media as its original matches
    // even with a wrong mcso.
    const Case cases[] = {
        {"names the media, fingerprints match", named + mcso + mcao, true},
        {"names it without regard to case", Chunk("SHDP", Header(upper, "", data_)) + mcso, true},
        {"no fingerprints kept", named, true},
        {"names another file", Chunk("SHDP", Header(folder_ + "Other.wav", "", data_)) + mcso, false},
        {"the media changed since", named + Chunk("mcso", std::string(16, 'x')), false},
        {"a fingerprint of 15 bytes", named + Chunk("mcso", Digest(media_).substr(0, 15)), false},
        {"a fingerprint of 17 bytes", named + Chunk("mcso", Digest(media_) + "x"), false},
        {"the audio file changed", named + mcso + Chunk("mcao", std::string(16, 'y')), false},
        {"only the audio file's fingerprint", named + mcao, false},
        {"made from the media itself", Chunk("SHDP", Header("", media_, data_)) + Chunk("mcso", std::string(16, 'x')),
         true},
        {"no header", mcso, false},
        {"a short header", Chunk("SHDP", std::string(100, '\0')) + mcso, false},
    };
    for (const Case& c : cases) {
        Project(c.chunks);
        EXPECT_EQ(AudioProjectMatchesMedia(folder_ + "Clip.HDP", media_), c.matches) << c.what;
    }
}

TEST_F(AudioProjectMatch, CutAndForeignFilesDoNotBelong) {
    const std::string whole = Project(Chunk("SHDP", Header(media_, "", data_)) + Chunk("mcso", Digest(media_)));
    // The undamaged file has to match first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(AudioProjectMatchesMedia(whole, media_));
    // The file has 868 bytes: 12 for the form, 8 + 824 for SHDP and 8 + 16 for mcso. The cut at
    // 400 therefore falls inside SHDP.
    const std::string bytes = [&] {
        return test_files::ReadFileBytes(whole);
    }();
    // Cut inside the header: the chunk runs past the form's end.
    EXPECT_FALSE(AudioProjectMatchesMedia(Write("cut.HDP", bytes.substr(0, 400)), media_));
    // Offset 8 holds the form name, behind RIFF and the four size bytes at offset 4.
    std::string wrongForm = bytes;
    wrongForm.replace(8, 4, "WAVE");
    EXPECT_FALSE(AudioProjectMatchesMedia(Write("wave.HDP", wrongForm), media_));
    EXPECT_FALSE(AudioProjectMatchesMedia(Write("empty.HDP", ""), media_));
    EXPECT_FALSE(AudioProjectMatchesMedia(folder_ + "none.HDP", media_));
    // A form claiming 4 GB holds what the file holds.
    std::string huge = bytes;
    huge.replace(4, 4, Le32(0xFFFFFFF0u));
    EXPECT_TRUE(AudioProjectMatchesMedia(Write("huge.HDP", huge), media_));
    // A replaced media file of the same name is no longer the audio project's.
    Write("Clip.wav", std::string(3000, 'n'));
    // The new media has the same name and the same 3000 bytes of length, so only the fingerprint
    // can tell the two apart.
    EXPECT_FALSE(AudioProjectMatchesMedia(whole, media_));
}

// Exact names for a stereo file, numbered parts for a surround one, and
// only an audio project that still belongs to the media.
TEST_F(AudioProjectMatch, TheAudioProjectOfAMediaFileIsFoundBesideIt) {
    const std::string mp3 = Write("Song.mp3", std::string(5000, 's'));
    // The header names the media in both good and stale projects, so the digest passed in alone
    // decides whether the project belongs.
    const auto project = [&](const std::string& name, const std::string& digest) {
        const std::string chunks = Chunk("SHDP", Header(mp3, "", "")) + Chunk("mcso", digest);
        return Write(name, "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "KTRV" + chunks);
    };
    const std::string stale(16, 'x');
    std::string found;
    EXPECT_FALSE(FindAudioProjectOfMedia(mp3, 0, &found));

    const std::string part = project("Song_mp3_01.HDP", Digest(mp3));
    EXPECT_FALSE(FindAudioProjectOfMedia(mp3, 0x10000, &found));  // not surround: no parts
    ASSERT_TRUE(FindAudioProjectOfMedia(mp3, 0x20000, &found));
    EXPECT_EQ(found, part);

    project("Song.HDP", stale);  // made for an older file of that name
    // The stale project is refused although its name fits, and the valid numbered part beside it
    // does not step in.
    EXPECT_FALSE(FindAudioProjectOfMedia(mp3, 0x10000, &found));
    const std::string plain = project("Song.HDP", Digest(mp3));
    ASSERT_TRUE(FindAudioProjectOfMedia(mp3, 0x10000, &found));
    EXPECT_EQ(found, plain);
    const std::string exact = project("Song_mp3.HDP", Digest(mp3));
    // Song.HDP and Song_mp3.HDP both belong to the media now, and the name that includes the
    // extension wins.
    ASSERT_TRUE(FindAudioProjectOfMedia(mp3, 0, &found));
    EXPECT_EQ(found, exact);
    // A surround file takes only its parts, even with exact names beside it.
    ASSERT_TRUE(FindAudioProjectOfMedia(mp3, 0x20000, &found));
    EXPECT_EQ(found, part);
}

// The data check before an audio project loads: complete, moved (and where
// to), or an original that must be converted first.
TEST_F(AudioProjectMatch, TheDataCheckSaysWhereTheDataIs) {
    // The import folder is a setting outside the fixture, so it is copied here and put back at the
    // end for later tests.
    const std::string saved = GetAlternateImportDirectory();
    fs::create_directories(folder_ + "import");
    fs::create_directories(folder_ + "movie");
    fs::create_directories(folder_ + "hdp");
    SetAlternateImportDirectory((folder_ + "import/").c_str());
    // Neither this file nor Song.mp3 is written. The conversion case below thus gets its answer
    // without the compressed file being there.
    const std::string gone = folder_ + "gone/Take.wav";
    const std::string mp3 = folder_ + "Song.mp3";
    struct Case {
        const char* what;
        std::string source, original;
        int mode;
        std::string put;  // where the data file lies ("" nowhere)
        HRESULT result;
        std::string dataPath, name;
    };
    const HRESULT elsewhere = MakeHResultFromBits(0x80004F0E), convert = MakeHResultFromBits(0x80004F0F),
                  none = MakeHResultFromBits(0x80004F01);
    // A moved file is reported through dataPath, while name keeps the recorded path. A wave that
    // is found nowhere still answers S_OK with an empty dataPath, so S_OK alone does not prove
    // that the data exists. For the compressed original, name becomes the wave to be made:
    // Song.mp3 gives Song_mp3.WAV.
    const Case cases[] = {
        {"complete", media_, media_, 2, media_, S_OK, "", media_},
        {"moved beside the audio project", gone, gone, 2, folder_ + "hdp/Take.wav", elsewhere,
         folder_ + "hdp/Take.wav", gone},
        {"moved beside the movie", gone, gone, 2, folder_ + "movie/Take.wav", elsewhere, folder_ + "movie/Take.wav",
         gone},
        {"moved into the import folder", gone, gone, 2, folder_ + "import/Take.wav", elsewhere,
         folder_ + "import/Take.wav", gone},
        {"found nowhere, a wave original", gone, gone, 2, "", S_OK, "", gone},
        {"a compressed original", mp3, "", 1, "", convert, "", folder_ + "Song_mp3.WAV"},
        {"mode 1 takes the source", media_, gone, 1, media_, S_OK, "", media_},
        {"names nothing", "", "", 2, "", none, "", ""},
        {"a data name that climbs", folder_ + "x/..", folder_ + "x/..", 2, "", none, "", folder_ + "x/.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The media file comes from SetUp and a later case needs it again, so it is neither
        // overwritten here nor removed below. The substr takes the folder off because Write adds
        // it again.
        if (!c.put.empty() && c.put != media_) Write(c.put.substr(folder_.size()), "data");
        // The project lies in hdp/ and the movie path points into movie/, so a file found beside
        // one is not also beside the other.
        const std::string hdp = Write("hdp/Take.HDP", [&] {
            const std::string chunks = Chunk("SHDP", Header(c.source, c.original, ""));
            return "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "KTRV" + chunks;
        }());
        std::string dataPath, name;
        EXPECT_EQ(CheckAudioProjectData(hdp, folder_ + "movie/Movie.ZUZ", c.mode, &dataPath, &name), c.result);
        EXPECT_EQ(dataPath, c.dataPath);
        EXPECT_EQ(name, c.name);
        // A file left behind would be found by the next case, and the one that expects to find
        // nothing would fail.
        if (!c.put.empty() && c.put != media_) fs::remove(c.put);
    }
    std::string dataPath, name;
    EXPECT_EQ(CheckAudioProjectData(folder_ + "none.HDP", "", 2, &dataPath, &name), none);
    SetAlternateImportDirectory(saved.c_str());
}

TEST_F(AudioProjectMatch, TheRecordedAudioNameComesFromItsChunkAndTheDataCheck) {
    const HRESULT none = MakeHResultFromBits(0x80004F01), elsewhere = MakeHResultFromBits(0x80004F0E);
    const std::string recorded = Write("Voice.wav", "voice");
    // The record keeps exactly the given size: a short path is followed by zeros and a long one is
    // cut by the min and the substr.
    auto hoan = [](const std::string& path, size_t size = 280) {
        std::string r(size, '\0');
        r.replace(0, std::min(path.size(), size), path.substr(0, size));
        return Chunk("HOAN", r);
    };
    // A negative value means the true size. Passing 0x7FFFFFFF makes the form claim far more than
    // the file holds, which this reader answers with E_FAIL, whereas AudioProjectMatchesMedia
    // accepts an oversized form.
    auto form = [](const std::string& chunks, int64_t declared = -1) {
        return "RIFF" + Le32(static_cast<uint32_t>(declared < 0 ? static_cast<int64_t>(chunks.size() + 4) : declared)) +
               "KTRV" + chunks;
    };
    const std::string gone = folder_ + "gone/Clip.wav";
    // With an SHDP chunk the data check decides the result; without one it depends on whether the
    // file named in HOAN exists. The moved case works because SetUp already put Clip.wav beside
    // Place.HDP.
    struct Case {
        const char* what;
        std::string bytes;
        HRESULT result;
        std::string name, dataPath;
    } cases[] = {
        {"an audio project whose data is there", form(Chunk("SHDP", Header(media_, media_, "")) + hoan(recorded)),
         S_OK, recorded, ""},
        {"an audio project whose data moved beside it",
         form(Chunk("SHDP", Header(gone, gone, "")) + hoan(recorded)), elsewhere, recorded, folder_ + "Clip.wav"},
        {"a description file naming an existing file", form(Chunk("mcso", std::string(16, 'x')) + hoan(recorded)),
         S_OK, recorded, ""},
        {"a description file naming a missing file", form(hoan(gone)), none, gone, ""},
        {"a record longer than 280 bytes is read to 280", form(hoan(recorded, 1000)), S_OK, recorded, ""},
        {"a name filling the record is cut at 260 characters", form(hoan(std::string(280, 'n'))), none,
         std::string(260, 'n'), ""},
        {"no such chunk", form(Chunk("SHDP", Header(media_, media_, ""))), none, "", ""},
        {"no project form", "RIFF" + Le32(4) + "WAVE", none, "", ""},
        {"a chunk running past the form", form(Chunk("SHDP", Header(media_, media_, "")), 0x7FFFFFFF), E_FAIL, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string place = Write("Place.HDP", c.bytes);
        // Both outputs start filled, so the cases that expect empty strings prove that the call
        // clears them.
        std::string dataPath = "stale", name = "stale";
        EXPECT_EQ(ReadAudioProjectDataName(place, &dataPath, &name), c.result);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(dataPath, c.dataPath);
    }
    std::string dataPath, name;
    EXPECT_EQ(ReadAudioProjectDataName(folder_ + "missing.HDP", &dataPath, &name), E_FAIL);
    EXPECT_EQ(ReadAudioProjectDataName(folder_, &dataPath, &name), E_FAIL);  // a folder
    // The path names an existing file, so E_POINTER can only come from the null output.
    EXPECT_EQ(ReadAudioProjectDataName(media_, nullptr, &name), E_POINTER);
    EXPECT_EQ(ReadAudioProjectDataName(media_, &dataPath, nullptr), E_POINTER);
}

}  // namespace audio_project_match_test
