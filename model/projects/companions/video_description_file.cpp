// Companion file names and the video description file.

#include "model/projects/companions/video_description_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/markers/commercial_markers.h"
#include "model/projects/wave/file_checksum.h"
#include "model/records/file_fields.h"
#include "model/records/mmio_atomic_write.h"
#include "platform/riff/mmio_file.h"
#include "platform/text/nocase.h"

namespace {

// Builds the companion file name for a media file, writes and reads the RIFF description stored
// under it, and keeps the description loaded for a project. Saving runs from the name through
// WriteFileThroughTemp to WriteDescription and WriteAnalysis; loading runs through
// ReadVideoDescriptionFile to ReadDescription and ReadAnalysis. Loading fills a local description
// first, so the caller's object and the project change only once the whole file is accepted. Kept
// descriptions sit in a map keyed by the project's address, under one mutex.
// InstallVideoDescriptionLoader has to run before project creation and deletion can reach that
// map.
constexpr FOURCC Id(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }
constexpr FOURCC kForm = Id("KTRV");
// Bounds the child loops in both readers; reaching it ends the loop as if the children had run
// out, without an error.
constexpr int kMaxChildren = 100000;
constexpr uint32_t kRecordVersion = 3;

// The first message wins: text is stored only while the string is empty. A precise reason from
// ReadDescription therefore survives the general "Read error" its caller adds, and a caller
// passing a string that already holds text gets no new message.
void Fail(std::string* error, std::string text) {
    if (error != nullptr && error->empty()) *error = std::move(text);
}

bool Ok(UINT r) { return r == MMSYSERR_NOERROR; }

uint64_t BlockSize(const std::array<uint8_t, kDescribedRecordSize>& record) {
    return file_fields::GetU64(record.data() + kDescribedBlockSizeOffset);
}

// The block size the record allows a chunk to fill: the chunk's bytes, no
// more than the stored size when that is set and fits 32 bits.
uint64_t BlockLimit(const std::array<uint8_t, kDescribedRecordSize>& record, uint64_t available) {
    // A stored size of 4 with 8 bytes available gives 4; a stored 20 gives 8; a stored 0, or one
    // of 2^32 and more, also gives 8. The result never exceeds the available bytes, so a damaged
    // size field cannot enlarge the block beyond its chunk.
    const uint64_t stored = BlockSize(record);
    return stored != 0 && (stored >> 32) == 0 ? std::min(stored, available) : available;
}

// A size of zero succeeds without touching the file, which lets an empty block through; a short
// read counts as failure.
bool ReadBytes(plat::MmioFile& file, uint8_t* out, int64_t size) { return size == 0 || file.Read(out, size) == size; }

constexpr FOURCC kAnalysisList = Id("fran");
// Sizes in the file: four 32-bit words, then two and three signed 32-bit values for a pair and a
// run. The words are the largest record, so ReadAnalysis can use one buffer of this size for all
// three kinds.
constexpr int64_t kAnalysisWordsSize = 16;
constexpr int64_t kAnalysisPairSize = 8;
constexpr int64_t kAnalysisRunSize = 12;

bool WriteAnalysis(plat::MmioFile& file, const VideoDescription& d) {
    MMCKINFO list{};
    list.fccType = kAnalysisList;
    if (!Ok(file.CreateChunk(&list, MMIO_CREATELIST))) return false;
    uint8_t words[kAnalysisWordsSize];
    for (size_t i = 0; i < d.analysisWords.size(); ++i) file_fields::PutU32(words + 4 * i, d.analysisWords[i]);
    if (!Ok(file.WriteChunk(Id("faio"), words, kAnalysisWordsSize))) return false;
    for (const auto& pair : d.analysisPairs) {
        uint8_t b[kAnalysisPairSize];
        file_fields::PutI32(b, pair[0]);
        file_fields::PutI32(b + 4, pair[1]);
        if (!Ok(file.WriteChunk(Id("fafc"), b, kAnalysisPairSize))) return false;
    }
    for (const DescribedFrameRun& run : d.blackFrameRuns) {
        uint8_t b[kAnalysisRunSize];
        file_fields::PutI32(b, run.start);
        file_fields::PutI32(b + 4, run.end);
        file_fields::PutI32(b + 8, run.flags);
        if (!Ok(file.WriteChunk(Id("fabf"), b, kAnalysisRunSize))) return false;
    }
    // The list's size is known only now; leaving the created chunk puts it into the header, and
    // the form's later chunks then follow the list instead of landing inside it.
    return Ok(file.Ascend(&list, 0));
}

// The analysis list's children: each read into its record zero-filled and
// cut to the record's size; the first that is shorter than its record, or
// reaches past the list, ends the list without failing the description.
void ReadAnalysis(plat::MmioFile& file, const MMCKINFO& list, VideoDescription& out) {
    // Set before any child is read, so an empty or damaged list still counts as an analysis, with
    // the default words. A second list in the same file replaces what the first one gave.
    out.hasAnalysis = true;
    out.analysisWords = kDefaultAnalysisWords;
    out.analysisPairs.clear();
    out.blackFrameRuns.clear();
    std::vector<DescribedFrameRun> runs;  // in file order
    const int64_t listEnd = static_cast<int64_t>(list.dwDataOffset) + file.ChunkSize64(list);
    if (file.Seek(static_cast<int64_t>(list.dwDataOffset) + 4, SEEK_SET) < 0) return;  // past the list's type
    MMCKINFO child{};
    for (int n = 0; n < kMaxChildren && Ok(file.Descend(&child, const_cast<MMCKINFO*>(&list), 0)); ++n) {
        const int64_t size = file.ChunkSize64(child);
        if (static_cast<int64_t>(child.dwDataOffset) + size > listEnd) break;
        // Zero marks a child of unknown kind, which is passed over rather than ending the list.
        const int64_t record = child.ckid == Id("faio")   ? kAnalysisWordsSize
                               : child.ckid == Id("fafc") ? kAnalysisPairSize
                               : child.ckid == Id("fabf") ? kAnalysisRunSize
                                                          : 0;
        if (record != 0) {
            uint8_t b[kAnalysisWordsSize] = {};
            // Only the record's own bytes are read from a longer child. A break here still reaches
            // the sorting below, so the runs read before the bad child are kept.
            if (size < record || file.Read(b, record) != record) break;
            if (child.ckid == Id("faio")) {
                for (size_t i = 0; i < out.analysisWords.size(); ++i) out.analysisWords[i] = file_fields::GetU32(b + 4 * i);
            } else if (child.ckid == Id("fafc")) {
                out.analysisPairs.push_back({file_fields::GetI32(b), file_fields::GetI32(b + 4)});
            } else {
                runs.push_back({file_fields::GetI32(b), file_fields::GetI32(b + 4), file_fields::GetI32(b + 8)});
            }
        }
        // Moves to the end of the child from wherever reading stopped, so unread extra bytes or an
        // unknown child do not shift the next one.
        if (!Ok(file.Ascend(&child, 0))) break;
    }
    // Each run goes in by its start, before the runs of an equal start read
    // earlier: the file order reversed, then sorted stably by start.
    std::reverse(runs.begin(), runs.end());
    // Runs read as 100-104, 100-110, 900-925 are reversed to 900-925, 100-110, 100-104 and sorted
    // to 100-110, 100-104, 900-925. The sort must be stable, or the reversed order of equal starts
    // would be lost.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const DescribedFrameRun& a, const DescribedFrameRun& b) { return a.start < b.start; });
    out.blackFrameRuns = std::move(runs);
}

// The order of the chunks matters to ReadDescription: "vdp2" replaces the record that "vdpr" gave,
// and "vpsd" is cut by the size field of the record read before it.
bool WriteDescription(plat::MmioFile& file, const ProjektInfo* media, const std::string& mediaPath,
                      const VideoDescription& d) {
    MMCKINFO form{};
    form.fccType = kForm;
    if (!Ok(file.CreateChunk(&form, MMIO_CREATERIFF))) return false;
    CFileChecksum sum;
    // Media that cannot be summed simply gets no "mcso" chunk; only a failed write stops the
    // saving. Without that chunk the reader has nothing to compare and accepts the description for
    // whatever media it is given.
    if (SUCCEEDED(sum.Compute(mediaPath)) && !Ok(file.WriteChunk(Id("mcso"), sum.Bytes().data(), 16))) return false;
    const std::string recorded = media != nullptr ? std::string(media->pi_RecordedAudioFilePath) : std::string();
    // The recorded audio gets its own checksum only when it is a different file from the media,
    // compared without regard to case. The path comes from the project here, while "HOAN" below
    // takes its path from the description.
    if (!recorded.empty() && !plat::EqualsNoCase(recorded, mediaPath)) {
        CFileChecksum audio;
        if (SUCCEEDED(audio.Compute(recorded)) && !Ok(file.WriteChunk(Id("mcao"), audio.Bytes().data(), 16)))
            return false;
    }
    if (d.hasRecordedAudio) {
        std::array<uint8_t, kRecordedAudioInfoSize> hoan{};
        // At most 263 bytes go into the 264-byte field, so the zero-filled array always leaves a
        // terminating zero. The two values follow as 64-bit numbers at 264 and 272.
        std::copy_n(d.recordedAudioPath.data(), std::min<size_t>(d.recordedAudioPath.size(), 263), hoan.data());
        file_fields::PutI64(hoan.data() + 264, d.recordedAudioValues[0]);
        file_fields::PutI64(hoan.data() + 272, d.recordedAudioValues[1]);
        if (!Ok(file.WriteChunk(Id("HOAN"), hoan.data(), static_cast<int64_t>(hoan.size())))) return false;
    }
    if (d.hasAnalysis && !WriteAnalysis(file, d)) return false;
    if (d.hasRecord) {
        std::array<uint8_t, kDescribedRecordSize> record = d.record;
        // The size is taken from the block itself, whatever the caller's record says, because the
        // reader cuts the block to this field.
        file_fields::PutU64(record.data() + kDescribedBlockSizeOffset, d.block.size());
        file_fields::PutU64(record.data() + kDescribedBlockPointerOffset, 0);  // no address goes to a file
        // The older form carries the block directly behind the shortened record: 1472 bytes and a
        // block of 7 make a chunk of 1479. The version and size words are zeroed in this copy
        // only; "vdp2" gets the real ones below.
        std::vector<uint8_t> older(record.begin(), record.begin() + kDescribedRecordOlderSize);
        file_fields::PutU32(older.data(), 0);
        file_fields::PutU32(older.data() + 4, 0);
        older.insert(older.end(), d.block.begin(), d.block.end());
        file_fields::PutU32(record.data(), kRecordVersion);
        file_fields::PutU32(record.data() + 4, kDescribedRecordSize);
        if (!Ok(file.WriteChunk(Id("vdpr"), older.data(), static_cast<int64_t>(older.size()))) ||
            !Ok(file.WriteChunk(Id("vdp2"), record.data(), static_cast<int64_t>(record.size()))) ||
            !Ok(file.WriteChunk(Id("vpsd"), d.block.data(), static_cast<int64_t>(d.block.size()))))
            return false;
    }
    return Ok(file.Ascend(&form, 0));
}

// Reads every child of the form into `out`; false at the first fault.
bool ReadDescription(plat::MmioFile& file, const std::string& path, const std::string& mediaPath,
                     VideoDescription& out, std::string* error) {
    MMCKINFO form{};
    if (!Ok(file.Descend(&form, nullptr, 0)) || form.ckid != FOURCC_RIFF || form.fccType != kForm) {
        Fail(error, "Not a video description file:\n" + path + "\n");
        return false;
    }
    const int64_t formEnd = static_cast<int64_t>(form.dwDataOffset) + file.ChunkSize64(form);
    // The form's claimed size must all be there: a cut file is no description.
    uint8_t claimed[4] = {};
    // The size word lies four bytes before the data. With data at 8 and a claimed 992 the file
    // must hold 1000 bytes; at 999 it is refused. The last seek steps over the form type to the
    // first child.
    if (file.Seek(static_cast<int64_t>(form.dwDataOffset) - 4, SEEK_SET) < 0 || file.Read(claimed, 4) != 4 ||
        static_cast<int64_t>(form.dwDataOffset) + file_fields::GetU32(claimed) > file.Size() ||
        file.Seek(static_cast<int64_t>(form.dwDataOffset) + 4, SEEK_SET) < 0) {
        Fail(error, "The file is cut short:\n" + path + "\n");
        return false;
    }
    MMCKINFO child{};
    for (int n = 0; n < kMaxChildren && Ok(file.Descend(&child, &form, 0)); ++n) {
        const int64_t size = file.ChunkSize64(child);
        uint8_t head[4] = {};
        // The child's size word is checked in 64 bits, so a claim of 0xFFFFFFF0 cannot wrap around
        // to a small end. Unlike an overlong child inside the analysis list, one here fails the
        // whole description.
        if (file.Seek(static_cast<int64_t>(child.dwDataOffset) - 4, SEEK_SET) < 0 || file.Read(head, 4) != 4 ||
            static_cast<int64_t>(child.dwDataOffset) + file_fields::GetU32(head) > formEnd) {
            Fail(error, "A chunk reaches beyond its file:\n" + path + "\n");
            return false;
        }
        // The check above moved the file position, so it is set back to the child's data before a
        // branch reads from it.
        file.Seek(child.dwDataOffset, SEEK_SET);
        if (child.ckid == Id("mcso")) {
            CFileChecksum sum;
            // When the media cannot be summed the comparison is skipped and reading goes on; a sum
            // that can be made must match a chunk of exactly 16 bytes.
            if (SUCCEEDED(sum.Compute(mediaPath))) {
                uint8_t stored[16] = {};
                if (size != 16 || !ReadBytes(file, stored, 16) ||
                    !std::equal(stored, stored + 16, sum.Bytes().begin())) {
                    Fail(error, "The description was made for another media file:\n" + path + "\n");
                    return false;
                }
            }
        } else if (child.ckid == FOURCC_LIST && child.fccType == kAnalysisList) {
            ReadAnalysis(file, child, out);
        } else if (child.ckid == Id("HOAN")) {
            std::array<uint8_t, kRecordedAudioInfoSize> hoan{};
            // A longer chunk is cut, and a shorter one leaves the rest of the zeroed array, giving
            // zero values or a shorter path.
            const int64_t take = std::min<int64_t>(size, kRecordedAudioInfoSize);
            if (!ReadBytes(file, hoan.data(), take)) return false;
            out.hasRecordedAudio = true;
            out.recordedAudioPath = file_fields::GetText(hoan.data(), 264);
            out.recordedAudioValues[0] = static_cast<int32_t>(file_fields::GetI64(hoan.data() + 264));
            out.recordedAudioValues[1] = static_cast<int32_t>(file_fields::GetI64(hoan.data() + 272));
        } else if (child.ckid == Id("vdp2")) {
            uint8_t words[8] = {};
            if (size < 8 || !ReadBytes(file, words, 8)) return false;
            const int64_t stored = file_fields::GetU32(words + 4);
            // The smallest of the chunk, its own size word and the record counts. A size word of
            // 100 fills bytes 0 to 99 and leaves byte 100 onward zero, including any size field
            // beyond it.
            const int64_t take = std::min({size, stored, static_cast<int64_t>(kDescribedRecordSize)});
            out.record.fill(0);
            // Reading starts again at the chunk's first byte, since the version and size words
            // belong to the record too.
            if (file.Seek(child.dwDataOffset, SEEK_SET) < 0 || !ReadBytes(file, out.record.data(), take)) return false;
            // The stored address means nothing here: the block comes from "vpsd".
            file_fields::PutU64(out.record.data() + kDescribedBlockPointerOffset, 0);
            out.hasRecord = true;
        } else if (child.ckid == Id("vdpr")) {
            out.record.fill(0);
            file_fields::PutU32(out.record.data() + 4, kDescribedRecordOlderSize);
            const int64_t take = std::min<int64_t>(size, kDescribedRecordOlderSize);
            if (!ReadBytes(file, out.record.data(), take)) return false;
            file_fields::PutU64(out.record.data() + kDescribedBlockPointerOffset, 0);
            out.hasRecord = true;
            out.block.clear();
            // A record whose version word is 2 yields no block from this chunk. Otherwise the
            // bytes behind the older record are the block: a chunk of 1479 with a stored size of 7
            // gives 7 bytes.
            if (size > static_cast<int64_t>(kDescribedRecordOlderSize) && file_fields::GetU32(out.record.data()) != 2) {
                const uint64_t n = BlockLimit(out.record, static_cast<uint64_t>(size) - kDescribedRecordOlderSize);
                out.block.resize(n);
                if (!ReadBytes(file, out.block.data(), static_cast<int64_t>(n))) return false;
            }
        } else if (child.ckid == Id("vpsd")) {
            // Depends on the record read so far: a stored size of 4 cuts "abcdefgh" to "abcd",
            // while a size field of zero takes all 8 bytes. The result replaces a block that came
            // with "vdpr".
            const uint64_t n = BlockLimit(out.record, static_cast<uint64_t>(size));
            out.block.assign(n, 0);
            if (!ReadBytes(file, out.block.data(), static_cast<int64_t>(n))) return false;
        }
        if (!Ok(file.Ascend(&child, 0))) return false;
    }
    // Whatever was cut or absent, the size field ends up equal to the block actually held.
    if (out.hasRecord) file_fields::PutU64(out.record.data() + kDescribedBlockSizeOffset, out.block.size());
    return true;
}

}  // namespace

