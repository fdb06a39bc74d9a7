#pragma once
#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace truco_server_testing {

// The real truco-server binary as a child process. Its output (stdout and stderr) is read until
// the start-up line, then drained on a thread of its own so the server never blocks on a full
// pipe; the text is kept for tests that check the log.
class ServerProcess {
  public:
    // `maxFiles` (0: as this process) is the child's open-file limit, soft and hard.
    explicit ServerProcess(std::vector<std::string> args, unsigned maxFiles = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The port from the start-up line; 0 when the server did not start, ended or said nothing of
    // it within `timeout` seconds.
    int WaitForPort(double timeout = 60);
    // The port after `marker` (such as "backend listening on 127.0.0.1:") on a whole line of the
    // output; 0 when the server ended or wrote no such line within `timeout` seconds.
    int PortAfter(const std::string& marker, double timeout = 60);
    // The backend's start-up line, before its port.
    static constexpr const char* kBackendListening = "backend listening on 127.0.0.1:";
    // Still running (not exited, not killed).
    bool Alive();
    // SIGTERM, then the exit status (-1 when it died of a signal or had to be killed).
    int Stop();
    // The wait status (as waitpid gives it) once the server has ended on its own, within `timeout`
    // seconds; -1 when it is still running then.
    int WaitForExit(double timeout = 60);
    // What the server wrote so far, and how many bytes in all (only the first few MB are kept).
    std::string Output();
    std::size_t OutputBytes();
    pid_t pid() const { return pid_; }

    // Set (to a folder) for a long run of the tests: every server's output and how it ended are
    // kept there, one file a server.
    static constexpr const char* kKeepOutputEnv = "TRUCO_SERVER_OUTPUT_DIR";

  private:
    void Drain();
    void KeepOutput(const std::string& folder);

    pid_t pid_ = -1;
    pid_t spawned_ = -1;  // pid_ until Stop
    int status_ = 0;
    bool exited_ = false;
    int out_ = -1;
    std::atomic<bool> stopDraining_{false};
    std::thread drain_;
    std::mutex mutex_;
    std::string output_;
    std::size_t outputBytes_ = 0;
};

}  // namespace truco_server_testing
