// Objects in files: an object carrying every chunk of an object list comes
// back equal and is written again to the same bytes; short records read as
// far as they go; damaged lists give no object and leave the track as it was.

#include "model/projects/object_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_file_chunks.h"
#include "model/arrangement/object_range_records.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/projects/object_picture_services.h"
#include "model/projects/placeholder_file.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/placeholder_info.h"
#include "model/records/file_fields.h"
#include "model/records/file_version.h"
#include "model/records/model_text.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/base/byte_order.h"

namespace object_file_test {

using riff_fixture::Chunk;
using riff_fixture::List;

// The id and list type are read as four characters each, with no length check, so shorter names
// must not be passed. A null listType leaves the field at its default, as for chunks that are not
// a LIST. Data comes as std::string, so zero bytes inside it are kept.
OpaqueChunk Kept(const char* id, const char* listType, std::string data) {
    OpaqueChunk c;
    c.id = mmioFOURCC(id[0], id[1], id[2], id[3]);
    if (listType != nullptr) c.listType = mmioFOURCC(listType[0], listType[1], listType[2], listType[3]);
    c.data.assign(data.begin(), data.end());
    return c;
}

// The tests share one route: an object on track_ of movie_ goes to a file through Write, or a file
// is put together by hand from Chunk, List and Bytes, and Read loads its object lists onto
// backTrack_ of back_. Keeping the two tracks apart means a loaded object is never mixed up with
// the one it came from. Both directions use sources_, so a media number in a file leads back to
// the same media.
class ObjectFileTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        mediaTrack_->si_Flags |= SI_FLAG_VIDEO;  // visual media: the effect chunks are written
        // media_ is the one entry, so it has number 0, the number FileObject writes by default.
        // Any higher number, such as the 3 in the damaged lists, names nothing.
        sources_ = {media_};
        ProjektParams v = VirtualParams("Back");
        back_ = CreateProjekt(&v, 0);
        ASSERT_NE(back_, nullptr);
        backTrack_ = ListFirstAs<SampleInfo>(&back_->pi_SampleInfoList);
    }

    // Every carried word a distinct sentinel, every side record and every
    // kept chunk once (the preset slot lists are real slots, carried in
    // model/effects/tests/preset_slot_file_test.cpp).
    PlayListEntry* KitchenSink() {
        // Values are chosen so that two fields read in the wrong order show up in
        // ExpectSameObject. Tests that need a full object start here, because that comparison
        // follows the side records of its first argument without checking them for null.
        PlayListEntry* p = AddObject(1000, 5000, 200);
        p->ple_HotOffset = 77;
        p->ple_Flags = PLE_MUTED | PLE_LOOP_ON | PLE_NEEDS_REDRAW;
        p->ple_ForeColor = 0x112233;
        p->ple_BackColor = 0x445566;
        p->ple_GroupNumber = 12;
        p->ple_SavedGroupNumber = 13;
        p->ple_StartOffset = 100;
        p->ple_EndOffset = 200;
        p->ple_Volume = 0x8000;
        p->ple_LoopStart = 210;
        p->ple_LoopEnd = 3900;
        // Each original position lies one above its current partner, 211 against 210 and 3901
        // against 3900. A loader that worked them out from the current ones instead of reading
        // them would fail the comparison.
        p->ple_OrigLoopStart = 211;
        p->ple_OrigLoopEnd = 3901;
        p->ple_OrigStartSample = 201;
        p->ple_OrigEndSample = 4201;
        std::strcpy(p->ple_Name, "Küste");
        p->ple_Value3 = 1003;
        p->ple_Value4 = 1004;
        p->ple_Value5 = 10.05;
        p->ple_Value6 = 1006;
        p->ple_Value7 = 1007;
        p->ple_Value10 = 1010;
        p->ple_Value11 = 1011;
        p->ple_Value12 = 1012;
        p->ple_ByteValues[0] = -3;
        p->ple_ByteValues[1] = 4;
        p->ple_Switch = 1;
        p->ple_ExtFlags = 0x10000;
        p->ple_AudioStream = 2;
        p->ple_InstanceNumber = 4242;
        p->ple_LinkNumber = 31;
        p->ple_LinkMaster = 1;
        p->ple_ObjectType = 5;
        p->ple_BPM = 97.5f;
        p->ple_CurveFXFlags = CEffFlags(0x1000, 0x2, 0, 0x4);
        // "oeff": the flag words (a keying mix effect, so nothing is added),
        // the mix parameters and the rotation flags.
        p->ple_KeyingFlags = 0x40000000 | 0x8000;
        p->ple_EffectFlagsB = 0x2000 | 0x11;
        p->ple_EffectFlagsC = 0x1000 | 0x200000;
        for (int i = 0; i < kPleKeyingParamCount; ++i) p->ple_KeyingParams[i] = 300 + i;
        p->ple_GeometryFlags = 0x1011;
        // One or more bits in each of the four words, so that a word left out or swapped is
        // noticed. The curve switches above leave their third word zero and so cannot show this
        // alone.
        p->ple_ActiveFXFlags = CEffFlags(0x5000, 0x8, 0x10, 0x400000);
        // The value tells its own index: effect 20 holds 7020, so a table shifted by one entry
        // differs everywhere.
        for (int32_t id = 0; id < kEffectIdCount; ++id) p->ple_FXValues[id] = 7000 + id;
        // 7073 is 0x1BA1, which has bit 1 clear, so the brightness sentinel survives the first
        // read and the file can be written again unchanged.
        p->ple_FXValues[FX_GAMMA_TYPE] = 7073;  // bit 1 would move the brightness on every read
        SetObjectTranspose(p, -5);
        // Two kinds of curve are needed: this one is found by effect id alone, the one below also
        // by its two 16-byte keys. Their points differ in number and in every value, so exchanged
        // curves do not compare equal.
        ObjectCurve* c = ORFXFindOrCreateCurve(p, RFX_BRIGHTNESS, nullptr, nullptr);
        c->oc_Flags = CURVE_SMOOTH;
        AddCurvePoint(c, {1000, 10, 1, 0.0});
        AddCurvePoint(c, {5000, 20, 2, 1.0});
        const uint8_t plugin[16] = {0xAB, 1}, param[16] = {0xCD, 2};
        AddCurvePoint(ORFXFindOrCreateCurve(p, FX_GENERAL_VFX_PLUGIN_EFFECT, plugin, param), {3000, -7, 0, 0.5});
        const int32_t rec[kObjectRangeRecordValues] = {1, 2, 3, 4, 5, 6, 7, 8};
        AppendRangeRecord(p, rec);
        AllocObjectColorTable(p, true);
        // The cast wraps at 256: entry 37 is 259 and is stored as 3. Neighbours still differ by 7,
        // so a table moved by one byte is noticed.
        for (int i = 0; i < kPleColorTableBytes; ++i) p->ple_ColorTable[i] = static_cast<uint8_t>(i * 7);
        uint8_t* block = AllocObjectSpecialParams(p);
        for (int i = 0; i < kPleBlock48Bytes; ++i) block[i] = static_cast<uint8_t>(0xF0 - i);
        std::snprintf(p->ple_SourceFileName, kPleSourceFileNameSize, "/media/clips/küste.mp4");
        ReplaceModelText(p->ple_Album, "ab");     // even: one more zero byte
        ReplaceModelText(p->ple_Artist, "abc");   // odd
        ReplaceModelText(p->ple_Title, "Titel");
        SetObjectComment(p, "Kommentar");
        SetObjectExtraText(p, "Kommentar");
        SetObjectExtraText2(p, "log one");
        SetObjectExtraText3(p, "log two");
        GetObjectLogRecord(p)->pet_Value = -77;
        p->ple_PlaceHolder = NewPlaceHolderInfo(77, "Platzhalter", PLACE_HOLDER_PLACE_HOLDER_TO_MATERIAL);
        // This is 2 to the power of 32, whose lower half is zero. If only 32 bits were carried the
        // value would come back as 0.
        p->ple_PlaceHolder->phi_Words[0] = 0x100000000LL;
        p->ple_PlaceHolder->phi_AspectRatio[0] = 16;
        p->ple_PlaceHolder->phi_AspectRatio[1] = 9;
        p->ple_PlaceHolder->phi_Flags = PLACE_HOLDER_FILLED;
        ReplaceModelText(p->ple_PlaceHolder->phi_AudioName, "Ton");
        ObjectFileChunks* kept = GetObjectFileChunks(p, true);
        // Plug-in curve switches, entered out of order: the list keeps them sorted.
        const CurveKey later{0xAB, 9}, earlier{0xAB, 1};
        // The pair with the larger second half goes in first. Both the reread list and the
        // rewritten file then have to show the sorted order, not the order of entry.
        SetPluginCurveActive(p, later, later, true);
        FindOrAddPluginCurveSwitch(p, earlier, later)->Second = true;
        // The explicit length 8 is needed because a string built from the bare literal would end
        // at its first zero byte, after one character. The assignment replaces the whole list of
        // kept chunks.
        kept->chunks = {Kept("vfx ", nullptr, std::string("\x08\0\0\0abcd", 8)),
                        Kept("LIST", "vpli", Chunk("vdpf", std::string(532, '\x03')) + Chunk("vdpd", "")),
                        Kept("synt", nullptr, "synth"),
                        Kept("exta", nullptr, "3d"),
                        Kept("titl", nullptr, std::string(136, '\x09')),
                        Kept("ttxt", nullptr, "text"),
                        Kept("LIST", "AUFX", Chunk("AFXE", "chain")),
                        Kept("nodx", nullptr, "dx"),
                        Kept("omid", nullptr, std::string(124, '\x0A'))};
        return p;
    }

    // Writes one "KTRV" form with an object list for each entry of objects, in that order; the
    // same object may appear twice. The track must belong to vip. An ASSERT here only leaves this
    // helper, so a caller learns of a failed write from the recorded failure and from what it
    // reads afterwards.
    void Write(const std::string& path, const std::vector<PlayListEntry*>& objects, SampleInfo* track,
               ProjektInfo* vip, uint32_t flags = SOF_WITH_SOURCE_NAME) {
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
        ASSERT_NE(file, nullptr);
        MMCKINFO form{};
        form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
        ASSERT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        for (PlayListEntry* o : objects) ASSERT_EQ(SaveObjectInFile(vip, track, o, path, *file, flags, sources_), 1);
        // The form has to be ascended before closing, since that is the step at which mmio puts
        // the final size into the chunk header.
        ASSERT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
        ASSERT_EQ(file->Close(), MMSYSERR_NOERROR);
    }

    // Every object list of the file read onto the track; null where a list gave none.
    std::vector<PlayListEntry*> Read(const std::string& path, SampleInfo* track, const ObjectLoadContext& context) {
        // An empty result means the file or its form could not be opened, while a list that gave
        // no object adds a null entry. That is why the tests check the size first and the pointer
        // second.
        std::vector<PlayListEntry*> out;
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
        if (file == nullptr) return out;
        MMCKINFO form{};
        if (file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR) return out;
        MMCKINFO list{};
        // Descending without a search flag takes whatever chunk comes next inside the form, so the
        // list type has to be checked before loading.
        while (file->Descend(&list, &form, 0) == MMSYSERR_NOERROR) {
            if (list.ckid == FOURCC_LIST && list.fccType == kObjectListType)
                out.push_back(LoadObjectFromFile(path, *file, list, track, back_, -1, context));
            // Ascending goes by the list's own header and not by how far the loader came. A load
            // that stopped halfway therefore does not disturb the next list.
            if (file->Ascend(&list, 0) != MMSYSERR_NOERROR) break;
        }
        return out;
    }

    // The result points at sources_ and must not outlive the fixture. No version record is set,
    // which a test adds to its own copy when it wants the conversions for older programs.
    ObjectLoadContext Context() const {
        ObjectLoadContext c;
        c.sources = &sources_;
        c.fileKind = mmioFOURCC('S', 'V', 'I', 'P');
        return c;
    }

    // Uses the same form type as Write, so hand-made bodies pass through the same Read.
    std::string Bytes(const std::string& body) {
        return riff_fixture::Form("KTRV", body);
    }

    // A plain "objc" record of media samples 10 to 110 placed at 500 to 600. The size may only
    // shorten it: a value above kFileObjectSize would read past the buffer. Tests that need other
    // fields patch the returned string at the byte offset.
    std::string FileObject(int32_t sourceNum = 0, size_t size = kFileObjectSize) {
        uint8_t r[kFileObjectSize] = {};
        file_fields::PutI32(r, sourceNum);
        file_fields::PutI32(r + 8, 10);
        file_fields::PutI32(r + 12, 110);
        file_fields::PutI64(r + 16, 500);
        file_fields::PutI64(r + 24, 600);
        file_fields::PutF32(r + 188, 1.0f);
        // These words must say -1 outright, since the cleared buffer would otherwise give 0, which
        // is a different value to the loader. They all lie at or beyond byte 192, so a record cut
        // at 180 has none of them.
        for (size_t at : {192u, 196u, 228u, 232u, 264u, 296u, 316u, 320u}) file_fields::PutI32(r + at, -1);
        return std::string(reinterpret_cast<char*>(r), size);
    }

    // The position in this table is the media number stored in files. Entries must keep their
    // order between a Write and the Read that follows it.
    PhysicalProjectTable sources_;
    ProjektInfo* back_ = nullptr;
    SampleInfo* backTrack_ = nullptr;
};

