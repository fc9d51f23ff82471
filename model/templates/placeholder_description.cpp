/*
 * Turns a section of a template's INI file into a placeholder record and supplies the pieces this
 * takes: a free id, the kind of fit, the aspect ratio as a fraction and owned copies of the texts.
 * ReadPlaceHolderDescription checks the required values first, then takes an id and creates the
 * record, and only then adds the optional ratio and audio name. Ids come from one counter shared
 * by the whole program, tested against the objects of the loaded projects. That search needs the
 * list-access lock as well as the counter's own.
 */
#include "model/templates/placeholder_description.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>
#include <string>

#include "core/log/logger.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/records/model_text.h"
#include "model/records/placeholder_info.h"
#include "platform/config/profile.h"

namespace {

// The source name and line the aspect-ratio error has always been logged with;
// log readers search for it.
constexpr const char* kLogSource = "Intern_PLE";
constexpr long kLogLine = 1719;

// Guards g_placeHolderIdCounter. Lock order: the list-access lock first
// (the search walks the project lists), then this one.
std::mutex g_placeHolderIdLock;
// The candidate tested first at the next call, which is also the id last handed out; it is not
// advanced on return.
int32_t g_placeHolderIdCounter = 0;

// A profile value; long enough that a description longer than the limit is
// seen as such and cut at a character boundary, not in the middle of one.
std::string ReadProfileText(const char* file, const char* section, const char* key) {
    // Holds 4 * 1024 = 4096 bytes including the terminator. An absent key yields the empty
    // default, so callers cannot tell it from an empty value.
    char buffer[4 * (kPlaceHolderDescriptionMax + 1)];
    GetPrivateProfileStringA(section, key, "", buffer, sizeof(buffer), file);
    return std::string(buffer);
}

// Cuts UTF-8 text to at most max bytes without splitting a character.
void CutAtCharacter(std::string& text, size_t max) {
    if (text.size() <= max) return;
    // text[n] is the first byte to be dropped. If it continues a character, the cut moves back to
    // that character's lead byte and drops it whole: with max 1023 and a two-byte character at
    // 1022 and 1023, n becomes 1022. The result can thus be a few bytes below max.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
}

bool IdInUseIn(NodeList* objects, int32_t id) {
    for (auto* o = ListFirstAs<PlayListEntry>(objects); o != nullptr; o = ListNextAs(o)) {
        if (o->ple_PlaceHolder != nullptr && o->ple_PlaceHolder->phi_Id == id) return true;
    }
    return false;
}

// Objects of every track (and the template lists) of every loaded virtual project.
bool PlaceHolderIdInUse(int32_t id) {
    SampleBase* root = GetSampleBase();
    // With no root there are no projects to search, so every id counts as free.
    if (root == nullptr) return false;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        // These two lists hold tracks, whose objects lie one level deeper; pi_TemplateList holds
        // the objects directly and is searched on its own below.
        for (NodeList* tracks : {&pi->pi_SampleInfoList, &pi->pi_MasterList}) {
            for (auto* si = ListFirstAs<SampleInfo>(tracks); si != nullptr; si = ListNextAs(si)) {
                if (IdInUseIn(&si->si_PlayListEntryList, id)) return true;
            }
        }
        if (IdInUseIn(&pi->pi_TemplateList, id)) return true;
    }
    return false;
}

