/*
 * Checks made around an export: whether the exporter suits the project's picture format, whether
 * its sound parameter can be read, whether the disk has room, and the warnings put to the user,
 * along with small file and folder helpers. The exporter checks ask the exporter through its
 * optional interfaces and release each one before returning. Several answers are three-way: S_OK
 * for yes, S_FALSE for no and a failure code when the question could not be put. FAILED does not
 * catch S_FALSE, so callers must compare with S_OK.
 */
#include "engine/video/export/export_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/dialogs/requester_flex.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "engine/video/export/export_helpers.h"
#include "engine/video/export/export_services.h"
#include "engine/video/export/export_values.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"

namespace video_export {
namespace {

constexpr uint32_t kAskCapabilities = kSettingsGroupCapabilities | kSettingsCheck;   // 0x2001
constexpr uint32_t kAskAspect = kSettingsGroupAspect | kSettingsCheck;               // 0x401
constexpr uint32_t kAc3Parameter = 17;
constexpr uint32_t kAc3ParameterType = 8;
constexpr double kNearlyFourThirds = 1.334741;

// The exporter's settings face (one reference), or null.
IQZExportSettings* SettingsOf(IQZVideoExport* exporter) {
    void* out = nullptr;
    if (FAILED(exporter->QueryInterface(IID_IQZExportSettings, &out))) return nullptr;
    return static_cast<IQZExportSettings*>(out);
}

HRESULT Capabilities(IQZExportSettings* settings, ExportFormatSettings* record) {
    *record = MakeFormatSettings();
    return settings->DoWithSettings(record, kAskCapabilities);
}

constexpr long kSurroundVideosText = 6568, kSurroundSoundText = 6569, kBottomFieldFirstText = 7374;
constexpr long kCancelButton = 1583, kIgnoreButton = 1089, kCorrectButton = 3953;
constexpr uint32_t kSurroundStyle = 0x424400, kFieldOrderStyle = 0x402400;
constexpr uint32_t kSetFieldOrder = kSettingsGroupFieldOrder | kSettingsSet;  // 0x1010
// The two records number field orders differently: 2 is bottom field first in what the exporter
// reports, but top field first in what it is told. A value must not be copied from one record to
// the other.
constexpr uint32_t kInfoBottomFieldFirst = 2;     // MediaFormatInfo's code
constexpr uint32_t kSettingsTopFieldFirst = 2;    // ExportFormatSettings' code

// A two-button question with a "don't show again" box under `key`, in the
// requester style given: 1 for the first button (also when remembered), else 2.
int AskRemembered(const std::string& text, long first, long second, const char* key, uint32_t style) {
    CFlexReq requester(nullptr, 2);
    requester.SetText(text);
    requester.SetButtonTextID(0, first);
    requester.SetButtonTextID(1, second);
    requester.SetCheckMode(kCheckRemember, key);
    requester.SetStyle(style);
    // Any result other than the first button, whatever closed the requester, counts as the second.
    return requester.DoModal() == 0 ? 1 : 2;
}

}  // namespace

// Asks in two stages. An exporter that says it takes aspect ratios is asked about this project's
// ratio, and an S_OK there settles the matter. Otherwise, also when it has no settings interface,
// its own output format is compared with the project.
HRESULT CheckAspectRatio(ProjektInfo* project, IQZVideoExport* exporter, bool adapt) {
    if (project == nullptr || exporter == nullptr) return E_FAIL;
    bool accepts = false;
    if (IQZExportSettings* settings = SettingsOf(exporter)) {
        ExportFormatSettings record;
        HRESULT hr = Capabilities(settings, &record);
        if (FAILED(hr)) {
            settings->Release();
            return hr;
        }
        if ((record.capabilities[0] & kCapabilityAcceptsAspect) != 0) {
            // Whether it takes this project's ratio is the exporter's answer to that ratio.
            record = MakeFormatSettings();
            record.aspectRatio = project->pi_AspectRatio;
            hr = settings->DoWithSettings(&record, kAskAspect);
            // An S_FALSE or a failure here is not returned; it only leads on to the comparison
            // below.
            accepts = hr == S_OK;
            if (!accepts)
                TraceLine("CheckAspectRatio: AutoAspectRatio cannot be used -> exporter don't support "
                          "AspectRatio=%.3f\n",
                          project->pi_AspectRatio);
        }
        settings->Release();
    }
    MediaFormatInfo info = MakeFormatRequest(kFormatGroupCode | kFormatGroupProperties | kFormatGroupFrame |
                                             kFormatGroupFrameRate | kFormatGroupAspect);
    const HRESULT hr = exporter->GetExportInfo(&info, nullptr);
    if (FAILED(hr)) return hr;
    // Tested after the format query, so a failing query is reported even for a ratio the exporter
    // accepts. Sound-only formats have no picture to compare.
    if (accepts || (info.properties & kExportPropertyAudioOnly) != 0) return S_OK;
    // The frame is a rectangle of left, top, right and bottom. The mask tells which groups the
    // exporter really filled in, so the sizes count only together with it.
    const int32_t width = info.frame[2] - info.frame[0], height = info.frame[3] - info.frame[1];
    if ((info.mask & kFormatGroupFrame) == 0 || (info.mask & kFormatGroupAspect) == 0 || width <= 0 || height <= 0) {
        TraceLine("CheckAspectRatio: GetExportInfo -> no valid data\n");
        return S_FALSE;
    }
    double aspect = info.aspectRatio;
    // Only a reported ratio within 0.000001 of 1.334741 is replaced by 4/3, so that it is compared
    // with the project as 1.333333; 1.3348 would stay as it is.
    if (std::fabs(aspect - kNearlyFourThirds) < 0.000001) aspect = 4.0 / 3.0;
    const bool sameAspect = IsNearlySameValue(aspect, project->pi_AspectRatio);
    const bool sameRate = IsSameFrameRate(info.frameRate, project->pi_FrameRate);
    // Without adapting, the project is left alone and the answer is just whether both ratio and
    // rate agree.
    if (!adapt) return sameAspect && sameRate ? S_OK : S_FALSE;
    if (!sameAspect && !sameRate) {
        const HRESULT set = ExportServices().SetProjectVideoFormat(project, width, height, aspect, project->pi_FrameRate);
        return FAILED(set) ? set : S_OK;
    }
    return S_OK;
}

// Asks an MPEG exporter for parameter 17 and answers with the result of that call; the value read
// is not looked at. For other formats the successful result of the format query is returned, so
// they pass.
HRESULT CheckAudioAc3(IQZVideoExport* exporter, uint32_t) {
    if (exporter == nullptr) return E_FAIL;
    MediaFormatInfo info = MakeFormatRequest(kFormatGroupsAll);
    HRESULT hr = exporter->GetExportInfo(&info, nullptr);
    if (FAILED(hr) || info.formatCode != kExportFormatMpeg) return hr;
    void* out = nullptr;
    hr = exporter->QueryInterface(IID_IQZParameter, &out);
    if (FAILED(hr)) {
        TraceLine("CExportEngine::CheckAudioAc3: no IQZParameter (0x%08X)\n", static_cast<unsigned>(hr));
        return hr;
    }
    auto* parameters = static_cast<IQZParameter*>(out);
    // Type and size go in by address along with the value, so they have to be set before the call:
    // the size is that of the 32-bit value.
    uint32_t type = kAc3ParameterType, size = 4, value = 0;
    hr = parameters->GetParameter(kAc3Parameter, &type, &value, &size, 0);
    parameters->Release();
    if (FAILED(hr)) TraceLine("CExportEngine::CheckAudioAc3: parameter 17 failed (0x%08X)\n", static_cast<unsigned>(hr));
    return hr;
}

HRESULT CheckAvailableDiscSpace(ProjektInfo* project, IQZVideoExport* exporter, const char* path, bool range) {
    if (project == nullptr || exporter == nullptr || path == nullptr) return E_FAIL;
    constexpr const char* kWhere = "CExportEngine::CheckAvailableDiscSpace";
    // Stays -1 as long as no estimate can be made: no bitrate interface, a failed or zero bitrate,
    // no sample rate, or an empty length. These cases do not end the check; the path is still
    // passed on with -1.
    int64_t need = -1;
    void* out = nullptr;
    if (SUCCEEDED(exporter->QueryInterface(IID_IQZBitrateInfoAndControl, &out))) {
        auto* bitrate = static_cast<IQZBitrateInfoAndControl*>(out);
        uint32_t bitsPerSecond = 0;
        if (FAILED(bitrate->GetBitrate(&bitsPerSecond, nullptr, nullptr, nullptr, 3))) {
            TraceLine("%s: IQZBitrateInfoAndControl::GetBitrate failed!\n", kWhere);
        } else if (bitsPerSecond == 0) {
            TraceLine("%s: IQZBitrateInfoAndControl::GetBitrate delivered 0-bitrate!\n", kWhere);
        } else if (project->pi_Periods > 0) {
            int64_t start = 0, length = 0;
            if (range)
                AskExportRange(project, &start, &length, true);
            else
                length = GetEndOfLastObject(project, 0);
            // Bits to bytes with 15 per cent to spare.
            const double bytes = static_cast<double>(length) / project->pi_Periods * bitsPerSecond * 0.14375;
            if (bytes >= 1.0) need = static_cast<int64_t>(bytes);
        }
        bitrate->Release();
    }
    return CheckOutputDiskSpace(path, nullptr, need);
}

// Hands on the exporter's own answer to this ratio, so a success other than S_OK can come back;
// CheckAspectRatio counts only S_OK as a yes.
HRESULT CExportHelper::SupportAspectRatio(IQZVideoExport* exporter, double aspectRatio) {
    constexpr const char* kWhere = "CExportHelper::SupportAspectRatio failed!";
    if (exporter == nullptr) {
        TraceLine("%s NULL == pExporter\n", kWhere);
        return E_FAIL;
    }
    IQZExportSettings* settings = SettingsOf(exporter);
    if (settings == nullptr) {
        TraceLine("%s QueryInterface failed!\n", kWhere);
        return E_FAIL;
    }
    ExportFormatSettings record = MakeFormatSettings();
    record.aspectRatio = aspectRatio;
    const HRESULT hr = settings->DoWithSettings(&record, kAskAspect);
    settings->Release();
    if (FAILED(hr)) TraceLine("%s pSettings->DoWithSettings failed!\n", kWhere);
    return hr;
}

// S_OK means that the exporter's capabilities have the flag for accepting an aspect ratio, S_FALSE
// that the flag is missing. No ratio is tried here, unlike in SupportAspectRatio.
HRESULT CExportHelper::HasFixedAspectRatio(IQZVideoExport* exporter) {
    if (exporter == nullptr) return E_FAIL;
    IQZExportSettings* settings = SettingsOf(exporter);
    if (settings == nullptr) return E_FAIL;
    ExportFormatSettings record;
    const HRESULT hr = Capabilities(settings, &record);
    settings->Release();
    if (FAILED(hr)) return hr;
    return (record.capabilities[0] & kCapabilityAcceptsAspect) == 0 ? S_FALSE : S_OK;
}

// True when the user chose the cancel button, false for ignore. Without names the general sound
// text is shown, otherwise the one that lists the videos.
bool ShowSurroundNotReadyWarning(const std::vector<std::string>& videoNames) {
    std::string text;
    if (videoNames.empty()) {
        text = LoadMessageText(kSurroundSoundText);
    } else {
        std::string list;
        for (const std::string& name : videoNames) list += (list.empty() ? "" : "\n") + name;
        const std::string format = LoadMessageText(kSurroundVideosText);
        const size_t at = format.find("%s");
        // The list is spliced in at the first %s instead of being formatted, so a percent sign in
        // a file name stays as it is. A text without the mark gets the list on a new line at its
        // end.
        text = at == std::string::npos ? format + "\n" + list : format.substr(0, at) + list + format.substr(at + 2);
    }
    return AskRemembered(text, kCancelButton, kIgnoreButton, "DONT_SHOW_EXPORT_ERROR_CHECK_SURROUND_FILES",
                         kSurroundStyle) != 2;
}

// S_OK covers three cases: the order is not bottom field first, the user ignores the warning, or
// the correction succeeded. The settings interface is asked for only after the user wants the
// correction, so its absence is an error only then.
HRESULT CheckCaptureInterlaceAndShowWarning(IQZVideoExport* exporter) {
    if (exporter == nullptr) return E_FAIL;
    MediaFormatInfo info = MakeFormatRequest(kFormatGroupsAll);
    if (const HRESULT hr = exporter->GetExportInfo(&info, nullptr); FAILED(hr)) return hr;
    if (info.fieldOrder != kInfoBottomFieldFirst) return S_OK;
    const std::string text = LoadMessageText(kBottomFieldFirstText);
    if (AskRemembered(text, kCorrectButton, kIgnoreButton, "DONT_SHOW_AGAIN_CheckCaptureInterlaceAndShowWarning",
                      kFieldOrderStyle) != 1)
        return S_OK;
    IQZExportSettings* settings = SettingsOf(exporter);
    if (settings == nullptr) return E_FAIL;
    ExportFormatSettings record = MakeFormatSettings();
    record.fieldOrder = kSettingsTopFieldFirst;
    const HRESULT hr = settings->DoWithSettings(&record, kSetFieldOrder);
    settings->Release();
    return hr;
}

bool PathExists(const char* path) {
    // lstat looks at the name itself, so a symbolic link whose target is gone still counts as
    // existing.
    struct stat st {};
    return path != nullptr && ::lstat(path, &st) == 0;
}

// Removes the name, and for a symbolic link the link rather than its target. A missing file
// answers false, like any other failure.
bool DeleteExportFile(const char* path) { return path != nullptr && ::unlink(path) == 0; }

bool IsExistingFolder(const char* path) {
    if (path == nullptr) return false;
    std::string folder(path);
    if (folder.empty() || folder.size() > 260) return false;
    // A letter and a colon names a drive elsewhere; here it is a relative
    // name that must not be taken for the current folder.
    if (folder.size() == 2 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':') return false;
    // One closing separator is dropped, so "/a/b/" is looked up as "/a/b"; the length test keeps
    // the root "/" from becoming empty.
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    std::error_code ec;
    // The form with an error code answers false for a missing or unreadable path, where the other
    // form would throw.
    return std::filesystem::is_directory(folder, ec);
}

bool CreateExportFolder(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    if (IsExistingFolder(path)) return true;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The folder is looked up again because create_directories answers false when it made nothing
    // new, which is no failure if someone else created the folder meanwhile.
    return IsExistingFolder(path);
}

}  // namespace video_export
