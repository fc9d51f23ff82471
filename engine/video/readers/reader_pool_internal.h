#pragma once
// What the reader wrapper asks of the pool; every call expects the reader lock held.

#include "platform/com/unknown.h"

class CQZVideoReaderWrapper;
struct ReaderState;

// Lends a reader to the wrapper (AddRef'd into *reader). The wrapper's flag
// kWrapperNoReplay says whether the reader already holds its state.
HRESULT AcquireReader(CQZVideoReaderWrapper* wrapper, IUnknown** reader);
// Ends on the reader what the record says is open (stream and audio reading).
void CloseReaderState(IUnknown* reader, const ReaderState& state);
// Unbinds the entries lent to a wrapper that goes; their readers stay, idle.
void ReturnWrapperEntries(CQZVideoReaderWrapper* wrapper);
// Among the wrapper's own readers the one nearest its last position (AddRef'd), or null.
IUnknown* PickOwnReader(CQZVideoReaderWrapper* wrapper);
// Counts one frame request of a render pass on the owner thread; false otherwise.
bool CountPassDemand(const GUID& moduleId, bool gpu);
// Wrappers with an open stream hear of render passes.
void ListWrapper(CQZVideoReaderWrapper* wrapper);
void UnlistWrapper(CQZVideoReaderWrapper* wrapper);
