#pragma once
// The dropped-files seam: what the dropped file lists ask of the user interface and the loader.

// What these lists ask of the user interface and the project loader. The
// defaults answer as a program without them: no key down, nothing opened.
class IDroppedFileServices {
public:
    virtual ~IDroppedFileServices() = default;
    virtual bool IsEscapeDown() { return false; }
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // Opens an arrangement or project document as the current movie.
    virtual bool OpenMovie(const char* /*path*/, int /*flag*/) { return false; }
    // Loads a disc or movie project (loader mode 5).
    virtual bool LoadProjectDefault(const char* /*path*/, int /*mode*/) { return false; }
    virtual void BroadcastProjectEvent(int /*event*/) {}
    virtual void CountFeatureUse(const char* /*section*/, const char* /*key*/) {}
};

// Null restores the defaults.
void SetDroppedFileServices(IDroppedFileServices* services);
IDroppedFileServices& DroppedFileServices();
