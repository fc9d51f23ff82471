#pragma once
// Shared pieces of the sample info and wave data file tests: message boxes
// that record what they were asked to show, a temporary folder, counted
// memory snapshots, wave file fixtures built byte by byte, and a wave file
// reader that knows nothing of the program's own RIFF code.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/log/tests/logger_test_support.h"
#include "core/memory/entry_pool.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/message_box.h"
#include "core/messages/message_box_ui.h"
#include "model/arrangement/sample_info.h"
#include "model/records/file_access.h"
#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"

namespace sample_test {

class RecordingBoxes : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    bool Saw(const std::string& part) const {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> texts;
};

inline SampleParams Params(int32_t frames, int32_t bits, uint32_t flags) {
    SampleParams p;
    p.Init();
    p.sp_Size = frames;
    p.sp_Bits = bits;
    p.sp_Flags = flags;
    return p;
}

// Counted memory of sample infos, extensions and sample blocks, block
// entries in use, and files open.
struct MemorySnapshot {
    int64_t sampleInfos, extensions, blocks;
    int32_t blockEntries, rubberEntries, openFiles;
    bool operator==(const MemorySnapshot&) const = default;
};

inline MemorySnapshot TakeMemorySnapshot() {
    return MemorySnapshot{MemTypeBytes[kSampleInfoMemType].load(), MemTypeBytes[9].load(),
                          MemTypeBytes[kSampleBlockMemType].load(),
                          CommonEntryPool()->Stats(kBlockEntryPoolClass).elementsInUse,
                          CommonEntryPool()->Stats(27).elementsInUse, OpenFileCount.load()};
}

// Message boxes recorded, a temporary folder, and the memory at the start,
// which every test must give back.
class SampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxUi(&boxes);
        start = TakeMemorySnapshot();
    }
    void TearDown() override {
        SetMessageBoxUi(nullptr);
        EXPECT_EQ(TakeMemorySnapshot(), start) << "counted memory, block entries or files left behind";
    }
    std::string Path(const std::string& name) const { return folder.File(name); }

    RecordingBoxes boxes;
    logger_test::TempFolder folder;
    MemorySnapshot start{};
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes<std::vector<uint8_t>>(path);
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// A wave file described field by field, so that each test can break one thing.
struct WavFixture {
    std::string riffId = "RIFF";
    std::string form = "WAVE";
    bool withFmt = true;
    uint32_t fmtSize = 16;          // size written into the chunk header
    uint32_t fmtBytesPresent = 16;  // bytes of format data really written
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    int blockAlign = -1;            // -1: channels x bytes per sample
    bool withData = true;
    std::vector<uint8_t> data;
    int64_t dataSizeField = -1;     // -1: the data's real size
    bool fmtAfterData = false;
    std::vector<uint8_t> trailing;  // further chunks behind both
    size_t cutTo = SIZE_MAX;        // truncate the finished file

    std::vector<uint8_t> Build() const {
        const uint32_t bytesPerSample = (bits + 7u) / 8u;
        const uint32_t align = blockAlign >= 0 ? static_cast<uint32_t>(blockAlign) : channels * bytesPerSample;
        std::vector<uint8_t> fmt;
        if (withFmt) {
            PutId(fmt, "fmt ");
            plat::AppendLe32(fmt, fmtSize);
            std::vector<uint8_t> body;
            plat::AppendLe16(body, tag);
            plat::AppendLe16(body, channels);
            plat::AppendLe32(body, rate);
            plat::AppendLe32(body, rate * align);
            plat::AppendLe16(body, align);
            plat::AppendLe16(body, bits);
            body.resize(fmtBytesPresent, 0);
            fmt.insert(fmt.end(), body.begin(), body.end());
            if (fmt.size() & 1) fmt.push_back(0);
        }
        std::vector<uint8_t> dat;
        if (withData) {
            PutId(dat, "data");
            plat::AppendLe32(dat, dataSizeField >= 0 ? static_cast<uint32_t>(dataSizeField) : static_cast<uint32_t>(data.size()));
            dat.insert(dat.end(), data.begin(), data.end());
            if (dat.size() & 1) dat.push_back(0);
        }
        std::vector<uint8_t> body;
        PutId(body, form.c_str());
        const auto& first = fmtAfterData ? dat : fmt;
        const auto& second = fmtAfterData ? fmt : dat;
        body.insert(body.end(), first.begin(), first.end());
        body.insert(body.end(), second.begin(), second.end());
        body.insert(body.end(), trailing.begin(), trailing.end());
        std::vector<uint8_t> file;
        PutId(file, riffId.c_str());
        plat::AppendLe32(file, static_cast<uint32_t>(body.size()));
        file.insert(file.end(), body.begin(), body.end());
        if (file.size() > cutTo) file.resize(cutTo);
        return file;
    }
};

// What an independent reader finds in a wave file.
struct ParsedWav {
    bool riff = false;
    uint32_t riffSize = 0;
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, avgBytes = 0;
    int64_t dataOffset = -1;
    uint32_t dataSize = 0;
    std::vector<std::string> chunks;
    std::map<std::string, std::vector<uint8_t>> chunkData;
};

inline ParsedWav ParseWav(const std::vector<uint8_t>& b) {
    ParsedWav w;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return w;
    w.riff = true;
    w.riffSize = plat::LoadLe32(b, 4);
    size_t at = 12;
    const size_t end = std::min<size_t>(b.size(), 8 + static_cast<size_t>(w.riffSize));
    while (at + 8 <= end) {
        const std::string id(reinterpret_cast<const char*>(b.data()) + at, 4);
        const uint32_t size = plat::LoadLe32(b, at + 4);
        const size_t data = at + 8;
        w.chunks.push_back(id);
        w.chunkData[id] = std::vector<uint8_t>(b.begin() + static_cast<long>(std::min(data, b.size())),
                                               b.begin() + static_cast<long>(std::min(data + size, b.size())));
        if (id == "fmt " && size >= 16 && data + 16 <= b.size()) {
            w.tag = static_cast<uint16_t>(plat::LoadLe16(b, data));
            w.channels = static_cast<uint16_t>(plat::LoadLe16(b, data + 2));
            w.rate = plat::LoadLe32(b, data + 4);
            w.avgBytes = plat::LoadLe32(b, data + 8);
            w.blockAlign = static_cast<uint16_t>(plat::LoadLe16(b, data + 12));
            w.bits = static_cast<uint16_t>(plat::LoadLe16(b, data + 14));
        } else if (id == "data") {
            w.dataOffset = static_cast<int64_t>(data);
            w.dataSize = size;
        }
        at = data + size + (size & 1);
    }
    return w;
}

// Limits the size of files this process may write, for the tests of write
// failures (root ignores file permissions, not this limit). Writes beyond the
// limit then fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

}  // namespace sample_test
