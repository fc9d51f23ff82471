// Place holders in files: the "phoi" record's layout, objects that shared a
// record sharing one again after a read, and a project's place-holder
// objects carried through "phol".

#include "model/projects/placeholder_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/records/file_fields.h"
#include "model/records/model_text.h"
#include "model/records/tests/support/riff_fixture.h"
#include "model/records/placeholder_info.h"

namespace placeholder_file_test {

using file_fields::GetI64;
using file_fields::GetU32;

// The checked offsets follow from the field sizes: a 4-byte id at 0, 512 bytes of description at
// 4, the kind at 516, two 8-byte values at 520 and 528, two 4-byte aspect numbers at 536 and 540,
// the flags at 544 and the audio name at 548. Files on disk depend on these numbers, so a changed
// field size shifts what follows it and fails here.
TEST(PlaceHolderRecord, FieldsAtTheirOffsetsAndTextsCutAtACharacter) {
    PlaceHolderFileRecord r;
    r.id = 0xA1B2C3D4;
    r.description = std::string(510, 'x') + "\xC5\x82";  // 512 bytes: the ł (not in CP1252) does not fit whole
    r.kind = 2;
    r.values[0] = -5;
    // This value needs more than 32 bits and the one before it is negative, so a narrowed or
    // unsigned field would show up in the comparison.
    r.values[1] = 0x123456789LL;
    r.aspect[0] = 4;
    r.aspect[1] = 3;
    r.flags = 1;
    r.audioName = "Ton";
    const auto b = EncodePlaceHolderRecord(r);
    const uint8_t* p = b.data();
    EXPECT_EQ(GetU32(p), 0xA1B2C3D4u);
    EXPECT_EQ(p[4 + 509], 'x');
    EXPECT_EQ(p[4 + 510], 0);  // cut before the two-byte character
    EXPECT_EQ(GetU32(p + 516), 2u);
    EXPECT_EQ(GetI64(p + 520), -5);
    EXPECT_EQ(GetI64(p + 528), 0x123456789LL);
    EXPECT_EQ(GetU32(p + 536), 4u);
    EXPECT_EQ(GetU32(p + 540), 3u);
    EXPECT_EQ(GetU32(p + 544), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 548)), "Ton");

    PlaceHolderFileRecord back = DecodePlaceHolderRecord(b.data(), b.size());
    EXPECT_EQ(back.description, std::string(510, 'x'));
    // The cut description is the one expected loss. Putting the full text back lets a single
    // comparison cover all the other fields.
    back.description = r.description;
    EXPECT_EQ(back, r);
    // A character CP1252 holds goes as that byte and reads back the same.
    PlaceHolderFileRecord legacy = r;
    // The ü takes two bytes in UTF-8 but one in CP1252, so the text needs 510 + 1 bytes and still
    // leaves room for the closing zero in the 512-byte field.
    legacy.description = std::string(510, 'x') + "\xC3\xBC";
    const auto lb = EncodePlaceHolderRecord(legacy);
    EXPECT_EQ(lb[4 + 510], 0xFC);
    EXPECT_EQ(DecodePlaceHolderRecord(lb.data(), lb.size()).description, legacy.description);
    // A short record keeps the defaults for what it lacks.
    const PlaceHolderFileRecord head = DecodePlaceHolderRecord(b.data(), 520);
    // 520 bytes end right behind the kind (516 to 519), so the kind is the last field read. The
    // values begin at 520 and keep their default of -1, the aspect stays 1 and the audio name
    // empty.
    EXPECT_EQ(head.kind, 2u);
    EXPECT_EQ(head.values[0], -1);
    EXPECT_EQ(head.aspect[1], 1u);
    EXPECT_EQ(head.audioName, "");

    // The in-memory record carries the 64-bit values unchanged.
    PlaceHolderInfo* phi = FromFileRecord(back, 9);
    ASSERT_NE(phi, nullptr);
    // The id comes from the second argument, not from the record. That is why the record's own id
    // has to be put back before the comparison below.
    EXPECT_EQ(phi->phi_Id, 9);
    EXPECT_TRUE(IsFilledPlaceHolder(phi));
    PlaceHolderFileRecord again = ToFileRecord(*phi);
    again.id = r.id;
    EXPECT_EQ(again, back);
    ReleasePlaceHolder(phi);
}

