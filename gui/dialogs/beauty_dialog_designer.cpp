#include "gui/dialogs/beauty_dialog_designer.h"

void CQZ_BeautyDialogDesignerListenerAccu::NotifyDialogSectionRead(CQZ_Sender* sender, const char* dialogName,
                                                                   void* layoutReader)
{
    NotifyEach(
        kDesignerEventDialogSectionRead, [&](CQZ_BeautyDialogDesignerListener& listener) {
            listener.qzbddDialogSectionRead(sender, dialogName, layoutReader);
        });
}

void CQZ_BeautyDialogDesignerListenerAccu::NotifyTemplateFilesLoaded(CQZ_Sender* sender, void* layoutReader,
                                                                     void* controlTemplateFile,
                                                                     void* dialogControlTemplateFile)
{
    NotifyEach(
        kDesignerEventTemplateFilesLoaded, [&](CQZ_BeautyDialogDesignerListener& listener) {
            listener.qzbddTemplateFilesLoaded(sender, layoutReader, controlTemplateFile, dialogControlTemplateFile);
        });
}
