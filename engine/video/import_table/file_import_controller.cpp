/*
 * Keeps an ordered table of import modules and finds the one that takes a given file. Init fills
 * the table by row number, from the internal rows with their content checks and from the reader
 * factories for the other numbers. FindImportModule narrows the rows by extension and then lets
 * them probe the file; the first to accept wins, so the order of rows is the order of preference.
 * CreateReader turns the module id found this way into a reader. One controller serves the whole
 * program, and ControllerFileKinds puts it before the model's own file rules.
 */
#include "engine/video/import_table/file_import_controller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cstring>
#include <new>

#include "engine/video/readers/gif/gif_animated_import.h"
#include "engine/video/readers/audio/audio_file_checks.h"
#include "engine/video/import_table/audio_reader_choice.h"
#include "engine/video/readers/elf_exports.h"
#include "engine/video/readers/file_answers.h"
#include "engine/video/readers/reader_modules.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/qzv/qzv_stream.h"
#include "engine/video/readers/avi/avi_stream.h"
#include "engine/video/readers/movie/dshow_stream.h"
#include "model/media/album/album_file.h"
#include "engine/video/readers/streams/visualisation.h"
#include "engine/video/readers/streams/web_stream.h"
#include "model/media/file_kinds.h"
#include "model/media/file_kinds_services.h"
#include "platform/base/byte_order.h"
#include "platform/com/com_runtime.h"
#include "platform/media/media_probe.h"

