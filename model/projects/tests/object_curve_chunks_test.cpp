// Key-frame curves on objects and in envelope curve files (".MOK"): a curve
// written and read back is the same curve, and its file the same bytes;
// damaged files give no curve or drop only the bad points.

#include "model/projects/object_curve_chunks.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/file_fields.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/base/byte_order.h"

namespace curve_file_test {

// Checks curve files from both ends: curves written by the save code are read back, and files put
// together byte by byte test the reader alone. A file is a RIFF form "SMOK" with one "orul" header
// chunk followed by an "orup" chunk for each point. LoadObjectRubberBandFromFile returns a
// free-standing curve that the caller must free with ORFXFreeCurve, hence the unique_ptr with that
// deleter. LoadCurveFileIntoObject puts the curve on an object, which then owns it. The last test
// covers only the conversion of old effect ids.
std::string Le32(int32_t v) {
    std::string s;
    plat::AppendLe32(s, static_cast<uint32_t>(v));
    return s;
}

// Four 32-bit fields, with the effect id first and the flags third, then 32 zero bytes: 48 bytes
// in all. The cut header among the damaged files claims this same 48.
std::string HeaderData(int32_t effectId, uint32_t flags) {
    std::string d = Le32(effectId) + Le32(-1) + Le32(static_cast<int32_t>(flags)) + Le32(0);
    d.append(32, '\0');
    return d;
}

// A point record of `size` bytes (32 normally).
std::string PointData(int32_t pos, int32_t level, int32_t effectId, double param, size_t size = 32) {
    // Layout by offset: position as 64 bits at 0, level at 8, the constant 7 at 12, effect id at
    // 16 and the parameter at 24. Bytes 20 to 23 stay zero. The 7 comes back as the third member
    // of a loaded CurvePoint.
    uint8_t rec[32] = {};
    file_fields::PutI64(rec, pos);
    file_fields::PutI32(rec + 8, level);
    file_fields::PutI32(rec + 12, 7);
    file_fields::PutI32(rec + 16, effectId);
    file_fields::PutF64(rec + 24, param);
    // A smaller size cuts the record from the end: 24 loses just the parameter, 16 loses the
    // effect id too. It must not exceed 32, the size of the array.
    return std::string(reinterpret_cast<char*>(rec), size);
}

class CurveFileTest : public ple_test::ObjectFixture {
protected:
    // Points are added out of order and one lies before zero, so the round trip also covers order
    // and sign. The caller owns the result.
    ObjectCurve* SampleCurve() {
        const uint8_t k1[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        const uint8_t k2[16] = {0xA1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA2};
        ObjectCurve* c = ORFXCreateCurve(FX_GENERAL_VFX_PLUGIN_EFFECT, k1, k2);
        // Bit 0 is left clear on purpose: it is the one that loading with fit sets, so 0x14 turns
        // into 0x15 and the other bits can be seen to stay.
        c->oc_Flags = 0x14;
        AddCurvePoint(c, {100, -5000, 11, 0.0});
        AddCurvePoint(c, {-40, 32767, 12, 0.25});
        AddCurvePoint(c, {100000, 1234, 13, 1.0});
        return c;
    }
};

TEST_F(CurveFileTest, CurveFileRoundTripsEqualAndRewritesTheSameBytes) {
    std::unique_ptr<ObjectCurve, void (*)(ObjectCurve*)> curve(SampleCurve(), ORFXFreeCurve);
    const std::string a = TempPath("a.MOK"), b = TempPath("b.MOK");
    ASSERT_TRUE(SaveCurveFile(curve.get(), a));
    std::unique_ptr<ObjectCurve, void (*)(ObjectCurve*)> back(LoadObjectRubberBandFromFile(a, false), ORFXFreeCurve);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(SameCurve(*curve, *back));
    ASSERT_TRUE(SaveCurveFile(back.get(), b));
    // Comparing the bytes of a second save also catches a field that the reader drops and
    // SameCurve might not look at.
    EXPECT_EQ(riff_fixture::ReadBytes(a), riff_fixture::ReadBytes(b));
    const std::string bytes = riff_fixture::ReadBytes(a);
    // A RIFF file starts with a 4-byte id and a 4-byte size, so the form type is at offset 8.
    EXPECT_EQ(bytes.substr(8, 4), "SMOK");
    // 12 bytes of form head, then 8 bytes of chunk head before the header and before each of the
    // three points. With a 48-byte header and 32-byte points that is 12 + 8 + 48 + 3 * 40 = 188.
    EXPECT_EQ(bytes.size(), 12u + 8 + kCurveHeaderSize + 3 * (8 + kCurvePointRecordSize));
    // The fit flag asked for on loading replaces the stored one.
    std::unique_ptr<ObjectCurve, void (*)(ObjectCurve*)> fitted(LoadObjectRubberBandFromFile(a, true), ORFXFreeCurve);
    EXPECT_EQ(fitted->oc_Flags, 0x15u);
}

TEST_F(CurveFileTest, AFailedSaveKeepsTheOldFile) {
    std::unique_ptr<ObjectCurve, void (*)(ObjectCurve*)> curve(SampleCurve(), ORFXFreeCurve);
    const std::string path = TempPath("keep.MOK");
    ASSERT_TRUE(riff_fixture::WriteBytes(path, "old"));
    std::string error;
    // This is the call aimed at the existing file, so the check for "old" at the end belongs to
    // it. The next call fails in another way, on a folder that does not exist.
    EXPECT_FALSE(SaveCurveFile(nullptr, path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(SaveCurveFile(curve.get(), TempPath("no/such/folder/x.MOK"), &error));
    EXPECT_EQ(riff_fixture::ReadBytes(path), "old");
}

TEST_F(CurveFileTest, MissingPlacesAreComputedFromThePositions) {
    using riff_fixture::Chunk;
    const std::string path = TempPath("places.MOK");
    // The points are stored in the order 100, 300, 200, 250, and a parameter of -1.0 marks a
    // missing place. The reader must sort them by position before it can work out the places from
    // the first and last point.
    ASSERT_TRUE(riff_fixture::WriteBytes(
        path, riff_fixture::Form("SMOK", Chunk("orul", HeaderData(12, 0)) + Chunk("orup", PointData(100, 1, 12, -1.0)) +
                                              Chunk("orup", PointData(300, 2, 12, -1.0)) +
                                              Chunk("orup", PointData(200, 3, 12, 0.9)) +
                                              // 24 bytes: the parameter stays 0.0, which counts as placed
                                              Chunk("orup", PointData(250, 4, 12, 0.7, 24)))));
    std::unique_ptr<ObjectCurve, void (*)(ObjectCurve*)> c(LoadObjectRubberBandFromFile(path, false), ORFXFreeCurve);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->oc_Points.size(), 4u);
    // A missing place is the share of the way from the first position to the last: (100 - 100) /
    // 200 = 0.0 here and (300 - 100) / 200 = 1.0 for the last point.
    EXPECT_EQ(c->oc_Points[0], (CurvePoint{100, 1, 7, 0.0}));
    // A stored place is kept even if it disagrees with the position: 200 would work out as 0.5,
    // but 0.9 stays.
    EXPECT_EQ(c->oc_Points[1], (CurvePoint{200, 3, 7, 0.9}));
    EXPECT_EQ(c->oc_Points[2], (CurvePoint{250, 4, 7, 0.0}));
    EXPECT_EQ(c->oc_Points[3], (CurvePoint{300, 2, 7, 1.0}));
}

TEST_F(CurveFileTest, DamagedFilesGiveNoCurveOrDropOnlyBadPoints) {
    using riff_fixture::Chunk;
    using riff_fixture::Form;
    // A whole file with one point for curve 12. Cases that add a bad point to it and expect 1 show
    // that only the added point is dropped.
    const std::string good = Chunk("orul", HeaderData(12, 0)) + Chunk("orup", PointData(10, 1, 12, 0.5));
    struct Case {
        const char* name;
        std::string bytes;
        int points;  // -1: no curve
    };
    // The extra number given to Chunk or Form is the size claimed in its head in place of the real
    // one: the cut header has 20 bytes and claims 48, the cut point has 16 and claims 32. The
    // highest accepted id is 118, so 119 is the first one refused. A bad header loses the whole
    // curve, a bad point just itself.
    const Case cases[] = {
        {"not a RIFF file", "garbage", -1},
        {"another form", Form("KTRV", good), -1},
        {"no header", Form("SMOK", Chunk("orup", PointData(10, 1, 12, 0.5))), -1},
        {"id above 118", Form("SMOK", Chunk("orul", HeaderData(119, 0)) + Chunk("orup", PointData(1, 1, 119, 0))), -1},
        {"negative id", Form("SMOK", Chunk("orul", HeaderData(-1, 0))), -1},
        {"header cut short", Form("SMOK", Chunk("orul", HeaderData(12, 0).substr(0, 20), 48)), -1},
        {"point of another curve", Form("SMOK", good + Chunk("orup", PointData(20, 2, 13, 0.5))), 1},
        {"point id above 118", Form("SMOK", good + Chunk("orup", PointData(20, 2, 5000, 0.5))), 1},
        {"point cut short", Form("SMOK", good + Chunk("orup", PointData(20, 2, 12, 0.5, 16), 32)), 1},
        {"form claims more than the file", Form("SMOK", good, 4000), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath("bad.MOK");
        ASSERT_TRUE(riff_fixture::WriteBytes(path, c.bytes));
        // The pointer may be null here; unique_ptr does not call its deleter then. The curve is
        // freed at the end of each round, and the same file is overwritten for the next case.
        std::unique_ptr<ObjectCurve, void (*)(ObjectCurve*)> curve(LoadObjectRubberBandFromFile(path, false),
                                                                  ORFXFreeCurve);
        if (c.points < 0) {
            EXPECT_EQ(curve, nullptr);
        } else {
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(static_cast<int>(curve->oc_Points.size()), c.points);
        }
    }
    EXPECT_EQ(LoadObjectRubberBandFromFile(TempPath("missing.MOK"), false), nullptr);
}

TEST_F(CurveFileTest, ACurveFileLoadsOntoAnotherObjectUnderTheAskedId) {
    PlayListEntry* from = AddObject(0, 1000, 0);
    PlayListEntry* to = AddObject(2000, 3000, 0);
    ObjectCurve* c = ORFXFindOrCreateCurve(from, 12, nullptr, nullptr);
    AddCurvePoint(c, {10, 100, 0, 0.0});
    AddCurvePoint(c, {900, 200, 0, 1.0});
    const std::string path = TempPath("bright.MOK");
    ASSERT_TRUE(SaveCurveFile(c, path));

    // An id of -1 takes the one stored in the file, which is why the curve turns up under 12. The
    // load also switches the effect on for the object.
    EXPECT_EQ(LoadCurveFileIntoObject(to, path, false, -1, nullptr, nullptr), 1);
    ObjectCurve* same = ORFXFindCurve(to, 12);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->oc_Points, c->oc_Points);
    EXPECT_TRUE(ORFXIsActive(to, 12));

    const uint8_t key[16] = {9};
    // An id that is not negative replaces the one in the file. The same points now belong to
    // effect 15 with the given key, and the key is needed to find them again.
    EXPECT_EQ(LoadCurveFileIntoObject(to, path, false, 15, key, nullptr), 1);
    ASSERT_NE(ORFXFindCurve(to, 15, key), nullptr);
    EXPECT_EQ(ORFXFindCurve(to, 15, key)->oc_Points, c->oc_Points);
    // Loading again replaces the curve instead of adding a second one.
    EXPECT_EQ(LoadCurveFileIntoObject(to, path, false, -1, nullptr, nullptr), 1);
    // One curve for effect 12 and one for 15. A third would mean that the repeated load had added
    // a curve instead of replacing the old one.
    EXPECT_EQ(to->ple_CurveCount, 2);
    // Looked up again because the repeated load replaced the curve that the old pointer referred
    // to.
    same = ORFXFindCurve(to, 12);
    EXPECT_EQ(LoadCurveFileIntoObject(to, path, false, 119, nullptr, nullptr), 0);
    EXPECT_EQ(LoadCurveFileIntoObject(to, TempPath("missing.MOK"), false, -1, nullptr, nullptr), 0);

    // A copy of the object owns copies of its curves.
    PlayListEntry* copy = DuplicatePlayListEntry(to);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->ple_CurveCount, 2);
    ObjectCurve* copied = ORFXFindCurve(copy, 12);
    ASSERT_NE(copied, nullptr);
    // Equal points under a different address: the copy can be changed or deleted without touching
    // the curves of the original.
    EXPECT_NE(copied, same);
    EXPECT_EQ(copied->oc_Points, same->oc_Points);
    // The duplicate was never put into the arrangement, so the test has to delete it itself.
    DeleteUnlinkedPlayListEntry(copy);
}

// A curve file stores curve time (media position x tempo factor): a curve
// saved from one object and loaded onto another that plays the same material
// from elsewhere in the arrangement gives the same values on the material.
TEST_F(CurveFileTest, TheFileStoresCurveTimeSoValuesStayWithTheMaterial) {
    // The arguments are start, end and media start. Arrangement position 6000 is 1000 into the
    // object and so plays media 1000 + 1000 = 2000. The second object plays the same media range
    // from position 20000 on.
    PlayListEntry* from = AddObject(5000, 9000, 1000);
    PlayListEntry* to = AddObject(20000, 24000, 1000);
    // Both objects get the same tempo factor before any value is set, because positions are
    // converted with the factor in force at that moment.
    for (PlayListEntry* o : {from, to}) SetPlayListEntryTSPSResParams(o, 1.5, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, media_);
    ORFXSetValueAt(from, 12, 6000, 100);  // media 2000
    ORFXSetValueAt(from, 12, 8000, 300);  // media 4000
    const std::string path = TempPath("material.MOK");
    ASSERT_TRUE(SaveCurveFile(ORFXFindCurve(from, 12), path));
    std::unique_ptr<ObjectCurve, void (*)(ObjectCurve*)> back(LoadObjectRubberBandFromFile(path, false), ORFXFreeCurve);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->oc_Points.size(), 2u);
    // Media 2000 times the tempo factor 1.5 gives 3000, and media 4000 gives 6000.
    EXPECT_EQ(back->oc_Points[0].Position, 3000);
    EXPECT_EQ(back->oc_Points[1].Position, 6000);
    ASSERT_EQ(LoadCurveFileIntoObject(to, path, false, -1, nullptr, nullptr), 1);
    // 1500 lies before the first point and 4500 after the last, so the values outside the curve
    // are compared as well as those on and between the points.
    for (int32_t media : {1500, 2000, 3000, 4000, 4500})
        EXPECT_EQ(ORFXGetValueAt(to, 20000 + media - 1000, 12), ORFXGetValueAt(from, 5000 + media - 1000, 12)) << media;
    // Position 22000 plays media 3000, which is curve time 4500. That is halfway between 3000 and
    // 6000, so the value is halfway between 100 and 300.
    EXPECT_EQ(ORFXGetValueAt(to, 22000, 12), 200);
}

// A curve saved from a 2 s object and loaded with "fit to object" onto a
// 5 s object spreads over the new object's media (in curve time, so its
// media start and tempo show in the positions); loaded without, it keeps its positions. Either way it is the curve
// shown for editing, and curves already there that do not fit keep their points.
TEST_F(CurveFileTest, FitToObjectSpreadsTheLoadedCurveOverTheObject) {
    // Periods per second of the movie, used as the length of one second so that the expected
    // positions hold for any rate.
    const int32_t second = movie_->pi_Periods;
    PlayListEntry* from = AddObject(0, 2 * second, 0);
    ObjectCurve* c = ORFXFindOrCreateCurve(from, 12, nullptr, nullptr);
    AddCurvePoint(c, {0, 100, 0, 0.0});
    // Half a second into a 2 s object is a quarter of the way, hence the place 0.25. Spreading
    // uses this share: on a 5 s object the point lands 5/4 of a second after the media start.
    AddCurvePoint(c, {second / 2, 300, 0, 0.25});
    AddCurvePoint(c, {2 * second, 200, 0, 1.0});
    const std::string path = TempPath("two-seconds.MOK");
    ASSERT_TRUE(SaveCurveFile(c, path));

    struct Case {
        const char* what;
        bool fit;
        double tempo;
        std::vector<int32_t> positions;
    };
    // Not zero, so that a spread which forgets the media start, or adds it after multiplying by
    // the tempo, gives wrong positions.
    const int32_t m = 1000;  // the target's media start
    const Case cases[] = {
        // Curve time: the media position times the tempo factor.
        {"fit", true, 1.0, {m, m + 5 * second / 4, m + 5 * second}},
        {"fit at tempo 2", true, 2.0, {2 * m, 2 * (m + 5 * second / 4), 2 * (m + 5 * second)}},
        {"no fit", false, 1.0, {0, second / 2, 2 * second}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PlayListEntry* to = AddObject(4 * second, 9 * second, m);
        ASSERT_EQ(to->ple_EndSample - to->ple_StartSample, 5 * second);
        // Must come before the load, because the fit works out the positions from the tempo the
        // object has then.
        if (k.tempo != 1.0) SetPlayListEntryTSPSResParams(to, k.tempo, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, media_);
        ObjectCurve* other = ORFXFindOrCreateCurve(to, 15, nullptr, nullptr);
        AddCurvePoint(other, {7, 1, 0, 0.5});
        // Selected beforehand to show that the load moves the selection: afterwards the loaded
        // curve has the flag and this one has lost it.
        other->oc_Flags |= CURVE_SELECTED;
        ASSERT_EQ(LoadCurveFileIntoObject(to, path, k.fit, -1, nullptr, nullptr), 1);
        ObjectCurve* loaded = ORFXFindCurve(to, 12);
        ASSERT_NE(loaded, nullptr);
        std::vector<int32_t> positions, levels;
        for (const CurvePoint& p : loaded->oc_Points) {
            positions.push_back(p.Position);
            levels.push_back(p.Level);
        }
        EXPECT_EQ(positions, k.positions);
        // Spreading moves the points along time only; the levels and their order stay.
        EXPECT_EQ(levels, (std::vector<int32_t>{100, 300, 200}));
        EXPECT_EQ((loaded->oc_Flags & CURVE_FIT_TO_OBJECT) != 0, k.fit);
        EXPECT_EQ(loaded->oc_Flags & CURVE_SELECTED, CURVE_SELECTED);
        EXPECT_EQ(other->oc_Flags & CURVE_SELECTED, 0u);
        EXPECT_TRUE(ORFXIsActive(to, 12));
        // This curve has no fit flag, so its point stays at 7 even when the load spreads the new
        // curve over the same object.
        ASSERT_EQ(other->oc_Points.size(), 1u);
        EXPECT_EQ(other->oc_Points[0].Position, 7);
    }
    // Nothing to spread over: an empty media range leaves the points; no mode but 2 is known here.
    PlayListEntry* empty = AddObject(20 * second, 20 * second, 0);
    // Start and end are the same, so there is no length to spread over. The load still succeeds,
    // and the points keep the positions from the file.
    ASSERT_EQ(LoadCurveFileIntoObject(empty, path, true, -1, nullptr, nullptr), 1);
    EXPECT_EQ(ORFXFindCurve(empty, 12)->oc_Points, c->oc_Points);
    EXPECT_FALSE(RescaleObjectCurves(empty, 8));
    EXPECT_FALSE(RescaleObjectCurves(nullptr, kRescaleToObject));
}

TEST(CurveChunks, OldNumberingConvertsOnlyTheThreeDPositions) {
    EXPECT_EQ(ConvertOldCurveEffectId(2), 69);
    EXPECT_EQ(ConvertOldCurveEffectId(3), 70);
    EXPECT_EQ(ConvertOldCurveEffectId(4), 71);
    // Ids 2, 3 and 4 map to 69, 70 and 71. For an old id with no counterpart the answer is -1, so
    // a caller must test for that before using the result.
    EXPECT_EQ(ConvertOldCurveEffectId(12), -1);
    // The old numbering covers the kinds 2 to 11: both ends are tested, and 1 and 12 are the
    // nearest values outside.
    for (int32_t kind : {2, 3, 11}) EXPECT_TRUE(IsOldCurveNumbering(kind));
    for (int32_t kind : {-1, 1, 12, 16}) EXPECT_FALSE(IsOldCurveNumbering(kind));
}

}  // namespace curve_file_test
