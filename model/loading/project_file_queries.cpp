// Reading a little out of project files without loading them, and small
// helpers on projects and texts.

#include "model/loading/project_file_queries.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <strings.h>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/media/file_kinds.h"
#include "model/records/file_fields.h"
#include "platform/riff/mmio_file.h"

using namespace file_fields;

namespace {

constexpr FOURCC Id(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }
// Children of the form walked at most (a damaged file cannot keep the reader busy).
constexpr int kMaxChunks = 100000;
constexpr size_t kInfoRecordSize = 144;
constexpr size_t kHeaderRecordSize = 1804;
constexpr size_t kDescriptionSize = 2000;
constexpr size_t kWrapColumn = 100;
constexpr uint32_t kSoundMaterial = 0x8023;

std::atomic<ProjectInfoTextFormatter> g_formatter{nullptr};

// The file's "KTRV" form, or null.
std::unique_ptr<plat::MmioFile> OpenProjectForm(const std::string& path, MMCKINFO& form) {
    auto file = plat::MmioFile::Open(path, MMIO_READ);
    if (!file) return nullptr;
    form = MMCKINFO{};
    form.fccType = Id("KTRV");
    if (file->Descend(&form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return nullptr;
    return file;
}

std::string Summary(int32_t value1, int32_t value2, const std::string& text) {
    if (value1 == -1 && value2 == -1 && text.empty()) return std::string();
    const ProjectInfoTextFormatter formatter = g_formatter.load(std::memory_order_acquire);
    return formatter != nullptr ? formatter(value1, value2, text) : std::string();
}

bool EndsWithNoCase(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, end) == 0;
}

}  // namespace

bool ReadPhysicalFileList(const std::string& path, std::vector<FilePhysical>& records) {
    records.clear();
    if (GetFileKind(path.c_str(), __FILE__, __LINE__) != kFileKindObjectFile) return false;
    MMCKINFO form{};
    auto file = OpenProjectForm(path, form);
    if (!file) return false;
    MMCKINFO child{};
    for (int walked = 0; walked < kMaxChunks && file->Descend(&child, &form, 0) == MMSYSERR_NOERROR; ++walked) {
        if (child.ckid == FOURCC_LIST && child.fccType == Id("phys") && !ReadPhysicalList(*file, child, records)) {
            records.clear();
            return false;
        }
        if (file->Ascend(&child, 0) != MMSYSERR_NOERROR) break;
    }
    return !records.empty();
}

int32_t CountPhysicalFiles(const std::string& path) {
    std::vector<FilePhysical> records;
    return ReadPhysicalFileList(path, records) ? int32_t(records.size()) : 0;
}

bool IsSingleAudioFileObject(const std::string& path) {
    std::vector<FilePhysical> records;
    if (!ReadPhysicalFileList(path, records) || records.size() != 1) return false;
    const std::string& name = records[0].fileName;
    return EndsWithNoCase(name, ".HDP") || EndsWithNoCase(name, ".WAV") || EndsWithNoCase(name, ".SYN");
}

bool IsSingleSoundObjectProject(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    const PlayListEntry* only = nullptr;
    int count = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            only = o;
            if (++count > 1) return false;
        }
    if (only == nullptr) return false;
    uint32_t material = only->ple_Projekt != nullptr ? only->ple_Projekt->pi_CreateFlags : 0;
    if (only->ple_SampleInfo != nullptr) material |= only->ple_SampleInfo->si_Flags;
    return (material & kSoundMaterial) != 0;
}

void SetProjectInfoTextFormatter(ProjectInfoTextFormatter formatter) {
    g_formatter.store(formatter, std::memory_order_release);
}

std::string WrapDescription(const std::string& text) {
    if (text.size() <= kWrapColumn || text.find('\n') != std::string::npos) return text;
    std::string out;
    size_t at = 0;
    // Only a rest longer than a line is broken, so the last short line stays whole.
    while (text.size() - at > kWrapColumn) {
        const size_t blank = text.rfind(' ', at + kWrapColumn);
        if (blank == std::string::npos || blank < at) break;  // one long word: taken whole
        out.append(text, at, blank - at);
        out += '\n';
        at = blank + 1;
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::string ReadProjectDescription(const std::string& path) {
    const int32_t kind = GetFileKind(path.c_str(), __FILE__, __LINE__);
    if (kind != kFileKindVirtualProject && kind != kFileKindMovieProject) return std::string();
    MMCKINFO form{};
    auto file = OpenProjectForm(path, form);
    if (!file) return std::string();
    std::string summary, description;
    MMCKINFO child{};
    for (int walked = 0; walked < kMaxChunks && file->Descend(&child, &form, 0) == MMSYSERR_NOERROR; ++walked) {
        int64_t got = 0;
        bool done = false;
        if (child.ckid == Id("DTIO")) {
            std::array<uint8_t, kInfoRecordSize> r{};
            PutI32(r.data(), -1);
            PutI32(r.data() + 4, -1);
            if (ReadChunkRecord(*file, child, r.data(), int64_t(r.size()), got))
                summary = Summary(GetI32(r.data()), GetI32(r.data() + 4), GetText(r.data() + 8, 128));
        } else if (child.ckid == Id("SVIP")) {
            std::vector<uint8_t> r(kHeaderRecordSize, 0);
            PutI32(r.data() + 120, -1);
            PutI32(r.data() + 124, -1);
            if (ReadChunkRecord(*file, child, r.data(), int64_t(r.size()), got))
                summary = Summary(GetI32(r.data() + 120), GetI32(r.data() + 124), GetText(r.data() + 128, 128));
        } else if (child.ckid == Id("dcrt")) {
            std::vector<uint8_t> r(kDescriptionSize + 1, 0);
            if (ReadChunkRecord(*file, child, r.data(), int64_t(kDescriptionSize), got))
                description = GetText(r.data(), kDescriptionSize);
            done = true;  // the description is the last thing wanted
        }
        if (done || file->Ascend(&child, 0) != MMSYSERR_NOERROR) break;
    }
    description = WrapDescription(description);
    if (summary.empty()) return description;
    if (description.empty()) return summary;
    return summary + "\n" + description;
}

void PadWithNoBreakSpaces(std::string& text, int count) {
    std::string pad;
    for (int i = 0; i < count; ++i) pad += "\xC2\xA0";
    text = pad + text + pad;
}
