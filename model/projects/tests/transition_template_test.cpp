// Transition templates (".TRP"): round trip, a damaged-file sweep and record
// paths without an end.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "model/projects/transition_template.h"

namespace {

TransitionTemplate SampleTemplate() {
    TransitionTemplate t;
    t.header = DefaultFileProjectHeader(false);
    t.header.fph_Periods = 48000;
    t.header.fph_FrameRate = 30.0;
    t.hasHeader = true;
    t.hasInfo = true;
    t.info.tfi_Kind = 5;
    t.info.tfi_LengthMs = 1250.0;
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
    EXPECT_EQ(TransitionTemplateBytes(back), TransitionTemplateBytes(t));

    EXPECT_FALSE(ReadTransitionTemplateFile(path, back, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(TransitionTemplate, MissingValuesKeepTheNotStoredMarker) {
    TransitionTemplate t;
    t.hasInfo = true;
    TransitionTemplate back;
    ASSERT_TRUE(ReadTransitionTemplateBytes(TransitionTemplateBytes(t), back, nullptr));
    EXPECT_TRUE(IsTransitionMsNotStored(back.info.tfi_FadeInMs));
    EXPECT_TRUE(IsTransitionMsNotStored(back.info.tfi_LengthMs));
    EXPECT_FALSE(IsTransitionMsNotStored(1.7976931348623155e308));
    // No "trni": kind 9.
    TransitionTemplate empty;
    ASSERT_TRUE(ReadTransitionTemplateBytes(TransitionTemplateBytes(TransitionTemplate{}), empty, nullptr));
    EXPECT_FALSE(empty.hasInfo);
    EXPECT_EQ(empty.info.tfi_Kind, 9);
}

// Every truncation and every claimed chunk size either reads or reports; no
// read goes past the bytes given (ASan).
TEST(TransitionTemplate, DamagedFilesAreReportedNotOverread) {
    const std::string good = TransitionTemplateBytes(SampleTemplate());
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
    std::memset(record + 24, 'a', kTransitionFilePathSize);  // no terminator
    TransitionFileInfo back;
    EXPECT_FALSE(DecodeTransitionFileInfo(record, sizeof record, back));
    info.tfi_Path.assign(kTransitionFilePathSize, 'p');
    EXPECT_FALSE(EncodeTransitionFileInfo(info, record));
    TransitionTemplate t = SampleTemplate();
    t.info.tfi_Path = info.tfi_Path;
    std::string error;
    EXPECT_FALSE(WriteTransitionTemplateFile("/nonexistent-folder/x.TRP", t, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
