// What a test filter module reports to the tests that load it (read through
// the module's "GetTestFilterReport" export), and a few switches they set.
#pragma once

#include <cstdint>

struct TestFilterInstance {
    int32_t cancelConfig;   // the configure procedure reports "cancelled"
    int32_t marker;         // set by the init procedure in the default block
};

struct TestFilterReport {
    int32_t initCalls, runCalls, startCalls, endCalls, paramCalls, configCalls, deinitCalls, moduleDeinitCalls;
    int32_t lastSourceFrameMS, lastDestFrameMS, lastFrame;
    int32_t sameBuffer;         // source and destination were one buffer in the last run
    int32_t lastHadPrevious;    // the last bitmap had pixels other than the source's
    void* lastInstance;
    // Set by the tests to change the filter's behaviour.
    int32_t answerParam;        // the parameter procedure answers paramAnswer instead
    int32_t paramAnswer;
    int32_t redoFrameInConfig;  // the configure procedure asks the preview to show the frame again
};

using TestFilterReportProc = TestFilterReport* (*)();
