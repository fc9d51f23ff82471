#pragma once
// What DSP plug-ins see of the program's projects: the sample access (host
// directory slot 1) reads a track's samples through virtual sample
// pointers, the project access (slot 2) finds, opens, inspects, changes and
// closes projects and walks their tracks and objects. Projects, tracks and
// objects cross as the handle records of dsp_host_handles.h. Every operation
// accepts handles without a pointer and answers neutrally. Interfaces handed
// to plug-ins belong to the host and are not reference counted.

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/host/dsp_host_handles.h"

struct VPointer;
class IAudioEffect;

class ISampleAccess {
public:
    virtual ~ISampleAccess() = default;
    // A pointer over the track's sample from start (the end and the mode text
    // are kept for the callers); null for a null track. The host frees every
    // pointer of a project's tracks when the project is closed through the
    // project access, and the rest with the host.
    virtual VPointer* OpenSamplePointer(const DspTrackHandle* track, int64_t start, int64_t end,
                                        const char* mode, int32_t a, int32_t b) = 0;
    // The value the pointer stands on, then one step on.
    virtual float ReadFloat(VPointer* pointer) = 0;
    virtual double ReadShort(VPointer* pointer) = 0;
    virtual void Advance(VPointer* pointer) = 0;
    virtual void NextPage(VPointer* pointer, const char* file, int32_t line) = 0;
    virtual int32_t Reserved6() = 0;
};

class IProjectAccess {
public:
    virtual ~IProjectAccess() = default;
    virtual bool GetProjectPath(const DspProjectHandle* project, char* buffer, int32_t length) = 0;
    virtual const char* GetProjectPathText(const DspProjectHandle* project) = 0;
    virtual DspProjectHandle* FindProjectByName(DspProjectHandle* out, const char* name, int32_t flags,
                                                int32_t unused, const char* secondName) = 0;
    // Opens a wave file as a project; with a positive rate that differs from
    // the file's, its copy at that rate.
    virtual DspProjectHandle* OpenWaveProject(DspProjectHandle* out, const char* path, int32_t unused,
                                              int32_t asProject, int32_t sampleRate, int32_t mark) = 0;
    virtual DspProjectHandle* GetMixerProjectHandle(DspProjectHandle* out) = 0;
    // The project the object plays from.
    virtual DspProjectHandle* GetObjectSource(DspProjectHandle* out, const DspObjectHandle* object) = 0;
    virtual DspProjectHandle* GetPlayingProjectHandle(DspProjectHandle* out) = 0;
    virtual DspTrackHandle* GetTrackOfObject(DspTrackHandle* out, const DspObjectHandle* object) = 0;
    // Records the audio around an effect into a new wave project. A length
    // whose byte count (8 per sample) does not fit the capture record's
    // 32-bit size is refused. Making the wave project from a recording is not
    // available in this program yet: the answer is a handle with no project.
    virtual DspProjectHandle* RecordSideChain(DspProjectHandle* out, const DspProjectHandle* project,
                                              IAudioEffect* effect, int32_t unused, int32_t sampleRate,
                                              int64_t length, DspSideChainCapture* capture) = 0;
    virtual DspProjectHandle* GetProjectHandle(DspProjectHandle* out, ProjektInfo* project) = 0;
    virtual ProjektInfo* GetProjectPointer(const DspProjectHandle* project) = 0;
    // The wave-audio object of the track at the position; none for media
    // that is not wave audio.
    virtual DspObjectHandle* GetObjectAt(DspObjectHandle* out, const DspProjectHandle* project,
                                         const DspTrackHandle* track, int64_t position) = 0;
    virtual DspObjectHandle* GetObjectOfEffect(DspObjectHandle* out, IAudioEffect* effect,
                                               const DspProjectHandle* project) = 0;
    virtual void CloseProject(const DspProjectHandle* project) = 0;
    virtual bool IsWaveProject(const DspProjectHandle* project) = 0;
    virtual int64_t GetStartCursor(const DspProjectHandle* project) = 0;
    virtual DspTrackHandle* GetFirstTrack(DspTrackHandle* out, const DspProjectHandle* project) = 0;
    virtual DspObjectHandle* GetNextObject(DspObjectHandle* out, const DspObjectHandle* object) = 0;
    virtual DspTrackHandle* GetNextTrack(DspTrackHandle* out, const DspTrackHandle* track) = 0;
    // Property codes: 0/1 play range start/end, 4 loaded wave project, 9
    // change counter, 10 file title (at most 19 characters), 11 file name, 12
    // folder, 15 has a frame window, 20 START cursor (the get answers false).
    // True when answered.
    virtual bool GetProjectProperty(const DspProjectHandle* project, int32_t code, int64_t* value,
                                    double* real, char* text, int32_t length) = 0;
    virtual bool GetTrackProperty(const DspTrackHandle* track, int32_t code, int64_t* value) = 0;
    virtual bool GetObjectText(const DspObjectHandle* object, int32_t code, int32_t a, int32_t b, char* text,
                               int32_t length) = 0;
    // Codes 0, 1, 8 (one more change, answers false), 9, 11, 12.
    virtual bool SetProjectProperty(const DspProjectHandle* project, int32_t code, int32_t value, double real,
                                    const char* text, int32_t length) = 0;
    virtual void LockTrackSample(const DspTrackHandle* track, bool lock) = 0;
};

