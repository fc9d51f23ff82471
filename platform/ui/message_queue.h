// Per-thread message queues: posting, sending, and taking messages out.
//
// Every thread that uses these functions has its own queue (made on first
// use, gone when the thread ends). Posted messages wait in the queue in order;
// a message sent to a window of another thread waits until that thread looks
// for messages (GetMessage, PeekMessage, a message wait, or its own
// SendMessage waiting for an answer), and is handled before any posted one.
// A message sent to a window of the calling thread calls the procedure at once.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "platform/base/event.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_errors.h"
#include "platform/ui/ui_types.h"

// Most messages a queue holds; a post beyond fails with ERROR_NOT_ENOUGH_QUOTA
// so that a thread that stopped reading cannot exhaust memory.
inline constexpr size_t kMaxPostedMessages = 10000;

// Queues a message for the window's thread. A null hwnd posts to the calling
// thread itself. FALSE with ERROR_INVALID_WINDOW_HANDLE for a destroyed window.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message (hwnd null) for thread `threadId`; FALSE with
// ERROR_INVALID_THREAD_ID when that thread has no queue (it never used a
// message function, or it has ended).
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure on its own thread and answers its result. The
// calling thread waits for a window of another thread, handling the messages
// sent to it meanwhile, so two threads sending to each other do not deadlock.
// 0 with ERROR_INVALID_WINDOW_HANDLE when the window does not exist or is
// destroyed (or its thread ends) before it handled the message.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Flags of SendMessageTimeout.
inline constexpr UINT SMTO_NORMAL = 0x0000;
// The sender does not handle messages sent to it while it waits.
inline constexpr UINT SMTO_BLOCK = 0x0001;
// Gives up at once when the target thread is hung: it has not looked at its
// queue for kHungThreadMs (tick count, so the virtual clock moves it) and is not in a
// wait that takes sent messages.
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
// As SendMessage, but the sender waits at most timeoutMs of real time (and
// handles messages sent to it meanwhile unless SMTO_BLOCK). Nonzero when the
// window's procedure answered, its result in *result (when given); 0 with
// ERROR_TIMEOUT when the time ran out or the target hung (a send not yet taken
// is withdrawn; one being handled finishes, its answer dropped), with
// ERROR_INVALID_WINDOW_HANDLE when the window or its thread went, with
// ERROR_INVALID_PARAMETER for other flags. To a window of the calling thread
// the procedure is called at once, whatever the time-out.
LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                           UINT timeoutMs, DWORD_PTR* result);
// Sends without waiting: to a window of the calling thread the procedure is
// called at once; to a window of another thread the message is queued as a
// sent message (handled before posted ones, also inside message-dispatching
// waits) and the call returns. What lParam points to must stay valid until
// it is handled. FALSE with ERROR_INVALID_WINDOW_HANDLE for a missing window.
BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// plat::ui::MsgWaitForEvents in the Windows shape; waiting for all at once is
// not offered (WAIT_FAILED with ERROR_INVALID_PARAMETER).
DWORD MsgWaitForMultipleObjects(DWORD count, plat::Event* const* events, BOOL waitAll, DWORD timeoutMs,
                                DWORD wakeMask);

// Takes the next message for the calling thread whose window passes `hwnd`
// (null: any message; (HWND)-1: only messages to the thread itself; else that
// window's) and whose number lies in [min, max] (both 0: any). Messages sent
// from other threads are handled first. The order is: posted messages, then
// the quit request, then due timers. WM_QUIT ends waiting whatever the filter
// says. Waits until a message comes; answers 0 for WM_QUIT, -1 for a bad
// argument, else 1.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);
// As GetMessage without waiting, and with the quit request obeying the filter;
// PM_REMOVE takes the message out, PM_NOREMOVE leaves it. FALSE when nothing
// passes the filter.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags);
// The pointer's screen position (x in the low word, y in the high word, both
// signed) when this thread last took a message with GetMessage or PeekMessage.
// A loop that takes WM_QUIT from the queue inside a handler posts it again
// and returns, so the outer loop ends too.
DWORD GetMessagePos();
// WM_KEYDOWN/WM_SYSKEYDOWN of a key with a character (letters with Shift,
// digits, space, Enter, Tab, Backspace, Escape; none while Ctrl is down)
// posts WM_CHAR/WM_SYSCHAR with it; TRUE when a character was posted.
BOOL TranslateMessage(const MSG* msg);
// Calls the procedure of the message's window (or the procedure of a WM_TIMER
// made with one) and answers its result; 0 for a message to the thread itself.
LRESULT DispatchMessage(const MSG* msg);
// Asks the calling thread's message loop to end: GetMessage answers WM_QUIT
// with wParam `exitCode` once no posted message is left.
void PostQuitMessage(int exitCode);

namespace plat::ui {

// A thread that has not looked at its queue for this long (tick count), and
// is not in a wait that takes sent messages, counts as hung.
inline constexpr DWORD kHungThreadMs = 5000;

// The calling thread's id (the kernel's thread id), as PostThreadMessage and
// GetWindowThreadProcessId use it.
DWORD CurrentThreadId();

// The source of input events (the screen back-end or a test script): called
// by GetMessage and PeekMessage when the calling thread has nothing posted;
// it turns its next event, if any, into posted messages and answers whether
// it had one.
using InputSource = bool (*)();
void SetInputSource(InputSource source);
// Posts an input message carrying the cursor position it happened at (MSG.pt).
BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt);

// Waits until one of `events` is signalled (answers its index) or the calling
// thread's queue holds input of a kind in `wakeMask` (QS_SENDMESSAGE,
// QS_POSTMESSAGE, QS_TIMER, ...: answers events.size()), at most timeoutMs of
// real time (answers WAIT_TIMEOUT). Input already waiting counts at once; the
// caller takes it out (PeekMessage, GetMessage) before waiting again.
DWORD MsgWaitForEvents(std::span<plat::Event* const> events, DWORD timeoutMs, DWORD wakeMask);
// Waits for `event` while handling messages sent to the calling thread, so
// that a thread sending to this one while it waits is not blocked. True when
// the event came, false on timeout.
bool WaitDispatchingMessages(plat::Event& event, DWORD timeoutMs = INFINITE);
// Waits for the first of `events` (answers WAIT_OBJECT_0 + its index) at most
// timeoutMs of real time (WAIT_TIMEOUT), running the messages other threads
// send to the calling thread meanwhile; posted messages and input stay queued.
DWORD WaitDispatchingSentMessages(std::span<plat::Event* const> events, DWORD timeoutMs = INFINITE);

// Chooses the posts RemovePostedMessages withdraws by their wParam and lParam.
// It runs with the queue locked: it looks only at its arguments and never
// calls a message or window function.
using PostedMessageMatch = std::function<bool(WPARAM wParam, LPARAM lParam)>;
// Withdraws the messages `message` still waiting in a queue for `hwnd` (null:
// those posted to the calling thread itself) that `match` accepts, keeping the
// order of the rest; a control or tip being destroyed takes back posts that
// carry its own address or strings (no `match`: every one). Answers how many went. 0 with
// ERROR_INVALID_WINDOW_HANDLE for a destroyed window (its posts went with it).
size_t RemovePostedMessages(HWND hwnd, UINT message, const PostedMessageMatch& match);

}  // namespace plat::ui
