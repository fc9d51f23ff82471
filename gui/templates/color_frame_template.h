#pragma once
// The template reader of the skinned colour frame ("CQZ_ColorFrame").

#include "gui/designs/color_frame_design.h"

class CQZIniFileReader;
class CQZControlTemplateCacheEntry;

void* NewColorFrameDesign();
void CopyColorFrameDesign(void* target, const void* source);
void DeleteColorFrameDesign(void* record);
// False when the base template is missing or of another class (or an
// argument or the name table is missing: then nothing is read).
bool ReadColorFrameTemplate(CQZIniFileReader* reader, const char* section, void* record,
                            CQZControlTemplateCacheEntry* entry);
