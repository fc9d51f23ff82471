#pragma once
// Two interfaces of the host directory that plug-ins may ask for but that
// this program answers with "nothing offered": side-chain settings (slot 4)
// and a visualisation dialog (slot 5).

#include <cstdint>

struct ProjektInfo;

class ISideChainSettings {
public:
    virtual ~ISideChainSettings() = default;
    // Looks up the project's track (the number for kind 3, else index 8192);
    // no settings are offered, so the answer is false.
    virtual bool OpenSettings(int32_t value, ProjektInfo* project, int32_t kind, int32_t trackNumber, int32_t a,
                              int32_t b, int32_t c) = 0;
    virtual int32_t Reserved2() = 0;
};

class IFxVisuDialog {
public:
    virtual ~IFxVisuDialog() = default;
    // No visualisation dialog: null.
    virtual void* GetDialog() = 0;
    virtual int32_t Reserved2() = 0;
};

class CSideChainSettings final : public ISideChainSettings {
public:
    bool OpenSettings(int32_t value, ProjektInfo* project, int32_t kind, int32_t trackNumber, int32_t a, int32_t b,
                      int32_t c) override;
    int32_t Reserved2() override { return 0; }
};

class CFxVisuDialog final : public IFxVisuDialog {
public:
    void* GetDialog() override { return nullptr; }
    int32_t Reserved2() override { return 0; }
};