// The handle records of model records; a null record gives a handle with a
// null pointer and zeros elsewhere.
DspProjectHandle MakeDspProjectHandle(ProjektInfo* project);
DspTrackHandle MakeDspTrackHandle(SampleInfo* track);
DspObjectHandle MakeDspObjectHandle(PlayListEntry* object);

class CSampleAccess final : public ISampleAccess {
public:
    ~CSampleAccess() override;
    VPointer* OpenSamplePointer(const DspTrackHandle* track, int64_t start, int64_t end, const char* mode,
                                int32_t a, int32_t b) override;
    float ReadFloat(VPointer* pointer) override;
    double ReadShort(VPointer* pointer) override;
    void Advance(VPointer* pointer) override;
    void NextPage(VPointer* pointer, const char* file, int32_t line) override;
    int32_t Reserved6() override { return 0; }
    // Frees the pointers opened over the project's tracks.
    void FreePointersOf(ProjektInfo* project);

private:
    struct Opened {
        SampleInfo* track;
        VPointer* pointer;
    };
    std::mutex lock_;
    std::vector<Opened> opened_;
};

class CProjectAccess final : public IProjectAccess {
public:
    explicit CProjectAccess(CSampleAccess* samples) : samples_(samples) {}
    bool GetProjectPath(const DspProjectHandle* project, char* buffer, int32_t length) override;
    const char* GetProjectPathText(const DspProjectHandle* project) override;
    DspProjectHandle* FindProjectByName(DspProjectHandle* out, const char* name, int32_t flags, int32_t unused,
                                        const char* secondName) override;
    DspProjectHandle* OpenWaveProject(DspProjectHandle* out, const char* path, int32_t unused, int32_t asProject,
                                      int32_t sampleRate, int32_t mark) override;
    DspProjectHandle* GetMixerProjectHandle(DspProjectHandle* out) override;
    DspProjectHandle* GetObjectSource(DspProjectHandle* out, const DspObjectHandle* object) override;
    DspProjectHandle* GetPlayingProjectHandle(DspProjectHandle* out) override;
    DspTrackHandle* GetTrackOfObject(DspTrackHandle* out, const DspObjectHandle* object) override;
    DspProjectHandle* RecordSideChain(DspProjectHandle* out, const DspProjectHandle* project, IAudioEffect* effect,
                                      int32_t unused, int32_t sampleRate, int64_t length,
                                      DspSideChainCapture* capture) override;
    DspProjectHandle* GetProjectHandle(DspProjectHandle* out, ProjektInfo* project) override;
    ProjektInfo* GetProjectPointer(const DspProjectHandle* project) override;
    DspObjectHandle* GetObjectAt(DspObjectHandle* out, const DspProjectHandle* project, const DspTrackHandle* track,
                                 int64_t position) override;
    DspObjectHandle* GetObjectOfEffect(DspObjectHandle* out, IAudioEffect* effect,
                                       const DspProjectHandle* project) override;
    void CloseProject(const DspProjectHandle* project) override;
    bool IsWaveProject(const DspProjectHandle* project) override;
    int64_t GetStartCursor(const DspProjectHandle* project) override;
    DspTrackHandle* GetFirstTrack(DspTrackHandle* out, const DspProjectHandle* project) override;
    DspObjectHandle* GetNextObject(DspObjectHandle* out, const DspObjectHandle* object) override;
    DspTrackHandle* GetNextTrack(DspTrackHandle* out, const DspTrackHandle* track) override;
    bool GetProjectProperty(const DspProjectHandle* project, int32_t code, int64_t* value, double* real, char* text,
                            int32_t length) override;
    bool GetTrackProperty(const DspTrackHandle* track, int32_t code, int64_t* value) override;
    bool GetObjectText(const DspObjectHandle* object, int32_t code, int32_t a, int32_t b, char* text,
                       int32_t length) override;
    bool SetProjectProperty(const DspProjectHandle* project, int32_t code, int32_t value, double real,
                            const char* text, int32_t length) override;
    void LockTrackSample(const DspTrackHandle* track, bool lock) override;

private:
    CSampleAccess* samples_;
    char pathText_[260] = {};
};
