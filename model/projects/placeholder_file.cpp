// Place holders in files.

#include "model/projects/placeholder_file.h"

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/file_fields.h"
#include "model/records/model_text.h"
#include "model/records/placeholder_info.h"

using namespace file_fields;

// Carries place holders between a file and memory in three forms: a fixed-size byte block, a plain
// PlaceHolderFileRecord, and the reference-counted PlaceHolderInfo that objects share. Loading
// goes from bytes to the plain record and through PlaceHolderIdMap to a shared PlaceHolderInfo;
// saving goes the other way. The byte offsets appear in both the encoder and the decoder, so the
// two must change together. The last two functions write and read the project's template list as
// one list chunk with an object in each entry.
std::array<uint8_t, kPlaceHolderRecordSize> EncodePlaceHolderRecord(const PlaceHolderFileRecord& r) {
    std::array<uint8_t, kPlaceHolderRecordSize> out{};
    uint8_t* p = out.data();
    PutU32(p + 0, r.id);
    PutText(p + 4, kPlaceHolderDescriptionField, r.description);
    PutU32(p + 516, r.kind);
    PutI64(p + 520, r.values[0]);
    PutI64(p + 528, r.values[1]);
    PutU32(p + 536, r.aspect[0]);
    PutU32(p + 540, r.aspect[1]);
    PutU32(p + 544, r.flags);
    PutText(p + 548, kPlaceHolderAudioField, r.audioName);
    return out;
}

// Starts from an encoded default record and lays the file's bytes over it, so fields beyond the
// end of a short block keep their defaults and surplus bytes are ignored. With 520 bytes, for
// instance, id, description and kind come from the file and the rest from the default.
PlaceHolderFileRecord DecodePlaceHolderRecord(const uint8_t* data, size_t size) {
    std::array<uint8_t, kPlaceHolderRecordSize> bytes = EncodePlaceHolderRecord(PlaceHolderFileRecord{});
    std::copy(data, data + std::min(size, bytes.size()), bytes.begin());
    const uint8_t* p = bytes.data();
    PlaceHolderFileRecord r;
    r.id = GetU32(p + 0);
    r.description = GetText(p + 4, kPlaceHolderDescriptionField);
    r.kind = GetU32(p + 516);
    r.values[0] = GetI64(p + 520);
    r.values[1] = GetI64(p + 528);
    r.aspect[0] = GetU32(p + 536);
    r.aspect[1] = GetU32(p + 540);
    r.flags = GetU32(p + 544);
    r.audioName = GetText(p + 548, kPlaceHolderAudioField);
    return r;
}

PlaceHolderFileRecord ToFileRecord(const PlaceHolderInfo& info) {
    PlaceHolderFileRecord r;
    r.id = static_cast<uint32_t>(info.phi_Id);
    if (info.phi_Description != nullptr) r.description = info.phi_Description;
    r.kind = static_cast<uint32_t>(info.phi_Kind);
    r.values[0] = info.phi_Words[0];
    r.values[1] = info.phi_Words[1];
    r.aspect[0] = static_cast<uint32_t>(info.phi_AspectRatio[0]);
    r.aspect[1] = static_cast<uint32_t>(info.phi_AspectRatio[1]);
    r.flags = info.phi_Flags;
    if (info.phi_AudioName != nullptr) r.audioName = info.phi_AudioName;
    return r;
}

// The in-memory identifier is the id argument; r.id is not used here. The caller owns the returned
// reference.
PlaceHolderInfo* FromFileRecord(const PlaceHolderFileRecord& r, int32_t id) {
    PlaceHolderInfo* phi = NewPlaceHolderInfo(id, r.description.c_str(), static_cast<int32_t>(r.kind));
    if (phi == nullptr) return nullptr;
    phi->phi_Words[0] = r.values[0];
    phi->phi_Words[1] = r.values[1];
    phi->phi_AspectRatio[0] = static_cast<int32_t>(r.aspect[0]);
    phi->phi_AspectRatio[1] = static_cast<int32_t>(r.aspect[1]);
    phi->phi_Flags = r.flags;
    if (!r.audioName.empty() && !ReplaceModelText(phi->phi_AudioName, r.audioName.c_str())) {
        // The half-built record is released, so a failed text copy leaves nothing behind.
        ReleasePlaceHolder(phi);
        return nullptr;
    }
    return phi;
}

