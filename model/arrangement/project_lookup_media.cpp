// Finding the wave project that holds the decoded sound of a media file: by
// the names the media import gives such projects, loading them when their
// files exist.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/records/project_services.h"
#include "platform/text/nocase.h"

namespace {

// pi_Flags bits read and set here.
constexpr uint32_t kFlagMediaAudio = 0x2000000;      // audio project made from a media file
constexpr uint32_t kFlagRecordedAudio = 0x20000000;  // linked to a recorded audio file

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

std::string WithExtension(const std::string& path, const char* extension) {
    const PathParts parts = SplitPathParts(path);
    return MakePathFromParts(parts.drive, parts.folder, parts.title, extension);
}

std::string TitleOf(const std::string& path) { return SplitPathParts(path).title; }

std::string FolderWithSlash(const std::string& folder) {
    std::string f = ToForwardSlashes(folder);
    if (!f.empty() && f.back() != '/') f += '/';
    return f;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(ToForwardSlashes(path), ec);
}

bool Accepts(ProjektFilter filter, ProjektInfo* pi) { return filter == nullptr || filter(pi) != 0; }

std::string AudioTempFolder() {
    return FolderWithSlash(ProjectLookupServices().GetFolderByType(6, ProjectServices().GetCurrentPI()));
}

// Copies into the caller's buffer; a text that does not fit leaves it empty.
void CopyOut(const std::string& text, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return;
    if (text.size() + 1 > size) {
        buffer[0] = '\0';
        return;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

NodeList* WaveProjectList() {
    SampleBase* root = GetSampleBase();
    return root != nullptr ? &root->sb_ProjektList : nullptr;
}

}  // namespace

ProjektInfo* FindWaveProjektPartsOfMedia(const char* mediaPath, ProjektFilter filter, int32_t parts, int mode) {
    if (IsEmpty(mediaPath) || parts < 1) return nullptr;
    IProjectLookupServices& services = ProjectLookupServices();
    const std::string folder = AudioTempFolder();
    const std::string titleA = TitleOf(mediaPath);
    const std::string titleB = TitleOf(services.MakeAudioProjectName(mediaPath));
    const std::string media = ToForwardSlashes(mediaPath);

    int32_t found = 0;
    ProjektInfo* last = nullptr;
    for (int32_t e = parts; e >= 1; --e) {
        std::string a = titleA;
        std::string b = titleB;
        if (parts != 1) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "_%02ld", static_cast<long>(e));
            a += suffix;
            b += suffix;
        }
        for (auto* pi = ListFirstAs<ProjektInfo>(WaveProjectList()); pi != nullptr; pi = ListNextAs(pi)) {
            if (mode != 3 && plat::EndsWithNoCase(pi->pi_FileName, ".PRV")) continue;
            if (FolderWithSlash(pi->pi_DirName) != folder) continue;
            const std::string title = TitleOf(pi->pi_FileName);
            if (title != a && title != b) continue;
            if (ToForwardSlashes(pi->pi_SourceFileName) != media || !Accepts(filter, pi)) continue;
            ++found;
            last = pi;
            break;
        }
    }
    return found == parts ? last : nullptr;
}

ProjektInfo* FindOrOpenProjekt(const char* path, const char* name, const char* folder, int disc, ProjektFilter filter,
                               int32_t parts, int mode) {
    if (ProjektInfo* pi = FindProjektByName(name, folder, kLookupWaveProjekte | kLookupVirtualProjekte, filter))
        return pi;
    if (ProjektInfo* pi = FindWaveProjektBySource(path, filter)) return pi;
    if (ProjektInfo* pi = FindWaveProjektPartsOfMedia(path, filter, parts, mode)) return pi;
    if (disc == -1) disc = !IsEmpty(path) && ProjectLookupServices().IsCdromPath(path) ? 1 : 0;
    if (disc == 0 || IsEmpty(name)) return nullptr;
    // Media on a disc is found by its copy in the audio temporary folder.
    const std::string copy = AudioTempFolder() + name;
    return FindWaveProjektBySource(copy.c_str(), filter);
}

