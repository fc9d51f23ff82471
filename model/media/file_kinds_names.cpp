// Small name and content tests of media paths.

#include "model/media/file_kinds_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "core/files/path_helpers.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/media/file_kinds_services.h"
#include "platform/riff/mmio_file.h"

namespace {

// Answers yes-or-no questions about media paths and builds the audio project name. The extension
// is tested first where one matters, so most paths are settled without touching the disk. Only the
// title test opens a file, and it keeps its last answer in a one-entry cache shared by all threads
// under a mutex. Folder questions compare text against the folders FileKindServices names, and the
// project name comes from ProjectLookupServices.
constexpr FOURCC kKtrv = mmioFOURCC('K', 'T', 'R', 'V');
constexpr FOURCC kPhys = mmioFOURCC('p', 'h', 'y', 's');
constexpr FOURCC kFile = mmioFOURCC('f', 'i', 'l', 'e');
// The physical-file record: 2296 bytes, its media kind (int16) at offset 258.
constexpr int64_t kFilePhysicalBytes = 2296;
constexpr int64_t kMediaKindOffset = 258;
constexpr int16_t kMediaKindTitle = 5;
constexpr int kMaxChunksWalked = 10000;

// Walks two levels of chunks: the children of the form, and the records inside each matching list.
// A file that cannot be opened, has another form or breaks off early counts as no title.
bool ReadsAsTitleTake(const std::string& path) {
    UINT error = 0;
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ, &error);
    if (!file) return false;
    MMCKINFO form;
    form.fccType = kKtrv;
    if (file->Descend(&form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return false;
    int walked = 0;
    MMCKINFO child;
    // Both loops count with the same variable, so the limit bounds the whole walk and not each
    // list; a damaged file cannot keep it running.
    while (walked++ < kMaxChunksWalked && file->Descend(&child, &form, 0) == MMSYSERR_NOERROR) {
        if (child.ckid == FOURCC_LIST && child.fccType == kPhys) {
            MMCKINFO record;
            while (walked++ < kMaxChunksWalked && file->Descend(&record, &child, 0) == MMSYSERR_NOERROR) {
                // The kind takes bytes 258 and 259, so a record needs at least 260 bytes to be
                // looked at.
                if (record.ckid == kFile && record.cksize >= kMediaKindOffset + 2) {
                    unsigned char data[kFilePhysicalBytes] = {};
                    // A shorter record is read whole and a longer one only up to the buffer: 300
                    // bytes give 300, 5000 give 2296.
                    const int64_t want = std::min<int64_t>(record.cksize, kFilePhysicalBytes);
                    if (file->Read(data, want) == want) {
                        // Low byte first: 05 00 gives 5 | (0 << 8) = 5.
                        const int16_t kind =
                            static_cast<int16_t>(data[kMediaKindOffset] | (data[kMediaKindOffset + 1] << 8));
                        if (kind == kMediaKindTitle) return true;
                    }
                }
                // Ascend moves to the end of the record however much was read; without it the next
                // Descend would start inside the record's data.
                if (file->Ascend(&record, 0) != MMSYSERR_NOERROR) return false;
            }
        }
        if (file->Ascend(&child, 0) != MMSYSERR_NOERROR) return false;
    }
    return false;
}

// The last take file asked about, with the state of the file then.
struct TakeAnswer {
    std::string path;
    int64_t size = -1;
    int64_t mtimeNs = -1;
    bool isTitle = false;
};
std::mutex g_takeAnswerLock;  // guards g_takeAnswer
TakeAnswer g_takeAnswer;

// Failure is a state too: -1 for both values, which no existing file's size can equal. Otherwise
// the time is in nanoseconds, so 2 s and 5 ns give 2000000005.
void StatOf(const std::string& path, int64_t* size, int64_t* mtimeNs) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        *size = -1;
        *mtimeNs = -1;
        return;
    }
    *size = st.st_size;
    *mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool ExtensionIs(const char* path, const char* extension) { return path != nullptr && HasExtension(path, extension); }

}  // namespace

bool IsCfxFileName(const char* path) { return ExtensionIs(path, ".cfx"); }

bool IsTitleTakeFile(const char* path) {
    if (!ExtensionIs(path, ".TAK")) return false;
    const std::string name = path;
    int64_t size = 0;
    int64_t mtime = 0;
    // The state is taken before the contents are read. If the file is rewritten in between, the
    // answer is stored under the old size and time, and the next call reads again.
    StatOf(name, &size, &mtime);
    {
        std::lock_guard<std::mutex> hold(g_takeAnswerLock);
        if (g_takeAnswer.path == name && g_takeAnswer.size == size && g_takeAnswer.mtimeNs == mtime)
            return g_takeAnswer.isTitle;
    }
    // The lock is not held while reading, so a slow disk does not block other threads; two of them
    // may read the same file, and the later one's answer stays. Missing (-1) and empty files are
    // never opened, but their false is kept as well.
    const bool isTitle = size > 0 && ReadsAsTitleTake(name);
    std::lock_guard<std::mutex> hold(g_takeAnswerLock);
    g_takeAnswer = TakeAnswer{name, size, mtime, isTitle};
    return isTitle;
}

bool MakeAudioProjectName(char* out, size_t outSize, const char* mediaPath, int /*option*/) {
    if (out == nullptr || outSize == 0) return false;
    // Emptied before the path is checked, so a caller that ignores the result finds an empty text.
    out[0] = '\0';
    if (mediaPath == nullptr || mediaPath[0] == '\0') return false;
    return StorePathInBuffer(ProjectLookupServices().MakeAudioProjectName(mediaPath), out, outSize);
}

bool IsPathInFolder(const char* path, const char* folder) {
    if (path == nullptr || folder == nullptr || folder[0] == '\0') return false;
    std::string base = ToForwardSlashes(folder);
    // The closing slash keeps sibling folders apart: "C:\fx" becomes "C:/fx/", which matches
    // "C:/fx/a.cfx" but not "C:/fxold/a.cfx". The folder itself is not inside, as the path must be
    // longer.
    if (base.back() != '/') base += '/';
    const std::string p = ToForwardSlashes(path);
    return p.size() > base.size() && p.compare(0, base.size(), base) == 0;
}

bool HasCompanionFile(const char* path, bool cfxToo) {
    if (path == nullptr || path[0] == '\0') return false;
    if (ExtensionIs(path, ".qzv") || (cfxToo && ExtensionIs(path, ".cfx"))) return true;
    return IsPathInFolder(path, FileKindServices().RenderedMediaFolder().c_str());
}

bool IsProgramCfxFile(const char* path) {
    if (!ExtensionIs(path, ".CFX")) return false;
    for (const std::string& folder : FileKindServices().ProgramEffectFolders())
        if (IsPathInFolder(path, folder.c_str())) return true;
    return false;
}
