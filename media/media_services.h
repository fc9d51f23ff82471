#pragma once
// What the application asks of the media database and project bin at start-up and exit. Until
// it is built and installs its own services, the stand-ins give the answers
// of a program without it, with one log line at first use.

class IMediaServices {
public:
    virtual ~IMediaServices() = default;
    // Creates the project bin; false when there is none.
    virtual bool CreateProjectBin() = 0;
    // True when the user belongs to the local group (544: administrators).
    virtual bool IsUserInGroup(int alias) = 0;
};

// The installed services, else the stand-ins.
IMediaServices& MediaServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetMediaServices(IMediaServices* services);
