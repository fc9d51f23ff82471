#pragma once
// Place holders in files: the record "phoi" of an object (1576 bytes, its own
// fixed layout, converted explicitly to and from the shared in-memory
// PlaceHolderInfo) and the list "phol" of a virtual project's place-holder
// objects (its template list, pi_TemplateList).
//
// Objects that shared one record in memory write the same identifier; a read
// maps the file's identifiers to records in memory so that they share one
// record again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "model/projects/object_file.h"
#include "platform/riff/mmio_file.h"

struct PlaceHolderInfo;

inline constexpr FOURCC kPlaceHolderRecordId = mmioFOURCC('p', 'h', 'o', 'i');
inline constexpr FOURCC kPlaceHolderListType = mmioFOURCC('p', 'h', 'o', 'l');
inline constexpr size_t kPlaceHolderRecordSize = 1576;
inline constexpr size_t kPlaceHolderDescriptionField = 512;
inline constexpr size_t kPlaceHolderAudioField = 1024;

// The record as the file holds it.
struct PlaceHolderFileRecord {
    uint32_t id = 0;
    std::string description;  // cut to 511 bytes without splitting a character
    uint32_t kind = 0;
    int64_t values[2] = {-1, -1};
    uint32_t aspect[2] = {0, 1};
    uint32_t flags = 0;       // bit 0: the object's own (filled) copy
    std::string audioName;    // cut to 1023 bytes

    bool operator==(const PlaceHolderFileRecord&) const = default;
};

std::array<uint8_t, kPlaceHolderRecordSize> EncodePlaceHolderRecord(const PlaceHolderFileRecord& record);
// min(size, 1576) bytes over the defaults.
PlaceHolderFileRecord DecodePlaceHolderRecord(const uint8_t* data, size_t size);

PlaceHolderFileRecord ToFileRecord(const PlaceHolderInfo& info);
// A new in-memory record (count 1) with the given id; null when out of memory.
PlaceHolderInfo* FromFileRecord(const PlaceHolderFileRecord& record, int32_t id);

// The identifiers of one file's records and the records they became. Holds
// one reference to each record until it is destroyed.
class PlaceHolderIdMap {
public:
    // newId gives the in-memory identifier of a record read for the first
    // time (the place-holder ids of the templates); without it the file's
    // identifier is kept.
    explicit PlaceHolderIdMap(std::function<int32_t()> newId = {}) : newId_(std::move(newId)) {}
    ~PlaceHolderIdMap();
    PlaceHolderIdMap(const PlaceHolderIdMap&) = delete;
    PlaceHolderIdMap& operator=(const PlaceHolderIdMap&) = delete;

    // The record an object of the file gets (a reference for it), or null
    // when out of memory. An identifier seen before gives the same record;
    // filled material holds its own copy (one per identifier), with the
    // same identifier in memory as the unfilled record.
    PlaceHolderInfo* RecordFor(const PlaceHolderFileRecord& record);

private:
    std::function<int32_t()> newId_;
    std::map<std::pair<uint32_t, bool>, PlaceHolderInfo*> byFileId_;  // (file id, filled)
};

// Writes LIST "phol" with one object list per object of the project's
// template list (no track, flags 0); nothing for an empty list. An object
// that cannot be written is left out and the list goes on. False on a failed
// list write.
bool WritePlaceHolderList(ProjektInfo* vip, plat::MmioFile& file, const std::string& fileName,
                          const ObjectWriteIndex& index);
// Reads each LIST "objs" of the "phol" list the file is descended into
// (position 0, file kind "SVIP") and appends each object to the project's
// template list. False when a list cannot be walked.
bool ReadPlaceHolderList(ProjektInfo* vip, plat::MmioFile& file, const MMCKINFO& list, const std::string& fileName,
                         const ObjectLoadContext& context);
