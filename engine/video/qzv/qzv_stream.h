#pragma once
// The reader of QZV files: the picture of any millisecond as a 24-bit
// bottom-up bitmap (whole frames, woven fields, one field doubled with
// the open flag VS_OPEN_FIELD, or one field with the other interpolated
// with VS_OPEN_INTERPOLATED_FIELD, VS_OPEN_DEINTERLACE_SECOND or
// VS_OPEN_DEINTERLACE_FIRST, or one field at half the height with
// VS_OPEN_HALF_HEIGHT_FIELD) and the PCM audio by sample range. It is the
// reader class of the import table's QZV row. Opened for "YV12" or "YUY2",
// whole frames come in that layout (top row first) straight from the
// decoder; fields, and files the decoder cannot serve so, stay RGB24.
//
// A file whose stored table is missing or unusable (a capture cut off, a
// damaged end) is read with the table rebuilt by scanning its frames; the
// file is repaired on disk (the table appended, the headers rewritten) only
// when the repair question says yes, and never while it is a capture file.

#include <cstdint>
#include <string>

#include "engine/video/export/user_interface_callback.h"
#include "engine/video/readers/video_stream.h"

// A new QZV reader with one reference (the factory of its table row).
IUnknown* CreateQzvStreamReader();

namespace qzv {

// The host's user interface for readers: shows the progress of a table
// rebuilt by scanning and is asked (question kQuestionRepairQzvFile) whether
// the file may be repaired on disk: yes repairs it, no reads it with the
// rebuilt table and leaves it as it is, a refusal fails the open. Without
// one (headless), or one without questions, the answer is no. The host
// keeps it alive until it sets another or none.
void SetQzvUserInterfaceCallback(video_export::IQZUserInterfaceCallback* callback);

// The audio of an open reader (made by CreateQzvStreamReader): `bytes`
// bytes of samples from `firstSample` (counted from the start of the first
// audio chunk). S_OK when every byte came from the file, S_FALSE when part
// was filled with zeros (past the end, or a chunk shorter than its entry),
// E_POINTER, E_INVALIDARG for a start outside the audio, OLE_E_ADVF when
// the file has no audio.
HRESULT GetQzvAudioBuffer(IUnknown* reader, int64_t firstSample, uint8_t* destination, int32_t bytes);
// The audio's length in samples, -1 when the reader is not open or has no audio.
int64_t QzvAudioTotalLengthSamples(IUnknown* reader);

}  // namespace qzv
