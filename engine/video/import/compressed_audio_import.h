#pragma once
// Audio files that wave projects cannot open directly (AAC/MP4, Windows
// Media, AC3 and MPEG audio) and the sound of video files become wave
// projects: the sound is extracted into a wave file in the audio working
// folder (or the folder of a given target) and that file is opened as the
// project, which keeps the original file as its source.

#include <cstdint>
#include <string>

#include "engine/video/readers/audio/audio_file_checks.h"  // CanDecodeAudioFile
#include "engine/video/readers/audio_reader.h"

struct ProjektInfo;

// The extension is ".mpg", ".asf", ".avi" or ".wmv" (any case).
bool IsDirectShowVideoFile(const std::string& path);
// ".mp3" (any case).
bool IsMp3File(const std::string& path);
// ".ac3" or ".mpa" (any case).
bool IsAc3OrMpaFile(const std::string& path);
// The file can be read and is a video file of the list above or passes
// CanDecodeAudioFile.
bool CanPreviewMediaFile(const std::string& path);

// The sound of an open reader (16-bit PCM) from sample frame `first`, `frames`
// long (-1: to its end), written into a wave file of the given path (the
// first free one, or a finished import of this media, see
// ChooseExtractionPath) and opened as a wave project that keeps the media as
// its source. An earlier finished import is taken again unless `restore`.
// The file appears only when complete. Null on any failure.
ProjektInfo* ImportAudioThroughReader(IQZBasicAudioReader* reader, const std::string& mediaPath,
                                      const std::string& wavePath, bool restore, int64_t first = 0,
                                      int64_t frames = -1);
// MP3 files (and ".mpa" MPEG audio) decoded by the program's MPEG audio
// reader into a wave file in the audio working folder: the sound the encoder
// was given, without the information frame, the delays and the padding that
// the file's LAME tag names (as FFmpeg decodes it); non-zero flags decode
// again. Null when the reader does not take the file (the caller then
// extracts); AC3 files always answer null, as no reader of theirs exists.
ProjektInfo* ImportMp3AsWave(const std::string& path, uint32_t flags);
ProjektInfo* ImportMpegAudioAsWave(const std::string& path, uint32_t flags);

// A RIFF WAVE file whose sound is not plain PCM or float samples (ADPCM,
// A-law, u-law, GSM 6.10, MP3 in WAV, any other format tag).
bool IsCompressedWaveFile(const std::string& path);
// Such a file decoded by the wave reader (acm_reader.h) into a 16-bit wave
// file in the audio working folder and opened as a wave project that keeps
// the file as its source; non-zero flags decode again. Null when the reader
// cannot decode it (nothing is written then).
ProjektInfo* ImportCompressedWaveFile(const std::string& path, uint32_t flags);

// The media's sound extracted (CAudioExtracter) into the wave file `wave`
// (its path used is written back) and opened as a wave project that keeps
// the media as its source; `restore` extracts again over an earlier
// extraction. Null when the sound cannot be extracted (protected content
// shows its message) or the file cannot be opened.
ProjektInfo* ExtractAudioToWaveProject(const std::string& path, std::string& wave, bool restore);

// The file's sound as a wave project, or null. `target` names the wave
// file's folder and name (empty: the audio working folder and the media
// file's name); non-zero flags re-extract (restoring a project's sound).
// *length gets the length in sample frames, *tracks the track count.
ProjektInfo* ImportCompressedAudioFile(const std::string& path, int64_t* length, int32_t* tracks,
                                       int32_t reserved, std::string& target, uint32_t flags);

// A video file (IsDirectShowVideoFile) becomes a media project through its
// reader; any other file goes through ImportCompressedAudioFile, and the
// wave file's path becomes the project's original file name.
ProjektInfo* ImportMediaFileAudio(const std::string& path, int64_t* length, int32_t* tracks,
                                  ProjektInfo* project, uint32_t flags, std::string& target);
