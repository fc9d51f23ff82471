#pragma once
// The fixed description of the effect ids 0..118: name key, default (neutral)
// value, range of the internal value, range shown to the user, whether a
// curve can animate it, whether effect lists name it, and the material it
// belongs to. The effect code (texts, curve colours from the settings) builds
// on it; the object code and the project files need its defaults and ranges.

#include <cstdint>
#include <string>

#include "core/memory/eff_flags.h"
#include "model/records/effect_count.h"
#include "platform/base/guid.h"

inline constexpr uint32_t kMediaClassAudio = 0x802B;
inline constexpr uint32_t kMediaClassVisual = 0x32010;

struct EffectParameterRow {
    const char* NameKey;      // "RFX_VOLUME" ...; "UNDEFINED" for spare ids
    int32_t StringId;         // display text; -1 unused, 0 named elsewhere
    int32_t CurveColor;       // 0x00BBGGRR; -1 without a curve
    int32_t DefaultValue;
    int32_t MinValue;
    int32_t MaxValue;
    uint8_t HasValueCurve;    // 1: a continuous value; 0: a switch
    uint8_t Listed;           // named in texts listing an object's effects
    double DisplayMin;
    double DisplayMax;
    uint32_t MediaClass;      // kMediaClassAudio, kMediaClassVisual or 0
};

// Ids with fixed meaning used by the project files and their conversions.
inline constexpr int32_t RFX_VOLUME = 0;
inline constexpr int32_t RFX_X_POSITION = 6;
inline constexpr int32_t RFX_Y_POSITION = 7;
inline constexpr int32_t RFX_Z_POSITION = 8;
inline constexpr int32_t RFX_WIDTH = 9;
inline constexpr int32_t RFX_HEIGHT = 10;
inline constexpr int32_t RFX_ROTATION_Z = 11;
inline constexpr int32_t RFX_BRIGHTNESS = 12;
inline constexpr int32_t RFX_BLUR = 19;
inline constexpr int32_t RFX_SHARPEN = 26;
inline constexpr int32_t RFX_PANORAMA = 30;
inline constexpr int32_t FX_DIGITIZE1 = 36;
inline constexpr int32_t RFX_RED = 65;
inline constexpr int32_t RFX_GREEN = 66;
inline constexpr int32_t RFX_BLUE = 67;
inline constexpr int32_t FX_3D_XPOSITION = 69;
inline constexpr int32_t FX_3D_YPOSITION = 70;
inline constexpr int32_t FX_3D_ZPOSITION = 71;
inline constexpr int32_t FX_GAMMA_TYPE = 75;
inline constexpr int32_t FX_BRIGHT_GAMMA = 76;
inline constexpr int32_t FX_CROP = 86;
inline constexpr int32_t FX_CROP_BOTTOM = 89;
inline constexpr int32_t FX_GENERAL_VFX_PLUGIN_EFFECT = 109;

// The row of an id, null outside 0..118.
const EffectParameterRow* GetEffectParameterRow(int32_t effectId);

// Row accessors; an id outside 0..118 gives the fallback named.
int32_t SFXGetDefaultValue(int32_t effectId, int32_t fallback);  // the caller's fallback
// The 119 defaults in effect id order, for filling a new object at once.
const int32_t* EffectDefaultValues();
int32_t SFXGetMinValue(int32_t effectId);                        // -32768
int32_t SFXGetMaxValue(int32_t effectId);                        // 32767
bool SFXHasValueCurve(int32_t effectId);                         // false
bool SFXIsListed(int32_t effectId);                              // false
uint32_t SFXGetMediaClass(int32_t effectId);                     // 0
const char* SFXGetNameKey(int32_t effectId);                     // "UNDEFINED"
// Internal value <-> shown value over the row's two ranges (in doubles, so
// the full 32-bit ranges convert like the others); the shown value is
// rounded to nearest, halves away from zero, when converted back.
// Equal bounds never divide (the other bound's start is answered); a shown
// value that is not a number gives the default.
double SFXValueToDisplay(int32_t effectId, int32_t value);
int32_t SFXDisplayToValue(int32_t effectId, double display);

