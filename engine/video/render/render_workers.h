#pragma once
// The threads that render whole frames of sequence renders. They start on
// first use and live until exit, so a short run (a preview tick of two
// frames) starts no thread and finds its workers' thread-local buffers warm.
// A team runs one job on several of them at once; a thread whose job
// returns waits for the next. Teams of several runs may work side by side:
// a team that finds no idle thread gets new ones, so a job never waits for
// another team's job to end.
//
// Lock: the workers' one lock guards the idle list and the queue of jobs;
// no job runs under it.

namespace vidcraft::video::render {

using RenderJob = void (*)(void* context);

class RenderWorkerTeam {
public:
    // Starts job(context) on `count` workers (at least one).
    RenderWorkerTeam(int count, RenderJob job, void* context);
    // Waits until every job of the team has returned.
    ~RenderWorkerTeam();
    RenderWorkerTeam(const RenderWorkerTeam&) = delete;
    RenderWorkerTeam& operator=(const RenderWorkerTeam&) = delete;

    // Waits until every job of the team has returned (once is enough).
    void Join();

private:
    friend class RenderWorkerPool;
    int running_ = 0;  // under the workers' lock
    bool joined_ = false;
};

// Threads the workers have started so far (for tests and the benchmark).
int RenderWorkerThreads();

}  // namespace vidcraft::video::render