ProjektInfo* FindOrOpenProjektByPath(const char* path) {
    if (IsEmpty(path)) return nullptr;
    const std::string folder = GetFolderOfPath(path);
    const std::string name = GetFileNameOfPath(path);
    return FindOrOpenProjekt(path, name.c_str(), folder.c_str(), -1, nullptr, 1, 5);
}

namespace {

// One candidate of FindAudioProjektOfMedia: looked up as ".WAV" and ".HDP",
// else opened as an audio project when its file exists. openedHere tells
// whether the project was opened by this lookup (it is closed again when rejected).
ProjektInfo* LookUpCandidate(const std::string& candidate, bool& openedHere) {
    openedHere = false;
    IProjectLookupServices& services = ProjectLookupServices();
    const std::string wav = WithExtension(candidate, ".WAV");
    const std::string hdp = WithExtension(candidate, ".HDP");
    if (ProjektInfo* pi = FindOrOpenProjektByPath(wav.c_str())) return pi;
    if (ProjektInfo* pi = FindOrOpenProjektByPath(hdp.c_str())) return pi;
    // Only existing files are offered to the loader: a missing candidate is
    // the normal case and must not make the loader complain to the user.
    if (services.IsCdromPath(candidate) || !FileExists(hdp)) return nullptr;
    ProjektInfo* pi = services.OpenAudioProjekt(hdp);
    if (pi == nullptr) return nullptr;
    pi->pi_Flags |= PI_FLAG_KEEP_FILES;
    openedHere = true;
    return pi;
}

bool SameFileName(const char* a, const std::string& b) { return GetFileNameOfPath(a) == GetFileNameOfPath(b.c_str()); }

}  // namespace

ProjektInfo* FindAudioProjektOfMedia(const char* mediaPath, const char* text, char* outName, size_t outSize, bool dvd) {
    CopyOut(std::string(), outName, outSize);
    if (IsEmpty(mediaPath)) return nullptr;
    IProjectLookupServices& services = ProjectLookupServices();
    const std::string media = mediaPath;
    const std::string mediaTitle = TitleOf(media);
    const std::string mediaExtension = SplitPathParts(media).extension;

    for (int k = 0; k <= 6; ++k) {
        std::string candidate;
        switch (k) {
            case 0:
                candidate = WithExtension(media, ".HDP");
                break;
            case 1:
                candidate = AudioTempFolder() + mediaTitle + ".HDP";
                break;
            case 2:
                candidate = WithExtension(services.MakeExtractionFileName(media, -1, 0), ".HDP");
                break;
            case 3:
                if (media.size() <= 5) continue;
                candidate = WithExtension(media.substr(0, media.size() - 5), ".HDP");
                break;
            case 4:
                candidate = services.MakeAudioProjectName(media);
                break;
            case 5: {
                // An audio project that lies beside the media on a disc is loaded as it is.
                candidate = WithExtension(media, ".HDP");
                if (!services.IsCdromPath(candidate) || !FileExists(candidate)) continue;
                if (ProjektInfo* pi = services.LoadProjectDefault(candidate)) return pi;
                continue;
            }
            default: {
                if (!dvd || !plat::EqualsNoCase(mediaExtension, ".VOB")) continue;
                const std::string source = !IsEmpty(text) ? std::string(text) : media;
                candidate =
                    WithExtension(services.MakeExtractionFileName(source, services.GetDvdTitleNumber(), 0), ".HDP");
                CopyOut(candidate, outName, outSize);
                break;
            }
        }
        if (candidate.empty()) continue;

        bool openedHere = false;
        ProjektInfo* pi = LookUpCandidate(candidate, openedHere);
        if (pi == nullptr) continue;
        auto reject = [&]() {
            if (openedHere) services.CloseProjekt(pi);
        };

        // A project whose audio belongs to another file of the same title
        // (another video beside this one) is only taken under its own
        // extraction name; otherwise the caller is told that name.
        const std::string parent = pi->pi_ParentVideoFilePath;
        const PathParts source = SplitPathParts(pi->pi_SourceFileName);
        const bool otherParent = !parent.empty() && ToForwardSlashes(parent) != ToForwardSlashes(media);
        const bool sameTitleOtherFile =
            parent.empty() && source.title == mediaTitle && source.extension != mediaExtension;
        if (otherParent || sameTitleOtherFile) {
            const std::string extraction = services.MakeExtractionFileName(media, -1, 0);
            if (ToForwardSlashes(WithExtension(extraction, ".HDP")) != ToForwardSlashes(candidate)) {
                reject();
                CopyOut(extraction, outName, outSize);
                continue;
            }
        }
        if (k == 6) {
            // The DVD recording: the current wave project now plays this audio.
            SampleBase* root = GetSampleBase();
            ProjektInfo* current = root != nullptr ? root->sb_CurrentWaveProjekt : nullptr;
            if (current != nullptr && candidate.size() < sizeof current->pi_RecordedAudioFilePath) {
                current->pi_Flags |= kFlagRecordedAudio;
                std::memcpy(current->pi_RecordedAudioFilePath, candidate.c_str(), candidate.size() + 1);
                current->pi_Positions[0] = 0;
                current->pi_Positions[1] = pi->pi_Size;
                services.SaveVideoDescriptionFile(current);
            }
        }
        if ((pi->pi_Flags & kFlagMediaAudio) == 0 || (!parent.empty() && !SameFileName(parent.c_str(), media))) {
            reject();
            continue;
        }
        return pi;
    }
    return nullptr;
}

