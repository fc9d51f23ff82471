// ID3 tags of hand-built MP3 files: version 2.2, 2.3 and 2.4 tags in front of
// MPEG-1 Layer III frames, damaged and truncated tags, text encodings, the
// version 1 trailer, the MPEG audio frame lengths, and the repair of a file
// whose tag does not end at its audio.
#include "engine/video/readers/audio/id3_tags.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/readers/audio/media_tag_readers.h"
#include "engine/video/readers/audio/tests/id3_test_files.h"
#include "engine/video/readers/audio/mpeg_audio_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/media_tag_services.h"
#include "model/media/object_media_info.h"
#include "platform/fs/atomic_file.h"
#include "platform/base/tests/file_bytes.h"

namespace id3_tags_test {

using namespace id3_test_files;
namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// The temporary stream is closed at the end of the statement, so the whole file is on disk before
// a test reads it. Opening truncates, which lets a test reuse one name for many contents, and
// binary mode keeps every byte as given.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// "Título" as UTF-16 text frame data: encoding 1, little-endian mark.
std::string Utf16Titulo() {
    // The length is given because the text holds zero bytes that would end a plain C string: 1
    // encoding byte, 2 for the mark and 6 characters of 2 bytes make 15.
    return std::string("\x01\xFF\xFET\0\xED\0t\0u\0l\0o\0", 15);
}

// Adds a one-step way to put bytes into a file under the fixture's temporary path. The returned
// string must outlive any c_str() taken from it, which a named variable or a single full
// expression ensures.
class Id3Tags : public projekt_test::ProjektFixture {
protected:
    std::string Mp3(const std::string& name, const std::string& bytes) {
        const std::string path = TempPath(name);
        WriteBytes(path, bytes);
        return path;
    }
};

TEST(MpegAudioFrameTest, LengthsFollowTheStandardTables) {
    struct Case {
        const char* what;
        uint8_t header[4];
        bool valid;
        uint32_t bytes;
    };
    const Case cases[] = {
        {"MPEG-1 III 128k 44.1k", {0xFF, 0xFB, 0x90, 0x44}, true, 417},
        {"MPEG-1 III 128k 44.1k padded", {0xFF, 0xFB, 0x92, 0x44}, true, 418},
        {"MPEG-1 III 320k 48k", {0xFF, 0xFB, 0xE4, 0x44}, true, 960},
        {"MPEG-1 II 192k 48k", {0xFF, 0xFD, 0xA4, 0x04}, true, 576},
        {"MPEG-1 I 32k 44.1k", {0xFF, 0xFF, 0x10, 0x04}, true, 32},
        {"MPEG-1 I 448k 32k padded", {0xFF, 0xFF, 0xEA, 0x04}, true, 676},
        {"MPEG-2 III 64k 22.05k", {0xFF, 0xF3, 0x80, 0x44}, true, 208},
        {"MPEG-2 II 160k 16k", {0xFF, 0xF5, 0xE8, 0x44}, true, 1440},
        {"MPEG-2 I 256k 24k", {0xFF, 0xF7, 0xE4, 0x44}, true, 512},
        {"MPEG-2.5 III 8k 8k", {0xFF, 0xE3, 0x18, 0x44}, true, 72},
        {"reserved sample rate", {0xFF, 0xFB, 0x9C, 0x44}, false, 0},
        {"forbidden bit rate", {0xFF, 0xFB, 0xF0, 0x44}, false, 0},
        {"free format", {0xFF, 0xFB, 0x00, 0x44}, false, 0},
        {"reserved layer", {0xFF, 0xF9, 0x90, 0x44}, false, 0},
        {"reserved version", {0xFF, 0xEB, 0x90, 0x44}, false, 0},
        {"no sync", {0xFF, 0x7B, 0x90, 0x44}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MpegAudioFrame frame;
        EXPECT_EQ(ParseMpegAudioFrame(c.header, frame), c.valid);
        // The length is compared only for accepted headers; the 0 in the refused rows is a filler
        // and says nothing about what the parser leaves in the frame.
        if (c.valid) {
            EXPECT_EQ(frame.bytes, c.bytes);
        }
    }
}

TEST(Id3TextTest, DecodedByTheEncodingByte) {
    struct Case {
        const char* what;
        std::string data;
        std::string text;
    };
    // The first byte of each string selects the encoding and the rest is the text. Sizes are
    // explicit so that embedded zeros reach the decoder: the 6 bytes of the second case must stop
    // at "ab" although "cd" follows. UTF-16 without a mark is taken as little-endian, a lone
    // trailing byte is dropped, and a byte sequence that is not UTF-8 falls back to CP1252, where
    // 0x80 is the euro sign.
    const Case cases[] = {
        {"Latin-1", std::string("\0T\xEDtulo", 7), "T\xC3\xADtulo"},
        {"Latin-1 to its first zero", std::string("\0ab\0cd", 6), "ab"},
        {"UTF-16 little-endian mark", Utf16Titulo(), "T\xC3\xADtulo"},
        {"UTF-16 big-endian mark", std::string("\x01\xFE\xFF\0T\0\xED", 7), "T\xC3\xAD"},
        {"UTF-16 without mark", std::string("\x01T\0i\0", 5), "Ti"},
        {"UTF-16 to its first zero", std::string("\x01\xFF\xFEO\0\0\0K\0", 9), "O"},
        {"UTF-16 odd byte left over", std::string("\x01\xFF\xFEO\0K", 6), "O"},
        {"UTF-16BE", std::string("\x02\0T\0\xED", 5), "T\xC3\xAD"},
        {"UTF-8", std::string("\x03T\xC3\xADtulo\0x", 10), "T\xC3\xADtulo"},
        {"invalid UTF-8 read as CP1252", std::string("\x03\x80", 2), "\xE2\x82\xAC"},
        {"encoding byte only", std::string(1, '\x01'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeId3Text(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size()), c.text);
    }
    // With no bytes there is not even an encoding byte to look at, so the null pointer must not be
    // read.
    EXPECT_EQ(DecodeId3Text(nullptr, 0), "");
}

// Version 2.2 identifiers have three characters, those of 2.3 and 2.4 four, so the right name with
// the wrong version is refused. An identifier starting with X is experimental and passes without
// being a known one, while the equally unknown ABCD does not; version 5 has no valid identifiers
// at all.
TEST(Id3TextTest, FrameIdentifiersByVersion) {
    EXPECT_TRUE(IsValidId3FrameIdentifier(3, "TIT2"));
    EXPECT_TRUE(IsValidId3FrameIdentifier(4, "TYER"));  // dropped by 2.4, still taken
    EXPECT_TRUE(IsValidId3FrameIdentifier(4, "XABC"));
    EXPECT_TRUE(IsValidId3FrameIdentifier(2, "TT2"));
    EXPECT_FALSE(IsValidId3FrameIdentifier(2, "TIT2"));
    EXPECT_FALSE(IsValidId3FrameIdentifier(3, "TT2"));
    EXPECT_FALSE(IsValidId3FrameIdentifier(3, "ABCD"));
    EXPECT_FALSE(IsValidId3FrameIdentifier(5, "TIT2"));
}

TEST_F(Id3Tags, WellFormedTagsOfVersions3And4AreRead) {
    // TIT2 appears twice to pin down that a lookup returns the first one. The COMM data is an
    // encoding byte, the language "eng", an empty description closed by a zero, then the text.
    TagLayout v3;
    v3.frames = {{"TIT2", Latin1("First")}, {"TPE1", Latin1("Band")}, {"TIT2", Latin1("Second")},
                 {"TALB", Latin1("Record")}, {"COMM", std::string("\0eng\0note", 9)}, {"TYER", Latin1("1999")}};
    v3.padding = 64;
    const std::string p3 = Mp3("v3.mp3", Tag(v3) + Mp3Frames(3));
    const ID3V2Tags t3(p3);
    ASSERT_TRUE(t3.HasTag());
    EXPECT_EQ(t3.Tag().majorVersion, 3);
    // Six frames, the repeated title included: the 64 bytes of padding must end the walk and not
    // be counted as frames.
    EXPECT_EQ(t3.Tag().frames.size(), 6u);
    EXPECT_EQ(GetID3v2Title(p3.c_str()), "First");  // the first of two
    EXPECT_EQ(GetID3v2Artist(p3.c_str()), "Band");
    EXPECT_EQ(GetID3v2Album(p3.c_str()), "Record");
    // The casts check two things at once, that the frame is found and that it was built as the
    // class meant for its identifier.
    EXPECT_NE(dynamic_cast<const CommentFrame*>(t3.Tag().FindFrame("COMM")), nullptr);
    EXPECT_NE(dynamic_cast<const TimeStampFrame*>(t3.Tag().FindFrame("TYER")), nullptr);
    // The total includes the frame header: 10 bytes of header, 1 encoding byte and the 5 letters
    // of "First" make 16.
    EXPECT_EQ(t3.Tag().FindFrame("TIT2")->TotalLength(), 16);

    // Version 4: a frame above 127 bytes has a 7-bit size; an extended header.
    TagLayout v4;
    v4.version = 4;
    v4.extendedHeader = true;
    // Both sizes are above 127 so that a plain 32-bit reading would go wrong. 300 is stored as 2 *
    // 128 + 44, the bytes 02 2C, which read plainly would be 556 and carry the walk past the next
    // frame.
    v4.frames = {{"TXXX", std::string(300, 'x')}, {"TIT2", Latin1(std::string(200, 'n'))}};
    const std::string p4 = Mp3("v4.mp3", Tag(v4) + Mp3Frames(2));
    const ID3V2Tags t4(p4);
    ASSERT_TRUE(t4.HasTag());
    EXPECT_EQ(t4.Tag().FindFrame("TXXX")->size, 300u);
    EXPECT_EQ(dynamic_cast<const TextFrame*>(t4.Tag().FindFrame("TXXX")), nullptr);  // user text: plain
    EXPECT_EQ(GetID3v2Title(p4.c_str()), std::string(200, 'n'));

    // The extended header is laid out differently in versions 3 and 4, so the same frames are read
    // once more behind a version 3 one.
    TagLayout ext3 = v3;
    ext3.extendedHeader = true;
    EXPECT_EQ(GetID3v2Title(Mp3("ext3.mp3", Tag(ext3) + Mp3Frames(2)).c_str()), "First");

    // The last frame of a tag without padding is read too.
    TagLayout tight;
    // The second frame ends exactly where the tag does, so a bounds check that asks for even one
    // byte more would lose the artist.
    tight.frames = {{"TIT2", Latin1("A")}, {"TPE1", Latin1("B")}};
    EXPECT_EQ(GetID3v2Artist(Mp3("tight.mp3", Tag(tight) + Mp3Frames(2)).c_str()), "B");
}

TEST_F(Id3Tags, Version22TagsAreNotReadButPassTheCheck) {
    TagLayout v2;
    v2.version = 2;
    v2.frames = {{"TT2", Latin1("Old")}};
    const std::string bytes = Tag(v2) + Mp3Frames(2);
    const std::string path = Mp3("v22.mp3", bytes);
    EXPECT_FALSE(HasID3v2Tag(path.c_str()));
    EXPECT_EQ(GetID3v2Title(path.c_str()), "");
    // The silent flag would let a repair go ahead without asking, so the result 1 together with
    // unchanged bytes shows that the tag was accepted as sound and its audio found where expected.
    EXPECT_EQ(CheckAndRepair(path.c_str(), true), 1);
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(Id3Tags, DamagedAndTruncatedTagsReadAsNoTagWithinTheirBytes) {
    TagLayout good;
    good.frames = {{"TIT2", Latin1("Song")}, {"TPE1", Latin1("Band")}};
    const std::string tag = Tag(good);
    const std::string audio = Mp3Frames(3);
    TagLayout v5 = good;
    v5.version = 5;
    TagLayout shortDeclared = good;
    // The first frame takes 15 bytes, 10 of header and 5 of data, so a tag of 10 bytes stops right
    // after that frame's header.
    shortDeclared.declaredSize = 10;  // ends inside the first frame
    TagLayout hugeDeclared = good;
    // The largest value that four bytes of 7 bits can hold, far more than the file has.
    hugeDeclared.declaredSize = 0x0FFFFFFF;
    TagLayout invalidId = good;
    // Put in front of the good frames: the expected empty list shows that one bad identifier
    // discards the whole tag, not just its own frame.
    invalidId.frames.insert(invalidId.frames.begin(), {"ABCD", "xx"});
    TagLayout extPastTag = good;
    extPastTag.extendedHeader = true;
    std::string extBytes = Tag(extPastTag) + audio;
    // Offset 10 is the first byte after the tag header, the highest byte of the extended header's
    // size.
    extBytes[10] = '\x7F';  // the extended header's size runs far past the tag
    std::string framePastTag = tag + audio;
    // Offset 17 is the low byte of the first frame's size: 10 for the tag header, 4 for the
    // identifier, 3 for the higher size bytes. The frame then claims 96 bytes where only 20 are
    // left in the tag after its header.
    framePastTag[10 + 4 + 3] = '\x60';  // the first frame's size runs past the tag
    TagLayout gap = good;
    std::string gapBytes = Tag(gap) + std::string(7, '\x55') + audio;  // audio after the tag's end

    struct Case {
        const char* what;
        std::string bytes;
        bool hasTag;  // the header alone is kept for an unusable version or size
    };
    // The intact tag is 40 bytes: a 10-byte header and two frames of 15. Cut at 25, the header is
    // whole but its size runs past the file, so the header is kept; cut at 60, the tag is whole
    // but only 20 bytes of audio follow, so there is no tag.
    const Case cases[] = {
        {"empty file", "", false},
        {"only the magic", "ID3", false},
        {"header cut short", tag.substr(0, 7), false},
        {"tag cut short", tag.substr(0, 25), true},
        {"audio cut short", (tag + audio).substr(0, 60), false},
        {"version 5", Tag(v5) + audio, true},
        {"size past the file", Tag(hugeDeclared) + audio, true},
        {"declared size before the audio", Tag(shortDeclared) + audio, false},
        {"unknown frame identifier", Tag(invalidId) + audio, false},
        {"extended header past the tag", extBytes, false},
        {"frame size past the tag", framePastTag, false},
        {"audio not where the tag ends", gapBytes, false},
        {"no audio after the tag", tag + std::string(900, '\x11'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Mp3("damaged.mp3", c.bytes);
        const ID3V2Tags read(path);
        EXPECT_EQ(read.HasTag(), c.hasTag);
        // A kept header must not be taken for a readable tag: even the cases where HasTag is true
        // have no frames.
        EXPECT_TRUE(read.Tag().frames.empty());
        EXPECT_EQ(GetID3v2Title(path.c_str()), "");
        EXPECT_EQ(ReadBytes(path), c.bytes);  // reading never changes a file
    }
    EXPECT_FALSE(HasID3v2Tag(TempPath("missing.mp3").c_str()));
    EXPECT_FALSE(HasID3v2Tag(nullptr));
}

TEST_F(Id3Tags, Version1TrailerInCp1252) {
    // 26 capitals and 4 small letters fill the title field of the trailer to its last byte. No
    // terminator fits, so the reader has to stop by the field's width.
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
    const std::string path = Mp3("v1.mp3", Mp3Frames(2) + Id3v1(thirty + "cut", "Caf\xE9", "Album"));
    Id3v1Fields fields;
    ASSERT_TRUE(ReadID3v1(path.c_str(), &fields));
    EXPECT_EQ(fields.title, thirty);  // exactly the 30 characters
    EXPECT_EQ(fields.artist, "Caf\xC3\xA9");
    EXPECT_EQ(fields.year, "2001");
    EXPECT_EQ(fields.genre, 12);

    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(ple, nullptr);
    LookupID3v1(path.c_str(), ple);
    EXPECT_STREQ(ple->ple_Title, thirty.c_str());
    EXPECT_STREQ(ple->ple_Album, "Album");
    // The two failing lookups run on an entry that is already filled; the artist checked after
    // them shows that a failure does not clear the fields.
    LookupID3v1(nullptr, ple);  // logged, nothing changed
    LookupID3v1(TempPath("missing.mp3").c_str(), ple);
    EXPECT_STREQ(ple->ple_Artist, "Caf\xC3\xA9");
    FreePlayListEntry(ple);

    EXPECT_FALSE(ReadID3v1(Mp3("plain.mp3", Mp3Frames(2)).c_str(), &fields));
    // Three bytes carry the trailer's mark but are shorter than the 128-byte trailer, so looking
    // for it from the end of the file must fail cleanly.
    EXPECT_FALSE(ReadID3v1(Mp3("tiny.mp3", "TAG").c_str(), &fields));
}

TEST_F(Id3Tags, Utf16TitleNamesTheObject) {
    TagLayout layout;
    layout.frames = {{"TIT2", Utf16Titulo()}, {"TPE1", Latin1("Band")}};
    const std::string path = Mp3("song.mp3", Tag(layout) + Mp3Frames(4));
    // The services are process-wide, so they are set for this test and taken away again at its
    // end.
    SetMediaTagServices(&MediaTagReaders());
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(ple, nullptr);
    SetObjectMediaInfo(ple, path.c_str(), "Unknown album", "Unknown artist", nullptr);
    EXPECT_STREQ(ple->ple_Title, "T\xC3\xADtulo");
    EXPECT_STREQ(ple->ple_Artist, "Band");
    // The tag has no album frame, so the fallback passed in is used for that field alone while
    // title and artist come from the tag.
    EXPECT_STREQ(ple->ple_Album, "Unknown album");

    // Without a version 2 tag the trailer names it.
    const std::string old = Mp3("old.mp3", Mp3Frames(2) + Id3v1("Trailer title", "", ""));
    SetObjectMediaInfo(ple, old.c_str(), "Unknown album", "Unknown artist", nullptr);
    EXPECT_STREQ(ple->ple_Title, "Trailer title");
    FreePlayListEntry(ple);
    SetMediaTagServices(nullptr);
}

// Each test gets files whose frames are intact but whose tag ends in the wrong place. The real
// content is 15 + 15 + 40 = 70 bytes and the declared size 50, so the tag claims to end at offset
// 60 while the audio starts at 80. The remaining 20 bytes of padding still cover the frames, so
// only the position of the audio gives the damage away.
class Id3Repair : public Id3Tags {
protected:
    // A tag declared 20 bytes short of where its audio starts.
    std::string audio = Mp3Frames(4);
    std::string Damaged() {
        TagLayout layout;
        layout.frames = {{"TIT2", Latin1("Song")}, {"TPE1", Latin1("Band")}};
        layout.padding = 40;
        layout.declaredSize = 15 + 15 + 40 - 20;
        return Tag(layout) + audio;
    }
    // Looks through the test's directory for names of the atomic writer's temporary files; one
    // left there would mean that a finished or failed repair did not clean up.
    bool NoLeftovers() {
        for (const auto& entry : fs::directory_iterator(TempPath("")))
            if (plat::IsAtomicWriteTempName(entry.path().filename().string())) return false;
        return true;
    }
};

TEST_F(Id3Repair, AudioAtTheExpectedPlacePassesWithoutAQuestion) {
    TagLayout layout;
    layout.frames = {{"TIT2", Latin1("Song")}};
    layout.padding = 30;
    const std::string tagged = Tag(layout) + audio;
    const std::vector<std::string> files = {audio, tagged};
    for (const std::string& bytes : files) {
        const std::string path = Mp3("fine.mp3", bytes);
        // Asking is allowed here, so the empty list of requesters below proves that no question
        // was needed, not that it was suppressed.
        EXPECT_EQ(CheckAndRepair(path.c_str(), false), 1);
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    EXPECT_TRUE(requesters_.Shown().empty());
    EXPECT_EQ(CheckAndRepair(TempPath("missing.mp3").c_str(), true), 0);
}

TEST_F(Id3Repair, AgreedRepairRemovesEverythingBeforeTheAudio) {
    const std::string path = Mp3("damaged.mp3", Damaged());
    ASSERT_FALSE(HasID3v2Tag(path.c_str()));
    // The answer has to be queued before the call, because the requester is answered while
    // CheckAndRepair runs. Button 1 agrees, button 2 declines.
    requesters_.Script(RequesterAction::Press(1));
    EXPECT_EQ(CheckAndRepair(path.c_str(), false), 1);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find("invalid ID3 information in the file " + path), std::string::npos);
    // The readable title and artist frames go as well: all 80 bytes before the first audio frame
    // are removed, not only the 20 that were unaccounted for.
    EXPECT_EQ(ReadBytes(path), audio);
    EXPECT_TRUE(NoLeftovers());
    // No answer is queued for this second pass, and the count of requesters stays at 1, so the
    // mended file passes the check by itself.
    EXPECT_EQ(CheckAndRepair(path.c_str(), false), 1);  // nothing more to mend
    EXPECT_EQ(requesters_.Shown().size(), 1u);

    // Silent: no question.
    const std::string quiet = Mp3("quiet.mp3", Damaged());
    EXPECT_EQ(CheckAndRepair(quiet.c_str(), true), 1);
    EXPECT_EQ(ReadBytes(quiet), audio);

    // Garbage in front of audio without a tag goes too.
    const std::string junk = Mp3("junk.mp3", std::string(33, '\x07') + audio);
    EXPECT_EQ(CheckAndRepair(junk.c_str(), true), 1);
    EXPECT_EQ(ReadBytes(junk), audio);
}

TEST_F(Id3Repair, DeclinedFailedOrPointlessRepairLeavesTheFileAsItWas) {
    const std::string bytes = Damaged();
    const std::string path = Mp3("damaged.mp3", bytes);
    requesters_.Script(RequesterAction::Press(2));
    EXPECT_EQ(CheckAndRepair(path.c_str(), false), 0);
    EXPECT_EQ(ReadBytes(path), bytes);
    // Nobody to answer: the file is not changed.
    EXPECT_EQ(CheckAndRepair(path.c_str(), false), 0);
    EXPECT_EQ(ReadBytes(path), bytes);

    // Makes the last step of the replacement fail, when the new content would take the file's
    // name. The original must survive and the temporary file must be gone.
    plat::FailNextAtomicRenameForTests(EIO);
    EXPECT_EQ(CheckAndRepair(path.c_str(), true), 0);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_TRUE(NoLeftovers());
    // Clears the injected failure so that it cannot reach a later write.
    plat::FailNextAtomicRenameForTests(0);

    // No audio anywhere: nothing to repair, no question.
    const std::string none = Mp3("none.mp3", std::string(1000, '\x11'));
    // Earlier steps of this test have already shown requesters, so the count is compared with this
    // one instead of with zero.
    const size_t shown = requesters_.Shown().size();
    EXPECT_EQ(CheckAndRepair(none.c_str(), false), 0);
    EXPECT_EQ(requesters_.Shown().size(), shown);
    // An unusable version cannot be checked.
    TagLayout v5;
    v5.version = 5;
    // Consent is not the obstacle here: even the silent call gives 0, although good audio follows
    // the tag.
    EXPECT_EQ(CheckAndRepair(Mp3("v5.mp3", Tag(v5) + audio).c_str(), true), 0);
}

TEST_F(Id3Repair, RewriteHeadReplacesTheHeadKeepingTheRest) {
    const std::string path = Mp3("head.bin", "0123456789abcdef");
    // The number is how many old bytes to drop, followed by the new head and its length: 16 bytes
    // lose 4 and gain 2, leaving 14. Dropping 0 in the next call makes it a pure insertion, 14 +
    // 14 = 28.
    EXPECT_TRUE(RewriteHead(path, 4, "XY", 2));
    EXPECT_EQ(ReadBytes(path), "XY456789abcdef");
    EXPECT_TRUE(RewriteHead(path, 0, "long-new-head-", 14));
    EXPECT_EQ(ReadBytes(path), "long-new-head-XY456789abcdef");
    // 1000 is more than the 28 bytes the file has, so the call is refused before anything is
    // replaced, as the last comparison shows.
    EXPECT_FALSE(RewriteHead(path, 1000, nullptr, 0));
    EXPECT_FALSE(RewriteHead(TempPath("missing.bin"), 0, nullptr, 0));
    EXPECT_EQ(ReadBytes(path), "long-new-head-XY456789abcdef");
}

}  // namespace id3_tags_test
