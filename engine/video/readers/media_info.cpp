/*
 * Fills, restores and frees the record a project keeps about its media, and carries its contents
 * back onto a reader. A reader's status blob is copied into the record, or taken from a stored
 * block, and later handed to a new reader before the project's parameters. The stream is analysed
 * only while the record has no module id. The record owns its blob and one reader reference, and
 * its blob pointer and size change together, since the size is needed to free the memory.
 */
#include "engine/video/readers/media_info.h"

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <new>

#include "core/memory/tracked_alloc.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/arrangement/project_info.h"
#include "platform/com/com_runtime.h"

namespace {
bool IsStillType(uint32_t type) { return type == 4 || type == 0x2000 || type == 0xA000000; }
// Counts the attempts, including those where the reader then gives no stream information.
std::atomic<uint64_t> g_streamAnalyses{0};
}  // namespace

uint64_t MediaInfoAnalysisCount() { return g_streamAnalyses.load(); }

void ClearMediaInfoBlob(MediaInfoRecord* record) {
    if (record == nullptr) return;
    if (record->statusBlob != nullptr && record->statusSize != 0)
        TrackedFree(record->statusBlob, static_cast<int64_t>(record->statusSize), kStatusBlobMemType);
    record->statusBlob = nullptr;
    record->statusSize = 0;
}

void SetMediaInfoInterlaced(MediaInfoRecord* record) {
    record->cbSize = kMediaInfoRecordSize;
    record->fieldOrder = 2;
    record->frameStructure = 8;
}

void SetMediaInfoProgressive(MediaInfoRecord* record) {
    record->cbSize = kMediaInfoRecordSize;
    record->fieldOrder = 1;
    record->frameStructure = 1;
}

// Works in two independent parts, the status blob and the stream analysis; either can set the
// result to 1. A null *holder gets a zeroed record, which is stored there even when both parts
// fail.
int LoadMediaInfoRecord(MediaInfoRecord** holder, IUnknown* reader) {
    if (holder == nullptr || reader == nullptr) return 0;
    MediaInfoRecord* record = *holder;
    if (record == nullptr) {
        record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        if (record == nullptr) return 0;
    }
    int result = 0;
    if (auto* status = QueryFace<IQZStatus>(reader, IID_IQZStatus)) {
        int64_t size = 0;
        // The first call, without a buffer, asks for the size. Only a blob larger than the held
        // one replaces it: with 100 bytes held, a reader that reports 80 leaves them in place.
        if (SUCCEEDED(status->GetStatus(nullptr, &size, 0)) && size > 0 &&
            static_cast<uint64_t>(size) > record->statusSize) {
            ClearMediaInfoBlob(record);
            auto* blob = static_cast<uint8_t*>(TrackedAlloc(size, kStatusBlobMemType));
            if (blob != nullptr) {
                std::memset(blob, 0, static_cast<size_t>(size));
                int64_t got = size;
                status->GetStatus(blob, &got, 0);
                record->statusBlob = blob;
                record->statusSize = static_cast<uint64_t>(size);
            }
        }
        // A blob kept from an earlier call counts as well, so 1 does not prove that this reader
        // delivered it.
        result = record->statusBlob != nullptr && record->statusSize != 0 ? 1 : 0;
        status->Release();
    }
    // The module id doubles as the mark that the analysis is done. If the plug-in does not give
    // one, the id stays zero and the next call analyses the stream again.
    if (record->moduleId == GUID_NULL) {
        if (auto* stream = QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream)) {
            StreamInfo info{};
            info.cbSize = sizeof info;
            ++g_streamAnalyses;
            if (SUCCEEDED(stream->GetStreamInfo(&info))) {
                if (auto* plugIn = QueryFace<IQZVideoImportPlugIn>(reader, IID_IQZVideoImportPlugIn)) {
                    ImportModuleInfo module{};
                    if (SUCCEEDED(plugIn->GetModuleInfo(&module))) {
                        record->moduleId = module.moduleId;
                        // The three strings were allocated for the caller by the module and go
                        // back through the COM allocator; the record keeps only the id.
                        CoTaskMemFree(module.excludeExtensions);
                        CoTaskMemFree(module.extensions);
                        CoTaskMemFree(module.displayName);
                    }
                    plugIn->Release();
                }
                const int64_t lines = int64_t{info.validRect.bottom} - info.validRect.top;
                // Media type 1024 with at least 480 lines is taken as interlaced before the
                // reader's own field order is looked at.
                if (info.mediaType == 1024 && lines >= 480) {
                    SetMediaInfoInterlaced(record);
                } else if ((info.flags & kStreamInfoFieldOrder) != 0) {
                    record->cbSize = kMediaInfoRecordSize;
                    // Maps the reader's numbering to the record's: 1 becomes 2, 2 becomes 4,
                    // anything else becomes progressive 1. The frame structure follows with 8 for
                    // the first two and 1 otherwise.
                    record->fieldOrder = info.fieldOrder == 1 ? 2 : info.fieldOrder == 2 ? 4 : 1;
                    record->frameStructure = info.fieldOrder == 1 || info.fieldOrder == 2 ? 8 : 1;
                } else {
                    SetMediaInfoProgressive(record);
                }
                result = 1;
            }
            stream->Release();
        }
    }
    *holder = record;
    return result;
}

