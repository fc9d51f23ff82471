#pragma once
// The media browser's preview of an Ogg Vorbis file: one process-wide stream
// decoded into the play unit's buffers (preview kind 41) until its end or
// until it is stopped.

#include <cstdint>

struct PreviewFillRequest;

inline constexpr int32_t kOggPreviewKind = 41;

// Opens the file (closing a preview still open) and starts its playback;
// the length in frames and the rate go to the out arguments. False when the
// file is no Ogg Vorbis stream or playback can't start (the stream is then
// closed again).
bool StartOggPreview(const char* path, int64_t* frames, uint32_t* rate);
// Fills one device buffer with the next samples; at the end of the stream the
// rest is silence and the stream is closed. False once nothing is left.
bool FillOggPreviewBuffer(PreviewFillRequest& request);
// Closes the preview stream.
void StopOggPreview();
// Whether a preview stream is open.
bool IsOggPreviewOpen();