// Writing and reading go through the same source table: WriteList builds its object index from
// sources_, and ReadList hands that table to the load context, so an object's source found by its
// place in the table is media_ again.
class PlaceHolderFileTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        // The base SetUp has to run first, because it creates the media_ project that goes into
        // the table.
        sources_ = {media_};
    }

    // An object of the project's template list (not on a track).
    PlayListEntry* Loose(PlaceHolderInfo* phi) {
        PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
        o->ple_SampleInfo = LockSample(mediaTrack_);
        o->ple_Projekt = media_;
        // The start is deliberately not 0: the reader sets place-holder objects to start at 0, and
        // a test could not see that if they were written that way. The length is 900 - 500 = 400
        // samples.
        o->ple_StartZeit = 500;
        o->ple_EndZeit = 900;
        o->ple_EndSample = 400;
        // The object takes its own reference, so the caller can release the one it got from
        // creating the place holder as soon as its objects exist.
        o->ple_PlaceHolder = AddRefPlaceHolder(phi);
        ListAddTail(&movie_->pi_TemplateList, &o->ple_Node, &movie_->pi_TemplateCount, kListLockGlobal);
        return o;
    }

    std::string WriteList(const char* name) {
        const std::string path = TempPath(name);
        auto file = plat::MmioFile::Open(path, MMIO_WRITE | MMIO_CREATE);
        EXPECT_NE(file, nullptr);
        MMCKINFO form{};
        // The list has to sit inside a RIFF form, since ReadList first descends into the form and
        // then looks for the list within it.
        form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
        EXPECT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        EXPECT_TRUE(WritePlaceHolderList(movie_, *file, path, ObjectWriteIndex(sources_, movie_)));
        // Ascending out of the form completes its size field, so it has to come after the list is
        // written and before the file is closed.
        EXPECT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(file->Close(), MMSYSERR_NOERROR);
        return path;
    }

    // Reads the file's "phol" into `target`'s template list.
    bool ReadList(const std::string& path, ProjektInfo* target, PlaceHolderIdMap* map) {
        auto file = plat::MmioFile::Open(path, MMIO_READ);
        MMCKINFO form{}, list{};
        list.fccType = kPlaceHolderListType;
        // A file without the list gives false here, before anything is added to the target.
        if (file == nullptr || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR ||
            file->Descend(&list, &form, MMIO_FINDLIST) != MMSYSERR_NOERROR)
            return false;
        // The context only points at the table and the map, so both must outlive the read. The map
        // may be null, as in the damaged-file test.
        ObjectLoadContext context;
        context.sources = &sources_;
        context.placeHolders = map;
        return ReadPlaceHolderList(target, *file, list, path, context);
    }

    std::vector<PlayListEntry*> TemplateObjects(ProjektInfo* pi) {
        std::vector<PlayListEntry*> out;
        // The objects come out in list order, which lets the tests match index 0, 1 and so on to
        // the order in which Loose appended them.
        for (auto* o = ListFirstAs<PlayListEntry>(&pi->pi_TemplateList); o != nullptr; o = ListNextAs(o))
            out.push_back(o);
        return out;
    }

    PhysicalProjectTable sources_;
};