namespace {
// Rows are numbered from 1, so the factory array has one element more and element 0 stays null.
constexpr int kTableRows = 28;
// The rows of the program's own readers: its QZV files, AVI files, and movies
// (MPEG-4 family, AVI, transport files).
constexpr int kQzvReaderRow = 11;
constexpr int kAviReaderRow = 19;
constexpr int kMovieReaderRow = 24;
// The row of the animated GIF reader.
constexpr int kGifReaderRow = 21;
// The row of web streams (play-lists and shortcuts naming a stream address).
constexpr int kWebStreamReaderRow = 13;
// The row of visualisations (".vis").
constexpr int kVisualisationReaderRow = 12;

// The rows not named here are left to OutsideReaderModuleFactory. A null factory makes Init leave
// the row out.
ReaderModuleFactory BuiltInReaderFactory(int row) {
    if (row == kGifReaderRow) return CreateGifAnimatedImport;
    if (row == kWebStreamReaderRow) return CreateWebStreamReader;
    if (row == kVisualisationReaderRow) return CreateVisualisationReader;
    if (row == kQzvReaderRow) return CreateQzvStreamReader;
    if (row == kAviReaderRow) return CreateAviStreamReader;
    return row == kMovieReaderRow ? CreateAviDsStreamReader : OutsideReaderModuleFactory(row);
}

std::array<ReaderModuleFactory, kTableRows + 1> DefaultReaderFactories() {
    std::array<ReaderModuleFactory, kTableRows + 1> factories{};
    for (int row = 1; row <= kTableRows; ++row) factories[static_cast<size_t>(row)] = BuiltInReaderFactory(row);
    return factories;
}
// Init reads this array, so a changed factory has no effect on a table already built.
std::array<ReaderModuleFactory, kTableRows + 1> g_readerFactories = DefaultReaderFactories();

// The extension without its dot, upper case; "TTT" when the name has none.
std::string UpperExtension(const std::string& path) {
    // A dot before the last slash belongs to a folder. A name ending in a dot gives an empty
    // string, not "TTT", and ListHasExtension refuses that.
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "TTT";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

// Whole-item match of an upper-case extension in a "|"-separated list.
bool ListHasExtension(const char* list, const std::string& ext) {
    if (list == nullptr || ext.empty()) return false;
    const char* item = list;
    while (true) {
        const char* end = std::strchr(item, '|');
        const size_t length = end ? static_cast<size_t>(end - item) : std::strlen(item);
        // Comparing the lengths first keeps "MP" from matching "MP3". The case of the list does
        // not matter.
        if (length == ext.size() && strncasecmp(item, ext.c_str(), length) == 0) return true;
        if (end == nullptr) return false;
        item = end + 1;
    }
}

// Up to 64 bytes of the start of a regular file; -1 when it cannot be read.
// A FIFO or a folder is never opened for reading. One search asks several
// checks about the same file, so the last head read on this thread is kept
// while the file's identity, size and time are unchanged.
int ReadHead(const char* path, uint8_t* head) {
    // The caller's buffer must hold 64 bytes. Bytes past the returned count are left as they were,
    // so a caller must test the count before it compares. An empty regular file gives 0, not -1.
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    thread_local struct {
        std::string path;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        timespec mtime{};
        uint8_t bytes[64];
        int count = -1;
    } last;
    if (last.count >= 0 && last.path == path && last.dev == st.st_dev && last.ino == st.st_ino &&
        last.size == st.st_size && last.mtime.tv_sec == st.st_mtim.tv_sec &&
        last.mtime.tv_nsec == st.st_mtim.tv_nsec) {
        std::memcpy(head, last.bytes, static_cast<size_t>(last.count));
        return last.count;
    }
    // O_NONBLOCK keeps the open from hanging should a FIFO have taken the name since the stat.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t n = ::read(fd, head, 64);
    ::close(fd);
    if (n < 0) return -1;
    // Stored after a successful read, so a failed one leaves the earlier entry whole.
    last.path = path;
    last.dev = st.st_dev;
    last.ino = st.st_ino;
    last.size = st.st_size;
    last.mtime = st.st_mtim;
    last.count = static_cast<int>(n);
    std::memcpy(last.bytes, head, static_cast<size_t>(n));
    return static_cast<int>(n);
}

// The comparison is exact, so the extensions passed in must be upper case.
bool HasExtension(const char* path, std::initializer_list<const char*> extensions) {
    const std::string ext = UpperExtension(path);
    for (const char* e : extensions)
        if (ext == e) return true;
    return false;
}

// The content checks of the internal rows: each gives a kind code or 0.
using Check = int32_t (*)(const char* path);

// Twelve bytes cover the RIFF tag, the size and the form at offset 8. This cheap test spares other
// files the full recognition, whose kind then has to reach kFileKindVirtualProject to count as a
// project.
int32_t CheckProject(const char* path) {
    uint8_t h[64];
    if (ReadHead(path, h) < 12 || std::memcmp(h, "RIFF", 4) != 0 ||
        (std::memcmp(h + 8, "KTRV", 4) != 0 && std::memcmp(h + 8, "AUFX", 4) != 0))
        return 0;
    const int32_t kind = RecognizeFileKind(path).kind;
    return kind >= kFileKindVirtualProject ? kind : 0;
}
// The RF64 tag is let through beside RIFF. The full recognition still decides, so a file with a
// WAVE head that it gives another kind is refused here and left to later rows.
int32_t CheckWave(const char* path) {
    uint8_t h[64];
    if (ReadHead(path, h) < 12 ||
        (std::memcmp(h, "RIFF", 4) != 0 && std::memcmp(h, "RF64", 4) != 0) ||
        std::memcmp(h + 8, "WAVE", 4) != 0)
        return 0;
    return RecognizeFileKind(path).kind == kFileKindWave ? kFileKindWave : 0;
}
// Goes by the name alone; the content is not looked at.
int32_t CheckOgg(const char* path) { return HasExtension(path, {"OGG"}) ? kFileKindCodecAudio : 0; }
int32_t CheckM3D(const char* path) { return HasExtension(path, {"M3D", "S3D"}) ? 206 : 0; }
int32_t CheckT3D(const char* path) { return HasExtension(path, {"T3D"}) ? 207 : 0; }
int32_t CheckTitle(const char* path) { return HasExtension(path, {"TTL", "RTF"}) ? 111 : 0; }
int32_t CheckTitlePreset(const char* path) {
    return HasExtension(path, {"TPT", "TFX", "CFX"}) ? 202 : 0;
}
int32_t CheckMidi(const char* path) {
    uint8_t h[64];
    return ReadHead(path, h) >= 4 && std::memcmp(h, "MThd", 4) == 0 ? kFileKindMidi : 0;
}
int32_t CheckCdda(const char* path) {
    uint8_t h[64];
    // The extension is tested first, so other files are not read for this row. Sixteen bytes are
    // needed because the "fmt " tag stands at offset 12.
    if (!HasExtension(path, {"CDA"}) || ReadHead(path, h) < 16) return 0;
    return std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "CDDA", 4) == 0 &&
                   std::memcmp(h + 12, "fmt ", 4) == 0
               ? kFileKindCdTrack
               : 0;
}
// Pictures by their magic until the picture loader decides.
int32_t CheckPicture(const char* path) {
    uint8_t h[64];
    const int n = ReadHead(path, h);
    // Two bytes are enough for the BMP and JPEG marks; the longer ones test the count themselves
    // before they compare.
    if (n < 2) return 0;
    const bool bmp = std::memcmp(h, "BM", 2) == 0;
    const bool jpeg = h[0] == 0xFF && h[1] == 0xD8;
    const bool png = n >= 8 && std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool gif = n >= 6 && (std::memcmp(h, "GIF87a", 6) == 0 || std::memcmp(h, "GIF89a", 6) == 0);
    // The two byte orders of TIFF, read as little-endian words: the bytes 49 49 2A 00 give
    // 0x002A4949 and 4D 4D 00 2A give 0x2A004D4D.
    const bool tiff = n >= 4 && (plat::LoadLe32(h) == 0x002A4949 || plat::LoadLe32(h) == 0x2A004D4D);
    return bmp || jpeg || png || gif || tiff ? kFileKindPicture : 0;
}
int32_t CheckAiff(const char* path) { return HasExtension(path, {"AIF", "AIFF"}) ? kFileKindMpegAudio : 0; }
// Plug-ins and synthesizers are shared objects exporting their entry point;
// the file is read, never loaded, to find out.
IVideoEffectFileProbe g_sharedObjectProbe;
// Null stands for g_sharedObjectProbe.
std::atomic<IVideoEffectFileProbe*> g_effectFileProbe{nullptr};
int32_t CheckVideoEffectPlugIn(const char* path) {
    return VideoEffectFileProbe().IsEffectFile(path) ? kFileKindPluginDescription : 0;
}
int32_t CheckSynthesizer(const char* path) { return SharedObjectExports(path, "TuvolinSynthesizer") ? kFileKindSynthObject : 0; }
// A file an audio reader can read with at least one channel. Choosing the
// reader asks this table again, so the check does not answer from inside itself.
int32_t CheckMultiAudio(const char* path) {
    // One flag per thread, so a check on another thread still gets its real answer. The inner call
    // gives 0, which sends the nested search on to the later rows instead of into endless
    // recursion.
    thread_local bool inside = false;
    if (inside) return 0;
    inside = true;
    const bool readable = CanReadAudioFile(path);
    inside = false;
    return readable ? 53 : 0;  // a file of the multi-audio import
}
// A file FFmpeg's demuxers recognise with a sound stream. Files with a
// picture stream are the movie reader's (or stay with the model's rules), so
// a video never turns into its sound alone. Answers are kept per file.
int32_t ProbeMediaFile(const char* path) {
    // The limits keep a search from dwelling on one file: 1 MiB of data, one second of analysed
    // media and two seconds in all.
    plat::media::OpenOptions bounds;
    bounds.probeBytes = 1 << 20;
    bounds.analyzeMicros = 1'000'000;
    bounds.timeoutMs = 2'000;
    plat::media::MediaInfo info;
    // A true result of Probe is an error. A negative index means that there is no stream of that
    // sort, so a file passes with sound and without a picture.
    if (plat::media::Probe(path, info, bounds) || info.bestAudio < 0 || info.bestVideo >= 0) return 0;
    return kFileKindMpegAudio;
}

int32_t CheckMediaProbe(const char* path) {
    if (!IsDecodableAudioFile(path)) return 0;  // not a type the decoding path takes
    // One cache for the whole program, built at the first call. It matters because a search may
    // put the same file to this row again and again.
    static FileAnswerCache answers(ProbeMediaFile);
    return answers.Get(path);
}
// Album files (a RIFF form "MAKE") open as new arrangements.
int32_t CheckAlbum(const char* path) {
    HMMIO file = mmioOpen(path, MMIO_READ);
    if (file == nullptr) return 0;
    // The check works on the open handle, which is closed whatever it answers.
    const int32_t kind = CSpindoAlbumFile::CheckFileType(file, path);
    mmioClose(file, 0);
    return kind;
}

// One line of the internal table. A null extension list together with a null exclude list makes
// the row a candidate for files of whatever name, so its check alone decides.
struct InternalRow {
    int row;
    GUID id;
    uint32_t kind;
    const char* extensions;
    const char* exclude;
    const char* name;
    Check check;
};

// The row numbers must ascend, because Init walks this table with a single cursor; a number out of
// order would block the entries after it. The gaps, such as 9 to 13, belong to the reader
// factories. Order also settles overlaps: rows 3, 8 and 27 list WAV, and once row 3 accepts a file
// the other two are not asked.
const InternalRow kInternalRows[] = {
    {1, {0x035144AF, 0xBFFC, 0x49F8, {0x9A, 0xB5, 0x9F, 0x42, 0xA0, 0xAC, 0x0D, 0x40}}, 6, nullptr, "AVI|BMP", "Internal Project Import", CheckProject},
    {2, {0xA8479259, 0x802B, 0x4F91, {0x83, 0xF1, 0x4B, 0x4D, 0x1A, 0xE4, 0x5C, 0xCD}}, 5, "ALB|SPD", nullptr, "Internal ALB/SPD Import", CheckAlbum},
    {3, {0xC943F92D, 0x1A2C, 0x4094, {0x8D, 0x6D, 0xAA, 0xB4, 0xC6, 0xAA, 0xB9, 0x2F}}, 14, "WAV", "AVI|BMP", "Internal RIFF Import", CheckWave},
    {4, {0x86E51B68, 0x2078, 0x45B2, {0xB9, 0x43, 0xAC, 0x4E, 0x97, 0x35, 0x96, 0xE0}}, 13, "OGG", nullptr, "Internal OGG Import", CheckOgg},
    {5, {0xEA85D062, 0x7590, 0x400F, {0xBC, 0x5D, 0x7B, 0x47, 0x86, 0xBE, 0x69, 0xC9}}, 5, "VFX|VXX", nullptr, "Internal VFX Import", CheckVideoEffectPlugIn},
    {6, {0x98CA90BE, 0x5C20, 0x417F, {0x94, 0xEE, 0x96, 0x8A, 0xF9, 0x2D, 0x66, 0x6B}}, 4, nullptr, nullptr, "Internal M3D Import", CheckM3D},
    {7, {0xE91599C5, 0x7BE5, 0x4E8E, {0x9C, 0xC0, 0x0D, 0x83, 0xCD, 0xFD, 0x74, 0x53}}, 4, nullptr, nullptr, "Internal T3D Import", CheckT3D},
    {8, {0xD415EE99, 0x4ED3, 0x47EC, {0x82, 0xAA, 0x43, 0xFF, 0xE3, 0x2F, 0x4A, 0xC4}}, 14, "MP3|MPG|MPA|M1A|M2A|WAV", nullptr, "Internal Multi-Audio Import", CheckMultiAudio},
    {14, {0x7E940442, 0x81EE, 0x42F0, {0xA8, 0x19, 0xDD, 0xC5, 0x25, 0xC0, 0x44, 0x50}}, 4, nullptr, nullptr, "Internal TTL Import", CheckTitle},
    {15, {0x61ADFE4C, 0x324C, 0x4C84, {0xB2, 0x55, 0xD4, 0x33, 0x4B, 0x45, 0x01, 0xB2}}, 4, nullptr, nullptr, "Internal TPT Import", CheckTitlePreset},
    {16, {0x27C14538, 0x9325, 0x4418, {0xA9, 0xE3, 0x6D, 0xA9, 0xFD, 0x4C, 0xBE, 0x4A}}, 5, "MID|MIDI", nullptr, "Internal MIDI Import", CheckMidi},
    {17, {0x357EF2E9, 0x43AC, 0x41E9, {0xAA, 0xA3, 0x45, 0x50, 0xF7, 0x12, 0xED, 0x68}}, 5, "SYN", nullptr, "Internal Synthesizer Import", CheckSynthesizer},
    {20, {0x09EE6918, 0x0541, 0x483D, {0xB2, 0xA3, 0xD1, 0xA9, 0x16, 0x15, 0x20, 0xB4}}, 45, "CDA", nullptr, "Internal CDDA Import", CheckCdda},
    {22, {0xCF5CF2A8, 0x340A, 0x400C, {0x9A, 0x25, 0x4F, 0x35, 0x92, 0x1F, 0xBB, 0xC1}}, 7,
     "BMP|GIF|DIB|RLE|JPE|JFIF|JPG|JPEG|QZB|PCX|PNG|PPM|PGM|PSD|RAS|SUN|PDP|TGA|TIF|TIFF|PCD",
     "AVI|WMV|ASF|MOV|MPG|M2V|MPEG|M1V|M1A|M2A|QT|MP3|OGG|VOB|WMA", "Internal Bitmap Import", CheckPicture},
    {26, {0x86432BAF, 0x65BC, 0x469A, {0x82, 0x96, 0xF7, 0xC3, 0x67, 0x62, 0x69, 0xEB}}, 13, "AIFF|AIF|AIFC", nullptr, "Internal Aiff Import", CheckAiff},
    {27, {0x0C67C614, 0xF689, 0x4B80, {0x8E, 0xE4, 0xE9, 0x88, 0x95, 0x88, 0x8E, 0xE4}}, 13,
     "MP3|WMA|WMV|ASF|MPG|MPA|M2A|M1A|WAV|AVI|QMP|MP2|AAC|M4A|AC3", nullptr, "Internal DirectShow Import", CheckMediaProbe},
};

// The object behind every internal row: its description and its content check.
class CImportModule final : public IQZVideoImportPlugIn, public IQZVideoStream {
public:
    // Keeps a reference to the row, which must outlive the module; the static table does.
    explicit CImportModule(const InternalRow& row) : row_(row) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        return QueryImportModuleInterface(this, iid, out);
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        // The count is kept in a local because the object may be gone by the return. The private
        // destructor leaves Release as the way to end a module, which starts with one reference
        // for its creator.
        const int32_t left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    // The strings are copies in task memory and pass to the caller, who frees them as
    // FreeInfoStrings does.
    HRESULT GetModuleInfo(ImportModuleInfo* info) override {
        if (info == nullptr) return E_POINTER;
        *info = ImportModuleInfo{sizeof(ImportModuleInfo), row_.id, row_.kind, CopyToTaskMemory(row_.exclude),
                                 CopyToTaskMemory(row_.extensions), CopyToTaskMemory(row_.name)};
        return S_OK;
    }
    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        if (reserved != nullptr) *reserved = 0;
        if (path == nullptr) return E_POINTER;
        const int32_t found = row_.check(path);
        if (kind != nullptr) *kind = found;
        // S_FALSE passes the SUCCEEDED test, so a caller must compare with S_OK to learn whether
        // the file was accepted.
        return found != 0 ? S_OK : S_FALSE;
    }

private:
    ~CImportModule() = default;
    const InternalRow& row_;
    std::atomic<int32_t> refs_{1};
};

