#pragma once
// The layout designer of skinned dialogs tells its listeners what it reads:
// once the "dialog" section of a layout is read, and once the control
// template files it names are loaded, before any control is made. Listeners
// register with an event mask (0: all events) and receive only the events in
// it; a notification being delivered is not delivered again from inside a
// listener, the designer's other notifications still are.

#include <cstdint>

#include "gui/observers/listener_list.h"

class CQZ_BeautyDialogDesignerListener : public virtual CQZ_Listener {
public:
    virtual void qzbddDialogSectionRead(CQZ_Sender* /*sender*/, const char* /*dialogName*/,
                                        void* /*layoutReader*/) {}
    virtual void qzbddTemplateFilesLoaded(CQZ_Sender* /*sender*/, void* /*layoutReader*/,
                                          void* /*controlTemplateFile*/, void* /*dialogControlTemplateFile*/) {}
};

// The event bits of the designer's notifications.
inline constexpr uint32_t kDesignerEventDialogSectionRead = 0x4000;
inline constexpr uint32_t kDesignerEventTemplateFilesLoaded = 0x80;

class CQZ_BeautyDialogDesignerListenerAccu : public CQZ_TypedListenerAccu<CQZ_BeautyDialogDesignerListener> {
public:
    void NotifyDialogSectionRead(CQZ_Sender* sender, const char* dialogName, void* layoutReader);
    void NotifyTemplateFilesLoaded(CQZ_Sender* sender, void* layoutReader, void* controlTemplateFile,
                                   void* dialogControlTemplateFile);
};

class CQZ_BeautyDialogDesigner : public CQZ_BeautyDialogDesignerListenerAccu {
public:
    // The sender of the designer's notifications.
    CQZ_Sender MakeSender() { return CQZ_Sender(this, 0); }
};
