#pragma once
// The model's video-reader seams answered through the import table, the
// reader wrappers and the frame access: video thumbnails come from the
// reader row that takes the file, and video can be read as soon as the
// table holds a reader row for video.

class IThumbnailServices;
class IVideoSoundtrackServices;

// Thumbnails: OpenVideoReader through CreateReader with flag 2; the other
// services keep their defaults.
IThumbnailServices& ReaderThumbnailServices();
// CanReadVideo: the program's import table holds a reader row for video.
IVideoSoundtrackServices& ReaderVideoSoundtrackServices();