// Setting the pointers to null makes a second call harmless, since CoTaskMemFree accepts null.
void FreeInfoStrings(ImportModuleInfo& info) {
    CoTaskMemFree(info.excludeExtensions);
    CoTaskMemFree(info.extensions);
    CoTaskMemFree(info.displayName);
    info.excludeExtensions = info.extensions = info.displayName = nullptr;
}
}  // namespace

// Numbers outside 1 to 28 are ignored. For a number held by kInternalRows the factory is stored
// but not used, as Init looks at the internal table first.
void SetReaderModuleFactory(int row, ReaderModuleFactory factory) {
    if (row >= 1 && row <= kTableRows) g_readerFactories[static_cast<size_t>(row)] = factory;
}

ReaderModuleFactory DefaultReaderModuleFactory(int row) { return BuiltInReaderFactory(row); }

// Takes over the caller's reference to the module: the row keeps it on success, and both failure
// paths below the null test release it.
bool FileImportController::AddRow(IUnknown* module, ReaderModuleFactory factory) {
    if (module == nullptr) return false;
    IQZVideoImportPlugIn* plugIn = nullptr;
    Row row;
    row.module = module;
    row.createReader = factory;
    if (FAILED(module->QueryInterface(IID_IQZVideoImportPlugIn, reinterpret_cast<void**>(&plugIn))) ||
        plugIn == nullptr) {
        module->Release();
        return false;
    }
    const HRESULT hr = plugIn->GetModuleInfo(&row.info);
    plugIn->Release();
    if (FAILED(hr)) {
        // The module may have filled some of the strings before it failed.
        FreeInfoStrings(row.info);
        module->Release();
        return false;
    }
    // From here rows_ holds the module reference and the strings, and ReleaseModules gives them
    // back.
    rows_.push_back(row);
    return true;
}

