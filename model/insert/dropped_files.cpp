// File lists of a drop: counting, filtering and folder expansion.
#include "model/insert/dropped_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "model/insert/dropped_file_services.h"
#include "model/media/file_kinds.h"
#include "platform/base/hresult.h"

namespace {

// Turns the paths of a drop into two parallel lists, paths and kinds, then counts them, thins them
// out and opens the projects among them. CollectFilesFromPaths builds the lists, looking one level
// into folders, and can fill the counts. The filter functions take those counts with the same
// lists and decide by the counts, so both have to describe the same drop. Entry i of one list
// belongs to entry i of the other, and CheckList refuses lists of unequal length. The user
// interface and the loader are reached through the shared g_services pointer.
IDroppedFileServices g_defaultServices;
// Never null: the setter puts the defaults back instead, so the calls below use it unchecked.
IDroppedFileServices* g_services = &g_defaultServices;

// An empty list has its own result, which is not S_OK, so callers that stop on anything but S_OK
// also stop on an empty list. Those for which empty is no failure have to test for it before or
// after the call.
HRESULT CheckList(const DroppedPaths* paths, const DroppedKinds* kinds) {
    if (!paths || !kinds) return E_POINTER;
    if (paths->size() != kinds->size()) return E_FAIL;
    if (paths->empty()) return kDropEmptyList;
    return S_OK;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 are where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string LowerExtension(const std::string& path) { return Lower(GetExtensionOfPath(path.c_str())); }

int IsAudioKind(int32_t kind) { return IsAudioFileKind(kind) ? 1 : 0; }
int IsAudioOrPictureKind(int32_t kind) { return (IsAudioFileKind(kind) || kind == kFileKindPicture) ? 1 : 0; }

// Removes the kind and lowers a counter by the number removed.
HRESULT RemoveCounted(DroppedPaths* paths, DroppedKinds* kinds, int32_t kind, int32_t* counter) {
    // Stays 0 when RemoveFilesOfType refuses the lists, so a failed call leaves the counter as it
    // was.
    int32_t removed = 0;
    const HRESULT hr = RemoveFilesOfType(paths, kinds, &removed, kind);
    if (counter) *counter -= removed;
    return hr;
}

}  // namespace

// The object is not copied or owned here; it has to outlive its use, or be replaced by a call with
// null before it goes.
void SetDroppedFileServices(IDroppedFileServices* services) {
    g_services = services ? services : &g_defaultServices;
}

IDroppedFileServices& DroppedFileServices() { return *g_services; }

bool IsEscapeDown() { return g_services->IsEscapeDown(); }

int IsPictureKind(int32_t kind) { return kind == kFileKindPicture ? 1 : 0; }

// The kind filters answer exactly 1 for a match, because RemoveFilesWhere and CollectFolderFiles
// compare with 1 and would take another non-zero value for no match.
int IsMediaKind(int32_t kind) {
    return (kind == kFileKindPicture || IsAudioFileKind(kind) || kind == kFileKindImportModule) ? 1 : 0;
}

// Pictures are a part of others, not a group beside it: two pictures, a sound file and an
// arrangement give others 3, pictures 2, arrangements 1. The counts are left alone when the lists
// are refused, and fromFolder is not touched here; CollectFilesFromPaths sets it.
HRESULT CountDroppedFileKinds(DroppedFileCounts* counts, const DroppedPaths* paths, const DroppedKinds* kinds) {
    if (!counts) return E_POINTER;
    const HRESULT hr = CheckList(paths, kinds);
    if (hr != S_OK) return hr;
    counts->others = counts->arrangements = counts->discFiles = counts->pictures = counts->movieProjects = 0;
    for (int32_t kind : *kinds) {
        switch (kind) {
        case kFileKindVirtualProject: ++counts->arrangements; break;
        case kFileKindDiscProject: ++counts->discFiles; break;
        case kFileKindMovieProject: ++counts->movieProjects; break;
        default:
            ++counts->others;
            if (kind == kFileKindPicture) ++counts->pictures;
        }
    }
    return S_OK;
}

// The predicate names what goes, the opposite of its sense in CollectFolderFiles, where a match is
// kept. The removed count is written only on success.
HRESULT RemoveFilesWhere(DroppedPaths* paths, DroppedKinds* kinds, int32_t* removed, DroppedKindFilter predicate) {
    const HRESULT hr = CheckList(paths, kinds);
    if (hr != S_OK) return hr;
    if (!predicate) return E_POINTER;
    int32_t count = 0;
    // Runs from the back so that an erase moves only entries already looked at; both lists lose
    // the same index and stay paired.
    for (size_t i = kinds->size(); i-- > 0;) {
        if (predicate((*kinds)[i]) == 1) {
            paths->erase(paths->begin() + static_cast<std::ptrdiff_t>(i));
            kinds->erase(kinds->begin() + static_cast<std::ptrdiff_t>(i));
            ++count;
        }
    }
    if (removed) *removed = count;
    return S_OK;
}

HRESULT RemoveFilesOfType(DroppedPaths* paths, DroppedKinds* kinds, int32_t* removed, int32_t kind) {
    const HRESULT hr = CheckList(paths, kinds);
    if (hr != S_OK) return hr;
    int32_t count = 0;
    for (size_t i = kinds->size(); i-- > 0;) {
        if ((*kinds)[i] == kind) {
            paths->erase(paths->begin() + static_cast<std::ptrdiff_t>(i));
            kinds->erase(kinds->begin() + static_cast<std::ptrdiff_t>(i));
            ++count;
        }
    }
    if (removed) *removed = count;
    return S_OK;
}

// Entries of other kinds stay where they are. E_FAIL means the kind does not occur at all.
HRESULT KeepFirstFileOfType(DroppedPaths* paths, DroppedKinds* kinds, int32_t kind) {
    const HRESULT hr = CheckList(paths, kinds);
    if (hr != S_OK) return hr;
    const auto first = std::find(kinds->begin(), kinds->end(), kind);
    if (first == kinds->end()) return E_FAIL;
    const size_t keep = static_cast<size_t>(first - kinds->begin());
    // Stops just behind the entry to keep. With kinds A P B P P and P wanted, keep is 1, indexes 4
    // and 3 are erased, 2 stays, and A P B is left.
    for (size_t i = kinds->size(); i-- > keep + 1;) {
        if ((*kinds)[i] == kind) {
            paths->erase(paths->begin() + static_cast<std::ptrdiff_t>(i));
            kinds->erase(kinds->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return S_OK;
}

// Settles a mixed drop by rank: movie projects displace disc projects, and either kind survives
// only when neither arrangements nor other files remain beside it. Arrangements in turn give way
// to other files, subject to the early answer below.
HRESULT FilterDroppedFileKinds(DroppedFileCounts* c, DroppedPaths* paths, DroppedKinds* kinds) {
    if (!c) return E_POINTER;
    HRESULT hr = CheckList(paths, kinds);
    if (hr != S_OK) return hr;

    // The early answer after the unknown files counts only when some were
    // removed: a drop of an arrangement and two pictures still loses the
    // arrangement, while one where an unknown file went keeps it.
    bool unknownRemoved = false;
    if (c->others > 1) {
        const int32_t before = c->others;
        hr = RemoveCounted(paths, kinds, kFileKindUnknown, &c->others);
        if (hr != S_OK) return hr;
        unknownRemoved = c->others != before;
    }
    // Taken after the unknown files went, so a movie project dropped with two unknown files still
    // counts as projects only and is kept.
    const bool onlyProjects = c->arrangements == 0 && c->others == 0;
    if (c->movieProjects > 0) {
        hr = RemoveCounted(paths, kinds, kFileKindDiscProject, &c->discFiles);
        if (hr != S_OK) return hr;
        if (onlyProjects) {
            return c->movieProjects > 1 ? KeepFirstFileOfType(paths, kinds, kFileKindMovieProject) : S_OK;
        }
        // The list cannot be empty here, since an arrangement or another file is still in it;
        // otherwise the removal would answer kDropEmptyList.
        hr = RemoveCounted(paths, kinds, kFileKindMovieProject, &c->movieProjects);
        if (hr != S_OK) return hr;
    } else if (c->discFiles > 0) {
        if (onlyProjects) {
            return c->discFiles > 1 ? KeepFirstFileOfType(paths, kinds, kFileKindDiscProject) : S_OK;
        }
        hr = RemoveCounted(paths, kinds, kFileKindDiscProject, &c->discFiles);
        if (hr != S_OK) return hr;
    } else if (unknownRemoved) {
        return S_OK;
    }

    // Without arrangements the other files decide: some left is a success, none means there is
    // nothing to insert. Arrangements alone pass the next line and all stay.
    if (c->arrangements == 0) return c->others > 0 ? S_OK : kDropNothingApplied;
    if (c->others == 0) return S_OK;
    // Lists emptied by the removals above have nothing left to thin out.
    if (paths->empty()) return S_OK;
    return RemoveCounted(paths, kinds, kFileKindVirtualProject, &c->arrangements);
}

// Takes out unknown files and all three project kinds first, then what the mode names: 1 removes
// pictures, 2 audio, 3 both. Another mode removes nothing further.
HRESULT FilterDroppedFilesForMode(DroppedFileCounts* c, DroppedPaths* paths, DroppedKinds* kinds, int mode) {
    if (!c) return E_POINTER;
    HRESULT hr = CheckList(paths, kinds);
    if (hr != S_OK) return hr;
    // A list emptied on the way is done; the removals below would call it empty.
    auto step = [&](int32_t kind, int32_t* counter) -> HRESULT {
        if (paths->empty()) return S_OK;
        return RemoveCounted(paths, kinds, kind, counter);
    };
    if (c->others > 0 && (hr = step(kFileKindUnknown, &c->others)) != S_OK) return hr;
    if (c->discFiles > 0 && (hr = step(kFileKindDiscProject, &c->discFiles)) != S_OK) return hr;
    if (c->movieProjects > 0 && (hr = step(kFileKindMovieProject, &c->movieProjects)) != S_OK) return hr;
    if (c->arrangements > 0 && (hr = step(kFileKindVirtualProject, &c->arrangements)) != S_OK) return hr;
    if (paths->empty()) return S_OK;
    DroppedKindFilter filter = nullptr;
    if (mode == 1) filter = IsPictureKind;
    else if (mode == 2) filter = IsAudioKind;
    else if (mode == 3) filter = IsAudioOrPictureKind;
    if (filter) {
        int32_t removed = 0;
        hr = RemoveFilesWhere(paths, kinds, &removed, filter);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

// Only the paths are changed. A kinds list held beside them no longer matches after a removal, and
// CheckList would then answer E_FAIL.
HRESULT RemoveUnsupportedFromInsertList(DroppedPaths* paths) {
    if (!paths) return E_POINTER;
    static const char* const kRefused[] = {".edl", ".mvm", ".zuz", ".ed_", ".mv_", ".zu_", ".dip", ".lms",
                                           ".alb", ".plr", ".ctf", ".cfx", ".mid"};
    for (size_t i = 0; i < paths->size();) {
        const std::string& path = (*paths)[i];
        const std::string ext = LowerExtension(path);
        bool refuse = std::find(std::begin(kRefused), std::end(kRefused), ext) != std::end(kRefused);
        // Asked only when the extension did not settle it; this catches movie projects whose
        // extension is not in the table.
        if (!refuse) refuse = GetFileKind(path.c_str(), __FILE__, __LINE__) == kFileKindMovieProject;
        if (refuse) {
            // Has to come before the erase, because path refers to the element being removed.
            TraceLine("File '%s' removed from insert list.\n", path.c_str());
            paths->erase(paths->begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Advances only past a kept entry; after an erase the next path already sits at index
            // i.
            ++i;
        }
    }
    return S_OK;
}

// Appends the matching files directly inside the folder; subfolders are not entered. A folder that
// cannot be opened adds nothing and reports nothing. The folder must come without a trailing
// slash, as one is added before each name.
void CollectFolderFiles(DroppedPaths* paths, DroppedKinds* kinds, DroppedKindFilter filter, const std::string& folder,
                        int32_t level, int32_t* deepest) {
    if (!filter || !paths || !kinds) return;
    ++level;
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name == "." || name == "..") continue;
        const std::string full = folder + "/" + name;
        // Regular files only (symbolic links followed); the whole 64-bit
        // size counts, so a 4 GiB video is not taken for an empty file.
        struct stat st {};
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) continue;
        names.push_back(full);
    }
    // Directory order is unspecified, so sorting without regard to case gives a steady insert
    // order.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    for (const std::string& path : names) {
        CFileType type(path.c_str());
        if (filter(type.kind) == 1) {
            paths->push_back(path);
            kinds->push_back(type.kind);
            // Raised only when a file passed the filter, so a folder without matches leaves it at
            // 0.
            if (deepest && *deepest < level) *deepest = level;
        }
    }
}

// Appends to the output lists without clearing them, and the counts cover whatever they held
// before. The filter applies to folder contents only; a file dropped by name is taken whatever its
// kind. The input must be a different list from the output, since growing it would invalidate the
// loop.
HRESULT CollectFilesFromPaths(DroppedPaths* pathsOut, DroppedKinds* kindsOut, DroppedFileCounts* counts,
                              const DroppedPaths* pathsIn, DroppedKindFilter filter) {
    if (!pathsOut || !kindsOut || !pathsIn) return E_POINTER;
    if (!filter) filter = IsPictureKind;
    if (pathsIn->empty()) return kDropNothingApplied;
    g_services->BeginWaitCursor();
    int32_t deepest = 0;
    for (const std::string& path : *pathsIn) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            // Trailing slashes go, so "pics//" becomes "pics", but a lone "/" stays, as an empty
            // name would not open the root folder.
            std::string folder = ToForwardSlashes(path);
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            CollectFolderFiles(pathsOut, kindsOut, filter, folder, 0, &deepest);
        } else {
            CFileType type(path.c_str());
            pathsOut->push_back(path);
            kindsOut->push_back(type.kind);
        }
    }
    g_services->EndWaitCursor();
    if (!counts) return S_OK;
    // Folders without a match can leave the lists empty; kDropEmptyList is then returned and
    // fromFolder stays unset. Without counts the same drop answers S_OK.
    const HRESULT hr = CountDroppedFileKinds(counts, pathsOut, kindsOut);
    if (hr == S_OK) counts->fromFolder = deepest > 0 ? 1 : 0;
    return hr;
}

// Opens documents one after another but tries at most one disc or movie project. One success is
// enough for S_OK, even if other files failed.
HRESULT OpenProjectFilesOfList(const DroppedPaths* paths, const DroppedKinds* kinds) {
    HRESULT hr = CheckList(paths, kinds);
    if (hr == kDropEmptyList) return kDropNothingApplied;
    if (hr != S_OK) return hr;
    bool opened = false;
    bool firstDocument = true;
    bool projectHandled = false;
    for (size_t i = 0; i < paths->size(); ++i) {
        const std::string& path = (*paths)[i];
        const int32_t kind = (*kinds)[i];
        const std::string ext = LowerExtension(path);
        if (ext == ".ctf") continue;
        if (kind == kFileKindVirtualProject || kind == kFileKindEdl || kind == kFileKindForeignProject) {
            // Only the first document can get flag 1, and an ".edl" in first place uses that up:
            // an ".edl" followed by an arrangement opens both with 0.
            const int flag = (firstDocument && ext != ".edl") ? 1 : 0;
            firstDocument = false;
            if (g_services->OpenMovie(path.c_str(), flag)) opened = true;
        } else if ((kind == kFileKindDiscProject || kind == kFileKindMovieProject) && !projectHandled) {
            // Set before the load, so a project that fails to load still keeps later ones from
            // being tried.
            projectHandled = true;
            if (g_services->LoadProjectDefault(path.c_str(), 5)) {
                opened = true;
                g_services->BroadcastProjectEvent(24);
                g_services->CountFeatureUse("DIP_ACTIONS", "ExplorerDragDrop");
            }
        }
    }
    return opened ? S_OK : kDropNothingApplied;
}
