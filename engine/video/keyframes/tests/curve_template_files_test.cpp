// Curve template files (".moc"): what the writer puts into the file, read
// with a little RIFF parser of the test's own; reading templates back; and
// damaged or hostile files refused with the message, the curve unchanged.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/video/keyframes/curve_edits.h"
#include "engine/video/keyframes/tests/curve_test_support.h"
#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"

namespace curve_template_files_test {

using namespace vidcraft::video::keyframes;

// Checks the template format from both sides. A written file is split into chunks and compared
// field by field at fixed byte offsets, without help from the reader under test. In the other
// direction, Header, Point and Riff build files in memory, so a test can break one detail while
// the rest stays valid; Save puts the bytes on disk for the reader and for a fill. Damaged files
// have to fail in both, and the curve is compared with its keys from before.
struct Chunk {
    std::string id;
    std::vector<uint8_t> data;
};

int32_t I32(const uint8_t* p) { return static_cast<int32_t>(plat::LoadLe32(p)); }
// The low half comes first in the file. It is widened to 64 bits before the shift, since shifting
// a 32-bit value by 32 is undefined.
int64_t I64(const uint8_t* p) { return static_cast<int64_t>(plat::LoadLe32(p) | (static_cast<uint64_t>(plat::LoadLe32(p + 4)) << 32)); }
double F64(const uint8_t* p) {
    const uint64_t bits = plat::LoadLe32(p) | (static_cast<uint64_t>(plat::LoadLe32(p + 4)) << 32);
    double d;
    // Copying the bits gives the double they encode; a cast would convert the integer's value
    // instead.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The form type and the chunks of a RIFF file; false when it is not one whole.
bool ParseRiff(const std::string& path, std::string& form, std::vector<Chunk>& chunks) {
    const std::vector<uint8_t> b = test_files::ReadFileBytes<std::vector<uint8_t>>(path);
    // The size field counts what follows the first 8 bytes, so 8 is added to compare it with the
    // file length. The form type ends at byte 12, hence the minimum.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || plat::LoadLe32(b.data() + 4) + 8 != b.size()) return false;
    form.assign(reinterpret_cast<const char*>(b.data() + 8), 4);
    size_t at = 12;
    // Goes on while a whole chunk head, 4 bytes of id and 4 of size, still fits.
    while (at + 8 <= b.size()) {
        const uint32_t size = plat::LoadLe32(b.data() + at + 4);
        // Tested before the copy, because the iterators below must stay inside the buffer.
        if (at + 8 + size > b.size()) return false;
        chunks.push_back({std::string(reinterpret_cast<const char*>(b.data() + at), 4),
                          std::vector<uint8_t>(b.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                               b.begin() + static_cast<std::ptrdiff_t>(at + 8 + size))});
        // A chunk of odd size is followed by one filler byte that its size doesn't count: size 5
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    // Fails for leftover bytes too few for a chunk head, and for a missing filler byte, which
    // would put the position one past the end.
    return at == b.size();
}

// Hand-made files for the damaged cases.
std::vector<uint8_t> Header(int32_t effectId, size_t size = 48) {
    // Lays out the fields that the writer test finds at offsets 0, 4 and 8, then fills with zeros.
    // A size under 48 makes a header that is cut short.
    std::vector<uint8_t> h;
    plat::AppendLe32(h, static_cast<uint32_t>(effectId));
    plat::AppendLe32(h, 0xFFFFFFFFu);
    plat::AppendLe32(h, 1);
    h.resize(size, 0);
    return h;
}
// The position takes bytes 0 to 7, the level 8, the curve id 16 and the place 24 to 31, the rest
// being zero. A size of 24 therefore cuts off exactly the place.
std::vector<uint8_t> Point(int64_t position, int32_t level, int32_t effectId, double place, size_t size = 32) {
    std::vector<uint8_t> p;
    plat::AppendLe32(p, static_cast<uint32_t>(position));
    plat::AppendLe32(p, static_cast<uint32_t>(position >> 32));
    plat::AppendLe32(p, static_cast<uint32_t>(level));
    plat::AppendLe32(p, 0);
    plat::AppendLe32(p, static_cast<uint32_t>(effectId));
    plat::AppendLe32(p, 0);
    uint64_t bits;
    std::memcpy(&bits, &place, sizeof bits);
    plat::AppendLe32(p, static_cast<uint32_t>(bits));
    plat::AppendLe32(p, static_cast<uint32_t>(bits >> 32));
    p.resize(size, 0);
    return p;
}
std::vector<uint8_t> Riff(const char* form, const std::vector<Chunk>& chunks) {
    // The body begins with the form type because the file's size field counts it too.
    std::vector<uint8_t> body(form, form + 4);
    for (const Chunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        plat::AppendLe32(body, static_cast<uint32_t>(c.data.size()));
        body.insert(body.end(), c.data.begin(), c.data.end());
        // The filler byte goes in after the chunk's size was written, so it counts for the file
        // but not for the chunk.
        if (c.data.size() & 1) body.push_back(0);
    }
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    plat::AppendLe32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

class TemplateFileTest : public curve_test::CurveFixture {
protected:
    std::string Save(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = TempFolder() + "/" + name;
        // Binary mode keeps the bytes from being translated as text. The stream is a temporary, so
        // the file is closed at the end of this statement, before a test reads the path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

TEST_F(TemplateFileTest, TheWrittenFileHoldsTheHeaderAndOnePointChunkPerKey) {
    const std::string path = TempFolder() + "/ramp.moc";
    ASSERT_TRUE(WriteRubberPairsTemplate(path, {{0.0, -1.0}, {1.0, 1.0}}, 12));
    std::string form;
    std::vector<Chunk> chunks;
    ASSERT_TRUE(ParseRiff(path, form, chunks));
    EXPECT_EQ(form, "SMOK");
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].id, "orul");
    ASSERT_EQ(chunks[0].data.size(), 48u);
    EXPECT_EQ(I32(&chunks[0].data[0]), 12);
    EXPECT_EQ(I32(&chunks[0].data[4]), -1);
    EXPECT_EQ(plat::LoadLe32(&chunks[0].data[8]), 1u);
    EXPECT_EQ(I32(&chunks[0].data[12]), 0);
    EXPECT_EQ(std::vector<uint8_t>(chunks[0].data.begin() + 16, chunks[0].data.end()), std::vector<uint8_t>(32, 0));
    // Relative position 1.0 is written as the largest 32-bit signed number, 2147483647, in a
    // 64-bit field.
    const int64_t positions[] = {0, 2147483647};
    // The two ends aren't symmetric: -1.0 goes down to -32767, one level short of -32768.
    const int32_t levels[] = {-32767, 32768};  // templates keep 1.0 as 32768
    for (int i = 0; i < 2; ++i) {
        const Chunk& c = chunks[1 + i];
        EXPECT_EQ(c.id, "orup");
        ASSERT_EQ(c.data.size(), 32u);
        EXPECT_EQ(I64(&c.data[0]), positions[i]);
        EXPECT_EQ(I32(&c.data[8]), levels[i]);
        EXPECT_EQ(plat::LoadLe32(&c.data[12]), 0u);
        EXPECT_EQ(I32(&c.data[16]), 12);
        // The relative position is stored a second time as a double, next to the integer one.
        EXPECT_EQ(F64(&c.data[24]), i == 0 ? 0.0 : 1.0);
    }
    RubberPairs back;
    ASSERT_TRUE(ReadRubberPairsTemplate(path, back));
    // The lower end comes back as -32767 / 32768, so -1.0 doesn't survive the round trip exactly,
    // while 1.0 does.
    EXPECT_EQ(back, (RubberPairs{{0.0, -32767.0 / 32768.0}, {1.0, 1.0}}));
    // Three ways to fail: a curve id that is refused, a folder that doesn't exist, and a name
    // longer than common file systems accept.
    EXPECT_FALSE(WriteRubberPairsTemplate(path, {{0.5, 0.5}}, 119));
    EXPECT_FALSE(WriteRubberPairsTemplate(TempFolder() + "/no/such/folder/x.moc", {{0.5, 0.5}}, 12));
    EXPECT_FALSE(WriteRubberPairsTemplate(TempFolder() + "/" + std::string(4100, 'a'), {{0.5, 0.5}}, 12));
}

TEST_F(TemplateFileTest, ARangeIsSavedRelativeToItselfAndLaidBackTheSame) {
    Lay({{0.0, 0.0}, {0.3, 0.5}, {0.5, -0.5}, {0.7, 0.25}, {1.0, 0.0}});
    const std::string path = TempFolder() + "/range.moc";
    // An empty range is refused: it has no width to make positions relative to.
    EXPECT_FALSE(SaveRubberPairsTemplate(path, pointer_, 0.5, 0.5, curve_test::kEffect));
    ASSERT_TRUE(SaveRubberPairsTemplate(path, pointer_, 0.3, 0.7, curve_test::kEffect));
    RubberPairs shape;
    ASSERT_TRUE(ReadRubberPairsTemplate(path, shape));
    ASSERT_EQ(shape.size(), 3u);
    EXPECT_NEAR(shape[0].position, 0.0, 1e-12);
    // The key at 0.5 is 0.2 into a range of 0.4. The tolerance covers the rounding of that
    // division.
    EXPECT_NEAR(shape[1].position, 0.5, 1e-12);
    EXPECT_NEAR(shape[2].position, 1.0, 1e-12);
    // Compared exactly, since -0.5 is the whole level -16384 and loses nothing in the file.
    EXPECT_EQ(shape[1].value, -0.5);
}

TEST_F(TemplateFileTest, DamagedFilesAreRefusedWithTheMessageAndLeaveTheCurve) {
    const int32_t e = curve_test::kEffect;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<uint8_t> good =
        Riff("SMOK", {{"orul", Header(e)}, {"orup", Point(0, 0, e, 0.0)}, {"orup", Point(100, 16384, e, 1.0)}});
    // Losing 10 bytes makes the file shorter than its size field says and ends the last point
    // inside its place.
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 10);
    // Most cases differ from a valid file in one detail. NaN has its own case beside infinity
    // because comparisons with it are false, so a check of order or range may not catch it.
    const Case cases[] = {
        {"short header", Riff("SMOK", {{"orul", Header(e, 40)}, {"orup", Point(0, 0, e, 0.0)}})},
        {"short point", Riff("SMOK", {{"orul", Header(e)}, {"orup", Point(0, 0, e, 0.0, 24)}})},
        {"not a number", Riff("SMOK", {{"orul", Header(e)}, {"orup", Point(0, 0, e, nan)}})},
        {"infinite", Riff("SMOK", {{"orul", Header(e)}, {"orup", Point(0, 0, e, inf)}})},
        {"unsorted", Riff("SMOK", {{"orul", Header(e)}, {"orup", Point(100, 0, e, 1.0)}, {"orup", Point(0, 0, e, 0.0)}})},
        {"id out of range", Riff("SMOK", {{"orul", Header(119)}, {"orup", Point(0, 0, 119, 0.0)}})},
        {"point of another curve", Riff("SMOK", {{"orul", Header(e)}, {"orup", Point(0, 0, e + 1, 0.0)}})},
        {"point of a bad id", Riff("SMOK", {{"orul", Header(e)}, {"orup", Point(0, 0, -1, 0.0)}})},
        {"no points", Riff("SMOK", {{"orul", Header(e)}})},
        {"point before the header", Riff("SMOK", {{"orup", Point(0, 0, e, 0.0)}, {"orul", Header(e)}})},
        {"other form", Riff("SMUK", {{"orul", Header(e)}, {"orup", Point(0, 0, e, 0.0)}})},
        {"cut short", cut},
        {"empty", {}},
    };
    Lay({{0.0, 0.25}, {1.0, -0.25}});
    const RubberPairs before = Keys();
    for (const Case& c : cases) {
        const std::string path = Save("damaged.moc", c.bytes);
        // Starts with a pair inside to show that a failed read empties the output instead of
        // leaving old pairs there.
        RubberPairs pairs{{0.5, 0.5}};
        boxes_.texts.clear();
        EXPECT_FALSE(ReadRubberPairsTemplate(path, pairs)) << c.name;
        EXPECT_TRUE(pairs.empty()) << c.name;
        ASSERT_EQ(boxes_.texts.size(), 1u) << c.name;
        EXPECT_EQ(boxes_.texts[0], "File\n\n\t" + path + "\n\nis not a valid template.");
        KfaPresetEffect fill;
        fill.templateFile = path;
        // The same file now goes through a looping fill, where a shape without usable points must
        // neither change the curve nor keep the loop running.
        fill.loop = true;
        fill.Apply(pointer_);
        EXPECT_EQ(Keys(), before) << c.name;
    }
    // The sound file itself reads; places absent (-1) come from the positions,
    // stored places beyond 0..1 are held to it.
    RubberPairs pairs;
    EXPECT_TRUE(ReadRubberPairsTemplate(Save("good.moc", good), pairs));
    // Level 16384 of 32768 is 0.5.
    EXPECT_EQ(pairs, (RubberPairs{{0.0, 0.0}, {1.0, 0.5}}));
    const std::vector<uint8_t> loose = Riff(
        "SMOK", {{"orul", Header(e)}, {"orup", Point(0, 0, e, -1.0)}, {"orup", Point(50, 0, e, -1.0)},
                 {"orup", Point(200, 16384, e, 7.0)}});
    EXPECT_TRUE(ReadRubberPairsTemplate(Save("loose.moc", loose), pairs));
    // The positions run from 0 to 200, so the second point lies at 50 / 200 = 0.25, and the place
    // 7.0 becomes 1.0. The two pairs of the earlier read are gone, so a read replaces the list
    // rather than adding to it.
    EXPECT_EQ(pairs, (RubberPairs{{0.0, 0.0}, {0.25, 0.0}, {1.0, 0.5}}));
}

}  // namespace curve_template_files_test
