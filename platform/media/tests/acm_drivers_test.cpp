// The process's table of audio compression drivers: what it refuses before
// a driver hears anything, and the messages an added driver is sent.
#include <gtest/gtest.h>

#include "platform/media/acm_drivers.h"

namespace acm_drivers_test {
namespace {

// A driver procedure is a plain function without captures, so what it hears is kept in globals
// that the test sets back to zero before each count.
int g_messages = 0;
UINT g_lastMessage = 0;

LRESULT CountingDriver(DWORD_PTR, void*, UINT message, LPARAM, LPARAM) {
    ++g_messages;
    g_lastMessage = message;
    return 1;
}

// Accepts each message but DRV_ENABLE, so the driver loads and then fails at the enabling step.
LRESULT RefusingDriver(DWORD_PTR, void*, UINT message, LPARAM, LPARAM) {
    ++g_messages;
    g_lastMessage = message;
    return message == DRV_ENABLE ? 0 : 1;
}

TEST(AcmDrivers, AddAndRemove) {
    g_messages = 0;
    const auto proc = reinterpret_cast<LPARAM>(&CountingDriver);
    int module = 0;
    HACMDRIVERID id = nullptr;
    const DWORD function = ACM_DRIVERADDF_FUNCTION | ACM_DRIVERADDF_GLOBAL;
    // Each row changes one argument of the call that succeeds further down, so the expected code
    // belongs to that argument.
    const struct {
        HACMDRIVERID* id;
        void* module;
        LPARAM proc;
        DWORD priority;
        DWORD flags;
        MMRESULT result;
    } refused[] = {
        {nullptr, &module, proc, 0, function, MMSYSERR_INVALPARAM},
        {&id, &module, 0, 0, function, MMSYSERR_INVALPARAM},
        {&id, &module, proc, 1, function, MMSYSERR_INVALPARAM},
        {&id, nullptr, proc, 0, function, MMSYSERR_INVALHANDLE},
        {&id, &module, proc, 0, 0x100 | function, MMSYSERR_INVALFLAG},
        {&id, &module, proc, 0, ACM_DRIVERADDF_GLOBAL, MMSYSERR_INVALFLAG},
    };
    // The table is shared by the whole process and may already hold drivers, so counts are
    // compared with this one.
    const int before = AcmDriverCount();
    for (const auto& r : refused) EXPECT_EQ(acmDriverAdd(r.id, r.module, r.proc, r.priority, r.flags), r.result);
    EXPECT_EQ(g_messages, 0);
    EXPECT_EQ(AcmDriverCount(), before);
    EXPECT_EQ(acmDriverRemove(nullptr, 0), MMSYSERR_INVALHANDLE);

    ASSERT_EQ(acmDriverAdd(&id, &module, proc, 0, function), MMSYSERR_NOERROR);
    EXPECT_EQ(g_messages, 2);  // load, enable
    EXPECT_EQ(AcmDriverCount(), before + 1);
    // The refused flag must leave the driver in the table, or the removal on the next line would
    // fail.
    EXPECT_EQ(acmDriverRemove(id, 1), MMSYSERR_INVALFLAG);
    EXPECT_EQ(acmDriverRemove(id, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(g_messages, 4);  // disable, free
    EXPECT_EQ(g_lastMessage, DRV_FREE);
    EXPECT_EQ(acmDriverRemove(id, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(AcmDriverCount(), before);

    // A driver that will not be enabled is freed and not added.
    g_messages = 0;
    EXPECT_EQ(acmDriverAdd(&id, &module, reinterpret_cast<LPARAM>(&RefusingDriver), 0, function),
              MMSYSERR_NOTENABLED);
    // The id still held the removed driver's value before this add, so null shows that the failed
    // add cleared it.
    EXPECT_EQ(id, nullptr);
    EXPECT_EQ(g_lastMessage, DRV_FREE);
    EXPECT_EQ(AcmDriverCount(), before);
}

}  // namespace
}  // namespace acm_drivers_test