// The first argument is the original and must carry the full set of side records, because they are
// followed unchecked; only those of b are tested for null. A failed ASSERT ends the comparison, so
// later differences are then not reported.
void ExpectSameObject(PlayListEntry* a, PlayListEntry* b) {
    EXPECT_EQ(a->ple_SampleInfo, b->ple_SampleInfo);
    EXPECT_EQ(a->ple_Projekt, b->ple_Projekt);
// The macro adds the field's name to the message, as the failing line alone holds several fields.
#define SAME(f) EXPECT_EQ(a->f, b->f) << #f
    SAME(ple_StartSample); SAME(ple_EndSample); SAME(ple_StartZeit); SAME(ple_EndZeit); SAME(ple_HotOffset);
    SAME(ple_Flags); SAME(ple_ForeColor); SAME(ple_BackColor); SAME(ple_GroupNumber); SAME(ple_SavedGroupNumber);
    SAME(ple_StartOffset); SAME(ple_EndOffset); SAME(ple_Volume); SAME(ple_LoopStart); SAME(ple_LoopEnd);
    SAME(ple_OrigLoopStart); SAME(ple_OrigLoopEnd); SAME(ple_OrigStartSample); SAME(ple_OrigEndSample);
    SAME(ple_Value3); SAME(ple_Value4); SAME(ple_Value5); SAME(ple_Value6); SAME(ple_Value7); SAME(ple_Value10);
    SAME(ple_Value11); SAME(ple_Value12); SAME(ple_ByteValues[0]); SAME(ple_ByteValues[1]); SAME(ple_Switch);
    SAME(ple_ExtFlags); SAME(ple_AudioStream); SAME(ple_EffectFlagsB); SAME(ple_EffectFlagsC); SAME(ple_GeometryFlags); SAME(ple_InstanceNumber); SAME(ple_LinkNumber);
    SAME(ple_LinkMaster); SAME(ple_ObjectType); SAME(ple_BPM); SAME(ple_Transpose); SAME(ple_CurveCount); SAME(ple_RangeRecordCount); SAME(ple_TempoFactor);
#undef SAME
    EXPECT_TRUE(a->ple_CurveFXFlags.Equals(b->ple_CurveFXFlags));
    EXPECT_EQ(0, std::memcmp(a->ple_KeyingParams, b->ple_KeyingParams, sizeof a->ple_KeyingParams));
    EXPECT_TRUE(a->ple_ActiveFXFlags.Equals(b->ple_ActiveFXFlags));
    EXPECT_STREQ(a->ple_Name, b->ple_Name);
    EXPECT_STREQ(a->ple_SourceFileName, b->ple_SourceFileName);
    EXPECT_EQ(0, std::memcmp(a->ple_FXValues, b->ple_FXValues, sizeof a->ple_FXValues));
    // The walk ends with the shorter list, so it would pass if curves were lost. The comparison of
    // ple_CurveCount above closes that gap, and ple_RangeRecordCount does the same for the next
    // loop.
    for (ListNode *x = ListFirst(&a->ple_CurveList), *y = ListFirst(&b->ple_CurveList); x && y;
         x = ListNext(x), y = ListNext(y))
        EXPECT_TRUE(SameCurve(*reinterpret_cast<ObjectCurve*>(x), *reinterpret_cast<ObjectCurve*>(y)));
    for (ListNode *x = ListFirst(&a->ple_RangeRecords), *y = ListFirst(&b->ple_RangeRecords); x && y;
         x = ListNext(x), y = ListNext(y))
        EXPECT_EQ(0, std::memcmp(reinterpret_cast<ObjectRangeRecord*>(x)->orr_Values,
                                 reinterpret_cast<ObjectRangeRecord*>(y)->orr_Values, 32));
    ASSERT_NE(b->ple_PlaceHolder, nullptr);
    // The placeholders are compared in their file form, which is a comparison of contents: the two
    // objects own separate texts at different addresses.
    EXPECT_EQ(ToFileRecord(*a->ple_PlaceHolder), ToFileRecord(*b->ple_PlaceHolder));
    ASSERT_NE(b->ple_ColorTable, nullptr);
    EXPECT_EQ(0, std::memcmp(a->ple_ColorTable, b->ple_ColorTable, kPleColorTableBytes));
    ASSERT_NE(b->ple_Block48, nullptr);
    EXPECT_EQ(0, std::memcmp(a->ple_Block48, b->ple_Block48, kPleBlock48Bytes));
    EXPECT_STREQ(a->ple_Album, b->ple_Album);
    EXPECT_STREQ(a->ple_Artist, b->ple_Artist);
    EXPECT_STREQ(a->ple_Title, b->ple_Title);
    EXPECT_STREQ(a->ple_Comment, b->ple_Comment);
    ASSERT_NE(b->ple_ExtraTexts, nullptr);
    EXPECT_STREQ(a->ple_ExtraTexts->pet_Text, b->ple_ExtraTexts->pet_Text);
    ASSERT_NE(b->ple_ExtraTexts->pet_Part2, nullptr);
    EXPECT_STREQ(a->ple_ExtraTexts->pet_Part2->pet_Text1, b->ple_ExtraTexts->pet_Part2->pet_Text1);
    EXPECT_STREQ(a->ple_ExtraTexts->pet_Part2->pet_Text2, b->ple_ExtraTexts->pet_Part2->pet_Text2);
    EXPECT_EQ(a->ple_ExtraTexts->pet_Part2->pet_Value, b->ple_ExtraTexts->pet_Part2->pet_Value);
    ASSERT_NE(b->ple_FileChunks, nullptr);
    // Only the number of kept chunks is compared here. Their contents and order are covered by the
    // byte comparison of the two files in the round-trip test.
    EXPECT_EQ(a->ple_FileChunks->chunks.size(), b->ple_FileChunks->chunks.size());
    const PluginCurveMap* am = GetPluginCurveMap(a, false);
    const PluginCurveMap* bm = GetPluginCurveMap(b, false);
    // Either both objects have a switch list or neither does. Comparing entry by entry relies on
    // both lists being sorted by the pair of keys.
    ASSERT_EQ(am != nullptr, bm != nullptr);
    if (am != nullptr) {
        ASSERT_EQ(am->size(), bm->size());
        for (size_t i = 0; i < am->size(); ++i) {
            EXPECT_EQ((*am)[i].Key1, (*bm)[i].Key1);
            EXPECT_EQ((*am)[i].Key2, (*bm)[i].Key2);
            EXPECT_EQ((*am)[i].On, (*bm)[i].On);
            EXPECT_EQ((*am)[i].Second, (*bm)[i].Second);
        }
    }
}