// Drops only the map's own reference to each record; those handed out by RecordFor stay with their
// holders.
PlaceHolderIdMap::~PlaceHolderIdMap() {
    for (auto& [id, phi] : byFileId_) ReleasePlaceHolder(phi);
}

// Returns a reference the caller must release, or null on failure. Records 5 unfilled, 5 filled, 5
// unfilled give a new object, a copy of it, then the first object again.
PlaceHolderInfo* PlaceHolderIdMap::RecordFor(const PlaceHolderFileRecord& record) {
    const bool filled = (record.flags & PLACE_HOLDER_FILLED) != 0;
    const auto known = byFileId_.find({record.id, filled});
    if (known != byFileId_.end()) return AddRefPlaceHolder(known->second);
    // Filled material holds its own copy of its place holder's record, with
    // the same identifier in memory.
    PlaceHolderInfo* phi = nullptr;
    const auto sibling = byFileId_.find({record.id, !filled});
    if (sibling != byFileId_.end()) {
        phi = CopyPlaceHolder(sibling->second);
        // The copy arrives with the sibling's filled bit, so the bit is set anew to match the key
        // it is stored under.
        if (phi != nullptr) phi->phi_Flags = (phi->phi_Flags & ~PLACE_HOLDER_FILLED) | (filled ? PLACE_HOLDER_FILLED : 0);
    } else {
        phi = FromFileRecord(record, newId_ ? newId_() : static_cast<int32_t>(record.id));
    }
    if (phi == nullptr) return nullptr;
    // This second reference belongs to the map; the first goes to the caller.
    byFileId_[{record.id, filled}] = AddRefPlaceHolder(phi);
    return phi;
}

bool WritePlaceHolderList(ProjektInfo* vip, plat::MmioFile& file, const std::string& fileName,
                          const ObjectWriteIndex& index) {
    // An empty list writes no chunk at all and counts as success.
    if (vip == nullptr || vip->pi_TemplateCount == 0) return true;
    MMCKINFO list{};
    list.fccType = kPlaceHolderListType;
    if (file.CreateChunk(&list, MMIO_CREATELIST) != MMSYSERR_NOERROR) return false;
    for (auto* o = ListFirstAs<PlayListEntry>(&vip->pi_TemplateList); o != nullptr; o = ListNextAs(o)) {
        SaveObjectInFile(vip, nullptr, o, fileName, file, 0, index);
    }
    return file.Ascend(&list, 0) == MMSYSERR_NOERROR;
}

bool ReadPlaceHolderList(ProjektInfo* vip, plat::MmioFile& file, const MMCKINFO& list, const std::string& fileName,
                         const ObjectLoadContext& context) {
    if (vip == nullptr) return false;
    ObjectLoadContext own = context;
    own.fileKind = mmioFOURCC('S', 'V', 'I', 'P');
    MMCKINFO child{};
    // Passing the list as parent confines the search to it; running out of children is the normal
    // end.
    while (file.Descend(&child, &list, 0) == MMSYSERR_NOERROR) {
        if (child.ckid == FOURCC_LIST && child.fccType == kObjectListType) {
            if (PlayListEntry* o = LoadObjectFromFile(fileName, file, child, nullptr, vip, 0, own))
                ListAddTail(&vip->pi_TemplateList, &o->ple_Node, &vip->pi_TemplateCount, kListLockGlobal);
        }
        // Moves to the child's end however much of it was read, so unknown chunks and objects that
        // did not load are skipped.
        if (file.Ascend(&child, 0) != MMSYSERR_NOERROR) return false;
    }
    return true;
}
