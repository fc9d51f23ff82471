/*
 * Decides whether a media file about to be loaded is first copied to a better place, and redirects
 * the load to that copy. RunMediaCopyInForLoader wraps the loader's request, CopyMediaIntoProject
 * chooses a route by the kind of volume the file is on, and the route hands back the path of the
 * copy. Files on optical drives are tried as a DVD title, then as a camera clip, then copied under
 * a time-stamped name; removable drives skip the DVD step, and other volumes matter only when
 * there is a disc project folder. Answers meant for several files are kept in one shared batch
 * record until ResetImportBatch clears it.
 */
#include "model/import/copy_in/media_copy_in.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/files/file_system_limits.h"
#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/import/copy_in/dvd_segment_names.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/loading/loader_import_services.h"
#include "model/loading/project_loader_services.h"
#include "model/media/file_kinds.h"
#include "model/media/wave_import_services.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"
#include "platform/text/nocase.h"

namespace {

constexpr long kCopyInStringRemovableCopy = 8943;
constexpr long kCopyInStringCopy = 7294;
constexpr long kCopyInStringIgnore = 1089;
constexpr long kCopyInStringNotInProjectFolder = 7293;
constexpr long kCopyInStringImportOnly = 7295;
constexpr long kCopyInStringDvdSegment = 7482;
constexpr long kCopyInStringCopyEntireDisc = 7508;
constexpr long kCopyInStringCancel = 1583;
constexpr long kCopyInStringCopyMovie = 7509;
constexpr long kCopyInStringImageFolder = 7511;
constexpr long kCopyInStringMovie = 8380;
constexpr long kCopyInStringFileTooLarge = 8210;
constexpr long kCopyInStringYes = 1638;
constexpr long kCopyInStringNo = 1940;
constexpr int32_t kCopyInIconInformation = 0x40;
constexpr int32_t kCopyInIconQuestion = 0x20;

// Null means the built-in defaults. The pointer is not owned, so an installed object must stay
// alive until it is replaced. Release on store and acquire on load make its set-up visible to the
// thread that picks it up.
std::atomic<ICopyInServices*> g_services{nullptr};

// One record for the whole process, without a lock. Resetting assigns over it, so references
// handed out by ImportBatch stay valid but see the cleared values.
MultiFileImportBatch& BatchRecord()
{
    static MultiFileImportBatch batch;
    return batch;
}

// An empty folder stays empty; adding the slash would turn "no folder" into the root folder and
// defeat the callers' empty checks.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string FolderOf(const std::string& path) { return WithSlash(GetFolderOfPath(path.c_str())); }

// Divides by 1024 * 1024, so 1572864 bytes read "1.50 MB".
std::string SizeText(int64_t bytes)
{
    return FormatText("%.2f MB", static_cast<double>(bytes) / 1048576.0);
}

// Where a copy was made, or an error.
HRESULT CopyUnlessPresent(const std::string& source, const std::string& target, bool overwrite)
{
    // A file already at the target counts as success by its name alone; the contents are not
    // compared.
    if (!overwrite && plat::PathExists(target)) return S_OK;
    return CopyMediaFile(source, target);
}

bool CreateFolderFor(const std::string& folder)
{
    return plat::PathExists(folder) || plat::CreateFolders(folder);
}

// The time-stamped copy of a file in a folder, made with progress.
HRESULT CopyTimeStamped(const std::string& source, const std::string& folder, bool overwrite, std::string& target)
{
    std::string name = GetFileNameOfPath(source.c_str());
    // Only the name is cleaned, before the folder is put in front of it.
    RemoveInvalidFileNameChars(name);
    const std::string plain = WithSlash(folder) + name;
    // The stamp comes from the source's modification time, so copying an unchanged file again
    // gives the same name. That is how an earlier copy is found and reused when overwrite is
    // false.
    const std::string stamped = AddTimeStampToName(plain, source);
    if (!CreateFolderFor(folder)) return E_FAIL;
    const HRESULT hr = CopyUnlessPresent(source, stamped, overwrite);
    if (FAILED(hr)) return E_FAIL;
    // Set only after success, so a failed copy leaves the caller's target as it was.
    target = stamped;
    return S_OK;
}

// Camera structure first (0 when it copied), else 1 to go on with the plain copy.
HRESULT TryCameraCopy(const std::string& source, const std::string& folder, std::string& target)
{
    std::string copied;
    // Callers go on with the plain copy only on 1. Any other result, errors included, ends the
    // copy and is returned as it is.
    const HRESULT hr = CopyInServices().CopyCameraClip(source, folder, copied);
    if (hr == S_OK) target = copied;
    return hr;
}

// Kinds not listed here load from where they are, without a question about the project folder.
bool IsKindAskedAbout(int kind)
{
    switch (kind) {
    case 40: case 43: case 45: case 51: case 105: case 124: return true;
    default: return false;
    }
}

// ---- DVD titles ----------------------------------------------------------

struct TitleFiles {
    // Bit n - 1 stands for segment n: segments 1, 2 and 3 give binary 111.
    unsigned mask = 0;
    int segments = 0;
    int informationFiles = 0;
};

TitleFiles ListTitleFiles(const std::string& folder, const std::string& prefix)
{
    TitleFiles out;
    // With an error code, a folder that cannot be opened gives an empty listing instead of an
    // exception, and CopyDvdTitle then sees no segments and declines.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // "VTS_tt_?.???"
        if (name.size() != 12 || !plat::StartsWithNoCase(name, prefix) || name[6] != '_' || name[8] != '.') continue;
        const std::string extension = name.substr(8);
        if (plat::EqualsNoCase(extension, ".VOB")) {
            const int number = GetDvdSegmentNumber(name);
            // Number 0 (VTS_01_0.VOB) is left out, since the numbering check in CopyDvdTitle
            // starts at 1.
            if (number >= 1 && number <= 9) {
                out.mask |= 1u << (number - 1);
                ++out.segments;
            }
        } else if (plat::EqualsNoCase(extension, ".IFO")) {
            ++out.informationFiles;
        }
    }
    return out;
}

