// Recognising a file's kind by its contents and its name: the answer of the
// built-in file kind services.

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/path_helpers.h"
#include "model/media/file_kinds.h"
#include "model/media/file_kinds_services.h"
#include "platform/base/byte_order.h"
#include "platform/fs/file.h"
#include "platform/riff/mmio_file.h"
#include "platform/text/nocase.h"

namespace {

// No file of the program has more chunks before the one that decides.
constexpr int kMaxChunksSniffed = 10000;

constexpr FOURCC Id(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }

// The first known chunk of a "KTRV" form decides the kind.
int32_t KindOfProjectChunk(FOURCC id) {
    struct Entry {
        FOURCC id;
        int32_t kind;
    };
    static constexpr Entry kTable[] = {
        {Id("SVIP"), kFileKindVirtualProject}, {Id("SHDP"), kFileKindAudioProject},
        {Id("SRAP"), kFileKindRapProject},     {Id("SOBJ"), kFileKindObjectFile},
        {Id("MAFX"), kFileKindAudioEffect},    {Id("SAFX"), kFileKindAudioEffect},
        {Id("SIFX"), kFileKindImageEffect},    {Id("STFX"), kFileKindTitleEffect},
        {Id("S3FX"), kFileKind3DEffect},       {Id("trns"), kFileKindTransition},
        {Id("MVPH"), kFileKindMovieProject},
    };
    for (const Entry& e : kTable)
        if (e.id == id) return e.kind;
    return 0;
}

// Kinds by extension (without the dot, lower case).
int32_t KindOfExtension(std::string_view path) {
    struct Entry {
        const char* extension;
        int32_t kind;
    };
    static constexpr Entry kTable[] = {
        // Read through a video reader.
        {"avi", 45}, {"mpg", 45}, {"mpeg", 45}, {"mpe", 45}, {"m1v", 45}, {"m2v", 45}, {"mp4", 45},
        {"m4v", 45}, {"mov", 45}, {"qt", 45}, {"mkv", 45}, {"webm", 45}, {"wmv", 45}, {"asf", 45},
        {"flv", 45}, {"3gp", 45}, {"3g2", 45}, {"mts", 45}, {"m2ts", 45}, {"ts", 45}, {"vob", 45},
        {"dv", 45}, {"dif", 45}, {"mod", 45}, {"tod", 45}, {"qzv", 45}, {"x3d", 45}, {"vfx", 45},
        {"vis", 45},
        // Pictures.
        {"jpg", 51}, {"jpeg", 51}, {"jpe", 51}, {"png", 51}, {"bmp", 51}, {"gif", 51}, {"tif", 51},
        {"tiff", 51}, {"tga", 51}, {"pcx", 51}, {"webp", 51},
        // Audio.
        {"mp3", 105}, {"mp2", 105}, {"mpa", 105}, {"ogg", 124}, {"oga", 124}, {"flac", 124},
        {"wma", 124}, {"aac", 124}, {"m4a", 124}, {"aif", 124}, {"aiff", 124}, {"aifc", 124},
        {"ac3", 124}, {"opus", 124}, {"mid", 48}, {"midi", 48}, {"kar", 48}, {"cda", 117},
        // The program's own files that are not RIFF forms.
        {"syn", 107}, {"tpt", 111}, {"tfx", 202}, {"vxx", 104}, {"m3d", 206}, {"t3d", 207},
        {"dip", 127}, {"edl", 109},
    };
    const PathParts parts = SplitPathParts(path);
    if (parts.extension.size() < 2) return 0;
    const std::string_view ext = std::string_view(parts.extension).substr(1);
    for (const Entry& e : kTable)
        if (plat::EqualsNoCase(ext, e.extension)) return e.kind;
    return 0;
}

// A few signatures of files whose name says nothing.
int32_t KindOfSignature(const unsigned char* head, int64_t n) {
    auto starts = [&](const char* magic, size_t len) {
        return n >= static_cast<int64_t>(len) && std::memcmp(head, magic, len) == 0;
    };
    if (starts("MThd", 4)) return kFileKindMidi;
    if (starts("OggS", 4)) return kFileKindCodecAudio;
    if (starts("\xFF\xD8\xFF", 3) || starts("\x89PNG", 4) || starts("GIF8", 4)) return kFileKindPicture;
    if (starts("ID3", 3)) return kFileKindMpegAudio;
    return 0;
}

// The id of the first child of a form that `known` accepts, or 0.
template <class Known>
FOURCC FirstKnownChunk(plat::MmioFile& file, const MMCKINFO& form, Known known) {
    MMCKINFO child;
    for (int i = 0; i < kMaxChunksSniffed; ++i) {
        if (file.Descend(&child, &form, 0) != MMSYSERR_NOERROR) break;
        if (known(child.ckid)) return child.ckid;
        if (file.Ascend(&child, 0) != MMSYSERR_NOERROR) break;
    }
    return 0;
}

// A RIFF form "KTRV": the first known chunk among its children.
int32_t WalkProjectForm(plat::MmioFile& file, const MMCKINFO& form) {
    return KindOfProjectChunk(
        FirstKnownChunk(file, form, [](FOURCC id) { return KindOfProjectChunk(id) != 0; }));
}

// A RIFF form "WAVE": a wave file unless its format needs a codec. Damaged
// wave files stay wave files: the wave loader names what is wrong with them.
RecognizedFile WalkWaveForm(plat::MmioFile& file, const MMCKINFO& form) {
    RecognizedFile result{kFileKindWave, 0};
    MMCKINFO child;
    for (int i = 0; i < kMaxChunksSniffed; ++i) {
        if (file.Descend(&child, &form, 0) != MMSYSERR_NOERROR) break;
        if (child.ckid == Id("fmt ")) {
            unsigned char format[16] = {};
            if (child.cksize >= 4 && file.Read(format, 4) == 4) {
                const uint16_t tag = plat::LoadLe16(format);
                result.channels = plat::LoadLe16(format + 2);
                if (tag != 1 && tag != 3 && tag != 0xFFFE) result.kind = kFileKindCodecAudio;
            }
            break;
        }
        if (file.Ascend(&child, 0) != MMSYSERR_NOERROR) break;
    }
    return result;
}

// The kind of a RIFF file by its form; nothing for a form this program does
// not know (its name decides then).
std::optional<RecognizedFile> RecognizeRiff(const std::string& path) {
    UINT error = 0;
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ, &error);
    if (!file) return RecognizedFile{};
    MMCKINFO form;
    if (file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR) return std::nullopt;
    if (form.fccType == Id("KTRV")) {
        if (const int32_t kind = WalkProjectForm(*file, form)) return RecognizedFile{kind, 0};
        // A project form without a known chunk: only disc projects and EDL
        // files are known by their names.
        const int32_t byName = KindOfExtension(path);
        return RecognizedFile{byName == kFileKindDiscProject || byName == kFileKindEdl ? byName : 0, 0};
    }
    if (form.fccType == Id("WAVE")) return WalkWaveForm(*file, form);
    if (form.fccType == Id("AUFX")) return RecognizedFile{kFileKindAudioEffect, 0};
    if (form.fccType == Id("AVI ")) return RecognizedFile{kFileKindImportModule, 0};
    if (form.fccType == Id("CDDA")) return RecognizedFile{kFileKindCdTrack, 0};
    if (form.fccType == Id("RMID")) return RecognizedFile{kFileKindMidi, 0};
    // Albums: imported as new arrangements.
    if (form.fccType == Id("MAKE")) return RecognizedFile{kFileKindForeignProject, 0};
    return std::nullopt;
}

}  // namespace