// Curve colours, the one field that changes at run time (user settings).
// -1 for an id outside 0..118 and for effects without a curve colour.
int32_t SFXGetCurveColor(int32_t effectId);
// False (nothing stored) for an id outside 0..118.
bool SFXSetCurveColor(int32_t effectId, int32_t colour);
// Reads the colours from the settings section "CurveColors" (key: the id in
// decimal, default the table colour) and writes all 119 back.
inline constexpr const char* kCurveColorsSection = "CurveColors";
void LoadCurveColors();
bool SaveCurveColors();

// Display texts. A text with a line break holds a long form before it and a
// short form after it.
// The string-table id of an id's text; -1 outside 0..118 and for 109, whose
// parameters are named by their plug-ins.
int32_t SFXGetDisplayStringId(int32_t effectId);
// The short (after the break) or long (before it) form; the whole text without a break.
std::string SplitDisplayText(const std::string& text, bool shortForm);
// The form of a string-table text; empty for ids 0, -1, -2 and texts the table lacks.
std::string LoadDisplayText(int32_t stringId, bool shortForm);
// An effect's name; the plug-in parameters of 109 are named by the form with
// their ids (below), so 109 alone has none.
std::string GetEffectDisplayName(int32_t effectId, bool shortForm);
// The first id (109 skipped) whose whole text, both forms with the break,
// equals the text; -1 when none does.
int32_t FindEffectIdByDisplayText(const std::string& text);
// The long names of the set's effects in id order, each as prefix + name +
// suffix: blur and sharpen "Selective ..." with selective blur (74) in the
// set; red, green and blue + "_bright" with option bit 0x2000; gamma type and
// selective brightness named once, by the gamma word's bits 0x70; anti-
// cropping with its note unless suppressed; auto lighting left out beside
// auto colour (93).
std::string DescribeEffectSet(const CEffFlags& set, uint32_t gammaWord, uint32_t optionWord, bool suppressNote,
                              const std::string& prefix, const std::string& suffix);

// The parameters of video effect plug-ins (effect 109): one program-wide map
// from a plug-in's effect id and a parameter id to a row of the table's form
// and the parameter's display text (long and short form like the table's).
// The plug-in host fills it while plug-ins load; render threads read it.
struct PluginParamDescriptor {
    EffectParameterRow row;
    std::string text;
};
// False (nothing created) when either id is all zero; else the descriptor,
// created when missing with string id -1, colour 0xFFFFFF, default 0, range
// -32768..32767, a value curve, not listed, display 0..100, visual media.
bool GetPluginParamDescriptor(const GUID& plugin, const GUID& param, PluginParamDescriptor* descriptor);
// Stores what the host learnt of a parameter (the row's name key stays the
// placeholder's); false for an all-zero id.
bool SetPluginParamDescriptor(const GUID& plugin, const GUID& param, const PluginParamDescriptor& descriptor);
size_t PluginParamCount();
// Empties the registry (at program end).
void ClearPluginParams();
// The row accessors and conversions for an id with a plug-in's parameter:
// 109 answers from the registry (the fallbacks without an entry, nothing
// created); every other id as the plain forms.
int32_t SFXGetDefaultValue(int32_t effectId, int32_t fallback, const GUID& plugin, const GUID& param);
double SFXValueToDisplay(int32_t effectId, int32_t value, const GUID& plugin, const GUID& param);
int32_t SFXDisplayToValue(int32_t effectId, double display, const GUID& plugin, const GUID& param);
// 109: the parameter's text, split the same way (empty without an entry).
std::string GetEffectDisplayName(int32_t effectId, const GUID& plugin, const GUID& param, bool shortForm);
