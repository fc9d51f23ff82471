#pragma once
// The template readers of the value controls: faders ("CQZ_Fader"), peak
// meters ("CQZ_PeakMeterCtrl"), knobs ("CQZ_Knob"), colour wheels
// ("CQZ_ColorWheel") and colour tables ("CQZ_FarbTafelCtrl").

#include "gui/designs/value_control_designs.h"

class CQZIniFileReader;
class CQZControlTemplateCacheEntry;

#define VIDCRAFT_TEMPLATE_CLASS(Name, Record)                                                   \
    void* New##Name##Design();                                                                  \
    void Copy##Name##Design(void* target, const void* source);                                  \
    void Delete##Name##Design(void* record);                                                    \
    bool Read##Name##Template(CQZIniFileReader* reader, const char* section, void* record,      \
                              CQZControlTemplateCacheEntry* entry);
VIDCRAFT_TEMPLATE_CLASS(Fader, QZFaderDesign)
VIDCRAFT_TEMPLATE_CLASS(PeakMeter, QZPeakMeterDesign)
VIDCRAFT_TEMPLATE_CLASS(Knob, QZKnobDesign)
VIDCRAFT_TEMPLATE_CLASS(ColorWheel, QZColorWheelDesign)
VIDCRAFT_TEMPLATE_CLASS(ColorTable, QZColorTableDesign)
#undef VIDCRAFT_TEMPLATE_CLASS
