#pragma once
// The reader pool: the real readers of the four pooled reader modules, lent
// to reader wrappers on demand. Per module it allows as many CPU (and GPU)
// readers as a render pass asked for at the same time, at least one; at the
// limit it takes the least recently used reader of the same module from its
// wrapper ("steal"), and that wrapper replays its record onto a reader at its
// next call. A wrapper asking near (160 ms) a position one of its own readers
// stands at gets that reader back without a replay.
//
// Every change happens under the program-wide reader lock (GetReaderLock).
// Demand is counted only on the thread that began the render pass (the video
// engine renders one frame at a time, on the user-interface thread or on a
// frame worker); the owner thread (the first that uses the pool unless set)
// is where a pass begins when none says otherwise.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/video/frames/engine_traces.h"
#include "platform/base/guid.h"
#include "platform/com/unknown.h"

// One of the four pooled modules, with its colour in the pool overview.
bool IsPooledModule(const GUID& moduleId, uint32_t* colour);

// Readers lent or idle in the pool.
int32_t GetPoolReaderCount();
// Mode 0: all entries; 1: the GPU readers of the module (of every module for
// GUID_NULL); 2: the CPU readers of the module.
int32_t CountModuleReaders(const GUID& moduleId, int mode);
// Entries made or bound for the wrapper.
int32_t CountWrapperReaders(IUnknown* wrapper);
bool IsWrapperInPool(IUnknown* wrapper);
// Closes and frees the entries lent to the wrapper; true when none is left.
bool RemoveWrapperFromPool(IUnknown* wrapper);
// Closes and frees every entry; the limits fall back to 1.
void ReleaseAllReaders();
// Drops every reader of the other kind (with stillOnly: only those whose
// stream is a still picture); their wrappers obtain readers again.
void SwitchReaders(bool toGpu, bool stillOnly);
// Limits back to 1, demand forgotten.
void ResetReaderLimits();
// Around a render pass of the video engine (a render that mixes more than
// one object): every wrapper with an open stream starts counting the frame
// requests of the calling thread.
void NotifyRenderPass(bool begin);
// "----> ReaderPool Dump: \n", one line per entry, "----> ReaderPool Dump End: \n".
void DumpReaderPool();
// The file of the entry's wrapper ("" without one) with " [GPU]" or " [CPU]", and its position.
bool GetPoolEntryDescription(int32_t index, std::string* text, int64_t* position);
// The thread whose frame requests count as demand: the calling one.
void SetReaderPoolOwnerThread();

// The 3D effect manager's answers the pool and the hardware reader counter
// need. No such manager exists on this system, so no hardware reader is ever
// possible unless tests install a table.
struct Effect3DManagerTable {
    const char* adapterName = nullptr;
    int64_t videoMemoryTotal = 0;
    int64_t videoMemoryUsed = 0;
    bool hardwareReadersOn = false;  // the import flags and preview mode ask for them
};
void SetEffect3DManagerTable(const Effect3DManagerTable* table);
// One more hardware reader for a picture of that size fits in video memory.
bool IsHardwareReaderPossible(int32_t width, int32_t height);

// Total video memory the 3D manager reports (0 without one).
int64_t GetVideoMemorySize();
// Picture size of an MPEG file from the outside MPEG engine. That engine is
// absent here, so the answer is always false (and kept per path).
bool QueryMpegProps(const char* path, int32_t* width, int32_t* height, bool* isH264);
// True for 720 lines and more; *hardwarePossible from the size test. False
// (and no hardware) when the props are not known.
bool IsHdMpegFile(const char* path, bool* hardwarePossible);

