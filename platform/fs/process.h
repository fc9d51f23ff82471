#pragma once
// Starting other programs: always by argument vector (posix_spawnp, the
// program found along PATH when its name has no slash), never through a
// shell, so no argument is ever parsed or expanded.
//
// The restart of the program itself is a helper process that waits for a
// given process to end and only then executes a program in its place.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace plat {

// How the caller waits for a started program.
enum class SpawnWait {
    None,          // returns at once; the program's end is collected in the background
    Block,         // returns when the program has ended
    PumpMessages,  // as Block, calling the pump about every 20 ms meanwhile
};

// The show states that matter here: a hidden program has its standard
// output and error sent to /dev/null; any other value leaves them as ours.
inline constexpr int kSpawnHidden = 0;
inline constexpr int kSpawnShown = 1;

struct SpawnResult {
    bool started = false;  // false: argv empty or the program could not be run
    pid_t pid = 0;
    // With a wait: the program's exit code (128 + the signal number when a
    // signal ended it); -1 without a wait.
    int exitCode = -1;
};

// Starts argv[0] with the arguments argv[1..]. `pump` is called only with
// SpawnWait::PumpMessages (and may be empty).
SpawnResult SpawnProcess(const std::vector<std::string>& argv, int show, SpawnWait wait,
                         const std::function<void()>& pump = {});

// Starts a helper process that waits until the process `waitFor` has ended
// and then executes `program` (an absolute path) with `argv` (argv[0]
// included) in its own place, with our environment and without any file
// descriptor above standard error. The helper is started in a session of its
// own, so it outlives us. Returns the helper's pid, or -1 when it could not
// be started (the reason is in errno).
pid_t StartAfterProcessEnds(pid_t waitFor, const std::string& program, const std::vector<std::string>& argv);

// The path of the running program (/proc/self/exe resolved); empty when it
// cannot be read.
std::string RunningProgramPath();

}  // namespace plat