// Picks the files for a copy of the entire disc: VTS_ names of the segment pattern with any
// three-character extension, but VIDEO_TS names only with the three extensions listed.
bool IsDiscFileName(const std::string& name)
{
    const std::string extension = GetExtensionOfPath(name.c_str());
    if (name.size() == 12 && plat::StartsWithNoCase(name, "VTS_") && name[6] == '_' && name[8] == '.')
        return true;
    return plat::StartsWithNoCase(name, "VIDEO_TS") &&
           (plat::EqualsNoCase(extension, ".IFO") || plat::EqualsNoCase(extension, ".BUP") ||
            plat::EqualsNoCase(extension, ".VOB"));
}

std::string ImageFolderFor(const std::string& chosen, const std::string& label, bool explorerType5)
{
    std::string name = LoadMessageText(kCopyInStringImageFolder) + label;
    RemoveInvalidFileNameChars(name);
    const std::string base = WithSlash(chosen) + name;
    // With explorer type 5 an existing folder is used again, and CopyDvdTitle then skips the files
    // already in it. Otherwise each copy gets a folder of its own: the plain name first, then 01
    // to 99 appended.
    if (explorerType5 || !plat::PathExists(base)) return base;
    for (int n = 1; n < 100; ++n) {
        const std::string numbered = base + FormatText("%02d", n);
        if (!plat::PathExists(numbered)) return numbered;
    }
    // Empty means that all hundred names are taken; the caller treats this as a failed copy.
    return std::string();
}

}  // namespace

// ---- services ------------------------------------------------------------

int ICopyInServices::AskFileKind(const std::string& path) { return GetFileKind(path.c_str(), __FILE__, __LINE__); }

std::string ICopyInServices::GetExportFolder() { return ProjectLookupServices().GetFolderByType(7, nullptr); }

// The default finds nothing, and CopyMediaIntoProject does not count this particular result as an
// error.
HRESULT ICopyInServices::FindAudioProject(const std::string& /*requestedName*/) { return kProjectNotFound; }

std::string ICopyInServices::GetVolumeLabel(const std::string& path)
{
    std::string folder = GetFolderOfPath(path.c_str());
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    std::string name = GetFileNameOfPath(folder.c_str());
    // A VIDEO_TS folder has the same name on every disc, so the folder above it supplies the
    // label: /media/Film/VIDEO_TS/VTS_01_1.VOB gives "Film".
    if (plat::EqualsNoCase(name, "VIDEO_TS")) {
        const std::string above = GetFolderOfPath(folder.c_str());
        std::string trimmed = above;
        while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
        name = GetFileNameOfPath(trimmed.c_str());
    }
    return name;
}

ICopyInServices& CopyInServices()
{
    // Lives until the program ends, so the reference returned here is valid even when nothing is
    // installed.
    static ICopyInServices defaults;
    ICopyInServices* installed = g_services.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : defaults;
}