// For "clip.MPG" and ".AVD" the name is "clip_mpg.AVD", which keeps it apart from "clip_avi.AVD"
// beside it. Mode 1 prefers the plain "clip.AVD", but only if that file exists at the time of the
// call, so the answer can change with the folder's contents. Media without an extension gets the
// plain name in either mode, and an empty path gives an empty name.
std::string MakeCompanionFileName(const std::string& mediaPath, const std::string& extension, int mode) {
    if (mediaPath.empty()) return {};
    const std::filesystem::path p(mediaPath);
    const std::filesystem::path folder = p.parent_path();
    const std::string title = p.stem().string();
    if (mode == 1) {
        const std::filesystem::path plain = folder / (title + extension);
        if (std::filesystem::exists(plain)) return plain.string();
    }
    std::string own = p.extension().string();
    if (own.empty()) return (folder / (title + extension)).string();
    // The extension still starts with its dot, which becomes the underscore: ".MPG" turns into
    // "_mpg".
    own[0] = '_';
    std::transform(own.begin(), own.end(), own.begin(), [](unsigned char c) { return std::tolower(c); });
    return (folder / (title + own + extension)).string();
}

std::string MakeVideoDescriptionFileName(const std::string& mediaPath, int mode) {
    return MakeCompanionFileName(mediaPath, ".AVD", mode);
}