ProjektInfo* FindAudioProjektOfProjekt(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    const std::string path = MakePathStr(pi->pi_DirName, pi->pi_FileName);
    return FindAudioProjektOfMedia(path.c_str(), nullptr, nullptr, 0, false);
}

ProjektInfo* FindOrLoadWaveFileProjekt(const char* mediaPath, int32_t wantedLength, char* outPath, size_t outSize) {
    CopyOut(std::string(), outPath, outSize);
    if (IsEmpty(mediaPath)) return nullptr;
    IProjectLookupServices& services = ProjectLookupServices();
    const std::string base = AudioTempFolder() + TitleOf(mediaPath) + ".WAV";
    auto matches = [&](ProjektInfo* pi) {
        return services.IsSameMediaPath(pi->pi_SourceFileName, mediaPath) &&
               (wantedLength == -1 || pi->pi_Size == wantedLength);
    };

    std::string wav = base;
    for (int code = 0;; ++code) {
        CopyOut(wav, outPath, outSize);
        const std::string hdp = WithExtension(wav, ".HDP");
        const std::string folder = GetFolderOfPath(hdp.c_str());
        const std::string name = GetFileNameOfPath(hdp.c_str());
        ProjektInfo* loaded = FindProjektByName(name.c_str(), folder.c_str(), kLookupWaveProjekte, nullptr);
        if (loaded != nullptr && matches(loaded)) return loaded;

        if (loaded == nullptr) {
            // Nothing of that name is loaded: without a wave file this is the
            // name the caller extracts to.
            if (!FileExists(wav)) return nullptr;
            ProjektInfo* opened = nullptr;
            if (FileExists(hdp)) {
                opened = services.OpenAudioProjekt(hdp);
                if (opened == nullptr) services.DeleteAudioProjectFiles(hdp, true);
            }
            if (opened == nullptr) {
                opened = services.OpenAudioProjekt(wav);
                if (opened == nullptr) {
                    services.DeleteAudioProjectFiles(hdp, true);
                    return nullptr;
                }
            }
            opened->pi_Flags |= PI_FLAG_KEEP_FILES;
            if (matches(opened)) return opened;
            services.CloseProjekt(opened);
        }

        // The name belongs to other audio: try the next letter code.
        std::vector<char> next(base.begin(), base.end());
        next.resize(base.size() + 64, '\0');
        if (!AppendLetterSuffix(next.data(), next.size(), code)) break;
        wav = next.data();
    }
    const std::string chosen = services.AskWaveFileName(base);
    CopyOut(chosen, outPath, outSize);
    return nullptr;
}