// May be called again, as the old rows go first. A module that cannot be made or described is
// skipped without failing the whole, so a position in rows_ can be lower than the row number
// suggests.
HRESULT FileImportController::Init() {
    ReleaseModules();
    size_t internal = 0;
    for (int number = 1; number <= kTableRows; ++number) {
        if (internal < std::size(kInternalRows) && kInternalRows[internal].row == number) {
            // The class has two interface bases, so the conversion to IUnknown must name one of
            // them. A failed allocation gives null, which AddRow refuses.
            AddRow(static_cast<IQZVideoImportPlugIn*>(new (std::nothrow) CImportModule(kInternalRows[internal])),
                   nullptr);
            ++internal;
        } else if (ReaderModuleFactory factory = g_readerFactories[static_cast<size_t>(number)]) {
            // The factory is called once for the module in the table and kept in the row to make
            // readers later.
            AddRow(factory(), factory);
        }
    }
    return S_OK;
}

// The pointer leads into rows_ and goes stale with the next Init or ReleaseModules.
const FileImportController::Row* FileImportController::FindRow(const GUID& id) const {
    for (const Row& row : rows_)
        if (row.info.moduleId == id) return &row;
    return nullptr;
}

// Mode 0 takes candidates by list, by exclusion or for want of both lists. Bit 0 of the mode
// restricts them to the extension list, and mode 4 resumes a search behind the module in
// *moduleId. *moduleId is written when a row accepts and otherwise keeps its value.
int32_t FileImportController::FindImportModule(const std::string& path, GUID* moduleId,
                                               uint32_t mode) const {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return kFileKindMissing;
    // Devices and folders may report size 0 too, so the size counts for regular files alone.
    if (S_ISREG(st.st_mode) && st.st_size == 0) return kFileKindEmpty;
    const std::string ext = UpperExtension(path);
    size_t start = 0;
    if (mode == 4) {
        const Row* after = moduleId != nullptr ? FindRow(*moduleId) : nullptr;
        if (after == nullptr) return 0;
        // A module found at index 4 makes the search go on at index 5. An unknown or absent id
        // ends it with 0 instead of starting over.
        start = static_cast<size_t>(after - rows_.data()) + 1;
    }
    const bool byList = (mode & 1) != 0;
    for (size_t i = start; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        // Bit 0 of the flags, set through SetModuleFlags, takes a row out of the search.
        if (row.module == nullptr || (row.flags & 1) != 0) continue;
        const ImportModuleInfo& info = row.info;
        // A list counts when the matching bit of the kind is set. With the exclude bit, a list
        // "AVI|BMP" makes a file named "x.dat" a candidate and "x.avi" none.
        bool candidate = (info.kind & IMK_INCLUDE) != 0 && ListHasExtension(info.extensions, ext);
        if (!byList && !candidate) {
            candidate = (info.excludeExtensions != nullptr && (info.kind & IMK_EXCLUDE) != 0 &&
                         !ListHasExtension(info.excludeExtensions, ext)) ||
                        (info.extensions == nullptr && info.excludeExtensions == nullptr);
        }
        if (!candidate) continue;
        IQZVideoStream* stream = nullptr;
        if (FAILED(row.module->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream))) ||
            stream == nullptr)
            continue;
        int32_t kind = 0;
        bool accepted = false;
        // In list mode the extension is enough for a row that does not ask for a probe. A path
        // that is no regular file is accepted the same way, without its content being read.
        if (byList && ((info.kind & IMK_PROBE) == 0 || !S_ISREG(st.st_mode))) {
            accepted = true;
            kind = kFileKindImportModule;
        } else {
            int32_t reserved = 0;
            accepted = stream->ProbeFile(path.c_str(), &reserved, &kind) == S_OK;
            // Without this an accepted file of unnamed kind would look like no match, as 0 is the
            // answer for that.
            if (accepted && kind == 0) kind = kFileKindImportModule;
        }
        stream->Release();
        if (accepted) {
            if (moduleId != nullptr) *moduleId = info.moduleId;
            return kind;
        }
    }
    return 0;
}

