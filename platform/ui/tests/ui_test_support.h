// Helpers of the message-queue tests: a thread that owns a message-only window
// and runs a message loop until it is told to quit.
#pragma once

#include <thread>
#include <utility>

#include "platform/base/event.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

class LoopThread {
 public:
  // `setUp` runs on the new thread after its window exists (timers, ...).
  explicit LoopThread(plat::ui::WindowProcFn proc, std::function<void(HWND)> setUp = {}) {
    thread_ = std::thread([this, proc = std::move(proc), setUp = std::move(setUp)] {
      hwnd_ = plat::ui::CreateMessageWindow(proc);
      threadId_ = plat::ui::CurrentThreadId();
      if (setUp) setUp(hwnd_);
      ready_.Set();
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
      exitCode_ = static_cast<int>(m.wParam);
      DestroyWindow(hwnd_);
    });
    ready_.Wait();
  }
  ~LoopThread() { Stop(); }
  LoopThread(const LoopThread&) = delete;
  LoopThread& operator=(const LoopThread&) = delete;

  // Ends the loop with a quit message posted to the thread and waits for it.
  void Stop() {
    if (!thread_.joinable()) return;
    PostThreadMessage(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  // Waits for a loop that ends by itself.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  HWND Window() const { return hwnd_; }
  DWORD ThreadId() const { return threadId_; }
  int ExitCode() const { return exitCode_; }

 private:
  plat::Event ready_{true, false};
  HWND hwnd_ = nullptr;
  DWORD threadId_ = 0;
  int exitCode_ = -1;
  std::thread thread_;
};

// Takes every waiting message out of the calling thread's queue.
inline int DrainMessages(HWND filter = nullptr, UINT min = 0, UINT max = 0) {
  int n = 0;
  MSG m;
  while (PeekMessage(&m, filter, min, max, PM_REMOVE)) ++n;
  return n;
}

// Generous real-time limit for waiting on another thread; never reached when things work.
inline constexpr DWORD kPatienceMs = 20000;

// A window procedure that answers every message with 0.
inline LRESULT Ignore(HWND, UINT, WPARAM, LPARAM) { return 0; }
