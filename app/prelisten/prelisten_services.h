#pragma once
// What pre-listening asks of the players that are not built yet: the
// transport's media preview (stopped before every pre-listen), and the
// players of every kind but wave files (the preview monitor for video,
// pictures and titles, the MIDI engine, the compressed-audio readers, the
// smart preview objects, the object and effect file loader). Until their
// owners install answers, the defaults stop nothing, play nothing and write
// one log line at first use. User-interface thread only.

#include <cstdint>
#include <string>

class IPreListenServices {
public:
    virtual ~IPreListenServices() = default;
    // Stops the transport's media preview: its source project forgotten,
    // the preview window's flag reset.
    virtual void StopMediaPreview();
    // Stops a running pre-listen of the compressed-audio readers.
    virtual void StopStreamAudio();
    // Plays a file of a kind other than wave files. 1 when it plays (or the
    // kind plays nothing on purpose), 0 when it could not be pre-listened.
    // `lengthMs` receives the length of a timed pre-listen (0 = untimed).
    virtual int PlayOtherKind(int32_t kind, const std::string& path, int64_t& lengthMs);
};

IPreListenServices& PreListenServices();
// Null restores the defaults; the caller keeps ownership.
void SetPreListenServices(IPreListenServices* services);