TEST_F(ObjectFileTest, KitchenSinkObjectComesBackEqualAndRewritesTheSameBytes) {
    PlayListEntry* sink = KitchenSink();
    SetPlayListEntryTSPSResParams(sink, 1.25, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, media_);
    const std::string a = TempPath("a.vip"), b = TempPath("b.vip");
    Write(a, {sink}, track_, movie_);
    std::vector<PlayListEntry*> back = Read(a, backTrack_, Context());
    ASSERT_EQ(back.size(), 1u);
    ASSERT_NE(back[0], nullptr);
    // The loader links the object into the track itself; the caller gets a pointer to an object
    // the track already holds.
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&backTrack_->si_PlayListEntryList), back[0]);
    ExpectSameObject(sink, back[0]);
    // The second write uses the track and project the object now lives in. Equal bytes therefore
    // also show that the file does not depend on the path, the track or the project it was written
    // from.
    Write(b, {back[0]}, backTrack_, back_);
    const std::string first = riff_fixture::ReadBytes(a), second = riff_fixture::ReadBytes(b);
    // The sizes are compared first because they print as two short numbers. The contents go
    // through EXPECT_TRUE so that a failure does not print both binary files.
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    // Even texts carry one more zero byte.
    EXPECT_NE(first.find(std::string("tnf1\x04\0\0\0ab\0\0", 12)), std::string::npos);
    // Both texts end up with size 4: "abc" and its zero byte are 4 already, while "ab" and its
    // zero byte are 3 and get one more.
    EXPECT_NE(first.find(std::string("tnf2\x04\0\0\0abc\0", 12)), std::string::npos);
}

