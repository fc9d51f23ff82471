#pragma once
// The template readers of skinned dialogs ("CQZ_BeautyDialog") and menus
// ("CQZ_Menu"), the caption key family and the region point files.

#include <string>

#include "gui/designs/dialog_design.h"
#include "gui/designs/menu_design.h"

class CQZIniFileReader;
class CQZControlTemplateCacheEntry;

void* NewDialogDesign();
void CopyDialogDesign(void* target, const void* source);
void DeleteDialogDesign(void* record);
bool ReadDialogTemplate(CQZIniFileReader* reader, const char* section, void* record,
                        CQZControlTemplateCacheEntry* entry);
// True when any key other than "<prefix>.ID" and "<prefix>.height" is present.
bool ReadCaptionKeys(QZCaptionFontRequest* request, const std::string& folder, CQZIniFileReader* reader,
                     const char* section, const char* prefix);
// Appends "regionPoint0", "regionPoint1" … of section "REGION1" to the text;
// stops once ten numbers in all have been missing.
void ReadRegionPointList(CQZIniFileReader* regionFile, std::string* text);

void* NewMenuDesign();
void CopyMenuDesign(void* target, const void* source);
void DeleteMenuDesign(void* record);
// Every key whatever the options; with a prefix, "<prefix>.<key>". True
// whenever reader, section and record exist.
bool ReadMenuTemplate(CQZIniFileReader* reader, const char* section, const char* prefix, QZMenuDesign* menu);
// The menu reader as a class reader (no prefix; always resolved).
bool ReadMenuTemplateSection(CQZIniFileReader* reader, const char* section, void* record,
                             CQZControlTemplateCacheEntry* entry);