void SetCopyInServices(ICopyInServices* services) { g_services.store(services, std::memory_order_release); }

MultiFileImportBatch& ImportBatch() { return BatchRecord(); }

void ResetImportBatch() { BatchRecord() = MultiFileImportBatch(); }

// ---- copies --------------------------------------------------------------

std::string AddTimeStampToName(const std::string& target, const std::string& source)
{
    struct stat st {};
    // A source that cannot be examined gets time 0 and thus the stamp _00000000, not an error.
    const uint32_t time = ::stat(source.c_str(), &st) == 0 ? static_cast<uint32_t>(st.st_mtime) : 0;
    const std::string extension = GetExtensionOfPath(target.c_str());
    const std::string stem = target.substr(0, target.size() - extension.size());
    // The time is written as two halves of four hex digits: 0x65A1B2C3 turns clip.avi into
    // clip_65A1B2C3.avi. IsDvdTitleCopyName recognises copies by these eight digits, so the two
    // must change together.
    return stem + FormatText("_%04X%04X", time >> 16, time & 0xFFFFu) + extension;
}

HRESULT CopyMediaFile(const std::string& source, const std::string& target)
{
    const int64_t size = plat::FileSizeOf(source);
    // A negative size means the source cannot be read; stopping here avoids a misleading message
    // about size.
    if (size < 0) return E_FAIL;
    const std::string folder = FolderOf(target);
    const int64_t limit = GetMaxFileSizeForPath(0, folder.c_str());
    // A limit of zero or less is taken as no limit. The check runs before any data is written, so
    // a file too large for the target volume fails at once and with an explanation.
    if (limit > 0 && size > limit) {
        plat::VolumeInfo info;
        plat::GetVolumeInfo(folder, info);
        const std::string drive = info.mountPoint.empty() ? folder : info.mountPoint;
        ShowMessage(FormatRuntimeArgs(LoadMessageText(kCopyInStringFileTooLarge).c_str(),
                                      GetFileNameOfPath(source.c_str()), SizeText(size), drive, SizeText(limit))
                        .c_str());
        return E_FAIL;
    }
    if (!WaveImportServices().CopyFileRangeWithProgress(source, target, 2)) return E_FAIL;
    return S_OK;
}