// The flag word carries the fade curves "*default2" in bits 0x02000000 (in)
// and 0x04000000 (out), the bits edit decision lists give them; the disabled
// mark of a temporary object shares the in-memory bit 0x02000000 of
// ple_Flags and is not saved, so it never reads back as a fade curve.
TEST_F(ObjectFileTest, FadeCurvesTravelInTheFlagWord) {
    PlayListEntry* sink = KitchenSink();
    const std::string path = TempPath("fades.vip");
    // mix goes into ple_MixFlags and disabled into ple_Flags; byte3 is what the two fade bits of
    // the saved flag word's top byte must then be.
    struct Case {
        uint32_t mix;
        uint32_t disabled;
        uint8_t byte3;
    };
    // The last two cases matter most: with the object disabled, the top byte must show the fades
    // alone, so 0x00 without a fade and 0x04 with only the end fade, never 0x02.
    for (const Case& c : {Case{PLE_MIX_COSINE_START_FADE | PLE_MIX_COSINE_END_FADE, 0, 0x06},
                          Case{PLE_MIX_COSINE_START_FADE, 0, 0x02}, Case{PLE_MIX_COSINE_END_FADE, 0, 0x04},
                          Case{0, PLE_DISABLED, 0x00}, Case{PLE_MIX_COSINE_END_FADE, PLE_DISABLED, 0x04}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mix << " " << c.disabled);
        // One object serves all cases, so both fade bits are cleared before the new ones are set;
        // otherwise those of the previous case would remain.
        sink->ple_MixFlags = (sink->ple_MixFlags & ~(PLE_MIX_COSINE_START_FADE | PLE_MIX_COSINE_END_FADE)) | c.mix;
        sink->ple_Flags = (sink->ple_Flags & ~PLE_DISABLED) | c.disabled;
        Write(path, {sink}, track_, movie_);
        const std::string bytes = riff_fixture::ReadBytes(path);
        const size_t objc = bytes.find("objc");
        ASSERT_NE(objc, std::string::npos);
        // From the chunk id, 8 bytes skip id and size, 48 leads to the flag word and 3 to its
        // highest byte, as the word is little-endian. There 0x02000000 appears as 0x02 and
        // 0x04000000 as 0x04.
        EXPECT_EQ(static_cast<uint8_t>(bytes[objc + 8 + 48 + 3]) & 0x06, c.byte3);
        std::vector<PlayListEntry*> back = Read(path, backTrack_, Context());
        ASSERT_EQ(back.size(), 1u);
        ASSERT_NE(back[0], nullptr);
        EXPECT_EQ(back[0]->ple_Flags, sink->ple_Flags & ~PLE_DISABLED);
        EXPECT_EQ(back[0]->ple_MixFlags & (PLE_MIX_COSINE_START_FADE | PLE_MIX_COSINE_END_FADE), c.mix);
    }
}

