/*
 * Writes a movie project as a RIFF file of form "KTRV" and reads parts of it back. Saving fills a
 * temporary file chunk by chunk and puts it in place only after everything is written and closed.
 * There are two separate ways to read, both starting with OpenForm(): one collects the headers of
 * movies or menus, the other takes the settings, template data and bin folders. The chunks are
 * nested, so a chunk that was created or entered has to be left with Ascend() before its next
 * sibling can follow.
 */
#include "model/projects/movie_project_file.h"

#include <memory>

#include "model/projects/disc/disc_project_list.h"
#include "model/projects/track_chunks.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/file_fields.h"
#include "model/records/ntsc_country.h"
#include "platform/fs/atomic_file.h"
#include "platform/riff/mmio_file.h"

namespace {

using namespace file_fields;

constexpr FOURCC Id(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }

bool WriteProjectList(plat::MmioFile& file, FOURCC type, ProjektInfo* pi, const std::string& path, uint32_t flags,
                      std::string* error) {
    MMCKINFO list{};
    list.fccType = type;
    // The order matters: the project must be written between CreateChunk() and Ascend(), since
    // ascending closes the list and settles its size. SaveVIPInFile() reports success as 1.
    return file.CreateChunk(&list, MMIO_CREATELIST) == MMSYSERR_NOERROR &&
           SaveVIPInFile(pi, path, file, flags, error) == 1 && file.Ascend(&list, 0) == MMSYSERR_NOERROR;
}

// Any failure returns at once with chunks still open, leaving an incomplete file;
// SaveMovieProjectFile() then abandons it. The path is the final name of the project, not that of
// the temporary file being written.
bool WriteContents(plat::MmioFile& file, const MovieFileContents& c, const std::string& path, uint32_t flags,
                   std::string* error) {
    MMCKINFO form{};
    form.fccType = Id("KTRV");
    if (file.CreateChunk(&form, MMIO_CREATERIFF) != MMSYSERR_NOERROR) return false;
    uint8_t header[8];
    // The count of bin projects fills the first four bytes and the flags the next four.
    // ReadMovieFileSettings() takes only the flags back.
    PutI32(header, static_cast<int32_t>(c.binProjects.size()));
    PutU32(header + 4, c.discFlags2);
    if (!WriteRecordChunk(file, Id("MVPH"), header, sizeof header)) return false;
    MMCKINFO lists{};
    lists.fccType = Id("MVPL");
    if (file.CreateChunk(&lists, MMIO_CREATELIST) != MMSYSERR_NOERROR) return false;
    for (ProjektInfo* pi : c.movies)
        if (!WriteProjectList(file, Id("VIPL"), pi, path, flags, error)) return false;
    for (ProjektInfo* pi : c.binProjects)
        if (!WriteProjectList(file, Id("BINL"), pi, path, flags | 0x20, error)) return false;
    for (ProjektInfo* pi : c.menus)
        if (!WriteProjectList(file, Id("MENL"), pi, path, flags, error)) return false;
    if (file.Ascend(&lists, 0) != MMSYSERR_NOERROR ||
        !WriteDiscProjectList(file, !c.movies.empty(), c.discInfoOption, path, error))
        return false;
    MMCKINFO bin{};
    bin.fccType = Id("BDIL");
    if (file.CreateChunk(&bin, MMIO_CREATELIST) != MMSYSERR_NOERROR) return false;
    for (const OpaqueChunk& entry : c.binFolders)
        if (!WriteOpaqueChunk(file, entry)) return false;
    if (file.Ascend(&bin, 0) != MMSYSERR_NOERROR) return false;
    // The layout must agree with the "DTIO" branch of ReadMovieFileSettings(): the two choices at
    // 0 and 4, the name in the 128 bytes from 8, the value at 136.
    uint8_t dtio[kDiscTemplateInfoSize] = {};
    PutI32(dtio, c.templateChoice[0]);
    PutI32(dtio + 4, c.templateChoice[1]);
    PutText(dtio + 8, 128, c.templateName);
    PutI32(dtio + 136, c.templateValue);
    return WriteRecordChunk(file, Id("DTIO"), dtio, sizeof dtio) && file.Ascend(&form, 0) == MMSYSERR_NOERROR;
}

// Opens the file and descends into its form; null when it is no "KTRV" file.
std::unique_ptr<plat::MmioFile> OpenForm(const std::string& path, MMCKINFO& form) {
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    // Descend() without search flags enters whatever chunk comes first, so both its id and its
    // form type have to be checked. On a mismatch the unique_ptr releases the file.
    if (file == nullptr || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR || form.ckid != FOURCC_RIFF ||
        form.fccType != Id("KTRV"))
        return nullptr;
    return file;
}

// Bin projects ("BINL") match neither case, so ReadVipInformationList() passes over them whatever
// the selection is.
bool Selected(FOURCC type, uint32_t selection) {
    return (type == Id("VIPL") && (selection & kMovieListsMovies) != 0) ||
           (type == Id("MENL") && (selection & kMovieListsMenus) != 0);
}

}  // namespace

