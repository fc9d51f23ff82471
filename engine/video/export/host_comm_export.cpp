/*
 * Answers what loaded modules ask of the program, through one object with three interfaces: typed
 * parameters, default export formats, the current project and log lines. Most parameter reads end
 * in AnswerText or AnswerWord, which keep a two-step protocol: a call with a null buffer learns
 * the type and size, and a second call brings a buffer with both. The object holds no state but
 * its reference count, and answers are fetched anew at each call. A text that grew between the two
 * steps therefore fails the second one with E_INVALIDARG, and the module has to ask for the size
 * again.
 */
#include "engine/video/export/host_comm_export.h"

#include <cstring>
#include <string>

#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "core/system/version_info.h"
#include "core/usage/feature_use.h"
#include "engine/video/export/export_helpers.h"
#include "engine/video/export/export_project_checks.h"
#include "engine/video/export/module_pool.h"
#include "model/arrangement/project_info.h"
#include "model/records/ntsc_country.h"
#include "model/records/project_services.h"
#include "model/soundtracks/surround_services.h"

namespace {

// The text protocol: a null buffer learns type 1 and the size; a buffer
// needs type 1 and room for the text and its zero.
HRESULT AnswerText(const std::string& text, uint32_t* type, void* value, uint32_t* size) {
    // An empty text fails in both steps, so a folder that was not found reaches the module as
    // E_FAIL and not as an empty string.
    if (text.empty()) return E_FAIL;
    // The closing zero counts: "abc" needs 4 bytes, and a buffer of 3 is refused. A larger buffer
    // is accepted, and *size then keeps the caller's number.
    const auto needed = static_cast<uint32_t>(text.size() + 1);
    if (value == nullptr) {
        *type = kParameterText;
        *size = needed;
        return S_OK;
    }
    if (*type != kParameterText || *size < needed) return E_INVALIDARG;
    std::memcpy(value, text.c_str(), needed);
    return S_OK;
}

// Same two steps as AnswerText, but the size must be exactly 4, so a buffer announced as 8 bytes
// is refused. The word is copied bytewise, as a void pointer promises no alignment.
HRESULT AnswerWord(uint32_t wanted, uint32_t word, uint32_t* type, void* value, uint32_t* size) {
    if (value == nullptr) {
        *type = wanted;
        *size = 4;
        return S_OK;
    }
    if (*type != wanted || *size != 4) return E_INVALIDARG;
    std::memcpy(value, &word, 4);
    return S_OK;
}

// Ends a folder path with exactly one separator, chosen by the kind StripFileSystemPrefix reports:
// a line feed for kinds 2, 3 and 5, else a slash. "/a/b" of another kind becomes "/a/b/", and
// "/a/b/" stays. An empty path must stay empty, or a missing folder would be answered as "/", the
// root.
std::string WithSeparator(std::string path) {
    if (path.empty()) return path;
    const int kind = video_export::StripFileSystemPrefix(path.c_str());
    const char separator = kind == 2 || kind == 3 || kind == 5 ? '\n' : '/';
    if (path.back() != separator) path += separator;
    return path;
}

// A negative result becomes an empty string, which AnswerText then reports as E_FAIL.
std::string ProgramFolderNamed(const char* name) {
    char folder[4096];
    if (GetProgramFolderPath(folder, sizeof folder, name, nullptr, false) < 0) return std::string();
    return folder;
}

}  // namespace

// Each interface has its own pointer into the object, hence the casts before the store into a void
// pointer. IUnknown must give the same pointer every time, because COM callers compare it to tell
// whether two interfaces belong to one object.
HRESULT CQZHostCommExport::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IQZHostComm)
        *out = static_cast<IQZHostComm*>(this);
    else if (iid == IID_IQZParameter)
        *out = static_cast<IQZParameter*>(this);
    else if (iid == IID_IQZLogDelegator)
        *out = static_cast<IQZLogDelegator*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT CQZHostCommExport::GetHostObject(uint32_t kind, void** out) {
    if (out == nullptr) return E_FAIL;
    if (kind == 1) *out = ProjectServices().GetCurrentPI();
    if (kind == 2) *out = nullptr;
    return S_OK;
}