HRESULT FileImportController::GetModuleCount(int32_t* count) const {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<int32_t>(rows_.size());
    return S_OK;
}

// Bit 1 of the flags asks for a wrapper, which the caller releases, as CreateAudioReaderForFile
// does after its query.
HRESULT FileImportController::CreateReader(const GUID& id, IUnknown** reader, uint32_t flags) const {
    if (reader == nullptr) return E_POINTER;
    const Row* row = FindRow(id);
    if (row == nullptr) return E_FAIL;
    // Without that bit the caller gets the table's own module with no reference added, so it must
    // not release it and must not use it after ReleaseModules.
    if ((flags & 2) == 0) {
        *reader = row->module;
        return S_OK;
    }
    // A wrapper: the four pooled modules' wrappers borrow readers from the
    // reader pool, the others own a fresh reader of the module.
    *reader = CreateReaderWrapper(row->createReader, id, flags);
    return *reader != nullptr ? S_OK : E_FAIL;
}

// Internal rows have no factory and so do not count; this asks for a reader module that is not
// marked as audio.
bool FileImportController::HasVideoReaderRow() const {
    for (const Row& row : rows_)
        if (row.createReader != nullptr && row.module != nullptr && (row.info.kind & IMK_AUDIO) == 0) return true;
    return false;
}

