#pragma once
// Edits of a stretch of a key-frame curve (shift, stretch, raise, scale,
// smooth) and curve templates laid over a stretch once or looping, both
// through a rubber pointer on the curve; the records keep the parameters the
// key-frame dialog shows per effect id.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/usage/feature_use.h"
#include "engine/video/keyframes/rubber_pairs.h"

namespace vidcraft::video::keyframes {

class IKfaRubberPointer;

// What the curve edits use of the application: the usage statistics. The
// default counts into the program-wide statistics.
class ICurveEditServices {
public:
    virtual ~ICurveEditServices() = default;
    virtual void RecordFeatureUse(const char* section, const char* key) {
        ::vidcraft::RecordFeatureUse(key, section);
    }
};
// Installed through the library's index (keyframes_services.h); null restores the default.
void SetCurveEditServices(ICurveEditServices* services);

struct KfaRubberEdit {
    double rangeStart = 0.0;
    double rangeEnd = 1.0;
    double shift = 0.0;        // relative offset added to the range start
    double valueOffset = 0.0;  // added to every value in the range
    double valueScale = 1.0;   // factor on each value's distance from the reference
    double stretch = 1.0;      // factor on the range's length; below 0 counts as 0
    double smoothing = 0.0;    // strength of the low-pass over the range's values
    bool adaptive = false;     // reference: line through the range's end keys (true) or their mean (false)
    bool overwrite = false;    // the moved range covers its surroundings (true) or they make room (false)

    void Reset() { *this = KfaRubberEdit{}; }
    void CopyParameters(const KfaRubberEdit& other) { *this = other; }
    // Edits the pointer's curve: pins the range ends, moves, stretches,
    // smooths and rescales the keys of the range, keeps the curve just
    // outside it with boundary keys, clips to 0..1 and thins out.
    void Apply(IKfaRubberPointer& pointer) const;
};

struct KfaPresetEffect {
    double rangeStart = 0.0;
    double rangeEnd = 1.0;
    std::string templateFile;  // path of the ".moc" template
    double frequency = 1.0;    // template passes that fit into the range; at least 0.001
    double amplitude = 1.0;    // factor on the template's values
    bool loop = false;         // repeat the template until the range is full

    void Reset() { *this = KfaPresetEffect{}; }
    void CopyParameters(const KfaPresetEffect& other) { *this = other; }
    // Fills the range with the template over the straight line between the
    // curve's values at the range ends. Nothing for an empty file name, an
    // unreadable template (message shown) or a range shorter than a sample.
    void Apply(IKfaRubberPointer& pointer);
};

// Curve template files (".moc"): RIFF form "SMOK", one "orul" curve header,
// one "orup" chunk per key (position × 2147483647, level value × 32768 in
// -32767..32768, the relative position kept as a double).
//
// Saves the keys of [from, to] with positions relative to the range. False
// when to <= from or the file cannot be written.
bool SaveRubberPairsTemplate(const std::string& file, IKfaRubberPointer& pointer, double from, double to,
                             int32_t effectId);
bool WriteRubberPairsTemplate(const std::string& file, const RubberPairs& pairs, int32_t effectId);
// Reads a template into `pairs` (emptied first): ascending positions within
// 0..1, values within -1..1. A file that is no valid template shows message
// 3902 with the path and gives false.
bool ReadRubberPairsTemplate(const std::string& file, RubberPairs& pairs);

inline constexpr long kInvalidTemplateMessage = 3902;
// The longest template path written or read.
inline constexpr size_t kMaxTemplatePath = 4096;

}  // namespace vidcraft::video::keyframes
