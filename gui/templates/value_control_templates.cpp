/*
 * Reads template sections into the design records of five value controls. The readers follow one
 * course: CanRead checks the arguments, bitmaps are fetched, the base template is copied in, and
 * the option word is settled, whose bits then decide which further keys are looked at. Where a
 * field is passed as its own fallback, a key left out keeps the value already in the record. The
 * macro-made functions create, copy and delete the same records through void pointers, so callers
 * need not know the types. A reader's answer speaks of arguments and base template, not of missing
 * keys.
 */
#include "gui/templates/value_control_templates.h"

#include <string>

#include "core/config/ini_file_reader.h"
#include "gui/library/skin_values.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/template_families.h"

namespace {

// The shared precondition of the readers below, tested before the record is touched. The name
// table is part of it because flags and options may be written as symbolic names.
bool CanRead(CQZIniFileReader* reader, const char* section, void* record, CQZControlTemplateCacheEntry* entry) {
    return reader != nullptr && section != nullptr && record != nullptr && entry != nullptr &&
           GetStringAndIntTable() != nullptr;
}

// The field is both target and fallback, so a missing key changes nothing; the result can be
// ignored for that reason.
void Rect(CQZIniFileReader* reader, const char* section, const char* key, RECT& field) {
    ReadIniRect(reader, section, key, &field, field);
}

// A template because the flag fields need not share one type: the value travels as 32 bits and is
// cast back. In an integer field narrower than that, just the low bits would remain.
template <typename Field>
void Flags(CQZIniFileReader* reader, const char* section, const char* key, Field& field) {
    field = static_cast<Field>(ReadIniFlags(reader, section, key, static_cast<uint32_t>(field)));
}


}  // namespace

// Makes the three record functions for one control: Fader with QZFaderDesign gives NewFaderDesign,
// CopyFaderDesign and DeleteFaderDesign. New records are value-initialised, and copying is plain
// assignment, so pointers inside a record are shared by both copies.
#define VIDCRAFT_TEMPLATE_RECORD(Name, Record)                                                              \
    void* New##Name##Design() { return new Record(); }                                                      \
    void Copy##Name##Design(void* target, const void* source) {                                             \
        *static_cast<Record*>(target) = *static_cast<const Record*>(source);                                \
    }                                                                                                       \
    void Delete##Name##Design(void* record) { delete static_cast<Record*>(record); }
// Each record type here must be the one that the matching reader casts its void pointer to; the
// compiler cannot notice a mismatch.
VIDCRAFT_TEMPLATE_RECORD(Fader, QZFaderDesign)
VIDCRAFT_TEMPLATE_RECORD(PeakMeter, QZPeakMeterDesign)
VIDCRAFT_TEMPLATE_RECORD(Knob, QZKnobDesign)
VIDCRAFT_TEMPLATE_RECORD(ColorWheel, QZColorWheelDesign)
VIDCRAFT_TEMPLATE_RECORD(ColorTable, QZColorTableDesign)
#undef VIDCRAFT_TEMPLATE_RECORD