// Returns 0 when the file is not handled as a title and the caller should try its other ways of
// copying, and 1 when it was handled; *copied then tells success from failure. *target goes in as
// the folder to suggest and comes back as the file to load, changed only on success.
int CopyDvdTitle(const std::string& source, std::string* target, bool* copied)
{
    if (target == nullptr || copied == nullptr) return 0;
    *copied = false;
    std::string first = source;
    // Serves as the test for a segment name. Because no information file is asked for, the source
    // must be a .VOB.
    if (FAILED(StepDvdSegmentName(&first, true, true, false))) return 0;
    const std::string folder = FolderOf(source);
    const std::string prefix = GetDvdTitleSetPrefix(source);
    const TitleFiles files = ListTitleFiles(folder, prefix);
    // The segments must run from 1 without a gap. Three segments require mask 7 (binary 111);
    // segments 1, 2 and 4 give 11 and the title is declined.
    if (files.segments == 0 || files.mask != (1u << files.segments) - 1) return 0;
    if (files.informationFiles == 0) return 0;

    ICopyInServices& services = CopyInServices();
    const std::string label = services.GetVolumeLabel(source);
    const bool explorerType5 = services.IsExplorerConfigType5();
    int answer = 5;  // "Copy movie"
    if (!explorerType5) {
        answer = AskThreeButtons(LoadMessageText(kCopyInStringDvdSegment).c_str(), kCopyInStringCopyEntireDisc, kCopyInStringCancel,
                                 kCopyInStringCopyMovie, kCopyInIconInformation);
    }
    if (answer != 1 && answer != 5) return 0;  // go on as a plain file
    const bool entireDisc = answer == 1;

    // The files to copy, in order.
    std::vector<std::string> names;
    std::error_code ec;
    if (entireDisc) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file(ec) && IsDiscFileName(name)) names.push_back(name);
        }
        // A directory listing comes in no particular order; sorting makes the copy order
        // predictable.
        std::sort(names.begin(), names.end());
    } else {
        // Starts at the chosen segment and ends at the first number not on the disc, or after 9,
        // where no further name can be built.
        std::string segment = source;
        while (plat::PathExists(segment)) {
            names.push_back(GetFileNameOfPath(segment.c_str()));
            if (FAILED(StepDvdSegmentName(&segment, true, false, false))) break;
        }
        std::string information = source;
        // Gives VTS_01_0.IFO for any segment of set 01. It comes last in the list and is left out
        // if the disc lacks it.
        if (SUCCEEDED(StepDvdSegmentName(&information, false, true, true)) && plat::PathExists(information))
            names.push_back(GetFileNameOfPath(information.c_str()));
    }

    MultiFileImportBatch& batch = ImportBatch();
    std::string chosen;
    // A folder remembered from an earlier file of the batch replaces the dialog. Declining the
    // dialog returns 0, so the caller moves on to its other ways of copying.
    if ((batch.flags2 & kReuseCopyFolder) && !batch.copyFolder.empty()) {
        chosen = batch.copyFolder;
    } else if (!services.ChooseFolder(*target, chosen)) {
        return 0;
    } else if (batch.severalFiles) {
        batch.copyFolder = chosen;
    }
    const std::string imageFolder = ImageFolderFor(chosen, label, explorerType5);
    // From here on a failure returns 1 with *copied still false, which ends the import instead of
    // falling back to a plain copy.
    if (imageFolder.empty() || !CreateFolderFor(imageFolder)) return 1;

    int64_t total = 0;
    // An unreadable file reports a negative size; counting it as 0 keeps it from lowering the
    // total.
    for (const std::string& name : names) total += std::max<int64_t>(0, plat::FileSizeOf(folder + name));
    if (CheckFreeDiskSpace(WithSlash(imageFolder).c_str(), total) == 0) return 1;

    std::string loaded;
    for (const std::string& name : names) {
        std::string copyName = name;
        const bool isSegment = plat::EqualsNoCase(GetExtensionOfPath(name.c_str()), ".VOB") &&
                               GetDvdSegmentNumber(name) > 0;
        // Copies of a single movie get readable names made of the label, the movie text and "01_2"
        // for VTS_01_2.VOB. The information file, and everything in a copy of the entire disc,
        // keeps its own name.
        if (!entireDisc && isSegment) {
            // Each segment keeps its own number, so the title's pieces never
            // overwrite one another.
            const int titleSet = std::atoi(name.substr(4, 2).c_str());
            copyName = label + " " + LoadMessageText(kCopyInStringMovie) + " " + FormatText("%02d_%d", titleSet, GetDvdSegmentNumber(name)) +
                       GetExtensionOfPath(name.c_str());
            RemoveInvalidFileNameChars(copyName);
        }
        const std::string to = WithSlash(imageFolder) + copyName;
        const bool isFirst = plat::EqualsNoCase(name, GetFileNameOfPath(source.c_str()));
        if (isFirst) {
            loaded = to;
            // In movie mode the chosen segment is first in the list. If its copy exists, the title
            // counts as copied before and that copy is loaded without looking at the rest.
            if (!entireDisc && plat::PathExists(to)) break;
        }
        // Files already there are kept, so repeating a copy into the same folder adds only what is
        // absent.
        if (plat::PathExists(to)) continue;
        if (FAILED(CopyMediaFile(folder + name, to))) return 1;
    }
    // Covers a list in which the chosen file itself did not occur.
    if (loaded.empty()) loaded = WithSlash(imageFolder) + GetFileNameOfPath(source.c_str());
    *target = loaded;
    *copied = true;
    return 1;
}

bool IsDvdTitleCopyName(const std::string& path)
{
    std::string title = GetFileNameOfPath(path.c_str());
    title.resize(title.size() - GetExtensionOfPath(title.c_str()).size());
    auto digits = [&](size_t from, size_t to, bool hex) {
        for (size_t i = from; i < to; ++i) {
            const unsigned char c = static_cast<unsigned char>(title[i]);
            if (hex ? !std::isxdigit(c) : !std::isdigit(c)) return false;
        }
        // An empty range does not count as digits, so at least one digit is required between the
        // separators.
        return to > from;
    };
    // "vts_" two digits '_' at least one digit '_' eight hex digits.
    if (title.size() < 17 || !plat::StartsWithNoCase(title, "vts_") || !digits(4, 6, false) || title[6] != '_')
        return false;
    const size_t hexStart = title.size() - 8;
    return title[hexStart - 1] == '_' && digits(7, hexStart - 1, false) && digits(hexStart, title.size(), true);
}

