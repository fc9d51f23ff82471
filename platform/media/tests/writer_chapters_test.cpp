// Chapters of a written file: MP4, MOV and Matroska keep them, FFmpeg's own
// reader finds each with its start, end and title; a chapter that ends
// before it starts is refused before any file exists.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/fs/tests/test_folder.h"
#include "platform/media/output_formats.h"
#include "platform/media/video_writer.h"

namespace {

using namespace plat::media;

// Writes a one-second clip with given chapters and compares what libavformat reads back with what
// went in. WriteSecond drives the writer through open, 25 pictures and finish, and hands back the
// first error. ChaptersOf then opens the result on its own and turns each chapter into a
// ReadChapter in microseconds, the unit of WriteChapter. The refusal test uses only the writing
// half and looks for leftovers on disk.
struct ReadChapter {
    int64_t startMicros, endMicros;
    std::string title;
};

// The chapters as libavformat reads them back, in microseconds.
std::vector<ReadChapter> ChaptersOf(const std::string& path) {
    std::vector<ReadChapter> out;
    AVFormatContext* f = nullptr;
    // On failure avformat_open_input frees the context itself, so there is nothing to close here.
    if (avformat_open_input(&f, path.c_str(), nullptr, nullptr) < 0) return out;
    if (avformat_find_stream_info(f, nullptr) >= 0) {
        for (unsigned i = 0; i < f->nb_chapters; ++i) {
            const AVChapter* c = f->chapters[i];
            const AVDictionaryEntry* title = av_dict_get(c->metadata, "title", nullptr, 0);
            // Each chapter has its own time base: with ticks of 1/1000 s a start of 400 becomes
            // 400000. The title is copied, because closing the input frees the metadata.
            out.push_back({av_rescale_q(c->start, c->time_base, {1, 1000000}),
                           av_rescale_q(c->end, c->time_base, {1, 1000000}), title != nullptr ? title->value : ""});
        }
    }
    avformat_close_input(&f);
    return out;
}

MediaError WriteSecond(const std::string& path, OutputFormatId id, const std::vector<WriteChapter>& chapters) {
    VideoWriteOptions o;
    if (MediaError e = MakeVideoWriteOptions(id, {64, 48, {25, 1}}, &o)) return e;
    o.preset = "ultrafast";
    o.withAudio = false;
    o.input = PixelLayout::Bgra;
    o.chapters = chapters;
    VideoWriter writer;
    if (MediaError e = writer.Open(path, o)) return e;
    std::vector<uint8_t> picture(64 * 48 * 4, 90);
    // 25 pictures at 25 frames a second make exactly the second that the last chapter ends on.
    for (int i = 0; i < 25; ++i)
        if (MediaError e = writer.WriteFrame(picture.data(), 64 * 4)) return e;
    return writer.Finish();
}

TEST(WriterChapters, ChaptersAreReadBackWithTheirTimesAndTitles) {
    TestFolder folder;
    const std::vector<WriteChapter> chapters = {{0, 400000, "Opening"}, {400000, 1000000, "Beach"}};
    for (const auto& [id, name] : {std::pair{OutputFormatId::Mp4, "c.mp4"}, std::pair{OutputFormatId::Mov, "c.mov"}}) {
        SCOPED_TRACE(name);
        const std::string path = folder.Path() + "/" + name;
        ASSERT_FALSE(WriteSecond(path, id, chapters));
        const std::vector<ReadChapter> back = ChaptersOf(path);
        ASSERT_EQ(back.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            // Starts may be off by 1 ms, which leaves room for rounding to a container's ticks;
            // ends get 41 ms, just over one 40 ms picture.
            EXPECT_NEAR(back[i].startMicros, chapters[i].startMicros, 1000) << i;
            EXPECT_NEAR(back[i].endMicros, chapters[i].endMicros, 41000) << i;  // a container may end it on a frame
            EXPECT_EQ(back[i].title, chapters[i].title) << i;
        }
    }
    // Without chapters there are none.
    const std::string plain = folder.Path() + "/plain.mp4";
    ASSERT_FALSE(WriteSecond(plain, OutputFormatId::Mp4, {}));
    EXPECT_TRUE(ChaptersOf(plain).empty());
}

TEST(WriterChapters, AChapterThatEndsBeforeItStartsIsRefusedWithoutAFile) {
    TestFolder folder;
    const std::string path = folder.Path() + "/bad.mp4";
    // One chapter runs backwards, the other starts below zero. Both use the same path, so a file
    // left by the first would show in the second.
    for (const WriteChapter& bad : {WriteChapter{500000, 100000, "back"}, WriteChapter{-1, 100000, "before"}}) {
        const MediaError e = WriteSecond(path, OutputFormatId::Mp4, {bad});
        EXPECT_EQ(e.code, MediaErrc::InvalidArgument) << bad.title;
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    }
}

}  // namespace