// The width selects a pair of heights and the height decides between them: 720 x 576 gives 1, 720
// x 480 gives 2, 720 x 500 gives 0. 1920 x 1080 also gives 0, since that width is listed with 1152
// and 1088.
uint32_t VideoNormOfFrameSize(int32_t width, int32_t height) {
    if (width == 352) return height == 288 ? 1 : height == 240 ? 2 : 0;
    if (width == 480 || width == 704 || width == 720) return height == 576 ? 1 : height == 480 ? 2 : 0;
    if (width == 1440 || width == 1920) return height == 1152 ? 1 : height == 1088 ? 2 : 0;
    return 0;
}

HRESULT CQZHostCommExport::GetDefaultFormat(const void* project, ExportFormatSettings* format, uint32_t) {
    if (format == nullptr || format->size != sizeof *format) return E_FAIL;
    const auto* given = static_cast<const ProjektInfo*>(project);
    // A project of another type is handled like none at all: the defaults are still filled in, and
    // S_FALSE at the end tells the caller that they do not come from its project.
    const ProjektInfo* pi = given != nullptr && given->pi_Type == PI_TYPE_VIRTUAL ? given : nullptr;
    const bool ntsc = IsNtscCountry();
    // The group word is the request. Groups that are not asked for keep whatever the caller had in
    // their fields.
    const uint32_t asked = format->groups;
    if ((asked & kSettingsGroupSize) != 0) {
        format->width = pi != nullptr ? pi->pi_Res[0] : 720;
        format->height = pi != nullptr ? pi->pi_Res[1] : ntsc ? 480 : 576;
    }
    if ((asked & kSettingsGroupFrameRate) != 0)
        format->frameRate = pi != nullptr ? pi->pi_FrameRate : ntsc ? 29.97 : 25.0;
    if ((asked & kSettingsGroupAspect) != 0) format->aspectRatio = pi != nullptr ? pi->pi_AspectRatio : 4.0 / 3.0;
    if ((asked & kSettingsGroupVideoNorm) != 0) {
        const uint32_t norm = pi != nullptr ? VideoNormOfFrameSize(pi->pi_Res[0], pi->pi_Res[1]) : 0;
        // A movie size without a known norm falls back to the country: 640 x 480 gives 0 above, so
        // 2 in an NTSC country and 1 elsewhere.
        format->videoNorm = norm != 0 ? norm : ntsc ? 2 : 1;
    }
    if ((asked & kSettingsGroupAudioOff) != 0) format->audioOff = 0;
    if ((asked & kSettingsGroupFieldOrder) != 0)
        format->fieldOrder = pi != nullptr && video_export::ProjectHasLikelyInterlacedMedia(const_cast<ProjektInfo*>(pi)) ? 1 : 0;
    if ((asked & kSettingsGroupCapabilities) != 0) format->capabilities[2] = 0;
    if ((asked & kSettingsGroupSampleRate) != 0) {
        // The sample rate has one more fallback than the other groups: without a movie project the
        // current project's rate is used, whatever its type, and 48000 only when there is none.
        const ProjektInfo* current = ProjectServices().GetCurrentPI();
        format->sampleRate = static_cast<uint32_t>(pi != nullptr ? pi->pi_Periods
                                                   : current != nullptr ? current->pi_Periods
                                                                        : 48000);
    }
    if ((asked & kSettingsGroupChannels) != 0) format->channels = pi != nullptr && IsSurroundActive(pi) ? 6 : 2;
    format->groups = asked;
    return given != nullptr && pi == nullptr ? S_FALSE : S_OK;
}