bool SaveMovieProjectFile(const MovieFileContents& contents, const std::string& path, uint32_t saveFlags,
                          std::string* error) {
    plat::AtomicFileWriter writer;
    int err = 0;
    if (!writer.Open(path, {}, &err)) {
        if (error != nullptr) *error = "Cannot open file\n" + path + "\n";
        return false;
    }
    bool ok = false;
    {
        // The inner scope ends the use of the temporary file before Commit() puts it in place.
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(writer.TempPath(), MMIO_READWRITE);
        ok = file != nullptr && WriteContents(*file, contents, path, saveFlags, error);
        // An error on closing counts as a failed save, because buffered data may not have reached
        // the file.
        if (file != nullptr && file->Close() != MMSYSERR_NOERROR) ok = false;
    }
    if (!ok || !writer.Commit(&err)) {
        writer.Abandon();
        // A message already set while writing the contents is more specific and is kept.
        if (error != nullptr && error->empty()) *error = "Write error in file \n" + path + "\n";
        return false;
    }
    return true;
}

std::vector<VipInformation> ReadVipInformationList(const std::string& path, uint32_t selection) {
    std::vector<VipInformation> out;
    MMCKINFO form{}, lists{};
    std::unique_ptr<plat::MmioFile> file = OpenForm(path, form);
    lists.fccType = Id("MVPL");
    // An unreadable file, a foreign form and a missing "MVPL" list all give an empty result, just
    // as a file without matching projects does.
    if (file == nullptr || file->Descend(&lists, &form, MMIO_FINDLIST) != MMSYSERR_NOERROR) return out;
    MMCKINFO list{};
    while (file->Descend(&list, &lists, 0) == MMSYSERR_NOERROR) {
        if (list.ckid == FOURCC_LIST && Selected(list.fccType, selection)) {
            MMCKINFO svip{};
            svip.ckid = Id("SVIP");
            VipInformation info;
            info.header = DefaultFileProjectHeader(IsNtscCountry());
            if (file->Descend(&svip, &list, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
                ReadFileProjectHeaderChunk(*file, svip, info.header)) {
                // The id is the position in the result, not in the file. If the second of three
                // movies has no readable header, the third gets id 1; with movies and menus both
                // selected, one numbering runs through both.
                info.id = static_cast<int32_t>(out.size());
                out.push_back(std::move(info));
            }
        }
        // Ascending from the list moves to its end wherever reading stopped inside it, so the
        // "SVIP" chunk needs no Ascend() of its own. If it fails, the entries found so far are
        // returned.
        if (file->Ascend(&list, 0) != MMSYSERR_NOERROR) break;
    }
    return out;
}

// Goes once through the children of the form and accepts them in any order. Fields of out are
// filled as their chunks come up and bin folders are appended to those already there, so after a
// false result out may hold part of the file.
bool ReadMovieFileSettings(const std::string& path, MovieFileContents& out, uint32_t loadFlags, std::string* error) {
    const std::string readError = "Read error in file \n" + path + "\n";
    auto failed = [&] {
        if (error != nullptr && error->empty()) *error = readError;
        return false;
    };
    MMCKINFO form{};
    std::unique_ptr<plat::MmioFile> file = OpenForm(path, form);
    if (file == nullptr) {
        if (error != nullptr && error->empty()) *error = "Not a movie project file:\n" + path + "\n";
        return false;
    }
    // Skipping disc data leaves out the "MVPH" flags and the "SDIP" list; the template data and
    // bin folders are still read.
    const bool withDiscData = (loadFlags & kLoadSkipDiscData) == 0;
    DiscFileData disc;
    MMCKINFO child{};
    while (file->Descend(&child, &form, 0) == MMSYSERR_NOERROR) {
        int64_t got = 0;
        if (child.ckid == Id("MVPH") && withDiscData) {
            uint8_t r[8] = {};
            if (!ReadChunkRecord(*file, child, r, sizeof r, got)) return failed();
            out.discFlags2 = GetU32(r + 4);
        } else if (child.ckid == Id("DTIO")) {
            uint8_t r[kDiscTemplateInfoSize] = {};
            // Both choices are preset to -1 and the rest of the record to zero, for bytes that the
            // read does not fill.
            PutI32(r, -1);
            PutI32(r + 4, -1);
            if (!ReadChunkRecord(*file, child, r, sizeof r, got)) return failed();
            out.templateChoice[0] = GetI32(r);
            out.templateChoice[1] = GetI32(r + 4);
            out.templateName = GetText(r + 8, 128);
            out.templateValue = GetI32(r + 136);
        } else if (child.ckid == FOURCC_LIST && child.fccType == Id("BDIL")) {
            MMCKINFO entry{};
            while (file->Descend(&entry, &child, 0) == MMSYSERR_NOERROR) {
                OpaqueChunk bytes;
                if (!ReadOpaqueChunk(*file, entry, bytes)) return failed();
                out.binFolders.push_back(std::move(bytes));
                if (file->Ascend(&entry, 0) != MMSYSERR_NOERROR) return failed();
            }
        } else if (child.ckid == FOURCC_LIST && child.fccType == Id("SDIP") && withDiscData) {
            // A list whose stated size reaches beyond the form is refused before any of it is
            // read.
            if (!ChunkFitsParent(*file, child, form) || !ReadDiscProjectList(*file, child, path, disc, error))
                return failed();
        }
        // This also steps over chunks that no branch handles, such as the "MVPL" list with the
        // projects themselves.
        if (file->Ascend(&child, 0) != MMSYSERR_NOERROR) return failed();
    }
    // Only a file read whole hands its disc data over.
    return HandDiscDataOver(disc, path, error);
}
