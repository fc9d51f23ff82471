// A module the scanner tests load: the dynamic loader runs its constructor
// while holding its own lock. A thread started there that ends through
// pthread_exit can finish only if that end needs nothing of the loader; the
// constructor waits a while for it and leaves the answer for the test.
#include <pthread.h>
#include <time.h>

namespace {

void* EndThroughThreadExit(void*) { pthread_exit(nullptr); }

}  // namespace

// 1: the thread ended while the loader's lock was held; 0: it was still
// waiting when the time was up; -1: no thread could be started.
extern "C" {
__attribute__((visibility("default"))) int loader_lock_probe_thread_ended = -1;
}

__attribute__((constructor)) static void ProbeUnderTheLoadersLock() {
    pthread_t thread{};
    if (pthread_create(&thread, nullptr, &EndThroughThreadExit, nullptr) != 0) return;
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 2;
    if (pthread_timedjoin_np(thread, nullptr, &deadline) == 0) {
        loader_lock_probe_thread_ended = 1;
    } else {
        loader_lock_probe_thread_ended = 0;
        pthread_detach(thread);  // it ends once the loader lets go
    }
}
