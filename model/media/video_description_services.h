#pragma once
// The writer of a media project's video description (".AVD"), which the
// project lookup's SaveVideoDescriptionFile calls: the video engine knows what
// its readers learnt. The program installs the engine's writer; the head-less
// default writes nothing and answers false.

struct ProjektInfo;

class IVideoDescriptionServices {
public:
    virtual ~IVideoDescriptionServices() = default;
    // Writes the project's description beside its media file; false when
    // nothing was written.
    virtual bool WriteVideoDescription(ProjektInfo* /*media*/) { return false; }
};

// The installed writer, or the default.
IVideoDescriptionServices& VideoDescriptionServices();
// Null restores the default. The caller keeps ownership.
void SetVideoDescriptionServices(IVideoDescriptionServices* services);