// The member pointer selects which text is replaced. The old string is freed before the new one is
// copied, so text must not point into the field being set.
HRESULT SetRecordText(PlaceHolderInfo* phi, char* PlaceHolderInfo::*field, const char* text) {
    if (phi == nullptr) return E_INVALIDARG;
    FreeModelText(phi->*field);
    if (text == nullptr) return E_INVALIDARG;
    phi->*field = DuplicateModelText(text);
    return phi->*field != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// The match is exact and case-sensitive. Zero stands for no known kind, and
// ReadPlaceHolderDescription refuses a section on it.
int32_t PlaceHolderFitFromText(const char* text) {
    if (text == nullptr) return 0;
    if (std::strcmp(text, "MATERIAL_TO_PLACE_HOLDER") == 0) return PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER;
    if (std::strcmp(text, "PLACE_HOLDER_TO_MATERIAL") == 0) return PLACE_HOLDER_PLACE_HOLDER_TO_MATERIAL;
    return 0;
}

int32_t NextFreePlaceHolderId() {
    CListAccess lists;
    std::lock_guard<std::mutex> hold(g_placeHolderIdLock);
    // Each candidate costs a full search of the loaded projects. With the counter at 0 and ids 0
    // and 1 in use, it stops at 2.
    while (g_placeHolderIdCounter == -1 || PlaceHolderIdInUse(g_placeHolderIdCounter)) {
        // Wraps instead of overflowing; -1 is skipped by the loop.
        g_placeHolderIdCounter = g_placeHolderIdCounter == INT32_MAX ? 0 : g_placeHolderIdCounter + 1;
    }
    return g_placeHolderIdCounter;
}

void ResetPlaceHolderIdCounter() {
    // The counter's lock is enough here, as no project list is walked.
    std::lock_guard<std::mutex> hold(g_placeHolderIdLock);
    g_placeHolderIdCounter = 0;
}

HRESULT SetPlaceHolderDescriptionText(PlaceHolderInfo* phi, const char* text) {
    return SetRecordText(phi, &PlaceHolderInfo::phi_Description, text);
}

HRESULT SetPlaceHolderAudioName(PlaceHolderInfo* phi, const char* text) {
    return SetRecordText(phi, &PlaceHolderInfo::phi_AudioName, text);
}

bool RatioFromDouble(int32_t ratio[2], double value) {
    // Set before any check, so each failing return leaves 0:1 behind.
    ratio[0] = 0;
    ratio[1] = 1;
    // The upper limit keeps the scaled numerator at 1000000000 or less, which fits the 32-bit
    // result even when nothing can be reduced.
    if (!std::isfinite(value) || value <= 0.0 || value > 1000.0) return false;
    constexpr int64_t kScale = 1000000;
    int64_t numerator = std::llround(value * static_cast<double>(kScale));
    // A tiny positive value such as 0.0000001 rounds to zero millionths and is refused.
    if (numerator <= 0) return false;
    // For 1.5 the numerator is 1500000 and the divisor 500000, giving 3:2; 1.777778 has only the
    // divisor 2 and becomes 888889:500000.
    const int64_t divisor = std::gcd(numerator, kScale);
    ratio[0] = static_cast<int32_t>(numerator / divisor);
    ratio[1] = static_cast<int32_t>(kScale / divisor);
    return true;
}

PlaceHolderInfo* ReadPlaceHolderDescription(const char* iniFile, const char* section) {
    if (iniFile == nullptr || section == nullptr) return nullptr;
    std::string description = ReadProfileText(iniFile, section, "Description");
    const std::string fit = ReadProfileText(iniFile, section, "Fit");
    const int32_t kind = PlaceHolderFitFromText(fit.c_str());
    // Tested before an id is requested, so a refused section does not move the counter.
    if (description.empty() || kind == 0) return nullptr;
    CutAtCharacter(description, kPlaceHolderDescriptionMax);

    // The id is not reserved: it counts as used only once an object in a loaded project carries
    // the record.
    PlaceHolderInfo* phi = NewPlaceHolderInfo(NextFreePlaceHolderId(), description.c_str(), kind);
    if (phi == nullptr) return nullptr;

    const std::string aspect = ReadProfileText(iniFile, section, "AspectRatio");
    if (!aspect.empty()) {
        const double ratio = ParseDecimal(aspect.c_str());
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // rejected too. A bad ratio is only logged; the record is still returned.
        if (!(ratio >= 0.1 && ratio <= 10.0)) {
            TraceLevel(5, "%s(%ld) ERROR reading aspect ratio for place holder \"%s\" from %s\n", kLogSource, kLogLine,
                       section, iniFile);
        } else {
            RatioFromDouble(phi->phi_AspectRatio, ratio);
        }
    }

    const std::string audio = ReadProfileText(iniFile, section, "AUDIO");
    // An absent name is fine, but a name that cannot be copied gives up the whole record, released
    // here because the caller gets only null.
    if (!audio.empty() && SetPlaceHolderAudioName(phi, audio.c_str()) != S_OK) {
        ReleasePlaceHolder(phi);
        return nullptr;
    }
    return phi;
}
