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

#include "engine/audio/host/access/dsp_host_handles.h"

struct VPointer;
class IAudioEffect;
class CAudioHost;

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
    virtual DspProjectHandle* FindWaveProjectByPath(DspProjectHandle* out, const char* name, int32_t unused,
                                                    const char* folder) = 0;
    // The noise sample project ("NoiseSampleExtern" with flag bit 0, else
    // "NoiseSample").
    virtual DspProjectHandle* FindNoiseSampleProject(DspProjectHandle* out, int32_t flags) = 0;
    // A new noise sample project shaped like the project, `length` samples
    // long, of the noise sample flags.
    virtual DspProjectHandle* CreateNoiseSampleProject(DspProjectHandle* out, const DspProjectHandle* project,
                                                       int32_t length, int32_t flags) = 0;
    // Opens a wave file as a project; with a positive rate that differs from
    // the file's, its copy at that rate. Projects it loads carry the plug-in
    // mark given (0 usually; the program's own projects carry -1).
    virtual DspProjectHandle* OpenWaveProject(DspProjectHandle* out, const char* path, int32_t unused,
                                              int32_t asProject, int32_t sampleRate, int32_t mark) = 0;
    virtual DspProjectHandle* FindExternalNoiseSampleProject(DspProjectHandle* out) = 0;
    // A new wave project of the template's type, track count, rate and tempo,
    // `length` samples long, named "<name>.HDP" in the template's folder with
    // the source file "<folder><name>.WAV"; its first track's sample locked.
    virtual DspProjectHandle* CreateWaveProject(DspProjectHandle* out, const DspProjectHandle* templ, int64_t length,
                                                const char* fileName, int32_t nameLength) = 0;
    virtual DspProjectHandle* GetMixerProjectHandle(DspProjectHandle* out) = 0;
    virtual DspProjectHandle* GetMixerProjectHandle2(DspProjectHandle* out) = 0;
    // The project the object plays from.
    virtual DspProjectHandle* GetObjectSource(DspProjectHandle* out, const DspObjectHandle* object) = 0;
    virtual DspProjectHandle* GetPlayingProjectHandle(DspProjectHandle* out) = 0;
    virtual DspProjectHandle* GetFirstVirtualProject(DspProjectHandle* out) = 0;
    // The project at another rate: itself when the rate matches, else the
    // loaded or stored "<title>#NNkHz" copy or one resampled now (with the
    // mark flag a copy gets the plug-in mark 1); none when no copy can be
    // made. With the close flag the given project is closed when another is
    // answered.
    virtual DspProjectHandle* GetResampledProject(DspProjectHandle* out, const DspProjectHandle* project,
                                                  int32_t sampleRate, int32_t close, int32_t mark) = 0;
    virtual DspTrackHandle* GetTrackOfObject(DspTrackHandle* out, const DspObjectHandle* object) = 0;
    // Records the audio around an effect into a new wave project
    // "SCRecord.HDP" in the fixed working folder. A length whose byte count
    // (8 per sample) does not fit the capture record's 32-bit size is refused.
    virtual DspProjectHandle* RecordSideChain(DspProjectHandle* out, const DspProjectHandle* project,
                                              IAudioEffect* effect, int32_t unused, int32_t sampleRate,
                                              int64_t length, DspSideChainCapture* capture) = 0;
    virtual DspProjectHandle* MakeProjectHandle(DspProjectHandle* out, const DspObjectHandle* object,
                                                ProjektInfo* project, int32_t a, int32_t b, int32_t c, int32_t d,
                                                int32_t e) = 0;
    virtual DspProjectHandle* GetProjectHandle(DspProjectHandle* out, ProjektInfo* project) = 0;
    virtual ProjektInfo* GetProjectPointer(const DspProjectHandle* project) = 0;
    // The wave-audio object of the track at the position; none for media
    // that is not wave audio.
    virtual DspObjectHandle* GetObjectAt(DspObjectHandle* out, const DspProjectHandle* project,
                                         const DspTrackHandle* track, int64_t position) = 0;
    virtual DspObjectHandle* GetObjectOfEffect(DspObjectHandle* out, IAudioEffect* effect,
                                               const DspProjectHandle* project) = 0;
    virtual float GetObjectTempoFactor(const DspObjectHandle* object, uint32_t flags,
                                       const DspProjectHandle* other) = 0;
    virtual int32_t GetObjectTempoAlgorithm(const DspObjectHandle* object, int32_t value) = 0;
    // Copies the samples [start, end) of every track of the project to the
    // same track of the other project from `offset` on, with the progress
    // caption of the mode (0 "Creating noise sample...", 1 "Analyzing...").
    // False when the ranges do not fit or a pointer cannot be made.
    virtual bool CopyProjectSamples(const DspProjectHandle* project, const DspProjectHandle* other, int64_t start,
                                    int64_t end, int64_t offset, int32_t mode) = 0;
    // False when the project is the one being played; else aborts playback.
    virtual bool AbortPlaybackUnlessPlaying(const DspProjectHandle* project) = 0;
    virtual void CloseProject(const DspProjectHandle* project) = 0;
    virtual void ActivateProjectWindow(const DspProjectHandle* project) = 0;
    virtual bool IsWaveProject(const DspProjectHandle* project) = 0;
    // The audio project file and, with the flag, its data files.
    virtual bool DeleteAudioProject(const char* fileName, int32_t withData) = 0;
    // Starts playback of the project when nothing plays and host switch 3 is
    // clear; otherwise stops playback.
    virtual void PlayProjectHandle(const DspProjectHandle* project, int32_t flag, int32_t unused) = 0;
    virtual bool SaveWaveProject(const DspProjectHandle* project) = 0;
    virtual void CloseClipProject(const DspProjectHandle* project) = 0;
    // Closes the project; a wave project whose option byte has bit 2 also
    // loses its files.
    virtual void CloseAndDeleteProject(const DspProjectHandle* project) = 0;
    // Gives the kept wave project the neutral mark -1, then closes every
    // loaded wave project whose plug-in mark is not -1 (those a plug-in
    // opened or made through this access); how many were closed.
    virtual int32_t CloseTrackedProjects(const DspProjectHandle* keep) = 0;
    virtual void DeleteAllObjects(const DspProjectHandle* project) = 0;
    virtual bool SetMixerProjectHandle(const DspProjectHandle* project) = 0;
    // One more change of the mixer's project; false without one.
    virtual bool MarkMixerProjectChanged() = 0;
    virtual int64_t GetStartCursor(const DspProjectHandle* project) = 0;
    // A new, empty ".tmp" file in the temporary folder (made exclusively);
    // its name into the 260-byte buffer.
    virtual bool GetTempFileName(const DspProjectHandle* unused, char* buffer) = 0;
    virtual bool ProjectUsesSource(const DspProjectHandle* project, const DspProjectHandle* source) = 0;
    // The effect of the type in the object's main chain, made when asked.
    virtual IAudioEffect* FindObjectEffect(const DspObjectHandle* object, int32_t type, int32_t create,
                                           IAudioEffect*** chains, const DspProjectHandle* project) = 0;
    virtual DspTrackHandle* GetFirstTrack(DspTrackHandle* out, const DspProjectHandle* project) = 0;
    virtual DspObjectHandle* GetNextObject(DspObjectHandle* out, const DspObjectHandle* object) = 0;
    virtual DspTrackHandle* GetNextTrack(DspTrackHandle* out, const DspTrackHandle* track) = 0;
    // The next project of its list (wave or virtual projects).
    virtual DspProjectHandle* GetNextProject(DspProjectHandle* out, const DspProjectHandle* project) = 0;
    // Property codes: 0/1 play range start/end, 2 the project text (100
    // characters), 3 option bit 0x8 (of an arrangement: of its first selected
    // object's source), 4 loaded wave project, 5 option bit 0, 6/7/21 state
    // flags 0x20000000/0x2000000/0x800000, 9 change counter, 10 file title (at
    // most 19 characters), 11 file name, 12 folder, 14 plug-in mark, 15 has a
    // frame window, 16 playing, 17 playback start, 20 START cursor (the get
    // answers false). True when answered.
    virtual bool GetProjectProperty(const DspProjectHandle* project, int32_t code, int64_t* value,
                                    double* real, char* text, int32_t length) = 0;
    virtual bool GetTrackProperty(const DspTrackHandle* track, int32_t code, int64_t* value) = 0;
    virtual bool GetObjectText(const DspObjectHandle* object, int32_t code, int32_t a, int32_t b, char* text,
                               int32_t length) = 0;
    // Codes 0, 1, 2, 6, 7, 8 (one more change, answers false), 9, 11, 12,
    // 14, 18 (redraws the project's views), 21.
    virtual bool SetProjectProperty(const DspProjectHandle* project, int32_t code, int32_t value, double real,
                                    const char* text, int32_t length) = 0;
    virtual void LockTrackSample(const DspTrackHandle* track, bool lock) = 0;
};

