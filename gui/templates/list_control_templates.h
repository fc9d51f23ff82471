#pragma once
// The template readers of combo boxes ("CQZ_ComboBox"), edits ("CQZ_Edit"),
// list boxes ("CQZ_ListBox"), scroll bars ("CQZ_ScrollBar"), spin buttons
// ("CQZ_SpinButtonCtrl"), rich edits ("CQZ_RichEditCtrlEx") and date-time
// pickers ("CQZ_DateTimeCtrl"). A template reference is taken only when the
// named template is of the class the key expects.

#include "gui/designs/list_control_designs.h"

class CQZIniFileReader;
class CQZControlTemplateCacheEntry;

#define VIDCRAFT_TEMPLATE_CLASS(Name)                                                           \
    void* New##Name##Design();                                                                  \
    void Copy##Name##Design(void* target, const void* source);                                  \
    void Delete##Name##Design(void* record);                                                    \
    bool Read##Name##Template(CQZIniFileReader* reader, const char* section, void* record,      \
                              CQZControlTemplateCacheEntry* entry);
VIDCRAFT_TEMPLATE_CLASS(ComboBox)
VIDCRAFT_TEMPLATE_CLASS(Edit)
VIDCRAFT_TEMPLATE_CLASS(ListBox)
VIDCRAFT_TEMPLATE_CLASS(ScrollBar)
VIDCRAFT_TEMPLATE_CLASS(SpinButton)
VIDCRAFT_TEMPLATE_CLASS(RichEdit)
VIDCRAFT_TEMPLATE_CLASS(DateTime)
#undef VIDCRAFT_TEMPLATE_CLASS
