/*
 * Checks the HRESULT macros and names, the mapping of errno values to Win32 errors, the last-error
 * value of a thread and the packing of four-character codes. The cases are independent of each
 * other; the last-error one puts ERROR_SUCCESS back because the value outlives the test on this
 * thread.
 */
#include "platform/base/hresult.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

TEST(HResult, SuccessAndFailure) {
    EXPECT_TRUE(SUCCEEDED(S_OK));
    // S_FALSE is a success code although it is not S_OK, so callers that compare with S_OK and
    // callers that use SUCCEEDED see it differently.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_FALSE(FAILED(S_FALSE));
    for (HRESULT hr :
         {E_FAIL, E_OUTOFMEMORY, E_INVALIDARG, E_POINTER, E_NOTIMPL, E_NOINTERFACE, E_ABORT,
          E_UNEXPECTED, E_ACCESSDENIED, E_HANDLE, E_PENDING, OLE_E_ADVF, OLE_E_BLANK,
          CLASS_E_NOAGGREGATION, CLASS_E_CLASSNOTAVAILABLE, REGDB_E_CLASSNOTREG}) {
        EXPECT_TRUE(FAILED(hr)) << plat::HResultName(hr);
        EXPECT_STRNE(plat::HResultName(hr), "unknown HRESULT");
    }
    EXPECT_STREQ(plat::HResultName(E_FAIL), "E_FAIL");
    EXPECT_STREQ(plat::HResultName(12345), "unknown HRESULT");
}

TEST(HResult, FromWin32KeepsTheCodeInTheLowWord) {
    // Zero must stay zero: adding the failure and facility bits to it would turn success into an
    // error.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), E_INVALIDARG);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY), E_OUTOFMEMORY);
    const HRESULT hr = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(FAILED(hr));
    // The failure bit gives 0x80000000, the Win32 facility 7 gives 0x00070000, and the code 2
    // fills the low word.
    EXPECT_EQ(static_cast<uint32_t>(hr), 0x80070002u);
    EXPECT_EQ(HRESULT_FROM_WIN32(static_cast<DWORD>(E_FAIL)), E_FAIL);  // already an HRESULT
}

TEST(HResult, ErrnoMapping) {
    struct Case {
        int e;
        DWORD expected;
    } cases[] = {
        {0, ERROR_SUCCESS},
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},
        {EEXIST, ERROR_ALREADY_EXISTS},
        {ENOSPC, ERROR_DISK_FULL},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {ETIMEDOUT, ERROR_TIMEOUT},
        {ECANCELED, ERROR_CANCELLED},
        {EIO, ERROR_GEN_FAILURE},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::Win32ErrorFromErrno(c.e), c.expected) << c.e;
}

TEST(HResult, LastErrorIsPerThread) {
    // Set before the thread starts, so a value shared between threads would show up inside it as
    // ERROR_DISK_FULL.
    plat::SetLastError(ERROR_DISK_FULL);
    std::thread t([] {
        EXPECT_EQ(plat::GetLastError(), ERROR_SUCCESS);
        plat::SetLastError(ERROR_CANCELLED);
        EXPECT_EQ(plat::GetLastError(), ERROR_CANCELLED);
    });
    t.join();
    EXPECT_EQ(plat::GetLastError(), ERROR_DISK_FULL);
    plat::SetLastError(ERROR_SUCCESS);
}

TEST(WinTypes, FourCcPacksFirstCharacterLowest) {
    // 'R' is 0x52, 'I' 0x49 and 'F' 0x46, so the number reads backwards from the text.
    static_assert(MAKEFOURCC('R', 'I', 'F', 'F') == 0x46464952u);
    EXPECT_EQ(MAKEFOURCC('a', 'v', 'i', ' '), 0x20697661u);
    // A top byte of 0x80 reaches bit 31, which checks that the shift is done unsigned.
    EXPECT_EQ(MAKEFOURCC(0xFF, 0, 0, 0x80), 0x800000FFu);
}

}  // namespace