bool SaveVideoDescriptionFile(const ProjektInfo* media, const std::string& mediaPath, const VideoDescription& d,
                              std::string* error) {
    // Loading asks with the same mode, so an existing plain-named file is the one both written and
    // read.
    const std::string path = MakeVideoDescriptionFileName(mediaPath, 1);
    if (path.empty()) {
        Fail(error, "No media file to describe.\n");
        return false;
    }
    // With a project its black-frame runs are written, in their list order.
    VideoDescription written = d;
    // The project's list replaces the runs in the copy even when it is empty, and an analysis is
    // then written in any case. The words and pairs still come from the caller's description,
    // which stays unchanged.
    if (media != nullptr) {
        written.hasAnalysis = true;
        written.blackFrameRuns.clear();
        if (SpanEntryList* runs = BlackFrameRuns(const_cast<ProjektInfo*>(media)))
            for (auto* r = ListFirstAs<SpanEntry>(&runs->sl_List); r != nullptr; r = ListNextAs(r))
                written.blackFrameRuns.push_back({r->se_Start, r->se_End, r->se_Flags});
    }
    return WriteFileThroughTemp(
        path, [&](plat::MmioFile& f) { return WriteDescription(f, media, mediaPath, written) ? 1 : 0; }, error);
}

bool ReadVideoDescriptionFile(const std::string& path, const std::string& mediaPath, VideoDescription& d,
                              std::string* error) {
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    if (file == nullptr) {
        Fail(error, "Cannot open file\n" + path + "\n");
        return false;
    }
    VideoDescription read;
    if (!ReadDescription(*file, path, mediaPath, read, error)) {
        // Takes effect only for faults that left no message, such as a short read inside a chunk.
        Fail(error, "Read error in file \n" + path + "\n");
        return false;
    }
    d = std::move(read);
    return true;
}