// The blob and the reader reference go first because both are reached through the record. The
// record itself came from calloc, hence free.
void DeleteMediaInfoRecord(MediaInfoRecord** holder) {
    if (holder == nullptr || *holder == nullptr) return;
    ClearMediaInfoBlob(*holder);
    if ((*holder)->reader != nullptr) (*holder)->reader->Release();
    std::free(*holder);
    *holder = nullptr;
}

static IUnknown* g_readerHost = nullptr;  // set once at start-up

HRESULT ApplyProjectToReader(IUnknown* reader, ProjektInfo* project, const MediaInfoRecord* record) {
    auto* status = QueryFace<IQZStatus>(reader, IID_IQZStatus);
    if (status == nullptr) return E_FAIL;
    HRESULT hr = S_OK;
    // The status goes on before the parameters, and a reader that refuses it does not get them.
    if (record != nullptr && record->statusBlob != nullptr && record->statusSize != 0) {
        hr = status->SetStatus(record->statusBlob, static_cast<int64_t>(record->statusSize), 0);
        if (FAILED(hr)) {
            status->Release();
            return hr;
        }
    }
    if (project != nullptr) {
        uint32_t resolution[10] = {};
        resolution[1] = static_cast<uint32_t>(project->pi_Res[0]);
        resolution[2] = static_cast<uint32_t>(project->pi_Res[1]);
        // The block and the resolution array live on the stack, so the pointers in them hold only
        // until SetNotify returns.
        ReaderParameterBlock block{};
        block.kind = 7;
        block.resolution = resolution;
        block.tempo = static_cast<int32_t>(project->pi_BPM);
        block.host = GetReaderHostObject();
        hr = status->SetNotify(&block);
    }
    status->Release();
    return hr;
}

// Stores the bare pointer without taking a reference; the host must outlive its use here.
void SetReaderHostObject(IUnknown* host) { g_readerHost = host; }

IUnknown* GetReaderHostObject() { return g_readerHost; }

bool IsStillMediaReader(IUnknown* reader, bool* still) {
    // Cleared first, so that a reader without stream information leaves false behind and not an
    // old value.
    if (still != nullptr) *still = false;
    auto* stream = QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream);
    if (stream == nullptr) return false;
    StreamInfo info{};
    info.cbSize = sizeof info;
    const bool ok = SUCCEEDED(stream->GetStreamInfo(&info));
    stream->Release();
    if (!ok) return false;
    if (still != nullptr) *still = IsStillType(info.mediaType);
    const uint32_t t = info.mediaType;
    return t == 1 || t == 8 || t == 32 || IsStillType(t);
}

bool ReadMediaInfoBlob(MediaInfoRecord* record, const uint8_t* block, size_t bytes) {
    if (record == nullptr || block == nullptr || bytes < 8) return false;
    uint64_t size = 0;
    // The size is stored with its lowest byte first and is built from the highest down: bytes 5, 1
    // and six zeros give 261.
    for (int i = 7; i >= 0; --i) size = size << 8 | block[i];
    // At least 8 bytes are certain here, so the subtraction cannot wrap, whereas adding 8 to a
    // huge stored size could. A block of 20 bytes allows a size of up to 12.
    if (size > bytes - 8) return false;  // a damaged size never reads past the block
    uint8_t* blob = nullptr;
    if (size != 0) {
        blob = static_cast<uint8_t*>(TrackedAlloc(static_cast<int64_t>(size), kStatusBlobMemType));
        if (blob == nullptr) return false;
        std::memcpy(blob, block + 8, static_cast<size_t>(size));
    }
    // The old blob goes only after the new one is complete, so a failed allocation leaves the
    // record as it was. A stored size of 0 clears the blob and succeeds.
    ClearMediaInfoBlob(record);
    record->statusBlob = blob;
    record->statusSize = size;
    return true;
}

IUnknown* GetProjektReader(ProjektInfo* project) {
    if (project == nullptr || project->pi_MediaInfo == nullptr) return nullptr;
    // The pointer is borrowed from the record: no reference is added, so the caller must not
    // release it.
    return static_cast<MediaInfoRecord*>(project->pi_MediaInfo)->reader;
}
