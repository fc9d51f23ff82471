/*
 * Works out the colours of objects from two colour tables, the current file colour and the kind of
 * material on a project's first track. The tables, the file colour and the per-project words share
 * one lock, which each public function that touches them takes for itself. The tables get built-in
 * colours on first use, and LoadObjectSkinColors then writes the skin's entries over them.
 * GetProjektObjectColors starts from the tables and lets the track's flags replace the background.
 * MakeNewObjectColors resets the import project's word and the file colour before it asks for
 * those colours.
 */
#include "model/objects/object_colours.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "core/files/path_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_colours_services.h"
#include "model/records/legacy_skin.h"

namespace {

// The name of a path without folder and extension.
std::string BaseName(const char* path) { return path != nullptr ? SplitPathParts(path).title : std::string(); }

// The colour tables, the current file colour and the per-project words.
std::mutex g_colorsLock;  // guards everything below
uint32_t g_foreground[kObjectColorTableSize];
uint32_t g_background[kObjectColorTableSize];
bool g_tablesSet = false;
uint32_t g_currentFileColor = 0;
std::map<const ProjektInfo*, int32_t> g_projektColorWords;

// Registers the hook during static initialisation. Without it the word of a freed project would
// stay in the map, and a new project at the same address would take it over.
[[maybe_unused]] const bool g_colorWordReleased = AddProjektReleaseHook(ForgetProjektObjectColor);

// Without skin keys every object gets the colours of a new object.
void SetBuiltInTables() {
    for (int i = 0; i < kObjectColorTableSize; ++i) {
        g_foreground[i] = kObjectDefaultForeground;
        g_background[i] = kObjectDefaultBackground;
    }
    g_tablesSet = true;
}

// The caller must hold g_colorsLock, since g_tablesSet and the tables are plain variables. This
// function cannot take the lock itself because std::mutex is not recursive.
void EnsureTables() {
    if (!g_tablesSet) SetBuiltInTables();
}

// Writes *color only when three numbers were read, so on failure the caller's old value stays.
// Each number is cut to its low 8 bits and red goes lowest: 255, 128, 0 becomes 0x0080FF.
bool ReadObjectColor(const std::string& key, uint32_t* color) {
    int32_t v[3];
    if (ReadSkinNumbers("ARRANGEMENT_OBJECT", key.c_str(), v, 3) != 3) return false;
    *color = static_cast<uint32_t>(v[0] & 0xFF) | static_cast<uint32_t>(v[1] & 0xFF) << 8 |
             static_cast<uint32_t>(v[2] & 0xFF) << 16;
    return true;
}

// Short names add few characters to each sum, so they get a larger weight to spread their colours
// further apart.
int WeightForLength(size_t n) {
    if (n >= 1 && n <= 3) return 8;
    if (n >= 4 && n <= 6) return 6;
    if (n >= 7 && n <= 9) return 4;
    if (n >= 10 && n <= 12) return 2;
    return 1;
}

}  // namespace

// Adds the characters in turn to the red, green and blue sums, which start at 50. For "ab1.wav"
// the weight is 8: a adds 0, b adds 8 and the digit 1 adds 28 * 8 = 224, giving 50, 58 and 274.
// The last is capped at 255, so the result is 0xFF3A32. ASCII letters count the same in either
// case, and a null path gives 0x323232.
uint32_t ColorFromFileName(const char* path) {
    const std::string name = BaseName(path);
    const int w = WeightForLength(name.size());
    int sums[3] = {50, 50, 50};
    for (size_t i = 0; i < name.size(); ++i) {
        int v = static_cast<unsigned char>(name[i]);
        if (v >= 'a' && v <= 'z')
            v -= 'a';
        else if (v >= 'A' && v <= 'Z')
            v -= 'A';
        else if (v >= '0' && v <= '9')
            v = v - '0' + 27;
        // Letters and digits are at most 36 here and pass the mask unchanged. Other bytes are
        // folded into 0 to 63; an underscore (95) counts as 31.
        sums[i % 3] += (v & 63) * w;
    }
    for (int& s : sums)
        if (s > 255) s = 255;
    return static_cast<uint32_t>(sums[0]) | static_cast<uint32_t>(sums[1]) << 8 | static_cast<uint32_t>(sums[2]) << 16;
}

