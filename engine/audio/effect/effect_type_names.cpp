/*
 * Turns an effect type number into display text by searching one constant table from the top. Each
 * row holds a plain name and, for effects that exist in several instances, a numbered one that
 * tells them apart. A type without a row gets a fixed fallback text, so the result is never null.
 */
#include "engine/audio/effect/effect_type_names.h"

namespace {
// Both texts are string literals, so a returned pointer stays valid for the whole run and must not
// be freed or written to.
struct TypeName {
    int32_t type;
    const char* name;
    const char* numbered;  // null: the name
};

// The rows need no sorting, since the search compares each type in turn, but a type should appear
// once because the first match wins. Names are not unique: 141 and 148 are both "tempo-pitch", and
// 30 and 51 are both "metallic", so a name cannot be turned back into a type. The numbered text
// separates types that share a plain name across instances, such as 237, 400 and 401. A new type
// needs a row here, or it shows up as unknown.
constexpr TypeName kNames[] = {
    {0, "Audio Effect", nullptr}, {1, "Audio Effect Chain", nullptr}, {3, "no effect", nullptr},
    {5, "Sample Effect", nullptr}, {15, "short to float converter", nullptr},
    {17, "mono to stereo converter", nullptr}, {22, "Reverb", nullptr}, {24, "reverb", nullptr},
    {25, "medium", nullptr}, {26, "long", nullptr}, {27, "short", nullptr}, {28, "huge", nullptr},
    {29, "dark", nullptr}, {30, "metallic", nullptr}, {41, "Echo/Delay", nullptr},
    {42, "Echo with Feedback", nullptr}, {43, "Robotize", nullptr}, {44, "Medium", nullptr},
    {45, "Long", nullptr}, {46, "no echo", nullptr}, {47, "1/8 delay", nullptr}, {48, "1/4 delay", nullptr},
    {49, "1/2 delay", nullptr}, {50, "normal", nullptr}, {51, "metallic", nullptr}, {52, "One Delay", nullptr},
    {53, "one delay", nullptr}, {54, "MultiTap", nullptr}, {55, "multi tap", nullptr},
    {61, "Distortion", nullptr}, {62, "no distortion", nullptr}, {63, "soft", nullptr}, {64, "medium", nullptr},
    {65, "hard", nullptr}, {66, "warm", nullptr}, {67, "sweep", nullptr}, {81, "Compressor", nullptr},
    {82, "AnalogCompressor", nullptr}, {83, "Synchrones Gate", nullptr}, {84, "no compressor", nullptr},
    {85, "normal", nullptr}, {86, "hard", nullptr}, {87, "soft", nullptr}, {88, "leveler", nullptr},
    {89, "Expander", nullptr}, {90, "Limiter", nullptr}, {91, "Limiter100", nullptr},
    {92, "limiter max", nullptr}, {93, "limiter", nullptr}, {94, "Gate", nullptr}, {95, "gate", nullptr},
    {101, "Graph EQ", nullptr}, {102, "Param EQ", nullptr}, {121, "parametric EQ", nullptr},
    {122, "filter none", nullptr}, {123, "filter wah", nullptr}, {124, "low cut", nullptr},
    {125, "high cut", nullptr}, {126, "mid boost", nullptr}, {127, "high boost", nullptr},
    {141, "tempo-pitch", nullptr}, {148, "tempo-pitch", nullptr}, {149, "resample", nullptr},
    {150, "Tempo-Pitch/Resample", nullptr}, {151, "tempo-pitch multi", nullptr},
    {155, "Pitch Shifter", nullptr}, {156, "Invisible Resample", nullptr},
    {157, "Advanced Pitch Shifter", nullptr}, {158, "Flexwave", nullptr}, {171, "Stereo Enhancer", nullptr},
    {172, "Karaoke", nullptr}, {190, "Analyzer", nullptr}, {191, "Object Volume", nullptr},
    {193, "Declipper", nullptr}, {194, "DeclickerDecrackler", nullptr}, {200, "Denoiser", "Denoiser 1"},
    {350, "Denoiser", "Denoiser 2"}, {360, "Denoiser", "Denoiser 3"}, {201, "Dehisser", "Dehisser 1"},
    {351, "Dehisser", "Dehisser 2"}, {361, "Dehisser", "Dehisser 3"}, {202, "FFT Filter", "FFT Filter 1"},
    {352, "FFT Filter", "FFT Filter 2"}, {362, "FFT Filter", "FFT Filter 3"},
    {203, "Denoiser/Dehisser/FFT Filter", "Den/Deh/Fft 1"}, {353, "Denoiser/Dehisser/FFT Filter", "Den/Deh/Fft 2"},
    {363, "Denoiser/Dehisser/FFT Filter", "Den/Deh/Fft 3"}, {210, "Declicker/Decrackler", nullptr},
    {212, "Declicker", nullptr}, {222, "Decrackler", nullptr}, {234, "Multiband Dynamics", nullptr},
    {235, "MB Stereo Enhancer", nullptr}, {236, "Dynamics", nullptr},
    {237, "Advanced Dynamics", "Adv.Dynamics 1"}, {238, "Multiband Dynamics (TQ)", nullptr},
    {239, "Brilliance Enhancer", nullptr}, {240, "Room Simulation", nullptr}, {241, "Amp Simulation", nullptr},
    {242, "Vocoder", nullptr}, {243, "SpectrInt", nullptr}, {244, "QZ3DEffect", nullptr},
    {245, "Headphone Surround", nullptr}, {300, "WemWrapper", nullptr}, {301, "WemWrapperFX", nullptr},
    {302, "WemWrapperEq", nullptr}, {303, "WemWrapperDist", nullptr}, {304, "WemWrapperVolume", nullptr},
    {305, "WemWrapperDxPre", nullptr}, {306, "WemWrapperDxPost", nullptr}, {307, "WemWrapperOldDyn", nullptr},
    {308, "WemWrapperPan", nullptr}, {309, "WemWrapperDelay", nullptr}, {310, "WemWrapperGain", nullptr},
    {311, "WemWrapperAuxPre", nullptr}, {312, "WemWrapperAuxPost", nullptr},
    {400, "Advanced Dynamics", "Adv.Dynamics 2"}, {401, "Advanced Dynamics", "Adv.Dynamics 3"},
};
}  // namespace

const char* GetAudioEffectTypeName(int32_t type, bool numbered) {
    for (const TypeName& t : kNames) {
        // A request for the numbered name falls back to the plain one where the row has none. Type
        // 350 gives "Denoiser 2" with numbered set and "Denoiser" without, while type 22 gives
        // "Reverb" either way.
        if (t.type == type) return numbered && t.numbered != nullptr ? t.numbered : t.name;
    }
    // Gaps in the table end here too: type 2 has no row, so it gets this text just like a negative
    // number.
    return "unknown Effect ID";
}
