#include "engine/video/output/draw_lock.h"

DrawLock& GetDrawLock() {
    static DrawLock* lock = new DrawLock();  // lives to the end: draws may run during exit
    return *lock;
}
