#include "export/export_movie.h"

#include "core/log/logger.h"
#include "engine/video/export/export_factories.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/picture_export.h"
#include "export/dv_export.h"
#include "export/export_engine.h"

HRESULT ExportMovieAsMp4(ProjektInfo* project, const char* fileName,
                         video_export::IQZUserInterfaceCallback* userInterface) {
    TExportParams params;
    ClearExportParams(&params);
    params.project = project;
    params.exporterFactory = &CreateMpeg4ExportModule;
    params.fileFilterId = kStringMp4FileFilter;
    params.userInterface = userInterface;
    SetExportParamsTitle(&params, "mp4");
    // The movie's chapter markers become the MP4's chapters.
    params.exportFlags |= movie_export::kExportWithChapters;
    if (fileName != nullptr && !SetExportParamsFileName(&params, fileName)) return E_INVALIDARG;
    params.sourceOption = 1;
    params.rangeMode = kExportRangeWhole;
    movie_export::CExport exporter;
    return exporter.Export(&params);
}

HRESULT ExportFrameAsPicture(ProjektInfo* project, bool bitmap, const char* fileName,
                             video_export::IQZUserInterfaceCallback* userInterface) {
    TExportParams params;
    ClearExportParams(&params);
    params.project = project;
    params.exporterFactory = &CreatePictureExport;
    params.fileFilterId = bitmap ? kStringBitmapFileFilter : kStringJpegFileFilter;
    params.userInterface = userInterface;
    SetExportParamsTitle(&params, bitmap ? "bmp" : "jpg");
    if (fileName != nullptr && !SetExportParamsFileName(&params, fileName)) return E_INVALIDARG;
    // The picture format travels in the exporter flags' low byte.
    params.exporterFlags = bitmap ? kPictureKindBitmap : kPictureKindJpeg;
    params.sourceOption = 1;
    params.rangeMode = kExportRangeWhole;
    movie_export::CExport exporter;
    return exporter.Export(&params);
}

HRESULT ExportMovieAsDv(ProjektInfo* project, const char* fileName,
                        video_export::IQZUserInterfaceCallback* userInterface) {
    TExportParams params;
    ClearExportParams(&params);
    params.project = project;
    params.exporterFactory = &Create1394ExportObject;
    params.fileFilterId = kStringDvFileFilter;
    params.userInterface = userInterface;
    SetExportParamsTitle(&params, "avi");
    if (fileName != nullptr && !SetExportParamsFileName(&params, fileName)) return E_INVALIDARG;
    params.sourceOption = 1;
    params.rangeMode = kExportRangeWhole;
    movie_export::CExport exporter;
    return exporter.Export(&params);
}

bool ExportProjectByType(ProjektInfo* project, uint32_t exportId) {
    if (project == nullptr) return false;
    if (exportId == kExportFrameAsBitmapCommand || exportId == kExportFrameAsJpegCommand) {
        ExportFrameAsPicture(project, exportId == kExportFrameAsBitmapCommand, nullptr, nullptr);
        return true;
    }
    TraceLine("ExportProjectByType: type %u runs as the MP4 export\n", exportId);
    ExportMovieAsMp4(project, nullptr, nullptr);
    return true;
}