// Type and size are written in the first step and checked in the second, so both pointers are
// required in either.
HRESULT CQZHostCommExport::GetParameter(uint32_t id, uint32_t* type, void* value, uint32_t* size, uint32_t) {
    if (type == nullptr || size == nullptr) return E_INVALIDARG;
    switch (id) {
    case kHostParamInternalName: return AnswerText(GetProgramVersionString("InternalName"), type, value, size);
    case 4: return E_NOTIMPL;
    case kHostParamVersionWords: {
        static constexpr uint32_t kWords[4] = {1, 2, 0, 0};
        if (value == nullptr) {
            *type = kParameterRecord16;
            *size = sizeof kWords;
            return S_OK;
        }
        if (*type != kParameterRecord16 || *size != sizeof kWords) return E_INVALIDARG;
        std::memcpy(value, kWords, sizeof kWords);
        return S_OK;
    }
    case kHostParamModuleLogLevel:
    case kHostParamLogLevel:
        return AnswerWord(kParameterHandle, static_cast<uint32_t>(GetLoggerLevel()), type, value, size);
    // Here the buffer carries a question: its first byte is a format code, and the answer is the
    // return value alone. Code 1 gives S_OK, code 8 gives S_FALSE, code 28 gives E_FAIL. The size
    // must still be 4, as the null-buffer call announces.
    case kHostParamFormatSupport: {
        if (value == nullptr) return AnswerWord(kParameterInteger, 0, type, value, size);
        if (*type != kParameterInteger || *size != 4) return E_INVALIDARG;
        const uint8_t code = *static_cast<const uint8_t*>(value);
        if (code < 1 || code > 27) return E_FAIL;
        switch (code) {
        case 8: case 14: case 15: case 16: case 18: case 19: case 23: return S_FALSE;
        default: return S_OK;
        }
    }
    case kHostParamMessageRequest:
    case kHostParamHelpTopic:
        // A module's message box and help topic go through the main window,
        // which this object does not reach yet.
        TraceLine("DllPool: host parameter %u (a dialog of a module) is not available\n", id);
        return E_NOTIMPL;
    case kHostParamDefaultFolder: return AnswerText(ProgramFolderNamed("Default"), type, value, size);
    case kHostParamContentFolder: return AnswerText(WithSeparator(GetContentPath(nullptr, 0)), type, value, size);
    case kHostParamUserIni: return AnswerText(GetUserConfigPath("vidcraft.ini", 0), type, value, size);
    case kHostParamSharedIni: return AnswerText(GetSharedDataPath("vidcraft.ini", 0), type, value, size);
    case kHostParamRegModuleFolder: return AnswerText(RegModuleFolder(), type, value, size);
    case kHostParamInstallSettings: return AnswerText(GetInstallCfgPath(0x70009), type, value, size);
    default: return E_INVALIDARG;
    }
}

HRESULT CQZHostCommExport::SetParameter(uint32_t id, uint32_t type, const void* value, uint32_t size,
                                        uint32_t flags) {
    switch (id) {
    case kHostParamLogText: {
        if (type != kParameterText || value == nullptr || size == 0) return E_FAIL;
        // The length is bounded by size because the module's text may lack its closing zero; an
        // earlier zero ends it, so 10 bytes starting with "ab" and a zero give "ab".
        const std::string text(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), size));
        if (text.empty()) return E_FAIL;
        TraceLevelFlags(GetLoggerLevel(), static_cast<int>(flags), text.c_str());
        return S_OK;
    }
    case kHostParamFeatureUse: {
        if (type != kParameterText || value == nullptr || size < 1) return E_FAIL;
        const std::string key(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), size));
        vidcraft::RecordFeatureUse(key.c_str(), "EXPORT_TYPES");
        return S_OK;
    }
    case kHostParamMessageRequest:
    case kHostParamHelpTopic:
        TraceLine("DllPool: host parameter %u (a dialog of a module) is not available\n", id);
        return E_NOTIMPL;
    default: return E_INVALIDARG;
    }
}

HRESULT CQZHostCommExport::Log(uint32_t channel, uint32_t levelFlag, const char* text) {
    if (text == nullptr || (channel != 1 && channel != 2)) return E_FAIL;
    // Any nonzero level flag becomes 2. The module's text is an argument of the format, so percent
    // signs in it are printed as they are.
    TraceLevelFlags(GetLoggerLevel(), levelFlag != 0 ? 2 : 0, "%s: %s", channel == 1 ? "QZ3D-World" : "new VFX Plugins",
                    text);
    return S_OK;
}

CQZHostCommExport& HostCommExport() {
    // Built at the first call and kept until the program ends, which is why Release has nothing to
    // delete.
    static CQZHostCommExport host;
    return host;
}
