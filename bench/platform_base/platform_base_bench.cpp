// Costs of the primitives every subsystem leans on: lock round trips, event
// hand-over between threads, clock reads and text conversion at the edges.
#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/event.h"
#include "platform/base/lock.h"
#include "platform/text/cp1252.h"
#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace {

// Each benchmark puts one primitive in a tight loop, with objects and input text prepared
// beforehand. The lock and the standard mutex are run in the same two shapes, free and already
// held, so their figures can be set side by side. The contended lock and the event hand-over bring
// in further threads, and the text conversions share one input and report bytes per second.
void BM_LockEnterLeave(benchmark::State& state) {
  plat::RecursiveLock lock;
  for (auto _ : state) {
    lock.Enter(__FILE__, __LINE__);
    lock.Leave();
  }
}
BENCHMARK(BM_LockEnterLeave);

void BM_LockNestedEnterLeave(benchmark::State& state) {
  plat::RecursiveLock lock;
  // Holding the lock throughout makes each Enter in the loop a re-entry by the owner.
  lock.Enter(__FILE__, __LINE__);
  for (auto _ : state) {
    lock.Enter(__FILE__, __LINE__);
    lock.Leave();
  }
  lock.Leave();
}
BENCHMARK(BM_LockNestedEnterLeave);

// The peer of the two above: the standard library's re-entrant mutex, which
// keeps no holder's file and line.
void BM_StdRecursiveMutexLockUnlock(benchmark::State& state) {
  std::recursive_mutex mutex;
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
}
BENCHMARK(BM_StdRecursiveMutexLockUnlock);

void BM_StdRecursiveMutexNestedLockUnlock(benchmark::State& state) {
  std::recursive_mutex mutex;
  mutex.lock();
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
  mutex.unlock();
}
BENCHMARK(BM_StdRecursiveMutexNestedLockUnlock);

void BM_LockContended(benchmark::State& state) {
  // The function runs once in each benchmark thread, so the lock and counter must be static to be
  // shared; as plain locals they would never be contended.
  static plat::RecursiveLock lock;
  static int counter = 0;  // guarded by lock
  for (auto _ : state) {
    PLAT_LOCK_GUARD(g, lock);
    benchmark::DoNotOptimize(++counter);
  }
}
BENCHMARK(BM_LockContended)->Threads(2)->Threads(4);

void BM_EventSetWaitSameThread(benchmark::State& state) {
  plat::Event e(false, false);
  for (auto _ : state) {
    e.Set();
    // The event is already set, so a zero timeout is enough and the thread has no need to block.
    benchmark::DoNotOptimize(e.Wait(0));
  }
}
BENCHMARK(BM_EventSetWaitSameThread);

// One hand-over to another thread and back per iteration.
void BM_EventPingPong(benchmark::State& state) {
  plat::Event ping(false, false), pong(false, false), quit(true, false);
  // WaitAny gives the index of the event that ended the wait: 1 is ping and is answered with pong,
  // while 0 is quit and ends the loop.
  std::thread partner([&] {
    while (plat::WaitAny({&quit, &ping}, INFINITE) == 1) pong.Set();
  });
  for (auto _ : state) {
    ping.Set();
    pong.Wait();
  }
  // Has to come before the join, or the partner would wait for another ping forever.
  quit.Set();
  partner.join();
}
// Wall time is used because this thread sleeps while the partner answers, which its CPU time would
// miss.
BENCHMARK(BM_EventPingPong)->UseRealTime();

void BM_TickCount(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plat::clock::TickCount());
}
BENCHMARK(BM_TickCount);

void BM_LocalTime(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plat::clock::LocalTime());
}
BENCHMARK(BM_LocalTime);

// Mixes ASCII with two-byte letters and the three-byte euro sign, all of which exist in code page
// 1252. One phrase is 41 bytes in UTF-8, so the loop stops after 100 copies, at 4100 bytes.
std::string MixedText() {
  std::string s;
  while (s.size() < 4096) s += "Clip \u00D6sterreich \u20AC 12 \u00B0C vi\u00F1t_cl\u00F6p_ ";
  return s;
}

void BM_IsValidUtf8(benchmark::State& state) {
  const std::string s = MixedText();
  for (auto _ : state) benchmark::DoNotOptimize(plat::IsValidUtf8(s));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_IsValidUtf8);

void BM_Utf8ToUtf16(benchmark::State& state) {
  const std::string s = MixedText();
  for (auto _ : state) benchmark::DoNotOptimize(plat::Utf8ToUtf16(s));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_Utf8ToUtf16);

void BM_Utf8ToCp1252(benchmark::State& state) {
  const std::string s = MixedText();
  for (auto _ : state) benchmark::DoNotOptimize(plat::Utf8ToCp1252(s));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_Utf8ToCp1252);

void BM_Cp1252ToUtf8(benchmark::State& state) {
  // Converted once outside the loop. Each character is now a single byte, so the text shrinks to
  // 3500 bytes and the byte rate is not on the same base as the opposite direction.
  const std::string s = plat::Utf8ToCp1252(MixedText());
  for (auto _ : state) benchmark::DoNotOptimize(plat::Cp1252ToUtf8(s));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_Cp1252ToUtf8);

}  // namespace
