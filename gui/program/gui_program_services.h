#pragma once
// The index of the program dialog base's seams: what its dialogs ask of the
// application and of the window layout engine above them. The program's
// start-up installs them through InstallGuiProgramServices.

class IGuiAppServices;
class ILayoutWindowServices;
class IMixerWindowRegistry;
class ISmartPreviewObject;

// One member per seam; null leaves the default answer.
struct GuiProgramServices {
    IGuiAppServices* guiAppServices = nullptr;  // gui/program/gui_app_services.h
    ILayoutWindowServices* layoutWindowServices = nullptr;  // gui/program/layout_window_services.h
    IMixerWindowRegistry* mixerWindowRegistry = nullptr;  // gui/program/mixer_window_registry.h
    ISmartPreviewObject* smartPreviewObject = nullptr;  // gui/program/smart_preview_object.h
};

// Installs every seam at once: the given answers, and the defaults for the
// null members. The caller keeps ownership and installs an empty record again
// before destroying them.
void InstallGuiProgramServices(const GuiProgramServices& services);