TEST_F(ObjectFileTest, WriterLeavesOutWhatItsFlagsSay) {
    PlayListEntry* sink = KitchenSink();
    const std::string path = TempPath("flags.vip");
    // The flags given here replace the default, so SOF_WITH_SOURCE_NAME is off as well. This is
    // why "sfnm" is expected to be absent although no flag here names it.
    Write(path, {sink}, track_, movie_,
          SOF_NO_OEFA | SOF_NO_OEFC | SOF_NO_CURVES | SOF_NO_TEMPO | SOF_NO_INSTANCE | SOF_NO_AUDIO_FX |
              SOF_NO_COLOR_MASK | SOF_NO_SPECIAL_PARAMS);
    const std::string bytes = riff_fixture::ReadBytes(path);
    // The search runs over the raw bytes of the whole file. It works only as long as none of these
    // ids occurs in a text or data block of the object.
    for (const char* id : {"oefa", "oefc", "orul", "orup", "otrn", "hcin", "AUFX", "ocmc", "ospi", "sfnm"})
        EXPECT_EQ(bytes.find(id), std::string::npos) << id;
    for (const char* id : {"objc", "oeff", "usgr", "tnf1", "ocom", "comp", "recs"})
        EXPECT_NE(bytes.find(id), std::string::npos) << id;
}

TEST_F(ObjectFileTest, SourceNamesAreCutAtACharacterBoundary) {
    PlayListEntry* o = AddObject(0, 100, 0);
    // The letter 'ä' takes two bytes in UTF-8, so 257 bytes before it put its end exactly at 259,
    // the limit, and "-tail" is lost.
    std::string name(257, 'x');
    name += "ä-tail";  // 'ä' at 257..258: the cut at 259 keeps it whole
    std::snprintf(o->ple_SourceFileName, kPleSourceFileNameSize, "%s", name.c_str());
    const std::string path = TempPath("name.vip");
    Write(path, {o}, track_, movie_);
    std::vector<PlayListEntry*> back = Read(path, backTrack_, Context());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(std::string(back[0]->ple_SourceFileName), name.substr(0, 259));
    // One more byte in front moves 'ä' to 258..259, across the limit. The whole letter is dropped
    // and 258 bytes remain, not 259 with half a character at the end.
    std::snprintf(o->ple_SourceFileName, kPleSourceFileNameSize, "%s", (std::string(258, 'y') + "ä").c_str());
    Write(path, {o}, track_, movie_);
    back = Read(path, backTrack_, Context());
    EXPECT_EQ(std::string(back[0]->ple_SourceFileName), std::string(258, 'y'));
}

TEST_F(ObjectFileTest, ShortRecordsReadAsFarAsTheyGo) {
    // The table holds 100 values, 1 to 100, for the effects 0 to 99. Effect 99 therefore reads
    // 100, and effect 100 is the first to keep its default.
    std::string oefa;
    for (int i = 0; i < 100; ++i) plat::AppendLe32(oefa, static_cast<uint32_t>(i + 1));
    const std::string path = TempPath("short.vip");
    // "objc" cut before the original positions: they follow from the tempo.
    ASSERT_TRUE(riff_fixture::WriteBytes(
        path, Bytes(List("objs", Chunk("objc", FileObject(0, 180)) + Chunk("oefa", oefa)))));
    std::vector<PlayListEntry*> back = Read(path, backTrack_, Context());
    ASSERT_EQ(back.size(), 1u);
    ASSERT_NE(back[0], nullptr);
    // The values 10 and 110 are the sample positions at bytes 8 and 12 of the record, which lie
    // before the cut. With no tempo change the original positions equal them.
    EXPECT_EQ(back[0]->ple_OrigStartSample, 10);
    EXPECT_EQ(back[0]->ple_OrigEndSample, 110);
    EXPECT_EQ(back[0]->ple_OrigLoopStart, back[0]->ple_LoopStart);
    // The cut record holds no -1 at all, so this value comes from the new object's own start
    // value.
    EXPECT_EQ(back[0]->ple_AudioStream, -1);
    EXPECT_EQ(back[0]->ple_FXValues[99], 100);
    EXPECT_EQ(back[0]->ple_FXValues[100], SFXGetDefaultValue(100, 0));
    EXPECT_EQ(back[0]->ple_FXValues[0], 1);
}