bool LoadVideoDescriptionFile(ProjektInfo* media, const std::string& mediaPath, VideoDescription& d,
                              std::string* error) {
    VideoDescription read;
    if (!ReadVideoDescriptionFile(MakeVideoDescriptionFileName(mediaPath, 1), mediaPath, read, error)) return false;
    // A description without recorded audio leaves the project's path and flag as they were.
    if (media != nullptr && read.hasRecordedAudio) {
        // One byte is held back for the terminating zero, because copy() adds none; the fill
        // before it supplies that zero and clears a longer earlier path.
        const size_t n = std::min(read.recordedAudioPath.size(), sizeof media->pi_RecordedAudioFilePath - 1);
        std::fill(std::begin(media->pi_RecordedAudioFilePath), std::end(media->pi_RecordedAudioFilePath), '\0');
        read.recordedAudioPath.copy(media->pi_RecordedAudioFilePath, n);
        media->pi_Flags |= kRecordedAudioFlag;
    }
    if (media != nullptr && read.hasAnalysis) {
        // The runs come back in their list order.
        if (SpanEntryList* runs = BlackFrameRuns(media)) {
            // The old runs go first, so loading twice does not double them. Appending is enough
            // afterwards because ReadAnalysis has already sorted the runs by start.
            FreeSpanList(*runs);
            for (const DescribedFrameRun& r : read.blackFrameRuns)
                if (SpanEntry* span = AppendSpan(*runs, r.start, r.end)) span->se_Flags = r.flags;
        }
    }
    d = std::move(read);
    return true;
}

