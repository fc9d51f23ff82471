/*
 * Keeps video mode settings as texts in one map and gives typed access to them through settings
 * objects. An object copies its values out of the map when it is bound and puts them back on Save
 * or, if asked to, on destruction; only SaveVideoModeSettings passes the map on to the program's
 * store. The map must therefore be loaded before objects are bound. A subtype or capabilities not
 * yet stored are asked from a temporary mode and kept in the object.
 */
#include "engine/video/modes/video_mode_settings.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/messages/app_services.h"
#include "platform/com/com_ptr.h"
#include "platform/config/profile.h"

namespace {

const char* UsageName(int32_t usage) { return usage == kUsagePlayback ? "Playback" : "Capture"; }

std::string IntText(uint32_t value) {
    char text[24];
    // Written as signed so that ReadInt gets the same bits back where long has 32 bits: 0xFFFFFFFF
    // becomes "-1", while "4294967295" would be clamped by strtol.
    snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<int32_t>(value)));
    return text;
}

// A leading decimal number; 0 for a text that does not start with one.
uint32_t ReadInt(const std::string& text, uint32_t def) {
    // The default stands in for a missing or empty value only; a stored "0" stays 0.
    if (text.empty()) return def;
    return static_cast<uint32_t>(strtol(text.c_str(), nullptr, 10));
}

GUID ReadGuid(const std::string& text) {
    GUID g{};
    if (text.empty() || !plat::GuidFromString(text, g)) return GUID_NULL;
    return g;
}

std::string Lookup(const std::string& key) {
    const VideoModeSettingsMap& map = VideoModeSettingsValues();
    // Uses find, as operator[] would add an empty entry for each key asked.
    auto it = map.find(key);
    return it != map.end() ? it->second : std::string();
}

// A temporary, uninitialised mode of the kind through its row's creator.
plat::ComPtr<IQZVideoMode> TemporaryMode(int32_t kind, bool checkAvailable) {
    const VideoModeTableRow* row = FindVideoModeRow(kind);
    if (row == nullptr || row->creator == nullptr) return nullptr;
    if (checkAvailable && !IsVideoModeAvailable(kind)) return nullptr;
    IQZVideoMode* mode = nullptr;
    if (FAILED(row->creator(&mode, nullptr, nullptr, nullptr, 1)) || mode == nullptr) return nullptr;
    return plat::ComPtr<IQZVideoMode>::Adopt(mode);
}

// The GUIDs a mode lists for a question (count first, then the array).
std::vector<GUID> QueryGuids(IQZVideoMode* mode, uint32_t question) {
    VideoModeInfoQuery query{};
    query.size = kVideoModeInfoQuerySize;
    query.question = question;
    // The first call only counts; the limit bounds the allocation. The count stays in the query,
    // so the second call sees the size of the array.
    if (FAILED(mode->GetInfo(&query)) || query.count == 0 || query.count > 1024) return {};
    std::vector<GUID> guids(query.count);
    query.guids = guids.data();
    if (FAILED(mode->GetInfo(&query))) return {};
    return guids;
}

}  // namespace

VideoModeSettingsMap& VideoModeSettingsValues() {
    static VideoModeSettingsMap map;
    return map;
}

