#pragma once
// The web stream reader (row 13 of the import table): a play-list (".asx",
// ".xml") or internet shortcut (".url") names a stream address, and an inner
// reader opens that address, does the networking and decoding and, for sound
// streams (".wma"), writes the decoded sound through this reader's buffer
// call-back into a byte queue from which the play unit's pump draws. Calls
// into the inner reader, its writes into the queue and the pump are
// serialised by one program-wide lock.
//
// The program's inner reader works over FFmpeg (web_inner_reader.h); tests
// set inner readers of their own.

#include <cstdint>
#include <string>

#include "engine/video/readers/audio_reader.h"
#include "engine/video/readers/video_stream.h"

// {35465706-E211-11D3-8B87-C295F909460A}: the inner reader's class, also this reader's.
inline constexpr GUID CLSID_WebStreamInnerReader = {
    0x35465706, 0xE211, 0x11D3, {0x8B, 0x87, 0xC2, 0x95, 0xF9, 0x09, 0x46, 0x0A}};
// {CED48C12-2DEA-406B-AB3D-3A688D76A7A9}
inline constexpr IID IID_IQZStreamingBufferCallback = {
    0xCED48C12, 0x2DEA, 0x406B, {0xAB, 0x3D, 0x3A, 0x68, 0x8D, 0x76, 0xA7, 0xA9}};
// {CED48C13-2DEA-406B-AB3D-3A688D76A7A9}
inline constexpr IID IID_IQZAudioStream = {
    0xCED48C13, 0x2DEA, 0x406B, {0xAB, 0x3D, 0x3A, 0x68, 0x8D, 0x76, 0xA7, 0xA9}};

// The subtype a sound stream is opened with: PCM samples.
inline constexpr GUID MEDIASUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Open flag of the inner reader: deliver sound through the call-back.
inline constexpr uint32_t kWebOpenAudio = 0x800;
// The queue reserved at the start of reading: one second of 44.1 kHz 16-bit stereo.
inline constexpr uint32_t kWebAudioQueueBytes = 176400;

// File kinds CheckFile gives: a stream of pictures, or of sound only.
inline constexpr int32_t kFileKindWebVideoStream = 123;
inline constexpr int32_t kFileKindWebAudioStream = 125;

// Status codes of an inner audio stream. The pump ends the playback on
// 0, 4, 12, 13, 23 and 33; on 11 and 14 a missing block is played as silence.
inline constexpr uint32_t kWebStatusNone = 0;       // not open
inline constexpr uint32_t kWebStatusFailed = 4;     // the stream broke off
inline constexpr uint32_t kWebStatusBuffering = 11;
inline constexpr uint32_t kWebStatusEnded = 13;     // everything was delivered
inline constexpr uint32_t kWebStatusRunning = 14;

// The sound format record of the inner audio stream: the usual 18-byte wave
// format (the pump reads the average bytes per second at offset 8).
using StreamWaveFormat = AudioWaveFormat;

// Where an inner reader writes decoded sound, and where the pump reads it.
struct IQZStreamingBufferCallback : IUnknown {
    // Appends the bytes to the queue; the four values are not used. Always S_OK.
    virtual HRESULT WriteBuffer(int32_t a, int32_t b, int32_t c, int32_t d, const void* data, uint32_t bytes) = 0;
    virtual HRESULT GetQueuedBytes(uint32_t* bytes) = 0;
    // S_OK when the queue gave bytes (up to `bytes`), E_FAIL otherwise.
    virtual HRESULT ReadBuffer(void* buffer, uint32_t bytes) = 0;
    // Sound bytes taken for playback so far.
    virtual HRESULT GetStreamPosition(int64_t* position) = 0;
    virtual HRESULT SetStreamPosition(int64_t position) = 0;

protected:
    ~IQZStreamingBufferCallback() = default;
};

// The sound side of an inner reader.
struct IQZAudioStream : IUnknown {
    virtual HRESULT GetFormat(StreamWaveFormat* format) = 0;
    // Starts the delivery into the call-back (called once after the open).
    virtual HRESULT StartDelivery() = 0;
    virtual HRESULT GetStatus(uint32_t* status) = 0;
    virtual HRESULT SetCallback(IQZStreamingBufferCallback* callback) = 0;

protected:
    ~IQZAudioStream() = default;
};

// Makes the inner reader of a web stream reader (one reference), null when
// there is none. The default is the FFmpeg inner reader; null restores it.
using WebInnerReaderFactory = IQZVideoStream* (*)();
void SetWebInnerReaderFactory(WebInnerReaderFactory factory);

// A new web stream reader with one reference, as its plug-in face (the
// factory of row 13); null when no inner reader could be made.
IUnknown* CreateWebStreamReader();

// The stream address a play-list or shortcut names ("" when none): for
// ".url" the "URL" of "InternetShortcut", else "baseurl" of "DEFAULT", is the
// document; ".asx"/".xml" are the document themselves. The last "href"
// attribute of the document (any case) is the address. `loaded` tells
// whether the document was read and well-formed; the reason goes to `error`.
std::string FindWebStreamAddress(const std::string& path, bool* loaded = nullptr, std::string* error = nullptr);
// The same for a document held in memory (the fuzz target's entry).
std::string FindWebStreamAddressInDocument(const void* data, size_t size);

// A bare ".wma"/".wmv" address beginning "mms://" or "http:/" (any case) is
// replaced by the name of a one-entry play-list file made for it in `folder`
// (the audio temp folder when empty); one file per address, so two streams
// never share one. Any other path, or a play-list that cannot be written,
// comes back unchanged.
std::string MakeStreamPlaylist(const std::string& path, const std::string& folder = "");
// Deletes the play-list file made for the address of `playlist` (a name
// MakeStreamPlaylist gave); nothing for another name.
void DeleteStreamPlaylist(const std::string& playlist);

// The play unit's pump for an object read by a web stream: the unit's next
// block (`block`, `blockBytes` long, already silence) takes what the
// reader's queue holds, placed at the block's end, and the stream position
// grows by the bytes taken. False when no bytes came from the queue: then
// at the stream's end or on a final status the playback is aborted through
// `abort` (the play engine's by default), else the position moves on by a
// block while the stream is buffering or running.
bool PumpWebStreamAudio(IUnknown* reader, uint8_t* block, uint32_t blockBytes, void (*abort)() = nullptr);

// How many web stream readers are alive.
int32_t LivingWebStreamReaderCount();
