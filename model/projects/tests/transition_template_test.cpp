// Transition templates (".TRP"): round trip, a damaged-file sweep and record
// paths without an end.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "model/projects/transition_template.h"

namespace {

// A failed encoding is reported as a test failure but does not stop the test; the caller then goes
// on with whatever is in out.
std::string Bytes(const TransitionTemplate& t) {
    std::string out;
    std::string error;
    EXPECT_TRUE(TransitionTemplateBytes(t, out, &error)) << error;
    return out;
}

TransitionTemplate SampleTemplate() {
    TransitionTemplate t;
    t.header = DefaultFileProjectHeader(false);
    t.header.fph_Periods = 48000;
    t.header.fph_FrameRate = 30.0;
    t.hasHeader = true;
    t.hasInfo = true;
    t.info.tfi_Kind = 5;
    t.info.tfi_LengthMs = 1250.0;
    // A stored 0 is a real value here and differs from a time that was never stored, so the zeros
    // are set on purpose.
    t.info.tfi_OffsetMs = 0.0;
    t.info.tfi_Path = "/data/slides/Wipe.vfx";
    t.info.tfi_Options = 9;
    t.info.tfi_FadeInMs = 0.0;
    t.info.tfi_FadeOutMs = 0.0;
    t.effectData = std::string("\x01\x02\x03", 3);
    t.hasEffectData = true;
    return t;
}

TEST(TransitionTemplate, RoundTripsThroughAFile) {
    // The process id in the name keeps test runs going on at the same time from using each other's
    // file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("template-" + std::to_string(getpid()) + ".TRP")).string();
    const TransitionTemplate t = SampleTemplate();
    std::string error;
    ASSERT_TRUE(WriteTransitionTemplateFile(path, t, &error)) << error;
    TransitionTemplate back;
    ASSERT_TRUE(ReadTransitionTemplateFile(path, back, &error)) << error;
    std::filesystem::remove(path);
    EXPECT_TRUE(back.hasHeader && back.hasInfo && back.hasEffectData);
    EXPECT_EQ(back.header.fph_FrameRate, 30.0);
    EXPECT_EQ(back.info.tfi_Kind, 5);
    EXPECT_EQ(back.info.tfi_LengthMs, 1250.0);
    EXPECT_EQ(back.info.tfi_Path, t.info.tfi_Path);
    EXPECT_EQ(back.info.tfi_Options, 9);
    EXPECT_EQ(back.effectData, t.effectData);
    // Comparing the encoded bytes also covers the fields that are not checked one by one above.
    EXPECT_EQ(Bytes(back), Bytes(t));

    // The file was removed after the first read, so the same path now serves as the missing file.
    EXPECT_FALSE(ReadTransitionTemplateFile(path, back, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// A header written by an older program holds 8-bit names: a folder of 255
// CP1252 bytes reads as longer UTF-8 and is written back as the same bytes.
// A name no field can hold fails the write with a reason and writes nothing.
TEST(TransitionTemplate, HeaderNamesRoundTripOrTheWriteFails) {
    const std::string good = Bytes(SampleTemplate());
    // The header record starts after the chunk's id and size, 8 bytes in all.
    const size_t header = good.find("trns") + 8;
    // Positions of the two name fields within the header record; the test writes into them
    // directly to imitate the older bytes.
    constexpr size_t kDirName = 1548, kFileName = 1292;
    std::string older = good;
    // In CP1252, 0x80 is the euro sign, 3 bytes in UTF-8, and 0xE9 is an accented e, 2 bytes. 128
    // of the first and 127 of the second make 638 bytes, far more than the field holds, so the
    // reader must not cut the converted name to the field's size.
    for (size_t i = 0; i < 255; ++i) older[header + kDirName + i] = static_cast<char>(i % 2 ? 0xE9 : 0x80);
    older.replace(header + kFileName, 5, "\xC4rger", 5);
    TransitionTemplate read;
    std::string error;
    ASSERT_TRUE(ReadTransitionTemplateBytes(older, read, &error)) << error;
    EXPECT_GT(read.header.fph_DirName.size(), 256u);
    EXPECT_EQ(read.header.fph_FileName.substr(0, 6), "\xC3\x84rger");
    std::string again;
    ASSERT_TRUE(TransitionTemplateBytes(read, again, &error)) << error;
    // Covers the 255 name bytes and the one after them, so the end of the name has to come back as
    // well.
    EXPECT_EQ(again.substr(header + kDirName, 256), older.substr(header + kDirName, 256));
    TransitionTemplate back;
    ASSERT_TRUE(ReadTransitionTemplateBytes(again, back, &error)) << error;
    EXPECT_TRUE(back.header == read.header);

    const std::string path =
        (std::filesystem::temp_directory_path() / ("long-" + std::to_string(getpid()) + ".TRP")).string();
    TransitionTemplate tooLong = SampleTemplate();
    // 150 letters of 2 bytes each make 300 bytes: too long for the field as UTF-8, and CP1252 has
    // no such letter, so neither form can be stored.
    for (int i = 0; i < 150; ++i) tooLong.header.fph_DirName += "\xC5\x82";  // not in CP1252
    std::string out = "untouched";
    EXPECT_FALSE(TransitionTemplateBytes(tooLong, out, &error));
    // A failed encoding must leave the caller's string as it was.
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(WriteTransitionTemplateFile(path, tooLong, &error));
    EXPECT_NE(error.find("folder name"), std::string::npos) << error;
    // The encoding has to fail before the file is created, or an empty or partial template would
    // be left behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TransitionTemplate, MissingValuesKeepTheNotStoredMarker) {
    TransitionTemplate t;
    // The times keep their defaults, and the record is written all the same; the marker has to
    // survive the trip through the bytes.
    t.hasInfo = true;
    TransitionTemplate back;
    ASSERT_TRUE(ReadTransitionTemplateBytes(Bytes(t), back, nullptr));
    EXPECT_TRUE(IsTransitionMsNotStored(back.info.tfi_FadeInMs));
    EXPECT_TRUE(IsTransitionMsNotStored(back.info.tfi_LengthMs));
    // This is the double next below the largest finite one. It must still count as a stored time,
    // so the check has to be exact and not approximate.
    EXPECT_FALSE(IsTransitionMsNotStored(1.7976931348623155e308));
    // No "trni": kind 9.
    TransitionTemplate empty;
    ASSERT_TRUE(ReadTransitionTemplateBytes(Bytes(TransitionTemplate{}), empty, nullptr));
    EXPECT_FALSE(empty.hasInfo);
    EXPECT_EQ(empty.info.tfi_Kind, 9);
}

// Every truncation and every claimed chunk size either reads or reports; no
// read goes past the bytes given (ASan).
TEST(TransitionTemplate, DamagedFilesAreReportedNotOverread) {
    const std::string good = Bytes(SampleTemplate());
    const size_t record = good.find("trni");
    ASSERT_NE(record, std::string::npos);
    for (size_t n = 0; n < good.size(); ++n) {
        const std::string cut = good.substr(0, n);
        TransitionTemplate out;
        std::string error;
        const bool read = ReadTransitionTemplateBytes(cut, out, &error);
        if (!read) {
            EXPECT_FALSE(error.empty()) << n;
        }
        // A file cut inside the record never gives a record.
        if (n > record + 8 && n < record + 8 + kTransitionFileInfoSize) {
            EXPECT_TRUE(!read || !out.hasInfo) << n;
        }
    }
    // Chunks start at even offsets, so a step of 2 passes over every size field after the RIFF id.
    // It hits ids and plain data as well, which is why a successful read is accepted below.
    for (size_t at = 4; at + 4 <= good.size(); at += 2) {
        for (uint32_t size : {0u, 1u, 303u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            std::string bad = good;
            std::memcpy(bad.data() + at, &size, 4);
            TransitionTemplate out;
            std::string error;
            if (!ReadTransitionTemplateBytes(bad, out, &error)) {
                EXPECT_FALSE(error.empty());
            }
        }
    }
    TransitionTemplate out;
    std::string error;
    EXPECT_FALSE(ReadTransitionTemplateBytes("RIFF\x04\0\0\0WAVE", out, &error));
}

TEST(TransitionTemplate, RecordPathMustEndInsideItsField) {
    uint8_t record[kTransitionFileInfoSize];
    TransitionFileInfo info;
    info.tfi_Path = "x";
    ASSERT_TRUE(EncodeTransitionFileInfo(info, record));
    // Fills the whole path field, so a reader that looks for the terminator would run on into the
    // bytes behind it; the decoder has to stop at the field's end and refuse.
    std::memset(record + 24, 'a', kTransitionFilePathSize);  // no terminator
    TransitionFileInfo back;
    EXPECT_FALSE(DecodeTransitionFileInfo(record, sizeof record, back));
    // Exactly as long as the field, which leaves no room for the terminator; the longest path that
    // fits is one character shorter.
    info.tfi_Path.assign(kTransitionFilePathSize, 'p');
    EXPECT_FALSE(EncodeTransitionFileInfo(info, record));
    TransitionTemplate t = SampleTemplate();
    t.info.tfi_Path = info.tfi_Path;
    std::string error;
    // Both the path in the record and the missing folder prevent this write, so the test asks only
    // for a failure with some reason, not for a particular one.
    EXPECT_FALSE(WriteTransitionTemplateFile("/nonexistent-folder/x.TRP", t, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
