// Whether an audio project belongs to a media file.

#include "model/loading/audio_project_match.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/config/program_folders_settings.h"
#include "model/loading/project_finder.h"
#include "model/media/project_file_name.h"
#include "model/projects/wave/audio_project_chunks.h"
#include "model/projects/wave/file_checksum.h"
#include "platform/fs/file_info.h"
#include "platform/text/nocase.h"

namespace {

std::string NameAt(const std::string& header, size_t at) { return RecordNameAt(header, at); }

// A kept fingerprint matches only with its 16 bytes and a file that can be read.
bool DigestMatches(const std::string& stored, const std::string& path) {
    if (stored.size() != kKeptFingerprintBytes || path.empty()) return false;
    CFileChecksum checksum;
    return SUCCEEDED(checksum.Compute(path)) &&
           std::memcmp(checksum.Bytes().data(), stored.data(), kKeptFingerprintBytes) == 0;
}

}  // namespace

bool AudioProjectMatchesMedia(const std::string& audioProject, const std::string& media) {
    const std::optional<AudioProjectChunks> c = ReadAudioProjectChunks(audioProject);
    if (!c || !c->header) return false;
    const std::string source = NameAt(*c->header, kHeaderSourceNameAt);
    const std::string original = NameAt(*c->header, kHeaderOriginalNameAt);
    // Set when the header's original name is the media itself. The fingerprint of the media is
    // then not compared, but that of the audio file still is.
    bool mediaSame = false;
    if (!original.empty() && plat::EqualsNoCase(original, media))
        mediaSame = true;  // the audio project was made from the file itself
    else if (source.empty() || !plat::EqualsNoCase(source, media))
        return false;
    // With neither fingerprint stored, the matching name alone decides. A fingerprint of the audio
    // file without one of the media is refused.
    if (!c->mcso && !c->mcao) return true;
    if (!c->mcso) return false;
    if (!mediaSame && !DigestMatches(*c->mcso, media)) return false;
    return !c->mcao || DigestMatches(*c->mcao, NameAt(*c->header, kHeaderFirstDataFileAt));
}

bool FindAudioProjectOfMedia(const std::string& media, uint32_t flags2, std::string* out) {
    constexpr uint32_t kNotSurround = 0x10000, kSurround = 0x20000;
    constexpr int kMaxListed = 100000;
    const CProjectFileName name(media);
    std::vector<std::string> tried;
    // The numbers select the folders in search order, and the first accepted candidate ends the
    // search.
    for (const int folderChoice : {2, 4, 5}) {
        std::string exact, plain, parts;
        if (!name.MakeVariantName(exact, folderChoice, CProjectFileName::kMediaSuffix, CProjectFileName::kAudioProject))
            continue;
        const std::string folder = CProjectFileName(exact).Folder();
        // Two choices can lead to the same folder; it is searched once, which spares a second
        // listing.
        if (std::find(tried.begin(), tried.end(), folder) != tried.end()) continue;
        tried.push_back(folder);
        if ((flags2 & kSurround) == 0) {
            name.MakeVariantName(plain, folderChoice, CProjectFileName::kOwnName, CProjectFileName::kAudioProject);
            for (const std::string& candidate : {exact, plain}) {
                if (!candidate.empty() && AudioProjectMatchesMedia(candidate, media)) {
                    *out = candidate;
                    return true;
                }
            }
        }
        if ((flags2 & kNotSurround) != 0 ||
            !name.MakeVariantName(parts, folderChoice, CProjectFileName::kMediaSuffixAny,
                                  CProjectFileName::kAudioProject))
            continue;
        // "<stem>_*.HDP": the stem before the '*', the extension after it.
        const std::string pattern = CProjectFileName(parts).FileName();
        // For "song_mp3_*.HDP" the stem is "song_mp3_".
        const std::string stem = pattern.substr(0, pattern.find('*'));
        std::error_code ec;
        int listed = 0;
        // The error code form does not throw: a folder that cannot be read, or an error partway,
        // just ends this folder's search. The limit counts every entry, not only those that fit
        // the pattern.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end && listed < kMaxListed;
             it.increment(ec), ++listed) {
            const std::string file = it->path().filename().string();
            // At least one character must stand between stem and extension: "song_mp3_1.HDP"
            // passes, "song_mp3_.HDP" does not.
            if (file.size() <= stem.size() + 4 || !plat::StartsWithNoCase(file, stem) ||
                !plat::EndsWithNoCase(file, ".HDP"))
                continue;
            const std::string candidate = it->path().string();
            if (AudioProjectMatchesMedia(candidate, media)) {
                *out = candidate;
                return true;
            }
        }
    }
    return false;
}

