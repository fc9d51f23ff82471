// Calling foreign code (filters of other makers loaded as modules) so that a
// fault inside it ends only that call: a SIGSEGV, SIGBUS, SIGFPE, SIGILL or
// SIGTRAP raised while the call runs returns control to the caller with the
// fault's description, and the thread goes on. Only ever wrap a call into
// such code, never our own: after a fault the foreign code's state is
// undefined, so its owner must stop using it.
//
// The handlers run on a per-thread alternate signal stack, so a stack
// overflow in the foreign code is caught too. Signals outside a guarded call
// go on to whatever handler was installed before (the default, or a
// sanitizer's), so the guard does not change how our own faults end.
#pragma once

#include <signal.h>

#include <cstdint>

namespace plat {

struct FaultInfo {
    int signal = 0;            // 0: no fault
    int code = 0;              // si_code of the signal
    void* address = nullptr;   // faulting address (si_addr)
    const char* name = "";     // exception name, see FaultExceptionName
};

// Calls procedure(context) under the guard. True when it returned normally;
// false after a fault, with *fault filled (fault may be null). Guarded calls
// may nest; each thread has its own guard.
bool CallGuarded(void (*procedure)(void*), void* context, FaultInfo* fault);

// Convenience for a callable: CallGuarded over a lambda without captures
// going through the heap.
template <class F>
bool RunGuarded(F& callable, FaultInfo* fault) {
    return CallGuarded([](void* c) { (*static_cast<F*>(c))(); }, &callable, fault);
}

// Installs the guard's handlers now (a guarded call does so on its first use
// otherwise); later calls do nothing.
void InstallFaultGuard();

// Installs `action` for `sig` beneath the guard, whichever came first: with
// the guard in place the action becomes what a signal outside a guarded call
// goes on to (the guard keeps seeing every signal first); without it, the
// action is installed for the signal and the guard, when it comes, hands on
// to it. `previous` (may be null) receives the action it takes the place of.
// For the program's crash handler, installed while one thread runs.
void InstallBeneathFaultGuard(int sig, const struct sigaction& action, struct sigaction* previous);

// The exception name of a fault: "EXCEPTION_ACCESS_VIOLATION" for SIGSEGV,
// the FLT_/INT_ names for SIGFPE codes, "EXCEPTION_STACK_OVERFLOW" when the
// address lies in the guard area below the thread's stack, and "Unknown"
// for anything else.
const char* FaultExceptionName(int signal, int code, bool stackOverflow);

}  // namespace plat