// The index is a position in rows_ from 0, not a row number, and the module is lent without an
// added reference.
HRESULT FileImportController::GetModule(int32_t index, IUnknown** module) const {
    if (module == nullptr) return E_POINTER;
    if (index < 0 || static_cast<size_t>(index) >= rows_.size()) return E_FAIL;
    *module = rows_[static_cast<size_t>(index)].module;
    return S_OK;
}

HRESULT FileImportController::GetModuleFlags(const GUID& id, int32_t* flags, int32_t* kind) const {
    const Row* row = FindRow(id);
    if (row == nullptr) return E_FAIL;
    if (flags != nullptr) *flags = row->flags;
    if (kind != nullptr) *kind = static_cast<int32_t>(row->info.kind);
    return S_OK;
}

HRESULT FileImportController::SetModuleFlags(const GUID& id, int32_t flags) {
    // The cast is sound because this method is not const, so the rows are not either.
    Row* row = const_cast<Row*>(FindRow(id));
    if (row == nullptr) return E_FAIL;
    // Replaces the whole value, so a caller who wants to change one bit must read the flags first.
    // The next Init builds new rows and loses the setting.
    row->flags = flags;
    return S_OK;
}

// The reference and the strings taken in AddRow are given back here, once per row, before the rows
// themselves go.
void FileImportController::ReleaseModules() {
    for (Row& row : rows_) {
        if (row.module != nullptr) row.module->Release();
        FreeInfoStrings(row.info);
    }
    rows_.clear();
}

