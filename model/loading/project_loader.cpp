// The project loader: dispatch by mode, flags and kind.

#include "model/loading/project_loader.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/audio_project_match.h"
#include "model/loading/loader_import_services.h"
#include "model/loading/project_loader_services.h"
#include "model/loading/project_file_load.h"
#include "model/media/wave_file_open.h"
#include "model/objects/object_colours.h"
#include "model/records/file_access.h"
#include "model/records/project_services.h"
#include "platform/fs/file_info.h"

namespace {

// The file begins as a RIFF file does.
bool IsRiffFile(const std::string& path) {
    char head[4] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(head, sizeof head) && std::string(head, 4) == "RIFF";
}

constexpr HRESULT kAudioDataMoved = static_cast<HRESULT>(0x80004F0E);

constexpr long kStringFileMissing = 327;
constexpr long kStringFileEmpty = 5241;
constexpr long kStringFormatUnreadable = 2027;
constexpr long kStringDriveHint = 7450;
constexpr long kLoaderWaveCorrupt = 1493;
constexpr long kStringMovieLoadedHint = 8448;
constexpr size_t kFailureTextLimit = 460;

thread_local HRESULT t_lastResult = 0;
std::string g_lastMissingPath;

// The projects of both lists, to tell what a load made from what was there.
std::set<ProjektInfo*> LoadedProjects() {
    std::set<ProjektInfo*> out;
    if (SampleBase* root = GetSampleBase()) {
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
            out.insert(pi);
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
            out.insert(pi);
    }
    return out;
}

// Frees every project that was not there before the load: the load's
// result and the media only it opened (arrangements first, their objects
// hold the media).
void FreeWhatTheLoadMade(const std::set<ProjektInfo*>& before) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    for (NodeList* list : {&root->sb_PLProjektList, &root->sb_ProjektList}) {
        std::vector<ProjektInfo*> made;
        for (auto* pi = ListFirstAs<ProjektInfo>(list); pi != nullptr; pi = ListNextAs(pi))
            if (before.count(pi) == 0) made.push_back(pi);
        for (ProjektInfo* pi : made) DeleteProjekt(pi);
    }
}

bool IsTitleFile(const CProjectFileName& name) { return name.HasExtension(".TFX") || name.HasExtension(".TPT"); }

// Kinds that are loaded anew each time unless the caller asks for reuse.
bool LoadedAnewEachTime(int32_t kind) {
    switch (kind) {
    case 48: case 49: case 50: case 51: case 111: case 117: case 202:
        return true;
    default:
        return false;
    }
}

// Sample flags of media the loader may load anew each time, or that a
// reader outside the wave file serves.
constexpr uint32_t kNotPlainWaveMedia = SI_FLAG_MIDI | SI_FLAG_PICTURE | SI_FLAG_3D_EFFECT | SI_FLAG_SYNTH |
                                        SI_FLAG_TITLE | SI_FLAG_EXTERNAL_READER;

// Kinds whose loader this build leaves to the installed services.
bool LoadedByKindServices(int32_t kind, int mode) {
    switch (kind) {
    case 101: case 103: case 104: case 107: case 111: case 202: case 206: case 207:
        return true;
    case 200: case 201: case 203:
        return mode == kLoadModePreview;
    default:
        return false;
    }
}

// A wave project that plays the file itself.
bool PlaysFileInPlace(ProjektInfo* pi, const std::string& path) {
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    return pi->pi_Type == PI_TYPE_WAVE && first != nullptr &&
           ToForwardSlashes(SampleDataFileName(first)) == ToForwardSlashes(path);
}

void CopyText(char* field, size_t size, const std::string& text) {
    const size_t n = std::min(text.size(), size - 1);
    std::copy_n(text.data(), n, field);
    field[n] = '\0';
}

