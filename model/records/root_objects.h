#pragma once
// Program-wide objects that the model's root record creates and owns. Their
// subsystems (3D effect manager, video effect plug-in host, effect pages) are
// not part of this build yet: each is an empty object now, so the root holds
// a live pointer and frees it at exit like the finished objects.

// The link to the 3D effect manager (a listener of that manager).
class QZ3dManagerCommunicator {
public:
    virtual ~QZ3dManagerCommunicator() = default;
};

// The host of video effect plug-ins.
class CVFXPluginHost {
public:
    virtual ~CVFXPluginHost() = default;
};

// The register of open effect pages.
class EffectPageMessagingCenter {
public:
    virtual ~EffectPageMessagingCenter() = default;
};