// Goes by the name alone and ignores the row flags. A mask of 0 switches its filter off; otherwise
// a row needs at least one of the include bits and none of the exclude bits.
bool FileImportController::IsExtensionOfImportModule(const std::string& path, uint32_t includeKinds,
                                                     uint32_t excludeKinds) const {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // Tested here because UpperExtension would turn a missing extension into "TTT", which could
    // then be looked up like a real one. A name ending in a dot is refused too.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 >= path.size())
        return false;
    const std::string ext = UpperExtension(path);
    for (const Row& row : rows_) {
        if (row.info.extensions == nullptr || std::strlen(row.info.extensions) < 2) continue;
        if (includeKinds != 0 && (row.info.kind & includeKinds) == 0) continue;
        if (excludeKinds != 0 && (row.info.kind & excludeKinds) != 0) continue;
        if (ListHasExtension(row.info.extensions, ext)) return true;
    }
    return false;
}

// Leaves out the rows that ask for a probe, so the ones that remain are those FindImportModule
// accepts by extension alone in list mode.
bool IsReaderModuleExtension(const FileImportController& controller, const std::string& path) {
    return controller.IsExtensionOfImportModule(path, 0, IMK_PROBE);
}

namespace {
// Null before CreateFileImportController and after the release; the code below must allow for
// that.
FileImportController* g_controller = nullptr;

// Asks the controller first and uses the base class's rules when there is no controller or no
// module takes the file. The flags reach those rules alone, since the controller is searched with
// mode 0.
class ControllerFileKinds final : public IFileKindServices {
public:
    int32_t QueryFileKind(const std::string& path, GUID* moduleId, uint32_t flags) override {
        const FileImportController* controller = g_controller;
        if (controller == nullptr) return IFileKindServices::QueryFileKind(path, moduleId, flags);
        GUID accepted = GUID_NULL;
        const int32_t kind = controller->FindImportModule(path, &accepted, 0);
        if (kind == 0) return IFileKindServices::QueryFileKind(path, moduleId, flags);
        // Missing and empty files get their special kinds from the controller without a module
        // having accepted them. A kind not above 0 therefore clears the id.
        if (moduleId != nullptr) *moduleId = kind > 0 ? accepted : GUID_NULL;
        return kind;
    }
};
}  // namespace