TEST_F(ObjectFileTest, DamagedListsGiveNoObjectAndLeaveTheTrackAsItWas) {
    // Taken before the first damaged file and compared after the last, so an object or side record
    // left behind by any of the cases shows at the end.
    const ple_test::ObjectMemory before = ple_test::TakeObjectMemory();
    const std::string objc = Chunk("objc", FileObject());
    struct Case {
        const char* name;
        std::string body;
    };
    // A third argument to Chunk is the size put into the header, larger than the data that
    // follows: 100 bytes under a stated 324, for example. Where a valid "objc" comes first, the
    // loader already has an object and perhaps side records, and must give them up again when a
    // later chunk fails.
    const Case cases[] = {
        {"no objc", List("objs", Chunk("otrn", std::string(8, '\0')) + Chunk("usgr", std::string(12, '\0')))},
        {"media not in the file's list", List("objs", Chunk("objc", FileObject(3)) + Chunk("usgr", ""))},
        {"objc cut short", List("objs", Chunk("objc", FileObject().substr(0, 100), 324))},
        {"oefa cut short", List("objs", objc + Chunk("oefa", std::string(40, '\0'), 476))},
        {"usgr cut short", List("objs", objc + Chunk("recs", std::string(32, '\0')) + Chunk("usgr", "ab", 12))},
        {"empty ospi", List("objs", objc + Chunk("ospi", ""))},
        {"text runs past the list", List("objs", objc + Chunk("tnf1", "abc", 4000))},
        {"kept chunk runs past the list", List("objs", objc + Chunk("titl", "abcd", 100000))},
        {"plug-in curve switch runs past the list", List("objs", objc + List("gfxl", Chunk("gfxd", "ab", 40)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath("bad.vip");
        ASSERT_TRUE(riff_fixture::WriteBytes(path, Bytes(c.body)));
        std::vector<PlayListEntry*> back = Read(path, backTrack_, Context());
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0], nullptr);
        // A null result is not enough: the object must not have stayed linked in the track either.
        EXPECT_TRUE(ListIsEmpty(&backTrack_->si_PlayListEntryList));
    }
    EXPECT_EQ(ple_test::TakeObjectMemory(), before);
}

TEST_F(ObjectFileTest, CurvePointsOfAnotherEffectAreDropped) {
    // A curve header of 48 bytes: the effect id, a word of ones and 40 zero bytes, so the curve
    // carries no plug-in keys.
    auto header = [](int32_t id) {
        std::string d;
        plat::AppendLe32(d, static_cast<uint32_t>(id));
        plat::AppendLe32(d, 0xFFFFFFFF);
        d.append(40, '\0');
        return Chunk("orul", d);
    };
    // A point names its effect again at byte 16, which lets the loader compare it with the header
    // before it. The double at byte 24 comes last, so a size of 24 cuts off exactly that value.
    auto point = [](int32_t pos, int32_t id, size_t size = 32) {
        uint8_t r[32] = {};
        file_fields::PutI64(r, pos);
        file_fields::PutI32(r + 16, id);
        file_fields::PutF64(r + 24, 0.75);
        return Chunk("orup", std::string(reinterpret_cast<char*>(r), size));
    };
    const std::string path = TempPath("curves.vip");
    // Under the header for 12, the points at 1 and 4 name 12 and stay, while those naming 13 and
    // 119 are dropped. The header for 500 gives no curve, and its point goes with it. One curve
    // with two points remains.
    ASSERT_TRUE(riff_fixture::WriteBytes(
        path, Bytes(List("objs", Chunk("objc", FileObject()) + header(12) + point(1, 12) + point(2, 13) +
                                     point(3, 119) + point(4, 12, 24) + header(500) + point(5, 500)))));
    std::vector<PlayListEntry*> back = Read(path, backTrack_, Context());
    ASSERT_NE(back[0], nullptr);
    EXPECT_EQ(back[0]->ple_CurveCount, 1);
    ObjectCurve* c = ORFXFindCurve(back[0], 12);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->oc_Points.size(), 2u);
    EXPECT_EQ(c->oc_Points[0].Param, 0.75);
    EXPECT_EQ(c->oc_Points[1].Param, 0.0);  // a 24-byte point keeps 0.0

    // Older programs numbered the 3D position curves 2, 3, 4.
    FileVersionRecord kind11;
    kind11.fvr_ProgramKind = 11;
    ObjectLoadContext old = Context();
    old.version = &kind11;
    ASSERT_TRUE(riff_fixture::WriteBytes(
        path, Bytes(List("objs", Chunk("objc", FileObject()) + header(3) + point(1, 3) + header(12) + point(1, 12)))));
    back = Read(path, backTrack_, old);
    ASSERT_NE(back[0], nullptr);
    // The header for 3 becomes FX_3D_YPOSITION, and its point, which also says 3, has to be
    // converted the same way or it would count as another effect's. The curve for 12, kept above
    // without a version record, is not kept for this kind.
    EXPECT_EQ(back[0]->ple_CurveCount, 1);
    ASSERT_NE(ORFXFindCurve(back[0], FX_3D_YPOSITION), nullptr);
    EXPECT_EQ(ORFXFindCurve(back[0], FX_3D_YPOSITION)->oc_Points.size(), 1u);
    EXPECT_TRUE(ORFXIsActive(back[0], FX_3D_YPOSITION));
}

TEST_F(ObjectFileTest, AFailedWriteFailsTheObject) {
    PlayListEntry* sink = KitchenSink();
    const std::string path = TempPath("ro.vip");
    // The file must exist for the read-only open to succeed, so that the failure comes from the
    // writing and not from the opening.
    ASSERT_TRUE(riff_fixture::WriteBytes(path, "x"));
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    ASSERT_NE(file, nullptr);
    std::string error;
    EXPECT_EQ(SaveObjectInFile(movie_, track_, sink, path, *file, 0, sources_, &error), 0);
    EXPECT_FALSE(error.empty());
    // Media that is not in the file's list of physical files cannot be named.
    PhysicalProjectTable none;
    std::unique_ptr<plat::MmioFile> out = plat::MmioFile::Open(TempPath("w.vip"), MMIO_CREATE | MMIO_READWRITE);
    error.clear();
    EXPECT_EQ(SaveObjectInFile(movie_, track_, sink, path, *out, 0, none, &error), 0);
    EXPECT_EQ(error, "Trouble with PI and SI number in SaveObject!");
}

// The writer's index answers what a walk of the lists would: numbers of the
// table, places in the lists, -1 for what is not there, and a count in the
// list for media or an arrangement it was not made for.
TEST_F(ObjectFileTest, TheWriteIndexAnswersAsTheListsDo) {
    ProjektParams w = WaveParams("other", mediaFolder_.c_str(), SI_FLAG_RAM, 1, 8000);
    ProjektInfo* other = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(other, nullptr);
    SampleInfo* otherTrack = ListFirstAs<SampleInfo>(&other->pi_SampleInfoList);
    ProjektParams v = VirtualParams("Three");
    v.pp_TrackCount = 3;
    ProjektInfo* movie = CreateProjekt(&v, 0);
    ASSERT_NE(movie, nullptr);
    std::vector<SampleInfo*> tracks;
    for (auto* si = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        tracks.push_back(si);
    ASSERT_EQ(tracks.size(), 3u);
    // A media twice in the table keeps its first number.
    const ObjectWriteIndex index({media_, other, media_}, movie);
    EXPECT_EQ(index.SourceNumber(media_), 0);
    EXPECT_EQ(index.SourceNumber(other), 1);
    EXPECT_EQ(index.SourceNumber(back_), -1);
    EXPECT_EQ(index.SourceNumber(nullptr), -1);
    struct Case {
        ProjektInfo* media;
        SampleInfo* si;
        int32_t place;
    };
    // A track counts only within its own media: other with mediaTrack_ gives -1 although both are
    // known to the index. back_ is not in the table, yet its track is found at place 0. Null on
    // either side gives -1.
    for (const Case& c : {Case{media_, mediaTrack_, 0}, Case{other, otherTrack, 0}, Case{media_, otherTrack, -1},
                          Case{other, mediaTrack_, -1}, Case{back_, backTrack_, 0}, Case{back_, mediaTrack_, -1},
                          Case{media_, nullptr, -1}, Case{nullptr, mediaTrack_, -1}})
        EXPECT_EQ(index.SampleInfoNumber(c.media, c.si), c.place) << c.media << " " << c.si;
    for (size_t i = 0; i < tracks.size(); ++i) EXPECT_EQ(index.TrackNumber(movie, tracks[i]), static_cast<int32_t>(i));
    EXPECT_EQ(index.TrackNumber(movie, backTrack_), -1);
    EXPECT_EQ(index.TrackNumber(back_, backTrack_), 0);
    EXPECT_EQ(index.TrackNumber(back_, tracks[1]), -1);
    EXPECT_EQ(index.TrackNumber(nullptr, tracks[0]), -1);
    EXPECT_EQ(index.TrackNumber(movie, nullptr), -1);
    DeleteProjekt(movie);
    DeleteProjekt(other);
}

}  // namespace object_file_test