void LoadVideoModeSettings(const std::string& iniPath, const VideoModeSettingsMap* source) {
    VideoModeSettingsMap& map = VideoModeSettingsValues();
    // The source goes in first, so the INI file wins for a key found in both.
    if (source != nullptr && source != &map)
        for (const auto& [key, value] : *source) map[key] = value;
    auto buffer = std::make_unique<char[]>(kVideoOptiModeSectionBytes);
    const DWORD length =
        GetPrivateProfileSection(kVideoOptiModeSection, buffer.get(), kVideoOptiModeSectionBytes, iniPath.c_str());
    const char* p = buffer.get();
    const char* end = p + length;
    // Entries end in a zero byte each. For "A=1" and "B=2" the length is 8 and p goes 0, 4, 8,
    // then stops. The split is at the first '=', so a value may contain more of them.
    while (p < end && *p != '\0') {
        const std::string entry(p);
        p += entry.size() + 1;
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        map[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
}

void SaveVideoModeSettings() {
    for (const auto& [key, value] : VideoModeSettingsValues())
        if (!value.empty()) AppServices().WriteIniText(kVideoOptiModeSection, key, value, nullptr);
}

void ResetVideoModeSettings() {
    VideoModeSettingsMap fresh;
    // These objects only build keys. Bound to save, they would write the old values they loaded
    // into the fresh map, since they are destroyed after it is put in place.
    CQzVideoModeSettings capture;
    capture.Bind(kVideoModeOverlay, kUsageCapture, false);
    fresh[capture.Key("DeinterlaceFlags")] = "133";
    fresh[capture.Key("DeinterlaceMode")] = "{7A68FEBA-91B2-47EA-B3C2-2734F7EE2758}";
    CQzVideoModeSettings vmr9;
    vmr9.Bind(kVideoModeVMR9, kUsageCapture, false);
    fresh[vmr9.Key("DeinterlaceMode")] = "{7249B9CE-2B21-4757-ABD7-02F1947C13F8}";
    VideoModeSettingsValues() = std::move(fresh);
}

CQzVideoModeSettings::CQzVideoModeSettings(int32_t kind, int32_t usage) { Bind(kind, usage, true); }

CQzVideoModeSettings::~CQzVideoModeSettings() {
    // Copies inherit the save flag, so each copy saves too and the last one destroyed wins.
    if (loaded_ && saveOnDestroy_) Save();
}

std::string CQzVideoModeSettings::Key(const char* valueName) const {
    const std::string name = valueName;
    const std::string mode = VideoModeKindName(kind_);
    // The flags are shared by all kinds, as in "Capture_DeinterlaceFlags"; subtype and
    // capabilities are shared by both usages; other values have a key per kind and usage.
    if (name == "DeinterlaceFlags") return std::string(UsageName(usage_)) + "_" + name;
    if (name == "ConnectionSubtype" || name == "Caps") return mode + "_" + name;
    return mode + "_" + UsageName(usage_) + "_" + name;
}

void CQzVideoModeSettings::Bind(int32_t kind, int32_t usage, bool saveOnDestroy) {
    kind_ = kind;
    usage_ = usage;
    saveOnDestroy_ = saveOnDestroy;
    // Load builds its keys from kind_ and usage_, so these are set first. Binding again drops
    // unsaved changes of the earlier binding.
    Load();
    loaded_ = kind != kVideoModeNone;
}

void CQzVideoModeSettings::Load() {
    deinterlaceFlags_ = ReadInt(Lookup(Key("DeinterlaceFlags")), 129);
    deinterlaceMode_ = ReadGuid(Lookup(Key("DeinterlaceMode")));
    subtype_ = ReadGuid(Lookup(Key("ConnectionSubtype")));
    caps_ = ReadInt(Lookup(Key("Caps")), 0);
    propertyFlags_ = ReadInt(Lookup(Key("PropertyFlags")), 0) & kVideoPropertyPersistMask;
}

void CQzVideoModeSettings::Save() {
    if (!loaded_) return;
    VideoModeSettingsMap& map = VideoModeSettingsValues();
    // With capabilities still 0, changed de-interlace values are not stored; call GetCaps first if
    // they may be unknown.
    if ((caps_ & 1) != 0) {
        map[Key("DeinterlaceMode")] = plat::GuidToString(deinterlaceMode_);
        map[Key("DeinterlaceFlags")] = IntText(deinterlaceFlags_);
    }
    if (subtype_ != GUID_NULL) map[Key("ConnectionSubtype")] = plat::GuidToString(subtype_);
    map[Key("Caps")] = IntText(caps_);
    map[Key("PropertyFlags")] = IntText(propertyFlags_);
}

GUID CQzVideoModeSettings::GetConnectionSubtype() {
    // A failed query leaves the null GUID, so the next call asks again.
    if (subtype_ == GUID_NULL) {
        if (auto mode = TemporaryMode(kind_, false)) {
            const std::vector<GUID> guids = QueryGuids(mode.Get(), kInfoSubtypes);
            if (!guids.empty()) subtype_ = guids.front();
        }
    }
    return subtype_;
}

uint32_t CQzVideoModeSettings::GetCaps() {
    // Zero means unknown, also when "0" was stored. A stored non-zero value is returned without
    // checking that the mode is available.
    if (caps_ == 0) {
        if (auto mode = TemporaryMode(kind_, true)) {
            VideoModeInfoQuery query{};
            query.size = kVideoModeInfoQuerySize;
            query.question = kInfoCaps;
            if (SUCCEEDED(mode->GetInfo(&query))) caps_ = query.caps;
        }
    }
    return caps_;
}

void CQzVideoModeSettings::GetDeinterlaceModes(std::vector<tDeinterlaceModeEntry>* entries) {
    if (entries == nullptr) return;
    auto mode = TemporaryMode(kind_, false);
    if (!mode) return;
    for (const GUID& g : QueryGuids(mode.Get(), kInfoDeinterlaceModes)) {
        tDeinterlaceModeEntry entry{};
        entry.mode = g;
        mode->GetDeinterlaceModeName(g, entry.name, sizeof entry.name);
        // The name's result is not checked: the zeroed entry and this terminator keep it a valid
        // string whatever the mode wrote.
        entry.name[sizeof entry.name - 1] = '\0';
        entries->push_back(entry);
    }
}

bool CQzVideoModeSettings::Equals(const CQzVideoModeSettings& o) const {
    // The load and save-on-destroy states are left out of the comparison.
    return kind_ == o.kind_ && usage_ == o.usage_ && deinterlaceFlags_ == o.deinterlaceFlags_ &&
           deinterlaceMode_ == o.deinterlaceMode_ && subtype_ == o.subtype_ && caps_ == o.caps_ &&
           propertyFlags_ == o.propertyFlags_;
}

std::vector<VideoModeTableRow> ListModes(uint32_t capabilityBit) {
    std::vector<VideoModeTableRow> rows;
    const int32_t usage = capabilityBit == kCapsCapturePreview ? kUsageCapture : kUsagePlayback;
    const VideoModeTableRow* table = VideoModeTable();
    for (int i = 0; i < kVideoModeTableRows; ++i) {
        // This object saves when destroyed, so capabilities found here reach the map even for rows
        // not listed, and a later listing need not create those modes again unless the value was
        // 0.
        CQzVideoModeSettings settings(table[i].kind, usage);
        if ((settings.GetCaps() & capabilityBit) != 0) rows.push_back(table[i]);
    }
    return rows;
}

std::vector<VideoModeTableRow> GetCaptureModeList() { return ListModes(kCapsCapturePreview); }
std::vector<VideoModeTableRow> GetPlaybackModeList() { return ListModes(kCapsPlayback); }
