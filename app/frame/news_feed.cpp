/*
 * Answers a request for the news feed control with 0 and logs that only once, however many threads
 * call.
 */
#include "app/frame/news_feed.h"

#include <atomic>

#include "core/log/logger.h"

int CreateNewsFeed(CWnd*) {
    static std::atomic<bool> noted{false};
    if (!noted.exchange(true)) TraceLevel(5, "CreateNewsFeed: the news feed control is not available in this build\n");
    return 0;
}
