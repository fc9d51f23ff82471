#pragma once
// "Export movie...": until the export dialogs that offer every export type
// are built, an export of a movie runs one type directly: H.264/AAC MP4
// through the "qzmpeg4" module, asking for the file in the program's save
// dialog. The export types' commands all land here.

#include <cstdint>

#include "platform/base/hresult.h"

struct ProjektInfo;
namespace video_export {
struct IQZUserInterfaceCallback;
}

// The file filter of the MP4 type's save dialog.
inline constexpr int32_t kStringMp4FileFilter = 8379;

// Exports the movie (the whole of it) as MP4 into `fileName`, or into a
// file the user chooses when it is null or empty. 0, 0x80040006 when the
// user cancelled, else the run's failure (already shown to the user).
// `userInterface` null: the main window's progress and Escape.
HRESULT ExportMovieAsMp4(ProjektInfo* project, const char* fileName,
                         video_export::IQZUserInterfaceCallback* userInterface);

// The file filter of the DV type's save dialog ("Movie files (*.avi)").
inline constexpr int32_t kStringDvFileFilter = 259;

// Exports the movie (the whole of it) as DV AVI through the built-in DV
// exporter (its standard and shape from the project and the user's
// country): the same run, progress, cancel and messages as the MP4 export.
HRESULT ExportMovieAsDv(ProjektInfo* project, const char* fileName,
                        video_export::IQZUserInterfaceCallback* userInterface);

// The file filter of the MPEG type's save dialog ("MPEG files (*.mpg)").
inline constexpr int32_t kStringMpegFileFilter = 1635;

// What a movie export did, for those who want to know.
struct MovieExportFacts {
    int64_t renderedFrames = 0;     // pictures the video engine rendered
    int32_t copiedSegments = 0;     // pieces of sources copied whole (the whole-movie MPEG copy)
    int64_t copiedPictures = 0;     // pictures of unchanged MPEG objects copied inside the frame loop
    int64_t framesWritten = 0;
};

// Exports the movie (the whole of it) as an MPEG-2 program stream through
// the "qzmcmpeg" module: a movie made only of unchanged MPEG-2 clips of the
// export's shape is copied from them (nothing rendered, only the pictures
// around a cut within a group encoded again); anything else is rendered.
// Results as ExportMovieAsMp4.
HRESULT ExportMovieAsMpeg(ProjektInfo* project, const char* fileName,
                          video_export::IQZUserInterfaceCallback* userInterface, MovieExportFacts* facts = nullptr);

// The export types' commands (34845 + the type): the single-frame picture
// types write the picture at the play cursor, the DV type (39) the DV AVI,
// the MPEG types (46-50) the MPEG program stream; every other type runs
// the MP4 export for now. False only without a project to export.
bool ExportProjectByType(ProjektInfo* project, uint32_t exportId);
inline constexpr uint32_t kExportDvCommand = 34845 + 39;
inline constexpr uint32_t kExportFirstMpegCommand = 34845 + 46;
inline constexpr uint32_t kExportLastMpegCommand = 34845 + 50;

// The commands of the single-frame picture types, and their file filters.
inline constexpr uint32_t kExportFrameAsBitmapCommand = 34845 + 35;
inline constexpr uint32_t kExportFrameAsJpegCommand = 34845 + 37;
inline constexpr int32_t kStringBitmapFileFilter = 266;
inline constexpr int32_t kStringJpegFileFilter = 267;

// Writes the movie's picture at the play cursor as a Windows bitmap
// (`bitmap`) or a JPEG file into `fileName`, or into a file the user
// chooses when it is null or empty. Results as ExportMovieAsMp4.
HRESULT ExportFrameAsPicture(ProjektInfo* project, bool bitmap, const char* fileName,
                             video_export::IQZUserInterfaceCallback* userInterface);