// Starts arrangement playback of the project (installed by the play
// engine); without one PlayProjectHandle and the master and track audio
// objects only stop playback.
using DspPlaybackStarter = bool (*)(ProjektInfo* project);
void SetDspPlaybackStarter(DspPlaybackStarter starter);
// The installed starter (null: none); the audio objects start their
// project's playback through it as well.
DspPlaybackStarter GetDspPlaybackStarter();

// Gives every loaded wave project the neutral plug-in mark -1: projects
// opened afterwards are the ones CloseTrackedProjects closes.
void BeginDspProjectTracking();

// The handle records of model records; a null record gives a handle with a
// null pointer and zeros elsewhere.
DspProjectHandle MakeDspProjectHandle(ProjektInfo* project);
DspTrackHandle MakeDspTrackHandle(SampleInfo* track);
DspObjectHandle MakeDspObjectHandle(PlayListEntry* object);

// Keeps the pointers it opened until the host goes, or until their project
// is freed (through whichever path): then they are freed while its tracks
// still exist, so the host never frees a pointer into a freed track.
class CSampleAccess final : public ISampleAccess {
public:
    CSampleAccess();
    ~CSampleAccess() override;
    CSampleAccess(const CSampleAccess&) = delete;
    CSampleAccess& operator=(const CSampleAccess&) = delete;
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
    // The host answers its switches (switch 3 holds back PlayProjectHandle).
    explicit CProjectAccess(CSampleAccess* samples, const CAudioHost* host = nullptr)
        : samples_(samples), host_(host) {}
    bool GetProjectPath(const DspProjectHandle* project, char* buffer, int32_t length) override;
    const char* GetProjectPathText(const DspProjectHandle* project) override;
    DspProjectHandle* FindProjectByName(DspProjectHandle* out, const char* name, int32_t flags,
                                        int32_t unused, const char* secondName) override;
    DspProjectHandle* FindWaveProjectByPath(DspProjectHandle* out, const char* name, int32_t unused,
                                            const char* folder) override;
    DspProjectHandle* FindNoiseSampleProject(DspProjectHandle* out, int32_t flags) override;
    DspProjectHandle* CreateNoiseSampleProject(DspProjectHandle* out,
                                               const DspProjectHandle* project, int32_t length,
                                               int32_t flags) override;
    DspProjectHandle* OpenWaveProject(DspProjectHandle* out, const char* path, int32_t unused,
                                      int32_t asProject, int32_t sampleRate, int32_t mark) override;
    DspProjectHandle* FindExternalNoiseSampleProject(DspProjectHandle* out) override;
    DspProjectHandle* CreateWaveProject(DspProjectHandle* out, const DspProjectHandle* templ,
                                        int64_t length, const char* fileName,
                                        int32_t nameLength) override;
    DspProjectHandle* GetMixerProjectHandle(DspProjectHandle* out) override;
    DspProjectHandle* GetMixerProjectHandle2(DspProjectHandle* out) override;
    DspProjectHandle* GetObjectSource(DspProjectHandle* out,
                                      const DspObjectHandle* object) override;
    DspProjectHandle* GetPlayingProjectHandle(DspProjectHandle* out) override;
    DspProjectHandle* GetFirstVirtualProject(DspProjectHandle* out) override;
    DspProjectHandle* GetResampledProject(DspProjectHandle* out, const DspProjectHandle* project,
                                          int32_t sampleRate, int32_t close, int32_t mark) override;
    DspTrackHandle* GetTrackOfObject(DspTrackHandle* out, const DspObjectHandle* object) override;
    DspProjectHandle* RecordSideChain(DspProjectHandle* out, const DspProjectHandle* project,
                                      IAudioEffect* effect, int32_t unused, int32_t sampleRate,
                                      int64_t length, DspSideChainCapture* capture) override;
    DspProjectHandle* MakeProjectHandle(DspProjectHandle* out, const DspObjectHandle* object,
                                        ProjektInfo* project, int32_t a, int32_t b, int32_t c,
                                        int32_t d, int32_t e) override;
    DspProjectHandle* GetProjectHandle(DspProjectHandle* out, ProjektInfo* project) override;
    ProjektInfo* GetProjectPointer(const DspProjectHandle* project) override;
    DspObjectHandle* GetObjectAt(DspObjectHandle* out, const DspProjectHandle* project,
                                 const DspTrackHandle* track, int64_t position) override;
    DspObjectHandle* GetObjectOfEffect(DspObjectHandle* out, IAudioEffect* effect,
                                       const DspProjectHandle* project) override;
    float GetObjectTempoFactor(const DspObjectHandle* object, uint32_t flags,
                               const DspProjectHandle* other) override;
    int32_t GetObjectTempoAlgorithm(const DspObjectHandle* object, int32_t value) override;
    bool CopyProjectSamples(const DspProjectHandle* project, const DspProjectHandle* other,
                            int64_t start, int64_t end, int64_t offset, int32_t mode) override;
    bool AbortPlaybackUnlessPlaying(const DspProjectHandle* project) override;
    void CloseProject(const DspProjectHandle* project) override;
    void ActivateProjectWindow(const DspProjectHandle* project) override;
    bool IsWaveProject(const DspProjectHandle* project) override;
    bool DeleteAudioProject(const char* fileName, int32_t withData) override;
    void PlayProjectHandle(const DspProjectHandle* project, int32_t flag, int32_t unused) override;
    bool SaveWaveProject(const DspProjectHandle* project) override;
    void CloseClipProject(const DspProjectHandle* project) override;
    void CloseAndDeleteProject(const DspProjectHandle* project) override;
    int32_t CloseTrackedProjects(const DspProjectHandle* keep) override;
    void DeleteAllObjects(const DspProjectHandle* project) override;
    bool SetMixerProjectHandle(const DspProjectHandle* project) override;
    bool MarkMixerProjectChanged() override;
    int64_t GetStartCursor(const DspProjectHandle* project) override;
    bool GetTempFileName(const DspProjectHandle* unused, char* buffer) override;
    bool ProjectUsesSource(const DspProjectHandle* project,
                           const DspProjectHandle* source) override;
    IAudioEffect* FindObjectEffect(const DspObjectHandle* object, int32_t type, int32_t create,
                                   IAudioEffect*** chains,
                                   const DspProjectHandle* project) override;
    DspTrackHandle* GetFirstTrack(DspTrackHandle* out, const DspProjectHandle* project) override;
    DspObjectHandle* GetNextObject(DspObjectHandle* out, const DspObjectHandle* object) override;
    DspTrackHandle* GetNextTrack(DspTrackHandle* out, const DspTrackHandle* track) override;
    DspProjectHandle* GetNextProject(DspProjectHandle* out,
                                     const DspProjectHandle* project) override;
    bool GetProjectProperty(const DspProjectHandle* project, int32_t code, int64_t* value,
                            double* real, char* text, int32_t length) override;
    bool GetTrackProperty(const DspTrackHandle* track, int32_t code, int64_t* value) override;
    bool GetObjectText(const DspObjectHandle* object, int32_t code, int32_t a, int32_t b,
                       char* text, int32_t length) override;
    bool SetProjectProperty(const DspProjectHandle* project, int32_t code, int32_t value,
                            double real, const char* text, int32_t length) override;
    void LockTrackSample(const DspTrackHandle* track, bool lock) override;

private:
    CSampleAccess* samples_;
    const CAudioHost* host_;
    char pathText_[260] = {};
};