RecognizedFile RecognizeFileKind(const std::string& path) {
    if (path.empty()) return {kFileKindNotAsked, 0};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {kFileKindMissing, 0};
    // Folders, pipes and devices are no media: never opened (a pipe would block).
    if (!S_ISREG(st.st_mode)) return {};
    if (st.st_size == 0) return {kFileKindEmpty, 0};

    unsigned char head[12] = {};
    int64_t n = 0;
    {
        plat::File file = plat::File::Open(path, plat::kRead);
        if (!file.IsOpen()) return {};
        n = file.Read(head, sizeof head);
    }
    if (n == static_cast<int64_t>(sizeof head) &&
        (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0)) {
        if (const std::optional<RecognizedFile> riff = RecognizeRiff(path)) return *riff;
    }
    if (const int32_t kind = KindOfExtension(path)) return {kind, 0};
    return {KindOfSignature(head, n), 0};
}

uint32_t GetProjectFileChunk(const std::string& path) {
    static constexpr FOURCC kHeaderChunks[] = {
        Id("SOBJ"), Id("SRAP"), Id("SHDP"), Id("SVIP"), Id("S3FX"), Id("MAFX"),
        Id("SAFX"), Id("SCFX"), Id("SIFX"), Id("STFX"), Id("trns"),
    };
    UINT error = 0;
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ, &error);
    if (!file) return 0;
    MMCKINFO form;
    if (file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR || form.ckid != FOURCC_RIFF ||
        form.fccType != Id("KTRV"))
        return 0;
    return FirstKnownChunk(*file, form, [](FOURCC id) {
        for (FOURCC known : kHeaderChunks)
            if (known == id) return true;
        return false;
    });
}

int32_t GetProjectFileKind(plat::MmioFile& file, const std::string& name) {
    MMCKINFO form;
    if (file.Seek(0, SEEK_SET) == 0 && file.Descend(&form, nullptr, 0) == MMSYSERR_NOERROR &&
        form.ckid == FOURCC_RIFF && form.fccType == Id("KTRV")) {
        MMCKINFO child;
        for (int i = 0; i < kMaxChunksSniffed; ++i) {
            if (file.Descend(&child, &form, 0) != MMSYSERR_NOERROR) break;
            if (const int32_t kind = KindOfProjectChunk(child.ckid)) return kind;
            if (file.Ascend(&child, 0) != MMSYSERR_NOERROR) break;
        }
    }
    file.Seek(0, SEEK_SET);
    form.fccType = Id("AUFX");
    if (file.Descend(&form, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) return kFileKindAudioEffect;
    file.Seek(0, SEEK_SET);
    const int32_t byName = KindOfExtension(name);
    return byName == kFileKindDiscProject || byName == kFileKindEdl ? byName : 0;
}

HRESULT DescendToWaveData(plat::MmioFile& file, MMCKINFO* data) {
    MMCKINFO form;
    form.fccType = Id("WAVE");
    if (file.Descend(&form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return E_FAIL;
    MMCKINFO chunk;
    chunk.ckid = Id("data");
    if (file.Descend(&chunk, &form, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return E_FAIL;
    if (data != nullptr) *data = chunk;
    return S_OK;
}
