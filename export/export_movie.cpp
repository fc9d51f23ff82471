/*
 * Turns a request for one kind of export into a single run of the export engine. The export
 * functions fill a TExportParams on the stack, hand it to a CExport made for that call and return
 * the run's HRESULT. DV and MPEG share ExportWholeMovie, while MP4 and the single picture fill
 * their own record because they also set flags. ExportProjectByType sits on top, choosing among
 * them by command number, with neither a file name nor a user interface.
 */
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
    // A null name is skipped and leaves the choice to the run; a name that cannot be stored ends
    // the call here, before an exporter exists.
    if (fileName != nullptr && !SetExportParamsFileName(&params, fileName)) return E_INVALIDARG;
    params.sourceOption = 1;
    params.rangeMode = kExportRangeWhole;
    movie_export::CExport exporter;
    return exporter.Export(&params);
}

// `bitmap` decides three values that have to agree: the dialog's filter, the title and the picture
// kind in exporterFlags. True gives filter 266, "bmp" and kPictureKindBitmap; false gives 267,
// "jpg" and kPictureKindJpeg.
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

namespace {

// The whole movie through the exporter `factory` makes, into `fileName` or
// a file the user chooses.
HRESULT ExportWholeMovie(ProjektInfo* project, IQZVideoExport* (*factory)(), int32_t fileFilter,
                         const char* extension, const char* fileName,
                         video_export::IQZUserInterfaceCallback* userInterface, MovieExportFacts* facts) {
    TExportParams params;
    ClearExportParams(&params);
    params.project = project;
    params.exporterFactory = factory;
    params.fileFilterId = fileFilter;
    params.userInterface = userInterface;
    SetExportParamsTitle(&params, extension);
    if (fileName != nullptr && !SetExportParamsFileName(&params, fileName)) return E_INVALIDARG;
    params.sourceOption = 1;
    params.rangeMode = kExportRangeWhole;
    movie_export::CExport exporter;
    const HRESULT hr = exporter.Export(&params);
    // Filled whether the run succeeded or not, so check the result before relying on the counts.
    // They are read here because the engine is reached through the local exporter. After the early
    // E_INVALIDARG above, `facts` stays untouched.
    if (facts != nullptr) {
        facts->renderedFrames = exporter.Engine().RenderedFrames();
        facts->copiedSegments = exporter.Engine().SmartCopySegments();
        facts->copiedPictures = exporter.Engine().MpegCopiedFrames();
        facts->framesWritten = exporter.Engine().FramesWritten();
    }
    return hr;
}

}  // namespace

HRESULT ExportMovieAsDv(ProjektInfo* project, const char* fileName,
                        video_export::IQZUserInterfaceCallback* userInterface) {
    return ExportWholeMovie(project, &Create1394ExportObject, kStringDvFileFilter, "avi", fileName, userInterface,
                            nullptr);
}

HRESULT ExportMovieAsMpeg(ProjektInfo* project, const char* fileName,
                          video_export::IQZUserInterfaceCallback* userInterface, MovieExportFacts* facts) {
    return ExportWholeMovie(project, &CreateMpegExportModule, kStringMpegFileFilter, "mpg", fileName, userInterface,
                            facts);
}

// True means the command was dispatched, not that a file was written: the HRESULT of the export is
// dropped. With the base 34845, 34880 is the bitmap, 34882 the JPEG, 34884 DV and 34891 to 34895
// MPEG; 34890, for example, matches none of these and falls through to MP4.
bool ExportProjectByType(ProjektInfo* project, uint32_t exportId) {
    if (project == nullptr) return false;
    if (exportId == kExportFrameAsBitmapCommand || exportId == kExportFrameAsJpegCommand) {
        ExportFrameAsPicture(project, exportId == kExportFrameAsBitmapCommand, nullptr, nullptr);
        return true;
    }
    if (exportId == kExportDvCommand) {
        ExportMovieAsDv(project, nullptr, nullptr);
        return true;
    }
    if (exportId >= kExportFirstMpegCommand && exportId <= kExportLastMpegCommand) {
        ExportMovieAsMpeg(project, nullptr, nullptr);
        return true;
    }
    TraceLine("ExportProjectByType: type %u runs as the MP4 export\n", exportId);
    ExportMovieAsMp4(project, nullptr, nullptr);
    return true;
}
