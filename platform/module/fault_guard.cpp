#include "platform/module/fault_guard.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace plat {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
struct sigaction g_previous[kSignalCount];
std::once_flag g_installOnce;
std::atomic<bool> g_installed{false};

// How far below the lowest stack address a fault still counts as running
// off the stack (the guard area and a large frame that jumped past it).
constexpr uintptr_t kStackGuardReach = 256 * 1024;

struct GuardFrame {
    sigjmp_buf env;
    FaultInfo info;
    GuardFrame* outer = nullptr;
};

// The innermost guarded call of this thread (trivial, so reading it in the
// handler never runs thread-local initialisation).
thread_local GuardFrame* t_frame = nullptr;
thread_local uintptr_t t_stackLow = 0;

// The thread's alternate signal stack, made on its first guarded call unless
// the thread already has one (a sanitizer's); removed when the thread ends.
struct AltStack {
    void* memory = nullptr;
    bool checked = false;

    void Ensure() {
        if (checked) return;
        checked = true;
        stack_t current{};
        if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
        const size_t size = 128 * 1024;
        memory = std::malloc(size);
        if (memory == nullptr) return;
        stack_t ours{};
        ours.ss_sp = memory;
        ours.ss_size = size;
        if (sigaltstack(&ours, nullptr) != 0) {
            std::free(memory);
            memory = nullptr;
        }
    }
    ~AltStack() {
        if (memory == nullptr) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        std::free(memory);
    }
};
thread_local AltStack t_altStack;

uintptr_t ThreadStackLow() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* low = nullptr;
    size_t size = 0;
    const int rc = pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    return rc == 0 ? reinterpret_cast<uintptr_t>(low) : 0;
}

int SignalIndex(int sig) {
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] == sig) return i;
    }
    return -1;
}

void Handler(int sig, siginfo_t* info, void* context) {
    if (GuardFrame* frame = t_frame) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
        const bool overflow = (sig == SIGSEGV || sig == SIGBUS) && t_stackLow != 0 &&
                              address < t_stackLow + 4096 && address + kStackGuardReach >= t_stackLow;
        frame->info.signal = sig;
        frame->info.code = info->si_code;
        frame->info.address = info->si_addr;
        frame->info.name = FaultExceptionName(sig, info->si_code, overflow);
        t_frame = frame->outer;
        // The jump does not restore the signal mask (saving it would cost a
        // system call per guarded call): unblock what the handler blocked.
        pthread_sigmask(SIG_SETMASK, &static_cast<ucontext_t*>(context)->uc_sigmask, nullptr);
        siglongjmp(frame->env, 1);
    }
    // Not ours: hand the signal on as if the guard were not there.
    const int index = SignalIndex(sig);
    if (index < 0) return;
    const struct sigaction& previous = g_previous[index];
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(sig, info, context);
        return;
    }
    if (previous.sa_handler == SIG_IGN) return;
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != nullptr) {
        previous.sa_handler(sig);
        return;
    }
    // Default action: put it back and let the signal take its course again.
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    // A sent signal or a trap would not come back by itself on return.
    if (info->si_code <= 0 || sig == SIGTRAP) raise(sig);
}

void InstallHandlers() {
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction action{};
        action.sa_sigaction = Handler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
    g_installed = true;
}

}  // namespace

void InstallFaultGuard() { std::call_once(g_installOnce, InstallHandlers); }

void InstallBeneathFaultGuard(int sig, const struct sigaction& action, struct sigaction* previous) {
    const int index = SignalIndex(sig);
    if (index < 0 || !g_installed.load()) {
        sigaction(sig, &action, previous);
        return;
    }
    // The guard's record is read by its handler: this thread must not take
    // the signal while the record changes.
    sigset_t block, saved;
    sigemptyset(&block);
    sigaddset(&block, sig);
    pthread_sigmask(SIG_BLOCK, &block, &saved);
    if (previous != nullptr) *previous = g_previous[index];
    g_previous[index] = action;
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

bool CallGuarded(void (*procedure)(void*), void* context, FaultInfo* fault) {
    InstallFaultGuard();
    t_altStack.Ensure();
    if (t_stackLow == 0) t_stackLow = ThreadStackLow();

    GuardFrame frame;
    frame.outer = t_frame;
    if (sigsetjmp(frame.env, 0) == 0) {
        t_frame = &frame;
        procedure(context);
        t_frame = frame.outer;
        if (fault != nullptr) *fault = FaultInfo{};
        return true;
    }
    // The handler has already made the outer call the current one.
    if (fault != nullptr) *fault = frame.info;
    return false;
}

const char* FaultExceptionName(int signal, int code, bool stackOverflow) {
    if (stackOverflow) return "EXCEPTION_STACK_OVERFLOW";
    switch (signal) {
    case SIGSEGV:
        return "EXCEPTION_ACCESS_VIOLATION";
    case SIGBUS:
        return code == BUS_ADRALN ? "EXCEPTION_DATATYPE_MISALIGNMENT" : "EXCEPTION_IN_PAGE_ERROR";
    case SIGILL:
        return code == ILL_PRVOPC ? "EXCEPTION_PRIV_INSTRUCTION" : "EXCEPTION_ILLEGAL_INSTRUCTION";
    case SIGTRAP:
        if (code == TRAP_TRACE) return "EXCEPTION_SINGLE_STEP";
        if (code == TRAP_BRKPT || code == SI_KERNEL) return "EXCEPTION_BREAKPOINT";
        return "Unknown";
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
        case FPE_INTOVF: return "EXCEPTION_INT_OVERFLOW";
        case FPE_FLTDIV: return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
        case FPE_FLTOVF: return "EXCEPTION_FLT_OVERFLOW";
        case FPE_FLTUND: return "EXCEPTION_FLT_UNDERFLOW";
        case FPE_FLTRES: return "EXCEPTION_FLT_INEXACT_RESULT";
        case FPE_FLTINV: return "EXCEPTION_FLT_INVALID_OPERATION";
        case FPE_FLTSUB: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
        default: return "Unknown";
        }
    default:
        return "Unknown";
    }
}

}  // namespace plat
