// Default answers of the services around loading a file as an object, and
// the readers of the ".S3D" 3D transition description files.

#include "model/import/load_file_as_object_services.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/events/program_events.h"
#include "core/files/path_helpers.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"
#include "model/objects/project_tempo.h"
#include "platform/text/nocase.h"

namespace {

// Null stands for the defaults. The release store and acquire load make an installed object's
// contents visible to other threads along with its pointer.
std::atomic<ILoadFileServices*> g_installed{nullptr};

ILoadFileServices& DefaultServices() {
    // Built on first use, so it is ready even for callers that run during static initialisation.
    static ILoadFileServices services;
    return services;
}

// Tempos a media file may hand to a movie, and the one every file without
// a tempo of its own reports.
constexpr double kMinMediaTempo = 2.0;
constexpr double kMaxMediaTempo = 480.0;
// A media tempo equal to this is treated as no information and is not adopted.
constexpr double kPlainTempo = 120.0;

// ".S3D" files are small text files; a longer line is no key line of ours.
constexpr size_t kS3DLineLimit = 4096;
constexpr size_t kS3DBaseNameMax = 255;

// The decimal number behind "<key>=" on the first line holding the key.
int32_t ReadS3DValue(const char* path, const char* key, int32_t fallback) {
    // The first line holding the key decides: if its number is unusable, the fallback is returned
    // and later lines are not tried. The key is matched with its case and may stand anywhere in
    // the line.
    if (path == nullptr || path[0] == '\0') return fallback;
    std::ifstream in(path, std::ios::binary);
    if (!in) return fallback;
    const std::string wanted = std::string(key) + "=";
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kS3DLineLimit) continue;
        const size_t at = line.find(wanted);
        if (at == std::string::npos) continue;
        const char* digits = line.c_str() + at + wanted.size();
        char* end = nullptr;
        // strtol sets errno only on failure, so an old ERANGE would otherwise be taken for an
        // overflow.
        errno = 0;
        const long value = std::strtol(digits, &end, 10);
        // long can be wider than 32 bits, hence the extra range check. "DefaultLength= 4500 ms"
        // gives 4500, while "DefaultLength=abc" gives the fallback.
        if (end == digits || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
            return fallback;
        return static_cast<int32_t>(value);
    }
    return fallback;
}

}  // namespace

void ILoadFileServices::BroadcastObjectEvent(ProjektInfo* pi, PlayListEntry* ple, int event) {
    ::BroadcastObjectEvent(pi, ple, event);
}

int32_t ILoadFileServices::ScalePositionToFileTempo(ProjektInfo* pi, const char* tempoPath, int32_t position) {
    if (pi == nullptr || tempoPath == nullptr || pi->pi_GridMode != 6) return position;
    const double projectTempo = pi->pi_BPM;
    const double fileTempo = GetSoundFileTempo(tempoPath);
    // Written as a negated range so that a NaN tempo is refused too; the file's tempo is tested
    // the same way.
    if (!(projectTempo >= kMinMediaTempo && projectTempo <= kMaxMediaTempo)) return position;
    if (!(fileTempo >= kMinMediaTempo && fileTempo <= kMaxMediaTempo) || fileTempo == projectTempo) return position;
    if (CountAudibleObjects(pi) != 0) return position;
    // With the project at 120, the file at 100 and position 48000 the start becomes 57600.
    const double scaled = position * projectTempo / fileTempo;
    // A result that would not fit the 32-bit position leaves the position unchanged.
    if (!(scaled >= 0.0 && scaled < INT_MAX)) return position;
    return RoundToInt(scaled, 0.5);
}

bool ILoadFileServices::AdoptMediaTempo(ProjektInfo* pi, ProjektInfo* media,
                                        bool /*musicalRaster*/) {
    if (pi == nullptr || media == nullptr) return false;
    const double tempo = media->pi_BPM;
    // Refuses tempos outside 2 to 480 and the plain 120, compared with a small tolerance because
    // it is a double.
    if (!(tempo >= kMinMediaTempo && tempo <= kMaxMediaTempo) ||
        std::fabs(tempo - kPlainTempo) < 1e-9)
        return false;
    return SetProjektTempo(pi, tempo, false, false);
}

namespace {
// Does nothing when called, so SetUpEffectObjectData has a target even without an installed
// set-up.
IEffectObjectSetUp g_noSetUp;
std::atomic<IEffectObjectSetUp*> g_effectObjectSetUp{nullptr};
}  // namespace

void SetEffectObjectSetUp(IEffectObjectSetUp* setUp) { g_effectObjectSetUp.store(setUp, std::memory_order_release); }

void ILoadFileServices::SetUpEffectObjectData(PlayListEntry* ple) {
    // Read once into a local, so a change by another thread cannot come between the null check and
    // the call.
    IEffectObjectSetUp* setUp = g_effectObjectSetUp.load(std::memory_order_acquire);
    (setUp != nullptr ? *setUp : g_noSetUp).SetUpEffectObject(ple);
}

ILoadFileServices& LoadFileServices() {
    ILoadFileServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

// Only the pointer is stored, so the object must stay alive until another one or null is
// installed.
void SetLoadFileServices(ILoadFileServices* services) {
    g_installed.store(services, std::memory_order_release);
}

bool IsS3DFile(const char* path, std::string* baseName) {
    if (path == nullptr || !HasExtension(path, ".S3D")) return false;
    std::string name = GetFileNameOfPath(path);
    // The extension check guarantees the four characters removed here: "Wipe.S3D" gives "Wipe".
    name.erase(name.size() - 4);
    if (name.size() > kS3DBaseNameMax) return false;
    // Written only on success; on false the caller's string is unchanged.
    if (baseName != nullptr) *baseName = name;
    return true;
}

int32_t GetS3DDefaultLength(const char* path) { return ReadS3DValue(path, "DefaultLength", 3000); }

int32_t GetS3DStaticLength(const char* path) { return ReadS3DValue(path, "StaticLength", 2000); }
