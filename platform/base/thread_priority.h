// Thread priorities in the program's three steps, mapped onto Linux
// scheduling: normal is nice 0, below normal nice 5, idle SCHED_IDLE. A
// change the kernel refuses (raising a priority without the right to) is
// traced once per process and otherwise ignored: the thread runs on at the
// priority it has.
#pragma once

namespace plat {

inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_IDLE = -15;

// Sets the calling thread's priority; values other than the three steps
// count as normal. False when the kernel refused the change.
bool SetCurrentThreadPriority(int priority);

// The calling thread's priority as one of the three steps (what the kernel
// reports, not what was asked for).
int CurrentThreadPriority();

}  // namespace plat
