#pragma once
// The DVD audio tracks of an arrangement: up to eight audio streams of a
// disc (one per language, say), each named, to which the arrangement's
// tracks are assigned from their head's menu; one of them is heard while
// the arrangement plays and the tracks of the others are muted for that
// time, their own mute kept and given back when playback stops. Before a
// disc is authored, streams without sound and gaps between streams go.
// The names and the tracks' assignments are saved with the movie; which
// stream is heard lives while the movie is loaded.
//
// Also the typed reading and writing of an exporter's DVD audio settings.
// User-interface thread only.

#include <cstdint>

class IPlayStateListener;
struct ProjektInfo;
struct SampleInfo;

inline constexpr int32_t kDvdAudioTrackCount = 8;
// The index meaning "no DVD audio track" (assign) or "all audio tracks" (playback).
inline constexpr int32_t kDvdAudioTrackNone = 8;
// The size of an exporter's settings record of one DVD audio track.
inline constexpr uint32_t kDvdAudioSettingsSize = 2100;

// The DVD audio track (0..7) the track belongs to; -1 none.
int32_t GetTrackDvdAudioTrack(ProjektInfo* pi, const SampleInfo* track);
// A track refers to stream i.
bool IsDvdAudioTrackUsed(ProjektInfo* pi, int32_t i);
// A track of stream i, or a track of none, holds an object with sound.
bool DvdAudioTrackHasAudio(ProjektInfo* pi, int32_t i);
// Stream i is the one heard during playback.
bool IsDvdPlaybackTrack(ProjektInfo* pi, int32_t i);
// The project's track with the current-track mark (its head menu was
// opened last); null when none.
SampleInfo* FindCurrentTrack(ProjektInfo* pi);

// Frees stream i: its name and its tracks; a removed playback stream
// passes the flag to the lowest stream in use.
bool RemoveDvdAudioTrack(ProjektInfo* pi, int32_t i);
// Stream i (1..7) moves to i - 1 with its tracks.
bool ShiftDvdAudioTrackDown(ProjektInfo* pi, int32_t i);
// Removes the streams without sound and closes the gaps (one message per
// project when it closes one). False without project.
bool CompactDvdAudioTracks(ProjektInfo* pi);

// The track's head menu choice n (0..7 a stream, kDvdAudioTrackNone none):
// choosing the track's own stream, or none, releases it; a new stream takes
// the lowest free index, is named by the user and lends the track its name;
// the first stream of the movie becomes the one heard.
bool AssignTrackToDvdAudioTrack(ProjektInfo* pi, SampleInfo* track, int32_t n);
// A new name for the track's stream, given to every track of it.
bool SetDvdAudioTrackName(ProjektInfo* pi, SampleInfo* track);
// Stream n is heard (kDvdAudioTrackNone: all).
bool SelectDvdPlaybackTrack(ProjektInfo* pi, int32_t n);

// Command 34965: the mute arrow's menu at (x + 10, y) on the screen: "All
// audio tracks" and the streams in use (the free ones greyed), the one heard
// checked. False when the menu could not be shown.
bool ShowDvdPlaybackTrackMenu(ProjektInfo* pi, int x, int y);

// Mutes the tracks of the streams that are not heard, keeping their own mute.
bool ApplyDvdStreamMutes(ProjektInfo* pi);
// Gives those tracks their own mute back.
bool RestoreDvdStreamMutes(ProjektInfo* pi);
// Applies the mutes when playback starts and restores them when it stops.
IPlayStateListener& DvdStreamMuteListener();

// An exporter's parameters, by id: the size of a parameter (with no buffer)
// and its value read or written.
class IExporterParameters {
public:
    virtual ~IExporterParameters() = default;
    virtual bool GetParameterSize(uint32_t id, uint32_t* size) = 0;
    virtual bool GetParameter(uint32_t id, void* buffer, uint32_t size) = 0;
    virtual bool SetParameter(uint32_t id, const void* buffer, uint32_t size) = 0;
};
inline constexpr uint32_t kDvdAudioTrackIndexParam = 0x080000FE;
inline constexpr uint32_t kDvdAudioSetupParam = 0x200000FE;
inline constexpr uint32_t kDvdAudioTrackSettingsParam = 0x100000FE;

bool GetDvdAudioTrackIndexParam(IExporterParameters* params, int32_t* value);
bool SetDvdAudioTrackIndexParam(IExporterParameters* params, int32_t value);  // 0..7
bool GetDvdAudioSetupParam(IExporterParameters* params, int32_t* value);
bool SetDvdAudioSetupParam(IExporterParameters* params, int32_t value);
// The 2100-byte record of stream `index`: get clears it and sets its size
// field first; set refuses a record whose size field is not 2100.
bool GetDvdAudioTrackSettings(IExporterParameters* params, int32_t index, uint8_t* record);
bool SetDvdAudioTrackSettings(IExporterParameters* params, int32_t index, const uint8_t* record);
bool GetSelectedDvdAudioTrackSettings(IExporterParameters* params, uint8_t* record);