void LoadObjectSkinColors() {
    const int32_t skin = GetSkinNumber();
    char suffix[16] = "";
    if (skin > 0) std::snprintf(suffix, sizeof suffix, "_SKIN%02d", static_cast<int>(skin));
    std::lock_guard<std::mutex> hold(g_colorsLock);
    EnsureTables();
    // Keys count from 1 and the tables from 0.
    for (int k = 1; k <= kObjectColorTableSize; ++k) {
        for (int table = 0; table < 2; ++table) {
            const std::string key =
                (table == 0 ? "OBJECT_FOREGROUND_COLOR_" : "OBJECT_BACKGROUND_COLOR_") + std::to_string(k);
            uint32_t* entry = table == 0 ? &g_foreground[k - 1] : &g_background[k - 1];
            // The plain key is read first so that the key of the numbered skin can override it:
            // with skin 3, OBJECT_FOREGROUND_COLOR_1_SKIN03 wins over OBJECT_FOREGROUND_COLOR_1.
            ReadObjectColor(key, entry);
            if (suffix[0] != '\0') ReadObjectColor(key + suffix, entry);
        }
    }
}

uint32_t GetObjectForegroundColor(int32_t index) {
    if (index < 0 || index >= kObjectColorTableSize) return 0;
    std::lock_guard<std::mutex> hold(g_colorsLock);
    EnsureTables();
    return g_foreground[index];
}

uint32_t GetObjectBackgroundColor(int32_t index) {
    if (index < 0 || index >= kObjectColorTableSize) return 0;
    std::lock_guard<std::mutex> hold(g_colorsLock);
    EnsureTables();
    return g_background[index];
}

void ResetObjectSkinColors() {
    std::lock_guard<std::mutex> hold(g_colorsLock);
    SetBuiltInTables();
    g_currentFileColor = 0;
}

uint32_t GetCurrentFileColor() {
    std::lock_guard<std::mutex> hold(g_colorsLock);
    return g_currentFileColor;
}

void SetCurrentFileColor(uint32_t color) {
    std::lock_guard<std::mutex> hold(g_colorsLock);
    g_currentFileColor = color;
}

bool GetProjektObjectColors(ProjektInfo* pi, uint32_t* foreground, uint32_t* background, int mode) {
    if (pi == nullptr || foreground == nullptr || background == nullptr) return false;
    {
        // The lock ends with this block, before the services are called, so an implementation may
        // use the colour functions without a deadlock. Masking with 31 keeps the index inside the
        // 32 entries: file colour 0x323232 picks entry 18.
        std::lock_guard<std::mutex> hold(g_colorsLock);
        EnsureTables();
        *foreground = g_foreground[mode == 2 ? (g_currentFileColor & 31) : 0];
        *background = g_background[0];
    }
    // Only the first track is looked at. A project without tracks keeps the table colours and
    // still counts as a success.
    const auto* track = pi->pi_SampleInfoCount > 0 ? ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList) : nullptr;
    if (track == nullptr) return true;
    // In this order: a later match decides the background.
    const uint32_t flags = track->si_Flags;
    IObjectColourServices& services = ObjectColourServices();
    if (flags & SI_FLAG_SYNTH) *background = services.SynthColorFromName(BaseName(pi->pi_FileName));
    if (flags & SI_FLAG_TITLE) *background = services.GetSkinColor(kTitleSkinColorIndex);
    if (flags & SI_FLAG_3D_EFFECT) *background = k3DObjectBackground;
    return true;
}

// Without an import project nothing is changed, the output colours included. Mode 1 takes the
// foreground from table entry 0.
bool MakeNewObjectColors(uint32_t* foreground, uint32_t* background) {
    SampleBase* root = GetSampleBase();
    ProjektInfo* import = root != nullptr ? root->sb_CurrentWaveProjekt : nullptr;
    if (import == nullptr) return false;
    SetProjektObjectColorWord(import, -1);
    SetCurrentFileColor(0);
    return GetProjektObjectColors(import, foreground, background, 1);
}

// Looks the word up with find, so asking about an unknown project adds no entry to the map.
int32_t GetProjektObjectColorWord(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> hold(g_colorsLock);
    auto it = g_projektColorWords.find(pi);
    return it != g_projektColorWords.end() ? it->second : 0;
}

void SetProjektObjectColorWord(const ProjektInfo* pi, int32_t value) {
    if (pi == nullptr) return;
    std::lock_guard<std::mutex> hold(g_colorsLock);
    g_projektColorWords[pi] = value;
}

void ForgetProjektObjectColor(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> hold(g_colorsLock);
    g_projektColorWords.erase(pi);
}

