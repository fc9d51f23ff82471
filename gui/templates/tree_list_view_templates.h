#pragma once
// Tree-list view templates. A program window that shows a view asks for a
// named section of a loaded template file to be read into the view's design
// record. Sections whose "controlClass" is "CQZ_QZTLCView" are also kept by
// the loaded file as records of their own, so that a view section's
// "baseTemplate" can name them.

#include "gui/designs/tree_list_view_design.h"

class CQZIniFileReader;
class CQZControlTemplateCacheEntry;

inline constexpr const char* kTreeListViewClassName = "CQZ_QZTLCView";

// False when the entry, the section name or the record is missing, or the
// entry has no reader; a base or referenced template that is not found is no
// failure.
bool ReadQZTLCViewTemplate(CQZControlTemplateCacheEntry* entry, const char* section, QZTreeListViewDesign* record);
// The keys after the bitmaps and references; false only without a reader or
// without the symbolic name table.
bool ReadQZTLCViewKeys(CQZIniFileReader* reader, const char* section, QZTreeListViewDesign* record);

// The class of the loaded file's view records (a plain record, read as above;
// answers whether every template the section names was found).
void* NewTreeListViewDesign();
void CopyTreeListViewDesign(void* target, const void* source);
void DeleteTreeListViewDesign(void* record);
bool ReadTreeListViewTemplate(CQZIniFileReader* reader, const char* section, void* record,
                              CQZControlTemplateCacheEntry* entry);