bool ReadFaderTemplate(CQZIniFileReader* reader, const char* section, void* record,
                       CQZControlTemplateCacheEntry* entry) {
    // Refused arguments leave the record as it was. Past this point the record is filled as far as
    // possible, whatever the final answer.
    if (!CanRead(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZFaderDesign*>(record);
    d.background = entry->GetDIB(section, "backgroundFaderDib", "dibStandard");
    d.backgroundDefault = entry->GetDIB(section, "backgroundDefaultFaderDib", "dibStandard");
    d.thumb = entry->GetDIB(section, "thumbFaderDib", "dibPressed");
    d.thumbDefault = entry->GetDIB(section, "thumbDefaultFaderDib", "dibStandard");
    d.thumbDisabled = entry->GetDIB(section, "thumbDisabledFaderDib", "dibDisabled");
    d.positionIndicator = entry->GetDIB(section, "postionIndicatorDib", "dibStandard");
    // A base that is not found does not stop the reading: the section's own keys are still
    // applied, and the miss is returned at the end.
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_Fader", record);
    // The current options are the starting value, so "optionsToAdd" and "optionsToRemove" can
    // adjust those of the base without repeating them.
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    // Read whatever the options say, unlike the knob's and colour wheel's flags, which need their
    // INIT bit.
    Flags(reader, section, "flags", d.flags);
    // Taken after the options are final. A key without its bit is ignored: a section with
    // minThumbSize=12 but no QZF_OPT_MINTHUMBSIZE in the resulting options keeps the former size.
    // A bit inherited from the base opens its keys just as well.
    const uint32_t o = d.options;
    if (o & QZF_OPT_PREGENERIC) {
        Rect(reader, section, "genericOffset", d.genericOffset);
        Flags(reader, section, "genericType", d.genericType);
    }
    // The placement records are read under a key prefix, so the background, thumb and indicator
    // can share one section without their keys clashing.
    if (o & QZF_OPT_PREGENERICSTRUCT) ReadPlacementKeys(&d.genericBackground, reader, section, "genericBackground");
    if (o & QZF_OPT_PREGENERICSTRUCT_THUMB) ReadPlacementKeys(&d.genericThumb, reader, section, "genericThumb");
    if (o & QZF_OPT_BKGDIB) Rect(reader, section, "backgroundDIB.placement", d.backgroundPlacement);
    if (o & QZF_OPT_BKGDEF) Rect(reader, section, "backgroundDefaultDIB.placement", d.backgroundDefaultPlacement);
    if (o & QZF_OPT_THUMBDIB) Rect(reader, section, "thumbDIB.placement", d.thumbPlacement);
    if (o & QZF_OPT_THUMBDEF) Rect(reader, section, "thumbDIBDefault.placement", d.thumbDefaultPlacement);
    if (o & QZF_OPT_THUMBDIS) Rect(reader, section, "thumbDIBDisabled.placement", d.thumbDisabledPlacement);
    if (o & QZF_OPT_THUMBMARGINS) Rect(reader, section, "thumbMargins", d.thumbMargins);
    if (o & QZF_OPT_THUMBAREAS) Rect(reader, section, "thumbAreas", d.thumbAreas);
    if (o & QZF_OPT_MINTHUMBSIZE) d.minThumbSize = ReadIniInt(reader, section, "minThumbSize", d.minThumbSize);
    // This bit governs the indicator's rectangle alone; the bitmap itself was asked for above
    // without regard to the options.
    if (o & QZF_OPT_POSITIONINDICATORDIB) {
        Rect(reader, section, "postionIndicatorDib.placement", d.positionIndicatorPlacement);
    }
    if (o & QZF_OPT_PREGENERICSTRUCT_INDICATOR) {
        ReadPlacementKeys(&d.genericIndicator, reader, section, "genericIndicator");
    }
    return resolved;
}

bool ReadPeakMeterTemplate(CQZIniFileReader* reader, const char* section, void* record,
                           CQZControlTemplateCacheEntry* entry) {
    // Same course as the fader, with more keys grouped under one bit.
    if (!CanRead(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZPeakMeterDesign*>(record);
    d.background = entry->GetDIB(section, "backgroundPeakmeterDib", "dibStandard");
    d.led = entry->GetDIB(section, "ledPeakmeterDib", "dibPressed");
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_PeakMeterCtrl", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    Flags(reader, section, "flags", d.flags);
    // Placement and range, like the flags, do not depend on an option bit.
    Rect(reader, section, "placement", d.placement);
    // Zero serves as the sign of a missing key, so a written "range=0" also keeps the range
    // already in the record. The text is read as a whole number and then widened: 60 is stored as
    // 60.0f.
    if (const int32_t range = ReadIniInt(reader, section, "range", 0); range != 0) d.range = static_cast<float>(range);
    const uint32_t o = d.options;
    if (o & QZPM_OPT_PREGENERIC) {
        Rect(reader, section, "genericOffset", d.genericOffset);
        Flags(reader, section, "genericType", d.genericType);
    }
    if (o & QZPM_OPT_PREGENERICSTRUCT) ReadPlacementKeys(&d.generic, reader, section, "genericStruct");
    // One bit opens colour, thickness and gap together. The two sizes are cut to 16 bits, so 65537
    // is stored as 1 and -1 as 65535.
    if (o & QZPM_OPT_MAXCOLOR) {
        d.maxColor = ReadIniColor(reader, section, "maxColor", d.maxColor);
        d.maxThickness = static_cast<uint16_t>(ReadIniInt(reader, section, "maxThickness", d.maxThickness));
        d.maxGap = static_cast<uint16_t>(ReadIniInt(reader, section, "maxGap", d.maxGap));
    }
    if (o & QZPM_OPT_MAXGAPS) Rect(reader, section, "maxDeflate", d.maxDeflate);
    // The bars are described as a set, yet each missing key keeps its own former value, so a
    // section may change barCount alone and inherit the rest.
    if (o & QZPM_OPT_SETBARS) {
        d.barCount = ReadIniInt(reader, section, "barCount", d.barCount);
        d.barThickness = ReadIniInt(reader, section, "barThickness", d.barThickness);
        d.barDistance = ReadIniInt(reader, section, "barDistance", d.barDistance);
        d.barOffset = ReadIniInt(reader, section, "barOffset", d.barOffset);
        d.barSeparationColor = ReadIniColor(reader, section, "barSeparationColor", d.barSeparationColor);
    }
    // Positions and levels are stored as read; no order between high and low is enforced here.
    if (o & QZPM_OPT_HIGHLOWPOS) {
        d.headBuffer = ReadIniInt(reader, section, "headBuffer", d.headBuffer);
        d.highPos = ReadIniInt(reader, section, "highPos", d.highPos);
        d.lowPos = ReadIniInt(reader, section, "lowPos", d.lowPos);
        d.highLevel = ReadIniInt(reader, section, "highLevel", d.highLevel);
        d.lowLevel = ReadIniInt(reader, section, "lowLevel", d.lowLevel);
    }
    // Level and peak have separate delay and acceleration values under this one bit, and a section
    // can override any of the four alone.
    if (o & QZPM_OPT_RECOILPARAMETERS) {
        d.recoilDelayLevel = ReadIniInt(reader, section, "recoilDelayLevel", d.recoilDelayLevel);
        d.recoilAccelerationLevel = ReadIniInt(reader, section, "recoilAccelerationLevel", d.recoilAccelerationLevel);
        d.recoilDelayPeak = ReadIniInt(reader, section, "recoilDelayPeak", d.recoilDelayPeak);
        d.recoilAccelerationPeak = ReadIniInt(reader, section, "recoilAccelerationPeak", d.recoilAccelerationPeak);
    }
    return resolved;
}

bool ReadKnobTemplate(CQZIniFileReader* reader, const char* section, void* record,
                      CQZControlTemplateCacheEntry* entry) {
    // Same course as the fader, but a knob whose options are empty after the base is applied reads
    // no further keys.
    if (!CanRead(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZKnobDesign*>(record);
    d.background = entry->GetDIB(section, "backgroundKnobDib", "dibStandard");
    d.positionIndicator = entry->GetDIB(section, "postionIndicatorDib", "dibStandard");
    // Starting values that no key in this reader changes. They are set before the base template is
    // applied.
    d.presets[0] = 100;
    d.presets[1] = 0;
    d.presets[2] = 50;
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_Knob", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    const uint32_t o = d.options;
    // Flags and placement both wait for this bit; without it, keys of these names in the section
    // have no effect.
    if (o & QZK_OPT_INIT) {
        Flags(reader, section, "flags", d.flags);
        Rect(reader, section, "placement", d.placement);
    }
    if (o & QZK_OPT_POSITIONINDICATORDIB) {
        Rect(reader, section, "PostionIndicatorDibPlacement", d.positionIndicatorPlacement);
    }
    // The point is its own fallback, so the pivot already in the record stays when the key is
    // missing.
    if (o & QZK_OPT_PIVOTPOINT) ReadIniPoint(reader, section, "pivotPoint", &d.pivot, d.pivot);
    if (o & QZK_OPT_KNOBDIB) Rect(reader, section, "knobDibPlacement", d.knobPlacement);
    // Pen and default colour share the bit; a section that gives one of them keeps the other as it
    // was.
    if (o & QZK_OPT_KNOBCOLOR) {
        d.penColor = ReadIniColor(reader, section, "colorPen", d.penColor);
        d.defaultColor = ReadIniColor(reader, section, "colorDefault", d.defaultColor);
    }
    if (o & QZK_OPT_NEEDLEREDUCTION) d.needleReduction = ReadIniInt(reader, section, "needleReduction", d.needleReduction);
    return resolved;
}

bool ReadColorWheelTemplate(CQZIniFileReader* reader, const char* section, void* record,
                            CQZControlTemplateCacheEntry* entry) {
    // Same course again, with two departures from the usual fallback: the reticle offset and the
    // lightness below start from fixed numbers.
    if (!CanRead(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZColorWheelDesign*>(record);
    d.background = entry->GetDIB(section, "backgroundKnobDib", "dibStandard");
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_ColorWheel", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    const uint32_t o = d.options;
    if (o & QZCW_OPT_INIT) Flags(reader, section, "flags", d.flags);
    if (o & QZCW_OPT_RETICLE_GRAPHICS) Rect(reader, section, "reticle.placement", d.reticlePlacement);
    if (o & QZCW_OPT_BACKGROUND_COLOR) d.backgroundColor = ReadIniColor(reader, section, "backgroundColor", d.backgroundColor);
    if (o & QZCW_OPT_LINE_COLOR) d.lineColor = ReadIniColor(reader, section, "lineColor", d.lineColor);
    // Falls back to 0 and not to the current value: with the bit set and no key, an offset from
    // the base is reset.
    if (o & QZCW_OPT_RETICLE_OFFSET) d.reticleOffset = ReadIniInt(reader, section, "reticleOffset", 0);
    // A missing "lValue" counts as 255, that is full lightness, so an inherited lightness is not
    // kept once this bit is set.
    if (o & QZCW_OPT_SET_L_VALUE) {
        // Taken as unsigned: a negative number is a large one.
        const auto v = static_cast<uint32_t>(ReadIniInt(reader, section, "lValue", 255));
        // Maps 0 to 255 onto 0 to 1: 128 gives about 0.502 and 255 exactly 1. Dividing by 255.0
        // makes it a floating-point division; by the integer 255 it would give 0 for anything
        // below 255.
        const double l = v / 255.0;
        // The upper end is clamped, so 300 gives 1, and so does -1, which arrives as 4294967295.
        // No lower clamp is needed, as an unsigned value cannot fall below zero.
        d.lightness = l >= 1.0 ? 1.0f : static_cast<float>(l);
    }
    return resolved;
}

bool ReadColorTableTemplate(CQZIniFileReader* reader, const char* section, void* record,
                            CQZControlTemplateCacheEntry* entry) {
    // The one reader here that answers false for nothing but refused arguments.
    if (!CanRead(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZColorTableDesign*>(record);
    d.background = entry->GetDIB(section, "backgroundFarbTafelDib", "dibStandard");
    entry->CopyBaseTemplate(section, "CQZ_FarbTafelCtrl", record);  // a missing base still resolves
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    // Placement and flags are the only keys besides the options, and both depend on this bit,
    // which may come from the base or from the section.
    if (d.options & QZFTC_OPTION_INIT) {
        Rect(reader, section, "placement", d.placement);
        Flags(reader, section, "flags", d.flags);
    }
    return true;
}
