#pragma once
// The media info record of a media project: what the program learnt about
// its file once (import module, how its frames are interlaced) and the
// reader's status blob, which gives a reader back what it built (an index)
// without reading the file again. The record lives in `pi_MediaInfo`.

#include <cstddef>
#include <cstdint>

#include "platform/base/guid.h"
#include "platform/com/unknown.h"

struct ProjektInfo;

struct MediaInfoRecord {
    uint32_t cbSize;          // kMediaInfoRecordSize once the interlace fields are written
    GUID moduleId;            // zero until filled from a reader
    uint32_t fieldOrder;      // 1 progressive; 2 and 4 the two field orders
    uint32_t frameStructure;  // 1 progressive, 8 interlaced
    uint64_t statusSize;
    uint8_t* statusBlob;      // memory class 12
    IUnknown* reader;         // the project's reader (AddRef'd), null without one
    uint8_t rest[2240 - 56];  // the other users' part
};
static_assert(sizeof(MediaInfoRecord) == 2240);
inline constexpr uint32_t kMediaInfoRecordSize = 2240;
inline constexpr int32_t kStatusBlobMemType = 12;

// Fills or refreshes *holder from the reader: 1 when the blob was refreshed
// or the stream part filled, else 0. A blob that shrinks keeps the larger one.
int LoadMediaInfoRecord(MediaInfoRecord** holder, IUnknown* reader);
// How often a reader's stream was analysed for the record (a record with
// its module already known, e.g. from a video description, is not).
uint64_t MediaInfoAnalysisCount();
// Frees blob, reader reference and record; the holder becomes null.
void DeleteMediaInfoRecord(MediaInfoRecord** holder);
void ClearMediaInfoBlob(MediaInfoRecord* record);
void SetMediaInfoInterlaced(MediaInfoRecord* record);
void SetMediaInfoProgressive(MediaInfoRecord* record);
// The record's blob and the project's parameters onto the reader (E_FAIL
// without IQZStatus); the last result.
HRESULT ApplyProjectToReader(IUnknown* reader, ProjektInfo* project, const MediaInfoRecord* record);
// The object readers receive for calls back into the program (null: none
// set; this build has no call-backs of readers yet).
void SetReaderHostObject(IUnknown* host);
IUnknown* GetReaderHostObject();
// Still pictures (media types 4, 0x2000, 0xA000000) in *still; true for the
// media types the program handles (1, 4, 8, 32, 0x2000, 0xA000000).
bool IsStillMediaReader(IUnknown* reader, bool* still);
// The blob as a project file stores it (64-bit size, then the bytes) taken
// back into the record; false, nothing changed, when the stored size runs
// past the block.
bool ReadMediaInfoBlob(MediaInfoRecord* record, const uint8_t* block, size_t bytes);

// The reader of a media project (through its media info record), or null.
IUnknown* GetProjektReader(ProjektInfo* project);