// Cut at a character boundary so the text stays UTF-8.
std::string CutText(std::string text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------

LoadFlagWords LoadFlagsFromObjectOptions(uint16_t w) {
    LoadFlagWords out;
    if (w & 0x1) out.flags |= 0x1;
    if (w & 0x4) out.flags |= 0x2000000;
    if (w & 0x8) out.flags |= 0x10000;
    if (w & 0x10) out.flags |= 0x10;
    if (w & 0x40) out.flags |= 0x100;
    if (w & 0x80) out.flags |= 0x200;
    if ((w & 0x20) == 0) out.flags |= kLoadShowFailure;
    if (w & 0x100) out.flags2 |= 0x1000;
    if (w & 0x200) out.flags2 |= 0x2000;
    if (w & 0x400) out.flags2 |= 0x8000;
    return out;
}

uint32_t LoadFlagsFromImportOptions(uint32_t w) {
    uint32_t flags = 0;
    if (w & 0x1) flags |= 0x1000000;
    if (w & 0x2) flags |= 0x4000000;
    if (w & 0x4) flags |= 0x2000000;
    if (w & 0x10000) flags |= kLoadNoRemovableCopy;
    if ((w & 0x20000) == 0) flags |= kLoadShowFailure;
    return flags;
}

uint32_t MakeReaderOpenFlags(uint32_t flags, uint32_t flags2) {
    static constexpr std::pair<uint32_t, uint32_t> kFirst[] = {
        {0x1, 0x1}, {0x2000000, 0x4}, {0x10000, 0x8}, {0x10, 0x10}, {0x200, 0x80}};
    static constexpr std::pair<uint32_t, uint32_t> kSecond[] = {
        {0x1000, 0x100},  {0x2000, 0x200},  {0x8000, 0x400},    {0x10000, 0x1000},
        {0x20000, 0x2000}, {0x80000, 0x4000}, {0x100000, 0x20000}};
    uint32_t out = 0;
    for (const auto& [from, to] : kFirst)
        if (flags & from) out |= to;
    for (const auto& [from, to] : kSecond)
        if (flags2 & from) out |= to;
    if ((flags & kLoadShowFailure) == 0) out |= 0x20;
    return out;
}

// ---------------------------------------------------------------------------

CProjectLoader::CProjectLoader(const char* path, const CFileType* knownType) {
    SetLoadPath(path != nullptr ? path : "");
    g_lastMissingPath.clear();
    if (knownType != nullptr) {
        fileType.kind = knownType->kind;
        fileType.moduleId = knownType->moduleId;
        fileType.surround = knownType->surround;
    }
}

CProjectLoader::CProjectLoader(const char* path, const char* place1, const char* place2, const char* place3,
                               const char* place4)
    : CProjectLoader(path, nullptr) {
    const char* places[4] = {place1, place2, place3, place4};
    for (size_t i = 0; i < 4; ++i)
        if (places[i] != nullptr) searchNames[i].SetPath(places[i]);
}

void CProjectLoader::SetLoadPath(const std::string& path) {
    loadName.SetPath(path);
    requestedName.SetPath(path);
}

HRESULT CProjectLoader::Load(ProjektInfo** out, int mode, ProjektInfo* parent, uint32_t flags, uint32_t flags2,
                             int32_t readerOption, float tempo) {
    *out = nullptr;
    const std::string& path = loadName.Path();
    if (path.empty()) return kLoadProjectMissing;
    // A path that does not fit the project's fields would name another file once cut.
    if (path.size() >= static_cast<size_t>(kProjektPathSize)) {
        TraceLevel(4, "LoadProject: path too long: %s\n", path.c_str());
        return kLoadProjectFailed;
    }
    if (loadName.IsDiscProjectFile() || loadName.IsMovieProjectFile(1)) {
        uint32_t options = 0;
        if (flags & kLoadNotForDisc) options |= 0x4;
        if (flags2 & 0x100) options |= 0x1;
        if (flags2 & 0x400) options |= 0x8;
        if (flags2 & kLoad2NoQuestions) options |= 0x10;
        ProjektInfo* disc = ProjectLoaderServices().LoadDiscProject(path, options);
        if (disc == nullptr) return kLoadProjectFailed;
        ProjectLoaderServices().RecordFeatureUse("MODULES", "LoadDiscProject");
        *out = disc;
        return S_OK;
    }
    const bool document = (flags2 & kLoad2DocumentByContent) != 0 ? loadName.IsProjectDocument(1)
                                                                   : loadName.IsProjectDocument(0);
    if (document || loadName.IsAlbumFile() || loadName.HasExtension(".CTF")) {
        const HRESULT hr = LoadVirtual(out, mode, flags, flags2);
        if (FAILED(hr) && (flags & kLoadShowFailure) != 0 && hr != kLoadProjectFailed) ShowFailure(hr);
        // A movie opened for itself is shown in a window of its own; one
        // made directly for a caller (a template, a part) is not.
        if (SUCCEEDED(hr) && *out != nullptr && mode == kLoadModeDocument && (flags & kLoadNotForDisc) == 0 &&
            (*out)->pi_Type == PI_TYPE_VIRTUAL)
            LoadedMovieShowServices().ShowLoadedMovie(*out);
        return hr;
    }
    bool reported = false;
    const HRESULT hr = LoadPhysical(out, mode, parent, flags, flags2, readerOption, tempo, reported);
    if (FAILED(hr) && (flags & kLoadShowFailure) != 0 && !reported && hr != kLoadProjectNoParent) ShowFailure(hr);
    return hr;
}

HRESULT CProjectLoader::LoadVirtual(ProjektInfo** out, int mode, uint32_t flags, uint32_t flags2) {
    const std::string path = loadName.Path();
    if (!(IsTitleFile(loadName) && mode == kLoadModeNamed) && !FileExists(path.c_str()))
        return kLoadProjectMissing;
    if (fileType.kind == kFileKindNotAsked) {
        const uint32_t words[2] = {flags, flags2};
        fileType.GetFromFile(path.c_str(), words);
    }
    const int32_t kind = fileType.kind;
    if (kind == kFileKindMissing) return kLoadProjectMissing;
    if (kind == kFileKindEmpty) return kLoadProjectEmpty;
    if (kind != kFileKindVirtualProject && kind != kFileKindEdl && kind != kFileKindForeignProject) {
        TraceLevel(4, "Trying to load virtual project of unsupported type: '%s'\n", path.c_str());
        if (flags & kLoadShowFailure) ShowFailure(E_FAIL);
        return kLoadProjectFailed;
    }
    std::string error;
    ProjektInfo* vip = nullptr;
    const std::set<ProjektInfo*> before = LoadedProjects();
    try {
        // An EDL in the program's RIFF form is read as a project file; a text one is imported.
        if (kind == kFileKindForeignProject)
            vip = LoaderImportServices().ImportForeignProjectList(path, &error);
        else if (kind == kFileKindEdl && !IsRiffFile(path))
            vip = LoaderImportServices().ImportEdlList(path, &error);
        else
            vip = LoadVirtualProjectFile(path, MakeReaderOpenFlags(flags & 0x19, flags2 & 0x103000), &error);
    } catch (...) {
        TraceLevel(2, "LoadProject: exception while reading '%s'\n", path.c_str());
        FreeWhatTheLoadMade(before);
        return E_FAIL;
    }
    if (vip == nullptr) {
        // The reader says why; asked to, the loader puts its own message first.
        if (flags & kLoadShowFailure) {
            std::string text = FormatRuntimeArgs(LoadMessageText(kStringFormatUnreadable).c_str(), path);
            if (!error.empty()) text += "\n" + error;
            ShowMessageText(CutText(text, kFailureTextLimit).c_str(), MB_OK | MB_ICONEXCLAMATION);
        } else if (!error.empty()) {
            ShowMessageText(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        }
        return kLoadProjectFailed;
    }
    ProjectLoaderServices().RecordFeatureUse("MODULES", "LoadVirtualProject");
    if ((flags2 & kLoad2NoQuestions) == 0 && loadName.IsProjectDocument(0))
        ShowMessageRemembered(LoadMessageText(kStringMovieLoadedHint).c_str(), kStringOK, true, "FilmLoadingHint",
                              nullptr, static_cast<int32_t>(MB_ICONINFORMATION));
    *out = vip;
    return S_OK;
}

HRESULT CProjectLoader::LoadPhysical(ProjektInfo** out, int mode, ProjektInfo* parent, uint32_t flags,
                                     uint32_t flags2, int32_t readerOption, float tempo, bool& reported) {
    if (parent == nullptr && mode != kLoadModeDocument) {
        parent = ProjectServices().GetCurrentPI();
        // Media for an object needs its arrangement; media a list names or a
        // preview loads for itself when no arrangement is open.
        if (parent == nullptr && mode == kLoadModeObject) return kLoadProjectNoParent;
    }
    if (mode == kLoadModeObject) {
        // Media on a disc or a stick, or outside the disc project's folder,
        // may be copied first; the load then reads the copy.
        MediaCopyInRequest copy{loadName.Path(), requestedName.Path(), flags, flags2, false};
        const HRESULT hr = LoaderImportServices().CopyMediaIntoProject(mode, parent, copy);
        if (FAILED(hr)) {
            // The copy told the user what went wrong, or the user cancelled it.
            reported = true;
            return hr;
        }
        if (copy.replaced && !copy.path.empty()) {
            if (copy.path.size() >= static_cast<size_t>(kProjektPathSize)) return kLoadProjectFailed;
            loadName.SetPath(copy.path);
            pathReplaced = 1;
            fileType.kind = kFileKindNotAsked;
        }
    }
    if (mode == kLoadModeNamed && !FileExists(loadName.Path().c_str())) {
        std::string found;
        const HRESULT hr = ProjectLoaderServices().FindFile(requestedName, searchNames, flags, flags2, &found);
        if (FAILED(hr) || found.empty()) {
            g_lastMissingPath = loadName.Path();
            return FAILED(hr) ? hr : kLoadProjectMissing;
        }
        if (found != loadName.Path()) {
            SetLoadPath(found);
            pathReplaced = 1;
            fileType.kind = kFileKindNotAsked;
        }
    } else if (mode == kLoadModeNamed && loadName.HasExtension(".HDP")) {
        // An audio project whose wave file moved: the wave file is loaded where it was found.
        std::string moved;
        std::string name;
        if (CheckAudioProjectData(loadName.Path(), searchNames[1].Path(), 0, &moved, &name) ==
                kAudioDataMoved &&
            !moved.empty()) {
            flags |= kLoadAudioFoundElsewhere;
            SetLoadPath(moved);
            pathReplaced = 1;
            fileType.kind = kFileKindNotAsked;
        }
    }
    const std::string path = loadName.Path();
    if (fileType.kind == kFileKindNotAsked) {
        if (IsTitleFile(loadName) && mode == kLoadModeNamed) {
            fileType.kind = kFileKindTitle;
        } else {
            const uint32_t words[2] = {flags, flags2};
            fileType.GetFromFile(path.c_str(), words);
        }
    }
    const int32_t kind = fileType.kind;
    if (kind <= 0) {
        // A wave file that is not one says so in the wave loader's words.
        if ((kind == kFileKindEmpty || kind == kFileKindUnknown) && loadName.HasExtension(".WAV")) {
            ShowMessageID(kLoaderWaveCorrupt, MB_OK);
            reported = true;
        }
        if (kind == kFileKindMissing) return kLoadProjectMissing;
        if (kind == kFileKindEmpty) return kLoadProjectEmpty;
        return E_FAIL;
    }

    const std::set<ProjektInfo*> before = LoadedProjects();
    ProjektInfo* pi = nullptr;
    if ((flags & kLoadNoReuse) == 0 && ((flags & kLoadReuseEveryKind) != 0 || !LoadedAnewEachTime(kind))) {
        pi = FindWaveProjektBySource(path.c_str(), nullptr);
        // A reader that must not be shared: the file is opened anew, and the
        // opener must not find the loaded one either.
        if (pi != nullptr && kind == kFileKindImportModule && ProjectLoaderServices().ReaderRefusesReuse(pi)) {
            pi = nullptr;
            flags |= kLoadNoReuse;
        }
    }
    const bool reused = pi != nullptr;
    HRESULT hr = S_OK;
    if (!reused) {
        try {
            hr = DispatchByKind(&pi, mode, parent, flags & ~kLoadShowFailure, flags2, readerOption, tempo, reported);
        } catch (...) {
            TraceLevel(2, "LoadProject: exception while loading '%s'\n", path.c_str());
            pi = nullptr;
            hr = E_FAIL;
        }
        if (SUCCEEDED(hr) && (pi == nullptr || pi->pi_Size == 0)) hr = E_FAIL;
        if (FAILED(hr)) {
            FreeWhatTheLoadMade(before);
            return hr;
        }
    }
    if (kind != kFileKindAudioProject && !FileExists(pi->pi_SourceFileName))
        CopyText(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, path);
    if (parent != nullptr && mode == kLoadModeObject) {
        // Objects of one file look alike: the next object takes the file's colour.
        SetCurrentFileColor(ColorFromFileName(path.c_str()));
        pi->tuvo_FG = -1;
        if (pi->pi_BPMInitial > 0 && std::fabs(pi->pi_BPMInitial - parent->pi_BPM) >= 1e-6)
            pi->pi_BPM = pi->pi_BPMInitial;
        else
            pi->pi_BPM = parent->pi_BPM;
    }
    if (!reused) ProjectLoaderServices().RecordFeatureUse("MODULES", "LoadPhysicalFile");
    *out = pi;
    return S_OK;
}

HRESULT CProjectLoader::DispatchByKind(ProjektInfo** out, int mode, ProjektInfo* parent, uint32_t flags,
                                       uint32_t flags2, int32_t readerOption, float tempo, bool& reported) {
    int32_t kind = fileType.kind;
    std::string path = loadName.Path();
    if ((kind == 40 || kind == 105 || kind == 124) && waveFoundElsewhere == 0) {
        std::string audioProject;
        if (ProjectLoaderServices().FindAudioProjectForMedia(path, &audioProject) && !audioProject.empty()) {
            waveFoundElsewhere = 1;
            requestedName.SetPath(audioProject);
        }
    }
    if (waveFoundElsewhere != 0) kind = kFileKindAudioProject;
    if (kind == kFileKindUnloadableAudio) return kLoadProjectFailed;
    KindLoadRequest request{kind, path, mode, parent, flags, flags2, readerOption, tempo};
    request.surround = fileType.surround;
    if (waveFoundElsewhere != 0) request.path = requestedName.Path();
    if (LoadedByKindServices(kind, mode) || waveFoundElsewhere != 0)
        return ProjectLoaderServices().LoadKind(request, out);
    // Every other kind goes to the media opener: wave files are opened in
    // place, the rest go to the media import, whose modules answer for them.
    // The opener reports its own reasons; the loader adds no second message.
    reported = true;
    const bool reuse = (flags & kLoadNoReuse) == 0;
    ProjektInfo* pi = OpenMediaFileAsWaveProject(path, mode, parent, reuse, 0, reuse ? kWaveOpenLookupByKind : 0);
    if (pi == nullptr) return kLoadProjectFailed;
    // A recording opened where it lies is the user's file: the program never
    // rewrites it when the project is closed (its own copies it may fix up).
    if (PlaysFileInPlace(pi, loadName.Path())) pi->pi_State |= PI_STATE_NO_FIXUP;
    *out = pi;
    return S_OK;
}

void CProjectLoader::ShowFailure(HRESULT code) const {
    const std::string& path = loadName.Path();
    std::string text;
    if (code == kLoadProjectMissing) {
        text = FormatRuntimeArgs(LoadMessageText(kStringFileMissing).c_str(), path);
    } else if (code == kLoadProjectEmpty) {
        text = FormatRuntimeArgs(LoadMessageText(kStringFileEmpty).c_str(), path);
    } else {
        text = FormatRuntimeArgs(LoadMessageText(kStringFormatUnreadable).c_str(), path) +
               LoadMessageText(kStringDriveHint);
    }
    ShowMessageText(CutText(text, kFailureTextLimit).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------------------

HRESULT LoadProjectResult(ProjektInfo** out, const char* path, int mode, ProjektInfo* parent, uint32_t flags,
                          uint32_t flags2, int32_t readerOption, float tempo, const CFileType* type) {
    ProjektInfo* ignored = nullptr;
    if (out == nullptr) out = &ignored;
    *out = nullptr;
    CProjectLoader loader(path, type);
    return loader.Load(out, mode, parent, flags, flags2, readerOption, tempo);
}

ProjektInfo* LoadProject(const char* path, int mode, ProjektInfo* parent, uint32_t optionsLow, uint32_t optionsHigh,
                         int32_t frameRange, float tempo, const CFileType* type) {
    ProjektInfo* pi = nullptr;
    t_lastResult = LoadProjectResult(&pi, path, mode, parent, optionsLow, optionsHigh, frameRange, tempo, type);
    return pi;
}

ProjektInfo* LoadProjectDefault(const char* path, const CFileType* type, uint32_t flags, uint32_t flags2) {
    return LoadProject(path, kLoadModeDocument, nullptr, flags, flags2, -1, 120.0f, type);
}

HRESULT LastLoadProjectResult() { return t_lastResult; }

std::string GetLastMissingPath() { return g_lastMissingPath; }

ProjektInfo* FindLoadedWaveFileProject(const char* path) {
    if (path == nullptr || !HasExtension(path, ".wav")) return nullptr;
    ProjektInfo* pi = FindWaveProjektBySource(path, nullptr);
    if (pi == nullptr) return nullptr;
    const uint32_t material = GetProjektSampleFlags(pi);
    if ((material & SI_FLAG_WAVFILE) == 0 || (material & kNotPlainWaveMedia) != 0) return nullptr;
    // Still a file that can be read (the loader would fail on one that is not).
    return plat::IsRegularFile(path) && access(path, R_OK) == 0 ? pi : nullptr;
}
