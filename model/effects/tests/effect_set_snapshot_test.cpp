// Effect sets in files: a set written as LIST "vdfx" reads back the same;
// short and missing "vdsi" records give the defaults; a truncated one fails.

#include "model/effects/effect_set_snapshot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "model/records/tests/support/effect_set_sentinels.h"
#include "model/records/tests/support/riff_fixture.h"

namespace effect_set_snapshot_test {

using riff_fixture::Chunk;
using riff_fixture::Form;
using riff_fixture::List;

std::string TempFile(const char* name) { return ::testing::TempDir() + "/vdfx_" + name + ".riff"; }

// The set writes the number of curves it carries itself: none here.
EffectSetInfo Sentinels() {
    EffectSetInfo r = effect_set_sentinels::Sentinels();
    r.curveCount = 0;
    return r;
}

// Opens the file and descends into its first LIST "vdfx" inside RIFF "TEST".
struct OpenSnapshot {
    explicit OpenSnapshot(const std::string& path) : file(plat::MmioFile::Open(path, MMIO_READ)) {
        form.fccType = mmioFOURCC('T', 'E', 'S', 'T');
        list.fccType = kEffectSetListType;
        ok = file != nullptr && file->Descend(&form, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR &&
             file->Descend(&list, &form, MMIO_FINDLIST) == MMSYSERR_NOERROR;
    }
    std::unique_ptr<plat::MmioFile> file;
    MMCKINFO form{}, list{};
    bool ok = false;
};

TEST(EffectSetSnapshot, WrittenSetReadsBackAndWritesTheSameBytes) {
    CVideoEffects set;
    set.TakeSnapshotInfo(Sentinels());
    const std::string path = TempFile("round");
    {
        auto file = plat::MmioFile::Open(path, MMIO_WRITE | MMIO_CREATE);
        ASSERT_NE(file, nullptr);
        MMCKINFO form{};
        form.fccType = mmioFOURCC('T', 'E', 'S', 'T');
        ASSERT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        ASSERT_TRUE(WriteEffectSetSnapshot(set, *file));
        ASSERT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
        ASSERT_EQ(file->Close(), MMSYSERR_NOERROR);
    }
    const std::string first = riff_fixture::ReadBytes(path);
    EXPECT_EQ(first, Form("TEST", List("vdfx", Chunk("vdsi", [] {
                                          const auto b = EncodeEffectSetInfo(Sentinels());
                                          return std::string(b.begin(), b.end());
                                      }()))));

    OpenSnapshot in(path);
    ASSERT_TRUE(in.ok);
    CVideoEffects back;
    ASSERT_TRUE(ReadEffectSetSnapshot(back, *in.file, in.list));
    EXPECT_FALSE(back.IsEmpty());
    EXPECT_EQ(back.SnapshotInfo(), Sentinels());
    // A copy carries the flag words and mix parameters along.
    CVideoEffects copy(back);
    EXPECT_EQ(copy.SnapshotInfo(), Sentinels());
    std::remove(path.c_str());
}

TEST(EffectSetSnapshot, EmptySetIsNotWritten) {
    const std::string path = TempFile("empty");
    auto file = plat::MmioFile::Open(path, MMIO_WRITE | MMIO_CREATE);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(WriteEffectSetSnapshot(CVideoEffects(), *file));
    file->Close();
    std::remove(path.c_str());
}

// Short, missing and truncated records, one table.
TEST(EffectSetSnapshot, ShortMissingAndTruncatedRecords) {
    const auto full = EncodeEffectSetInfo(Sentinels());
    const std::string bytes(full.begin(), full.end());
    EffectSetInfo head152;  // the flags and sets kept, every value 0
    {
        head152 = DecodeEffectSetInfo(full.data(), 152);
        for (int32_t v : head152.values) ASSERT_EQ(v, 0);
    }
    struct Case {
        const char* name;
        std::string file;
        bool ok;
        EffectSetInfo expect;
    };
    EffectSetInfo oneCurve = Sentinels();  // a header of effect 0 without points
    oneCurve.curveCount = 1;
    const Case cases[] = {
        {"full_and_curves", Form("TEST", List("vdfx", Chunk("vdsi", bytes) + Chunk("orul", std::string(48, '\0')))),
         true, oneCurve},
        {"longer", Form("TEST", List("vdfx", Chunk("vdsi", bytes + std::string(7, '\xFF')))), true, Sentinels()},
        {"short_152", Form("TEST", List("vdfx", Chunk("vdsi", bytes.substr(0, 152)))), true, head152},
        {"empty_vdsi", Form("TEST", List("vdfx", Chunk("vdsi", ""))), true, EffectSetInfo{}},
        {"no_vdsi", Form("TEST", List("vdfx", Chunk("xxxx", "ab"))), true, EffectSetInfo{}},
        // The chunk claims 628 bytes but the file ends after 100.
        {"truncated", Form("TEST", List("vdfx", Chunk("vdsi", bytes.substr(0, 100), 628))), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempFile(c.name) + std::to_string(getpid());
        ASSERT_TRUE(riff_fixture::WriteBytes(path, c.file));
        OpenSnapshot in(path);
        ASSERT_TRUE(in.ok);
        CVideoEffects set;
        EXPECT_EQ(ReadEffectSetSnapshot(set, *in.file, in.list), c.ok);
        if (c.ok) {
            EXPECT_EQ(set.SnapshotInfo(), c.expect);
        }
        std::remove(path.c_str());
    }
}

}  // namespace effect_set_snapshot_test