TEST_F(PlaceHolderFileTest, SharedRecordsAreSharedAgainAndFilledCopiesStayApart) {
    PlaceHolderInfo* shared = NewPlaceHolderInfo(5, "Szene", PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
    // The copy keeps id 5 but is a record of its own. Two different records with one id are the
    // case where matching by id alone would wrongly merge them on reading.
    PlaceHolderInfo* filled = CopyPlaceHolder(shared);
    filled->phi_Flags |= PLACE_HOLDER_FILLED;
    PlaceHolderInfo* other = NewPlaceHolderInfo(6, "Abspann", PLACE_HOLDER_PLACE_HOLDER_TO_MATERIAL);
    // The filled copy goes first, so the reader meets id 5 on it before it sees the unfilled place
    // holder that two objects share.
    Loose(filled);
    Loose(shared);
    Loose(shared);
    Loose(other);
    for (PlaceHolderInfo* phi : {shared, filled, other}) ReleasePlaceHolder(phi);
    const std::string path = WriteList("phol.vip");

    ProjektParams v = VirtualParams("Back");
    ProjektInfo* back = CreateProjekt(&v, 0);
    ASSERT_NE(back, nullptr);
    // New ids start at 100, well apart from the 5 and 6 in the file, so an id taken over unchanged
    // would be noticed.
    int32_t next = 100;
    {
        // The inner block ends the map's life before the checks. While it lives it holds
        // references too, and the count of 2 expected below covers just the two objects that share
        // the record.
        PlaceHolderIdMap map([&next] { return next++; });
        ASSERT_TRUE(ReadList(path, back, &map));
    }
    const std::vector<PlayListEntry*> objects = TemplateObjects(back);
    ASSERT_EQ(objects.size(), 4u);
    for (PlayListEntry* o : objects) {
        ASSERT_NE(o->ple_PlaceHolder, nullptr);
        EXPECT_EQ(o->ple_StartZeit, 0);  // place-holder objects start at 0
    }
    EXPECT_TRUE(IsFilledPlaceHolder(objects[0]->ple_PlaceHolder));
    EXPECT_FALSE(IsFilledPlaceHolder(objects[1]->ple_PlaceHolder));
    EXPECT_NE(objects[0]->ple_PlaceHolder, objects[1]->ple_PlaceHolder);
    EXPECT_EQ(objects[1]->ple_PlaceHolder, objects[2]->ple_PlaceHolder);
    EXPECT_EQ(objects[0]->ple_PlaceHolder->phi_Id, 100);  // the ids in memory are new
    EXPECT_EQ(objects[1]->ple_PlaceHolder->phi_Id, 100);  // the filled copy keeps its place holder's
    EXPECT_EQ(objects[3]->ple_PlaceHolder->phi_Id, 101);
    EXPECT_STREQ(objects[3]->ple_PlaceHolder->phi_Description, "Abspann");
    EXPECT_EQ(objects[1]->ple_PlaceHolder->phi_RefCount.load(), 2);  // the map let its reference go
    DeleteProjekt(back);
}

TEST_F(PlaceHolderFileTest, EmptyListWritesNothingAndDamagedRecordsFail) {
    const std::string empty = WriteList("none.vip");
    EXPECT_EQ(riff_fixture::ReadBytes(empty).find("phol"), std::string::npos);

    PlaceHolderInfo* phi = NewPlaceHolderInfo(5, "Szene", PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
    Loose(phi);
    ReleasePlaceHolder(phi);
    std::string bytes = riff_fixture::ReadBytes(WriteList("one.vip"));
    // The position found is that of the chunk's four-letter tag. The cut keeps the 8 bytes of tag
    // and size plus 100 bytes of data, so it ends inside the description while the size field
    // still states the full length.
    const size_t at = bytes.find("phoi");
    ASSERT_NE(at, std::string::npos);
    // The record claims more than the file holds: the object is not made.
    const std::string cut = bytes.substr(0, at + 8 + 100);
    const std::string path = TempPath("cut.vip");
    ASSERT_TRUE(riff_fixture::WriteBytes(path, cut));
    ProjektParams v = VirtualParams("Back");
    ProjektInfo* back = CreateProjekt(&v, 0);
    // The return value is left open on purpose; what counts is that no half-read object reaches
    // the template list.
    ReadList(path, back, nullptr);
    EXPECT_EQ(back->pi_TemplateCount, 0);
    DeleteProjekt(back);
}

}  // namespace placeholder_file_test