namespace {

// Guards the map only; file reading and changes to the project happen outside it.
std::mutex g_descriptionsLock;
std::map<const ProjektInfo*, VideoDescription>& Descriptions() {
    static std::map<const ProjektInfo*, VideoDescription> kept;
    return kept;
}

// Serves both as the releaser for a deleted project and as the cleanup after a failed load. A
// project without an entry is no error.
void ForgetDescription(ProjektInfo* media) {
    std::lock_guard<std::mutex> hold(g_descriptionsLock);
    Descriptions().erase(media);
}

}  // namespace

// The source file name wins over the project's own name. Otherwise an absolute name is used as it
// is, and a relative one is joined to the folder: "/m" and "clip.MPG" give "/m/clip.MPG".
std::string ProjektMediaPath(const ProjektInfo* media) {
    if (media == nullptr) return {};
    // The length is bounded by the field, so a text that fills its array without a terminating
    // zero is not read past the end.
    const auto field = [](const char* text, size_t size) { return std::string(text, strnlen(text, size)); };
    const std::string source = field(media->pi_SourceFileName, sizeof media->pi_SourceFileName);
    if (!source.empty()) return source;
    const std::string name = field(media->pi_FileName, sizeof media->pi_FileName);
    if (name.empty() || name.front() == '/') return name;
    const std::string folder = field(media->pi_DirName, sizeof media->pi_DirName);
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

int LoadProjektVideoDescription(ProjektInfo* media) {
    const std::string mediaPath = ProjektMediaPath(media);
    if (mediaPath.empty()) return 0;
    VideoDescription d;
    std::string error;
    if (!LoadVideoDescriptionFile(media, mediaPath, d, &error)) {
        TraceLevel(5, "LoadVideoDescriptionFile: %s", error.c_str());
        // A failed load also drops a description kept from an earlier one, so a project whose
        // media has changed does not go on showing the old data.
        ForgetDescription(media);
        return 0;
    }
    std::lock_guard<std::mutex> hold(g_descriptionsLock);
    Descriptions()[media] = std::move(d);
    return 1;
}

// The pointer outlives the lock. Map entries stay in place while others are added or removed, so
// it holds until this project is deleted or a later load for it fails; a later successful load
// changes the description behind it.
const VideoDescription* GetProjektVideoDescription(const ProjektInfo* media) {
    std::lock_guard<std::mutex> hold(g_descriptionsLock);
    const auto it = Descriptions().find(media);
    return it != Descriptions().end() ? &it->second : nullptr;
}

void InstallVideoDescriptionLoader() {
    class CompanionFileLoader final : public IVideoDescriptionLoader {
    public:
        int LoadVideoDescription(ProjektInfo* pi) override { return LoadProjektVideoDescription(pi); }
    };
    // Static because only its address is registered, and the object has to outlive this call.
    static CompanionFileLoader loader;
    // Without the releaser an entry would remain after its project is gone, and a new project at
    // the same address would find the old description.
    SetProjectReleaser(ProjectPart::kVideoDescription, ForgetDescription);
    SetVideoDescriptionLoader(&loader);
}
