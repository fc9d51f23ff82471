#pragma once
// The audio stream an object of multi-stream media plays (a film with several
// languages): every object of one media project shares that project's
// reader, so choosing a stream for one object switches the reader, reopens
// it, brings the other objects' stored indexes (ple_AudioStream) up to date
// and rebuilds the overview data of the media once.

#include <cstdint>

struct IUnknown;
struct ProjektInfo;
struct PlayListEntry;

inline constexpr int32_t kLastObjectAudioStream = 7;

// The audio streams the reader of the object's media reports (0 when it
// reports none or the object has no reader).
int32_t GetMediaAudioStreamCount(PlayListEntry* ple);

// For an object of audio or video media: the stream its media's reader has
// chosen, stored in the object when it differs.
void RefreshObjectAudioStreamIndex(PlayListEntry* ple);

// Chooses stream `index` (0..7) for the object; nothing for another index or
// without object. `reader` null: the reader of the object's media project.
// The reader is switched only when no other object of that media uses the
// index already. With `apply` the reader is reopened on the media's source
// file; when the stream it then delivers no longer fits the media's track
// (channels, bits), the reader and the object go back to the stream they
// had. Otherwise every object of the media gets the index, the overview data
// is rebuilt once, the reader's status block is kept in the media's info
// record and the arrangement is redrawn.
void SelectObjectAudioStream(ProjektInfo* arrangement, PlayListEntry* ple, IUnknown* reader, int32_t index,
                             bool apply);