// Returns 1 to go on and 0 when the user declines. Names that do not look like a stamped title
// piece pass without a question.
int CheckDvdTitleCopy(const std::string& target)
{
    if (!IsDvdTitleCopyName(target)) return 1;
    const std::string text = "The file \"" + GetFileNameOfPath(target.c_str()) +
                             "\" seems to be a piece of a video DVD title that was copied before. Only the whole "
                             "title plays correctly.\nCopy this piece all the same?";
    return AskTwoButtons(text.c_str(), kCopyInStringYes, kCopyInStringNo, kCopyInIconQuestion) == 1 ? 1 : 0;
}

HRESULT CopyFromOpticalDrive(const CopyInLoad& load, std::string& target)
{
    // target has two roles: on entry a folder, or empty for the export folder, and on success the
    // path of the copied file.
    std::string folder = target.empty() ? CopyInServices().GetExportFolder() : target;
    if (folder.empty()) return E_FAIL;
    folder = WithSlash(folder);
    std::string dvdTarget = folder;
    bool copied = false;
    // The title comes first because its segments belong together; the later steps copy just the
    // one file or clip.
    if (CopyDvdTitle(load.loadName, &dvdTarget, &copied) != 0) {
        if (!copied) return E_FAIL;
        target = dvdTarget;
        return S_OK;
    }
    // Declining gives E_ABORT, which is a failure code, so CopyMediaIntoProject ends the load as
    // well.
    if (CheckDvdTitleCopy(folder + GetFileNameOfPath(load.loadName.c_str())) == 0) return E_ABORT;
    const HRESULT camera = TryCameraCopy(load.loadName, folder, target);
    if (camera != 1) return camera;
    const std::string pool = CopyInServices().GetSoundPoolName(load.loadName);
    // A sound pool name adds a subfolder, so files from different pools stay apart. It applies
    // only to the plain copy, as the title and camera steps have already returned.
    if (!pool.empty()) {
        std::string poolFolder = pool;
        RemoveInvalidFileNameChars(poolFolder);
        folder = WithSlash(folder + poolFolder);
    }
    // Without overwriting: a file copied earlier with the same name and time is loaded again from
    // its copy.
    return CopyTimeStamped(load.loadName, folder, false, target);
}

HRESULT CopyFromRemovableDrive(const CopyInLoad& load, std::string& target)
{
    const std::string initial = target.empty() ? CopyInServices().GetExportFolder() : target;
    MultiFileImportBatch& batch = ImportBatch();
    std::string folder;
    // The folder comes from the first of three sources that applies: the one remembered for the
    // batch, the suggested one if the load forbids the question, or the user's choice. Only the
    // user's choice is stored for the following files.
    if ((batch.flags2 & kReuseCopyFolder) && !batch.copyFolder.empty()) {
        folder = batch.copyFolder;
    } else if (load.loadFlags2 & kLoadFlag2NoFolderQuestion) {
        folder = initial;
    } else {
        if (!CopyInServices().ChooseFolder(initial, folder)) return E_FAIL;
        if (batch.severalFiles) batch.copyFolder = folder;
    }
    if (folder.empty() || !CreateFolderFor(folder)) return E_FAIL;
    const HRESULT camera = TryCameraCopy(load.loadName, folder, target);
    if (camera != 1) return camera;
    // Unlike the optical route this one overwrites, so a copy with the same stamped name is
    // written again.
    return CopyTimeStamped(load.loadName, folder, true, target);
}

HRESULT CopyIntoDiscProjectFolder(int /*mode*/, ProjektInfo* parent, CopyInLoad& load)
{
    ICopyInServices& services = CopyInServices();
    // The closing slash matters for the prefix test below: with /proj/a/ a file in /proj/ab/ is
    // not mistaken for one inside the folder.
    const std::string folder = WithSlash(services.GetDiscProjectFolder());
    if (folder.empty()) return S_OK;
    // No question needed: the file loads from where it is.
    if (load.loadName.rfind(folder, 0) == 0) return S_OK;
    // In these cases the file loads from its present place without a question.
    if (services.IsPathUsedByProjects(load.loadName) || services.IsProjectBinImporting() ||
        !services.ParentAllowsCopyQuestion(parent))
        return S_OK;
    const int kind = services.AskFileKind(load.loadName);
    if (!IsKindAskedAbout(kind)) return S_OK;
    const std::string text =
        FormatRuntimeArgs(LoadMessageText(kCopyInStringNotInProjectFolder).c_str(), load.loadName);
    // The answer can be remembered under the given key. Anything but the first button imports the
    // file from where it is, which is a success and not an abort.
    if (AskTwoButtonsRemembered(text.c_str(), kCopyInStringCopy, kCopyInStringImportOnly, "CopyFileToProjectDir", nullptr,
                                kCopyInIconInformation) != 1)
        return S_OK;
    const std::string target = folder + GetFileNameOfPath(load.loadName.c_str());
    if (FAILED(CopyUnlessPresent(load.loadName, target, false))) return E_FAIL;
    load.loadName = target;
    load.fileType = -1;
    // Path, type and marker change together: RunMediaCopyInForLoader passes the new path on only
    // when the marker is set, and the old type belonged to the old path.
    load.pathReplaced = 1;
    return S_OK;
}

