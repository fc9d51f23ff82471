#pragma once
// The template readers of buttons ("CQZ_UniButton"), static texts
// ("CQZ_Static") and colour frames ("CQZ_ColorFrame"): each answers false
// when its base template is missing or of another class, and reads nothing
// when an argument or the name table is missing.

#include "gui/designs/color_frame_design.h"
#include "gui/designs/static_design.h"
#include "gui/designs/uni_button_design.h"

class CQZIniFileReader;
class CQZControlTemplateCacheEntry;

void* NewColorFrameDesign();
void CopyColorFrameDesign(void* target, const void* source);
void DeleteColorFrameDesign(void* record);
bool ReadColorFrameTemplate(CQZIniFileReader* reader, const char* section, void* record,
                            CQZControlTemplateCacheEntry* entry);

void* NewStaticDesign();
void CopyStaticDesign(void* target, const void* source);
void DeleteStaticDesign(void* record);
bool ReadStaticTemplate(CQZIniFileReader* reader, const char* section, void* record,
                        CQZControlTemplateCacheEntry* entry);

void* NewUniButtonDesign();
void CopyUniButtonDesign(void* target, const void* source);
void DeleteUniButtonDesign(void* record);
bool ReadUniButtonTemplate(CQZIniFileReader* reader, const char* section, void* record,
                           CQZControlTemplateCacheEntry* entry);
