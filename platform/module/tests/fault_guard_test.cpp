// The fault guard catches faults of the wrapped call only. Every case that
// really faults runs in a forked child, so the handlers it installs never
// meet the sanitizers of the test program itself.
#include "platform/module/fault_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

namespace fault_guard_test {

// Faults written as machine instructions, so that no sanitizer check of the
// compiler gets there first.
void WriteNull() {
    void* volatile target = nullptr;
#if defined(__x86_64__)
    asm volatile("movl $1, (%0)" : : "r"(target) : "memory");
#else
    *static_cast<volatile int*>(target) = 1;
#endif
}

void DivideByZero() {
#if defined(__x86_64__)
    int eax = 7, edx = 0, divisor = 0;
    asm volatile("cltd\n\tidivl %2" : "+a"(eax), "+d"(edx) : "r"(divisor));
#else
    raise(SIGFPE);
#endif
}

void IllegalInstruction() { __builtin_trap(); }

void Breakpoint() {
#if defined(__x86_64__)
    asm volatile("int3");
#else
    raise(SIGTRAP);
#endif
}

int Recurse(volatile char* previous, int depth) {
    volatile char frame[2048];
    frame[0] = previous != nullptr ? previous[0] : 1;
    if (depth == -1) return frame[0];   // never: the stack runs out first
    return Recurse(frame, depth + 1) + frame[1];
}
void OverflowStack() { Recurse(nullptr, 0); }

// Runs body in a forked child; the child's exit code (body's result), or
// 1000 + signal when it died of a signal.
int InChild(int (*body)()) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : -1;
}

// Exit codes of the children: 0 all as expected, others name the failed check.
template <void (*Fault)(), int Signal>
int GuardedFaultChild() {
    plat::FaultInfo info;
    void (*procedure)(void*) = [](void*) { Fault(); };
    if (plat::CallGuarded(procedure, nullptr, &info)) return 2;
    if (info.signal != Signal) return 3;
    // The thread goes on, and the guard works a second time.
    if (plat::CallGuarded(procedure, nullptr, &info)) return 4;
    return info.signal == Signal ? 0 : 5;
}

TEST(FaultGuardTest, FaultsOfTheCallEndOnlyTheCall) {
    EXPECT_EQ(InChild(GuardedFaultChild<WriteNull, SIGSEGV>), 0);
    EXPECT_EQ(InChild(GuardedFaultChild<DivideByZero, SIGFPE>), 0);
    EXPECT_EQ(InChild(GuardedFaultChild<IllegalInstruction, SIGILL>), 0);
    EXPECT_EQ(InChild(GuardedFaultChild<Breakpoint, SIGTRAP>), 0);
    EXPECT_EQ(InChild(GuardedFaultChild<OverflowStack, SIGSEGV>), 0);
}

template <void (*Fault)()>
int NameChild() {
    plat::FaultInfo info;
    plat::CallGuarded([](void*) { Fault(); }, nullptr, &info);
    static const char* names[] = {"EXCEPTION_ACCESS_VIOLATION", "EXCEPTION_INT_DIVIDE_BY_ZERO",
                                  "EXCEPTION_ILLEGAL_INSTRUCTION", "EXCEPTION_BREAKPOINT",
                                  "EXCEPTION_STACK_OVERFLOW"};
    for (int i = 0; i < 5; ++i) {
        if (std::strcmp(info.name, names[i]) == 0) return 10 + i;
    }
    return 1;
}

TEST(FaultGuardTest, FaultsAreNamedAfterTheirKind) {
    EXPECT_EQ(InChild(NameChild<WriteNull>), 10);
#if defined(__x86_64__)
    EXPECT_EQ(InChild(NameChild<DivideByZero>), 11);
    EXPECT_EQ(InChild(NameChild<Breakpoint>), 13);
#endif
    EXPECT_EQ(InChild(NameChild<IllegalInstruction>), 12);
    EXPECT_EQ(InChild(NameChild<OverflowStack>), 14);
}

TEST(FaultGuardTest, NamesFromSignalAndCode) {
    struct Case {
        int signal, code;
        bool overflow;
        const char* name;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, "EXCEPTION_ACCESS_VIOLATION"},
        {SIGSEGV, SEGV_ACCERR, true, "EXCEPTION_STACK_OVERFLOW"},
        {SIGBUS, BUS_ADRALN, false, "EXCEPTION_DATATYPE_MISALIGNMENT"},
        {SIGBUS, BUS_ADRERR, false, "EXCEPTION_IN_PAGE_ERROR"},
        {SIGILL, ILL_PRVOPC, false, "EXCEPTION_PRIV_INSTRUCTION"},
        {SIGILL, ILL_ILLOPN, false, "EXCEPTION_ILLEGAL_INSTRUCTION"},
        {SIGTRAP, TRAP_TRACE, false, "EXCEPTION_SINGLE_STEP"},
        {SIGTRAP, TRAP_BRKPT, false, "EXCEPTION_BREAKPOINT"},
        {SIGFPE, FPE_INTOVF, false, "EXCEPTION_INT_OVERFLOW"},
        {SIGFPE, FPE_FLTDIV, false, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTOVF, false, "EXCEPTION_FLT_OVERFLOW"},
        {SIGFPE, FPE_FLTUND, false, "EXCEPTION_FLT_UNDERFLOW"},
        {SIGFPE, FPE_FLTRES, false, "EXCEPTION_FLT_INEXACT_RESULT"},
        {SIGFPE, FPE_FLTINV, false, "EXCEPTION_FLT_INVALID_OPERATION"},
        {SIGFPE, 999, false, "Unknown"},
        {SIGABRT, 0, false, "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(plat::FaultExceptionName(c.signal, c.code, c.overflow), c.name) << c.signal << "/" << c.code;
    }
}

int NestedChild() {
    plat::FaultInfo outer, inner;
    bool innerOk = true;
    auto body = [&] {
        innerOk = plat::CallGuarded([](void*) { WriteNull(); }, nullptr, &inner);
    };
    if (!plat::RunGuarded(body, &outer)) return 2;   // the inner fault stays inner
    if (innerOk || inner.signal != SIGSEGV) return 3;
    return outer.signal == 0 ? 0 : 4;
}

int OtherThreadChild() {
    plat::FaultInfo info;
    bool ok = true;
    std::thread worker([&] { ok = plat::CallGuarded([](void*) { DivideByZero(); }, nullptr, &info); });
    worker.join();
    return (!ok && info.signal == SIGFPE) ? 0 : 2;
}

TEST(FaultGuardTest, NestedCallsAndOtherThreads) {
    EXPECT_EQ(InChild(NestedChild), 0);
#if defined(__x86_64__)
    EXPECT_EQ(InChild(OtherThreadChild), 0);
#endif
}

TEST(FaultGuardTest, ACallWithoutFaultReportsNone) {
    plat::FaultInfo info;
    info.signal = 99;
    int calls = 0;
    auto body = [&] { ++calls; };
    EXPECT_TRUE(plat::RunGuarded(body, &info));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(info.signal, 0);
}

int UnguardedFaultChild() {
    plat::CallGuarded([](void*) {}, nullptr, nullptr);   // handlers installed
    WriteNull();
    return 0;
}

TEST(FaultGuardTest, AFaultOutsideAGuardStillEndsTheProgram) {
    const int result = InChild(UnguardedFaultChild);
    EXPECT_NE(result, 0);   // the sanitizer's report (exit 1) or the default SIGSEGV
}

}  // namespace fault_guard_test