namespace object_file_test {

// What files of older programs bring, one row per program kind: the size
// effects on their tenfold scale, the old 3D curve numbers, loops of files
// older than kind 14 version 2.0.
TEST_F(ObjectFileTest, OlderProgramsConvertAsTheirKindSays) {
    std::string oefa;
    // Width starts at the top of the 16-bit range and height at the bottom. Height lies on the
    // fixed point of the scaling, so it stays -32768 in all rows and only width tells whether a
    // row was converted.
    for (int32_t id = 0; id < kEffectIdCount; ++id)
        plat::AppendLe32(oefa, static_cast<uint32_t>(id == RFX_WIDTH ? 32767 : id == RFX_HEIGHT ? -32768 : 0));
    std::string objc = FileObject();
    file_fields::PutI32(reinterpret_cast<uint8_t*>(objc.data()) + 96, 20);   // loop start
    file_fields::PutI32(reinterpret_cast<uint8_t*>(objc.data()) + 100, 80);  // loop end
    uint8_t header[48] = {};
    file_fields::PutI32(header, 2);
    uint8_t point[32] = {};
    file_fields::PutI32(point + 16, 2);
    const std::string body = List("objs", Chunk("objc", objc) + Chunk("oefa", oefa) +
                                              Chunk("orul", std::string(reinterpret_cast<char*>(header), 48)) +
                                              Chunk("orup", std::string(reinterpret_cast<char*>(point), 32)));
    const std::string path = TempPath("old.vip");
    ASSERT_TRUE(riff_fixture::WriteBytes(path, Bytes(body)));
    struct Row {
        int32_t kind;
        uint32_t major, minor;
        int32_t width, height;
        int32_t curveId;  // the curve's id after reading
        bool loopKept;
    };
    // The converted width is (32767 + 32768) / 10 = 6553, and 6553 - 32768 = -26215. Kinds 1, 2
    // and 9 get it; kinds 2, 3 and 11 get the new curve number 69. The conversions do not follow
    // the order of the kinds, so each needs its own row. Version 2.0 of kind 14 still loses its
    // loop and 2.1 keeps it.
    const Row rows[] = {
        {1, 1, 0, -26215, -32768, 2, false},  {2, 1, 0, -26215, -32768, 69, false},
        {3, 1, 0, 32767, -32768, 69, false},   {9, 1, 0, -26215, -32768, 2, false},
        {11, 1, 0, 32767, -32768, 69, false},  {12, 1, 0, 32767, -32768, 2, false},
        {14, 1, 5, 32767, -32768, 2, false},   {14, 2, 0, 32767, -32768, 2, false},
        {14, 2, 1, 32767, -32768, 2, true},    {15, 2, 5, 32767, -32768, 2, true},
        {16, 4, 5, 32767, -32768, 2, true},    {0, 0, 0, 32767, -32768, 2, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        FileVersionRecord v;
        // Major goes into the upper half and minor into the lower, so 2.1 is 0x00020001. File and
        // product version are set alike, so the result does not depend on which of them is asked.
        v.fvr_ProgramKind = r.kind;
        v.fvr_FileVersion[0] = v.fvr_ProductVersion[0] = (r.major << 16) | r.minor;
        ObjectLoadContext context = Context();
        context.version = &v;
        std::vector<PlayListEntry*> back = Read(path, backTrack_, context);
        ASSERT_EQ(back.size(), 1u);
        ASSERT_NE(back[0], nullptr);
        EXPECT_EQ(back[0]->ple_FXValues[RFX_WIDTH], r.width);
        EXPECT_EQ(back[0]->ple_FXValues[RFX_HEIGHT], r.height);
        EXPECT_NE(ORFXFindCurve(back[0], r.curveId), nullptr);
        EXPECT_EQ(back[0]->ple_LoopEnd, r.loopKept ? 80 : 0);
        // The object is taken off the track before it is deleted, as the delete call expects one
        // that is no longer linked. The next row then starts with an empty track.
        ListRemove(&back[0]->ple_Node, &backTrack_->si_PlayListEntryCount, kListLockGlobal);
        DeleteUnlinkedPlayListEntry(back[0]);
    }
    // Without a version record the loop stays.
    std::vector<PlayListEntry*> back = Read(path, backTrack_, Context());
    EXPECT_EQ(back[0]->ple_LoopEnd, 80);
}

TEST_F(ObjectFileTest, OlderEffectRecordsLoseTheRetiredEffects) {
    std::string oeff(236, '\0');
    file_fields::PutI32(reinterpret_cast<uint8_t*>(oeff.data()) + 220, 5);
    std::string oefa;
    for (int32_t id = 0; id < kEffectIdCount; ++id) plat::AppendLe32(oefa, static_cast<uint32_t>(1000 + id));
    // Four switch words and a version at byte 16. Effect 91 lies in the third word, which starts
    // at 64, hence bit 27 of the word at byte 8.
    std::string oefc(20, '\0');
    file_fields::PutU32(reinterpret_cast<uint8_t*>(oefc.data()), 1u << RFX_PANORAMA);
    file_fields::PutU32(reinterpret_cast<uint8_t*>(oefc.data()) + 8, 1u << (91 - 64));
    file_fields::PutI32(reinterpret_cast<uint8_t*>(oefc.data()) + 16, 9);
    const std::string path = TempPath("e5.vip");
    ASSERT_TRUE(riff_fixture::WriteBytes(
        path, Bytes(List("objs", Chunk("objc", FileObject()) + Chunk("oeff", oeff) + Chunk("oefa", oefa) +
                                     Chunk("oefc", oefc)))));
    std::vector<PlayListEntry*> back = Read(path, backTrack_, Context());
    ASSERT_NE(back[0], nullptr);
    PlayListEntry* p = back[0];
    // The moved value comes from "oefa" and its switch from "oefc", both of which follow "oeff" in
    // the file. The move therefore has to wait until those chunks are read, although the version
    // that asks for it stands in "oeff".
    EXPECT_EQ(p->ple_FXValues[FX_DIGITIZE1], 1000 + RFX_PANORAMA);
    EXPECT_TRUE(SFXIsActive(p, FX_DIGITIZE1));
    EXPECT_FALSE(SFXIsActive(p, RFX_PANORAMA));
    EXPECT_EQ(p->ple_FXValues[RFX_PANORAMA], SFXGetDefaultValue(RFX_PANORAMA, 0));
    EXPECT_FALSE(SFXIsActive(p, 91));
    EXPECT_EQ(p->ple_FXValues[91], SFXGetDefaultValue(91, 0));
    // Effect 37 was not switched on, yet its value of 1037 is still put back to the default.
    EXPECT_EQ(p->ple_FXValues[37], SFXGetDefaultValue(37, 0));
    EXPECT_EQ(p->ple_FXValues[13], 1013);  // untouched
}

}  // namespace object_file_test

namespace object_file_test {

TEST_F(ObjectFileTest, PastedObjectsGetPartnersForLonePositionCurves) {
    PlayListEntry* o = AddObject(1000, 5000, 200);
    // Only the X position gets a curve, with one point. The partners made for pasted objects must
    // therefore have one point as well.
    AddCurvePoint(ORFXFindOrCreateCurve(o, RFX_X_POSITION, nullptr, nullptr), {1500, 9, 0, 0.0});
    ORFXSetActive(o, RFX_X_POSITION, true);
    const std::string path = TempPath("pasted.vip");
    Write(path, {o, o}, track_, movie_);
    ObjectLoadContext pasted = Context();
    pasted.pasted = true;
    std::vector<PlayListEntry*> plain = Read(path, backTrack_, Context());
    // The same file is read twice onto the same track and only the pasted mark differs, so the
    // partner curves can come from nothing else.
    std::vector<PlayListEntry*> withPartners = Read(path, backTrack_, pasted);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(withPartners.size(), 2u);
    EXPECT_EQ(ORFXFindCurve(plain[0], RFX_HEIGHT), nullptr);
    ASSERT_NE(ORFXFindCurve(withPartners[0], RFX_HEIGHT), nullptr);
    EXPECT_EQ(ORFXFindCurve(withPartners[0], RFX_HEIGHT)->oc_Points.size(), 1u);
    EXPECT_TRUE(ORFXIsActive(withPartners[0], RFX_Y_POSITION));
}

TEST_F(ObjectFileTest, NewObjectsStartFromTheTableDefaults) {
    PlayListEntry* o = AddObject(0, 100, 0);
    EXPECT_EQ(o->ple_FXValues[RFX_VOLUME], 32767);
    // This is one below the smallest 16-bit value, so the table has to hold more than 16 bits per
    // effect.
    EXPECT_EQ(o->ple_FXValues[18], -32769);  // lens
    EXPECT_EQ(o->ple_FXValues[RFX_WIDTH], 0);
    EXPECT_EQ(o->ple_AudioStream, -1);
}

// After an older effect record is applied, a picture's cached pictures with
// effects are dropped.
TEST_F(ObjectFileTest, PicturesAskForTheirCacheToBeFlushedAfterTheEffectRecord) {
    struct Recorder : IObjectPictureServices {
        std::vector<int32_t> levels;
        bool FlushObjectPictureCache(PlayListEntry*, int32_t level) override {
            levels.push_back(level);
            return true;
        }
    } recorder;
    SetObjectPictureServices(&recorder);
    // Declared after recorder, so it is destroyed first: the global pointer is cleared while the
    // recorder still exists. This also happens when an ASSERT leaves the test early.
    struct Uninstall {
        ~Uninstall() { SetObjectPictureServices(nullptr); }
    } uninstall;
    mediaTrack_->si_Flags |= SI_FLAG_PICTURE;
    PlayListEntry* picture = AddObject(0, 1000, 0);
    const std::string path = TempPath("flush.vip");
    Write(path, {picture}, track_, movie_);
    ASSERT_EQ(Read(path, backTrack_, Context()).size(), 1u);
    // Comparing the whole vector shows that the flush is asked for exactly once, and that neither
    // creating nor writing the object asks for one.
    EXPECT_EQ(recorder.levels, std::vector<int32_t>{kPictureCacheFlushEffects});
}

// "gfxd" records: a short one reads as far as it goes, an empty one is
// passed over, a repeated pair takes the later switches; the list is
// written back in the pairs' order.
TEST_F(ObjectFileTest, PluginCurveSwitchesAreReadAsFarAsTheyGo) {
    // Two 16-byte keys, of which only the first byte is set, and then two 32-bit switches at bytes
    // 32 and 36.
    auto record = [](uint8_t key1, uint8_t key2, uint32_t on, uint32_t second, size_t size = 40) {
        uint8_t r[40] = {};
        r[0] = key1;
        r[16] = key2;
        file_fields::PutU32(r + 32, on);
        file_fields::PutU32(r + 36, second);
        return Chunk("gfxd", std::string(reinterpret_cast<char*>(r), size));
    };
    const std::string path = TempPath("gfxl.vip");
    // The record for 2,2 stops at 34 bytes: the two bytes left of its first switch still read as
    // 1, and the second is gone. The pair 9,1 comes twice, first with 7 and 0, then with 0 and 1,
    // and the later record wins on both switches.
    ASSERT_TRUE(riff_fixture::WriteBytes(
        path, Bytes(List("objs", Chunk("objc", FileObject()) +
                                     List("gfxl", record(9, 1, 7, 0) + record(2, 2, 1, 1, 34) + Chunk("gfxd", "") +
                                                      Chunk("xxxx", "skip") + record(9, 1, 0, 1))))));
    std::vector<PlayListEntry*> back = Read(path, backTrack_, Context());
    ASSERT_EQ(back.size(), 1u);
    ASSERT_NE(back[0], nullptr);
    const PluginCurveMap* map = GetPluginCurveMap(back[0], false);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->size(), 2u);
    EXPECT_EQ((*map)[0].Key1[0], 2);  // ascending by the pair
    EXPECT_TRUE((*map)[0].On);
    EXPECT_FALSE((*map)[0].Second);  // cut off: zero
    EXPECT_EQ((*map)[1].Key1[0], 9);
    EXPECT_FALSE((*map)[1].On);
    EXPECT_TRUE((*map)[1].Second);
}

}  // namespace object_file_test