// Looks for the data file at its recorded path, then by file name in other folders, and last falls
// back on the header's source name. Both out strings must be valid pointers, as they are cleared
// without a test.
HRESULT CheckAudioProjectData(const std::string& audioProject, const std::string& projectPlace, int mode,
                              std::string* dataPath, std::string* name) {
    constexpr HRESULT kNoAudioProject = MakeHResultFromBits(0x80004F01);
    constexpr HRESULT kDataElsewhere = MakeHResultFromBits(0x80004F0E);
    constexpr HRESULT kMustConvert = MakeHResultFromBits(0x80004F0F);
    dataPath->clear();
    name->clear();
    const std::optional<AudioProjectChunks> c = ReadAudioProjectChunks(audioProject);
    if (!c || !c->header) return kNoAudioProject;
    const std::string source = NameAt(*c->header, kHeaderSourceNameAt);
    std::string data = mode == 1 ? source : NameAt(*c->header, kHeaderOriginalNameAt);
    // Mode 1 never falls back to the first channel's data file; an empty source name goes on to
    // the refusal further down.
    if (data.empty() && mode != 1) data = NameAt(*c->header, kHeaderFirstDataFileAt);
    if (!data.empty()) {
        *name = data;
        // *name is already set here, so a caller may see the recorded name together with a
        // failure.
        if (!ParseStoredMediaPath(data).usable) return kNoAudioProject;
        if (plat::IsRegularFile(data)) return S_OK;
        const CProjectFileName dataName(data);
        const std::string file = dataName.FileName();
        std::string inTemp;
        // Only the folder of this variant is used; the file name looked for stays that of the
        // recorded data file.
        dataName.MakeVariantName(inTemp, 4, CProjectFileName::kOwnName, CProjectFileName::kOwnExtension);
        // The order decides when several folders hold a file of that name. Empty entries, such as
        // a missing projectPlace, are skipped.
        const std::vector<std::string> folders = {
            CProjectFileName(audioProject).Folder(), CProjectFileName(inTemp).Folder(),
            projectPlace.empty() ? std::string() : CProjectFileName(projectPlace).Folder(),
            GetAlternateImportDirectory()};
        for (std::string folder : folders) {
            if (folder.empty() || file.empty() || file == "." || file == "..") continue;
            if (folder.back() != '/') folder += '/';
            if (plat::IsRegularFile(folder + file)) {
                *dataPath = folder + file;
                // *name keeps the recorded path while *dataPath has the place where the file was
                // found.
                return kDataElsewhere;
            }
        }
    }
    // A name with "." or ".." steps never becomes a file to write.
    if (source.empty() || !ParseStoredMediaPath(source).usable) return kNoAudioProject;
    const CProjectFileName original(source);
    // S_OK here does not say that the data file exists; *name may still hold the path that was not
    // found.
    if (original.HasExtension(".WAV")) return S_OK;
    std::string wave;
    if (!original.MakeVariantName(wave, 2, CProjectFileName::kMediaSuffix, CProjectFileName::kWave))
        return kNoAudioProject;
    *name = wave;
    return kMustConvert;
}

// The presence of a header chunk tells an audio project from a description file and selects how
// the result is formed.
HRESULT ReadAudioProjectDataName(const std::string& place, std::string* dataPath, std::string* name) {
    constexpr HRESULT kNoAudioProject = MakeHResultFromBits(0x80004F01);
    if (dataPath == nullptr || name == nullptr) return E_POINTER;
    dataPath->clear();
    name->clear();
    if (!plat::IsRegularFile(place)) return E_FAIL;
    const std::optional<AudioProjectChunks> c = ReadAudioProjectChunks(place);
    if (!c) return kNoAudioProject;
    // A cut file fails only if its recorded name was not reached; with that chunk read, the work
    // goes on.
    if (c->cut && !c->recordedAudio) return E_FAIL;
    if (!c->recordedAudio) return kNoAudioProject;
    const std::string recorded = NameAt(*c->recordedAudio, 0);
    HRESULT hr = kNoAudioProject;
    if (c->header) {
        // Takes the name the check reports and is then dropped, since *name must return the
        // recorded one. It does so even when the result is a failure.
        std::string checked;
        hr = CheckAudioProjectData(place, std::string(), 0, dataPath, &checked);
    } else if (!recorded.empty() && ParseStoredMediaPath(recorded).usable && plat::IsRegularFile(recorded)) {
        hr = S_OK;
    }
    *name = recorded;
    return hr;
}
