/*
 * Checks the runtime calls that need no class: initialisation counted per thread, task memory, and
 * new identifiers.
 */
#include "platform/com/com_runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

TEST(ComRuntime, InitialisationCountsPerThread) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    std::thread([] {
        EXPECT_EQ(OleInitialize(nullptr), S_OK);  // another thread starts afresh
        OleUninitialize();
    }).join();
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many is harmless
    // S_OK instead of S_FALSE shows that the count was back at zero and that the surplus call did
    // not push it below.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
    CoFreeUnusedLibraries();
}

TEST(ComRuntime, TaskMemoryAndGuids) {
    char* text = static_cast<char*>(CoTaskMemAlloc(6));
    ASSERT_NE(text, nullptr);
    // Five bytes take in the terminating zero, which the string comparison after the reallocation
    // needs.
    std::memcpy(text, "MPEG", 5);
    text = static_cast<char*>(CoTaskMemRealloc(text, 64));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "MPEG");
    CoTaskMemFree(text);
    void* empty = CoTaskMemAlloc(0);
    EXPECT_NE(empty, nullptr);
    CoTaskMemFree(empty);
    CoTaskMemFree(nullptr);

    GUID a, b;
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_NE(a, b);
    EXPECT_NE(a, GUID_NULL);
    EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
}