// Later calls give the same object, and no count is kept, so a single release ends it for everyone
// who holds the pointer.
FileImportController* CreateFileImportController() {
    if (g_controller == nullptr) {
        g_controller = new FileImportController;
        g_controller->Init();
    }
    return g_controller;
}

void ReleaseFileImportController() {
    delete g_controller;
    g_controller = nullptr;
}

FileImportController* GetFileImportController() { return g_controller; }

// The default test looks for the exported name "xEffect"; a probe set from outside can answer
// differently.
bool IVideoEffectFileProbe::IsEffectFile(const std::string& path) { return SharedObjectExports(path.c_str(), "xEffect"); }
IVideoEffectFileProbe& VideoEffectFileProbe() {
    IVideoEffectFileProbe* probe = g_effectFileProbe.load(std::memory_order_acquire);
    return probe != nullptr ? *probe : g_sharedObjectProbe;
}
// The probe is kept as a bare pointer, so the caller must keep it alive while it is set. Null
// brings the default back. The release store pairs with the acquire load in VideoEffectFileProbe.
void SetVideoEffectFileProbe(IVideoEffectFileProbe* probe) { g_effectFileProbe.store(probe, std::memory_order_release); }

// The object may be handed out before a controller exists, because QueryFileKind looks for the
// controller anew at each call.
IFileKindServices& ImportControllerFileKinds() {
    static ControllerFileKinds services;
    return services;
}
