#include "engine/video/export/export_factories.h"

#include <cstdio>

#include "engine/video/export/export_module_classes.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/export/picture_export.h"
#include "engine/video/export/video_export.h"

// Also the fall-back of the module maker of export_params.cpp.
IQZVideoExport* CreateModuleExporter(const char* module, REFCLSID clsid) {
    // The pool takes the name in a path-sized buffer, as every caller does.
    char name[260];
    std::snprintf(name, sizeof name, "%s", module);
    void* made = nullptr;
    if (FAILED(CreateModuleObject(name, clsid, IID_IQZVideoExport, &made, kModuleThroughPool | kModuleSetHost,
                                  nullptr)))
        return nullptr;
    return static_cast<IQZVideoExport*>(made);
}

IQZVideoExport* CreateMp3ExportModule() { return CreateModuleExporter(kMp3ExportModule, CLSID_Mp3Export); }
// The export module's bitmap class is the program's own picture exporter
// (as its wave class is the built-in wave exporter): no module to load.
IQZVideoExport* CreateBitmapExportModule() { return CreatePictureExportOfKind(kPictureKindBitmap); }
IQZVideoExport* CreateAviExportModule() { return CreateModuleExporter(kExportModule, CLSID_AviExport); }
IQZVideoExport* CreateAviExportModule2() { return CreateModuleExporter(kExportModule, CLSID_AviExport2); }
IQZVideoExport* CreateAviExportModule3() { return CreateModuleExporter(kExportModule, CLSID_AviExport3); }
IQZVideoExport* CreateRealMediaExportModule() { return CreateModuleExporter(kExportModule, CLSID_RealMediaExport); }
IQZVideoExport* CreateQuickTimeExportModule() {
    return CreateModuleExporter(kQuickTimeModule, CLSID_QuickTimeExport);
}
IQZVideoExport* CreateMpegExportModule() { return CreateModuleExporter(kMpegModule, CLSID_MpegExport); }
IQZVideoExport* CreateMpeg4ExportModule() { return CreateModuleExporter(kMpeg4Module, CLSID_Mpeg4Export); }