HRESULT CopyMediaIntoProject(int mode, ProjektInfo* parent, CopyInLoad& load)
{
    // Any other mode loads the file where it is and asks nothing.
    if (mode != 1) return S_OK;
    ICopyInServices& services = CopyInServices();
    MultiFileImportBatch& batch = ImportBatch();
    const plat::VolumeKind drive = VolumeKindOfPath(load.loadName.c_str());
    const std::string discFolder = services.GetDiscProjectFolder();
    HRESULT hr = S_OK;
    if (drive == plat::VolumeKind::Optical || drive == plat::VolumeKind::Removable) {
        const int kind = services.AskFileKind(load.loadName);
        if (kind < 0) return E_FAIL;
        if (kind == kFileKindImportedMedia && !(load.loadFlags & kLoadFlagNoCopyConsidered)) {
            // With no disc project folder this is empty, and both copy routes then start from the
            // export folder.
            std::string target = discFolder;
            bool copy = !(load.loadFlags & kLoadFlagNoCopy) && !(batch.flags & kSkipCopyQuestions);
            bool ran = false;
            // Removable drives are copied only with explorer type 5, and after a question unless
            // the load forbids it or the batch reuses its folder. Optical drives need no such
            // consent here.
            if (copy && drive == plat::VolumeKind::Removable) {
                copy = services.IsExplorerConfigType5();
                if (copy && !(load.loadFlags2 & kLoadFlag2NoFolderQuestion) && !(batch.flags2 & kReuseCopyFolder)) {
                    const int answer = AskTwoButtons(LoadMessageText(kCopyInStringRemovableCopy).c_str(), kCopyInStringCopy,
                                                     kCopyInStringIgnore, kCopyInIconInformation);
                    if (answer != 1) {
                        // Ignoring the question for one file of several sets a flag that is tested
                        // above for each later file, so the rest of the batch is neither asked
                        // about nor copied.
                        if (batch.severalFiles) batch.flags |= kSkipCopyQuestions;
                        copy = false;
                    }
                }
                if (copy) {
                    hr = CopyFromRemovableDrive(load, target);
                    ran = true;
                }
            } else if (copy) {
                hr = CopyFromOpticalDrive(load, target);
                ran = true;
            }
            if (ran && FAILED(hr)) return hr;
            // Only a route that actually ran may replace the path; otherwise target still holds a
            // folder, or nothing.
            if (ran) {
                load.loadName = target;
                load.fileType = -1;
                load.pathReplaced = 1;
            }
        }
    } else if (!discFolder.empty()) {
        hr = CopyIntoDiscProjectFolder(mode, parent, load);
        if (FAILED(hr)) return hr;
    }
    if (load.loadFlags & kLoadFlagNoCopy) {
        const HRESULT found = services.FindAudioProject(load.requestedName);
        // Not finding an audio project is the normal case and lets the load go on; other failures
        // stop it.
        if (FAILED(found) && found != kProjectNotFound) return found;
    }
    return S_OK;
}

// Adapts the loader's request to CopyInLoad and back. The request is changed only when a copy
// replaced the file, so after a failure or a plain load it still names the original path.
HRESULT RunMediaCopyInForLoader(int mode, ProjektInfo* parent, MediaCopyInRequest& request)
{
    CopyInLoad load;
    load.loadName = request.path;
    load.requestedName = request.requestedName;
    load.loadFlags = request.flags;
    load.loadFlags2 = request.flags2;
    const HRESULT hr = CopyMediaIntoProject(mode, parent, load);
    if (FAILED(hr)) return hr;
    if (load.pathReplaced != 0) {
        request.path = load.loadName;
        request.replaced = true;
    }
    return hr;
}
