/*
 * Writes, reads and hands over the disc project's list in a movie file. Writing asks the installed
 * services for the data and puts it into chunks. Reading only fills a DiscFileData, and
 * HandDiscDataOver passes that on in a separate step, which must come after the whole file has
 * been read successfully.
 */
#include "model/projects/disc/disc_project_list.h"

#include <optional>
#include <vector>

#include "core/log/logger.h"
#include "model/projects/disc/disc_project_services.h"
#include "model/projects/track_chunks.h"
#include "model/records/opaque_chunk.h"

namespace {

constexpr FOURCC Id(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }

void Fail(std::string* error, std::string text) {
    // Keeps the first message: a text already in *error is not replaced.
    if (error != nullptr && error->empty()) *error = std::move(text);
}

bool WriteBytes(plat::MmioFile& file, FOURCC id, const void* data, size_t size) {
    OpaqueChunk chunk;
    chunk.id = id;
    chunk.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return WriteOpaqueChunk(file, chunk);
}

// The text slot of a chunk id, or null for another chunk.
std::optional<std::string>* TextSlot(DiscTexts& texts, FOURCC id) {
    if (id == Id("DPLS")) return &texts.dpls;
    if (id == Id("DPES")) return &texts.dpes;
    if (id == Id("DPSH")) return &texts.dpsh;
    return nullptr;
}

// The chunk's bytes when its size is honest and within bounds.
bool ReadBounded(plat::MmioFile& file, const MMCKINFO& chunk, const MMCKINFO& list, OpaqueChunk& out) {
    // The size limit is tested first, so an oversized chunk is turned down before its bytes are
    // read.
    return chunk.cksize <= kMaxDiscChunkBytes && ChunkFitsParent(file, chunk, list) &&
           ReadOpaqueChunk(file, chunk, out);
}

}  // namespace

bool WriteDiscProjectList(plat::MmioFile& file, bool withMovies, uint32_t infoOption, const std::string& path,
                          std::string* error) {
    IDiscProjectServices& disc = DiscProjectServices();
    if (!disc.HasDiscProject()) return true;
    const std::string writeError = "Write error in file \n" + path + "\n";
    MMCKINFO list{};
    list.fccType = Id("SDIP");
    if (file.CreateChunk(&list, MMIO_CREATELIST) != MMSYSERR_NOERROR) {
        Fail(error, writeError);
        return false;
    }
    if (withMovies) {
        std::vector<uint8_t> info;
        DiscTexts texts;
        // The list is already open in the file here, so after a false return the caller must
        // discard what was written.
        if (!disc.SaveDiscProjectInfo(info, infoOption) || !disc.SaveDiscTexts(texts)) {
            Fail(error, "The disc project's information could not be written to\n" + path + "\n");
            return false;
        }
        bool ok = WriteBytes(file, Id("DPIN"), info.data(), info.size());
        for (const FOURCC id : {Id("DPLS"), Id("DPES"), Id("DPSH")}) {
            // The three ids of this loop each have a slot, so the pointer is not null.
            const std::optional<std::string>& text = *TextSlot(texts, id);
            // An absent text writes no chunk, while a present but empty one is still passed on for
            // writing.
            if (ok && text) ok = WriteBytes(file, id, text->data(), text->size());
        }
        if (!ok) {
            Fail(error, writeError);
            return false;
        }
    }
    // Ascending closes the list and lets its header receive the final size.
    if (file.Ascend(&list, 0) != MMSYSERR_NOERROR) {
        Fail(error, writeError);
        return false;
    }
    return true;
}

bool ReadDiscProjectList(plat::MmioFile& file, const MMCKINFO& list, const std::string& path, DiscFileData& out,
                         std::string* error) {
    const std::string readError = "Read error in file \n" + path + "\n";
    DiscFileData read;
    read.present = true;
    MMCKINFO chunk{};
    // The loop ends when no further chunk is found in the list, so an empty list reads
    // successfully. Chunks with other ids are passed over, and of two chunks with the same id the
    // later one wins.
    while (file.Descend(&chunk, &list, 0) == MMSYSERR_NOERROR) {
        std::optional<std::string>* slot = TextSlot(read.texts, chunk.ckid);
        if (slot != nullptr || chunk.ckid == Id("DPIN")) {
            OpaqueChunk bytes;
            if (!ReadBounded(file, chunk, list, bytes)) {
                Fail(error, readError);
                return false;
            }
            if (slot != nullptr) *slot = std::string(bytes.data.begin(), bytes.data.end());
            else read.info = std::move(bytes.data);
        }
        if (file.Ascend(&chunk, 0) != MMSYSERR_NOERROR) {
            Fail(error, readError);
            return false;
        }
    }
    // `out` is assigned only here, so a failed read leaves the caller's data as it was.
    out = std::move(read);
    return true;
}

bool HandDiscDataOver(const DiscFileData& data, const std::string& path, std::string* error) {
    if (!data.present) return true;
    IDiscProjectServices& disc = DiscProjectServices();
    if (!disc.HasDiscProject()) {
        TraceLevel(4, "HandDiscDataOver: no disc project takes the disc data of %s\n", path.c_str());
        return true;
    }
    // A missing "DPIN" does not count as a failure; only information that was present and refused
    // leads to the reset below.
    const bool infoFailed = data.info && !disc.LoadDiscProjectInfo(*data.info);
    // The texts go over even when the information was refused, and before the reset is tried; the
    // answer is not checked.
    disc.SetDiscTexts(data.texts);
    if (infoFailed && !disc.ResetDiscProjectInfo()) {
        Fail(error, "The disc project's information in\n" + path + "\ncannot be read.\n");
        return false;
    }
    return true;
}
