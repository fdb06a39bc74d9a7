#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <vector>

// Runs a piece of the app in a child process and kills it at a chosen point. The child tells each
// point it reaches and waits there until the parent lets it go on, so where it dies is exact.
namespace records_testing {

inline bool ReadAllFrom(int fd, void* to, size_t size) {
    char* at = static_cast<char*>(to);
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, at + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

using Tell = std::function<void(int point)>;

// `body` runs in the child with `tell`; the child is killed when it tells its `killAt`-th point (counted
// from 1), or when it ends or fails on its own (a failure of the test: it must be killed). Returns the
// points told, the last one included.
inline std::vector<int> RunAndKill(const std::function<void(const Tell& tell)>& body, int killAt) {
    std::vector<int> told;
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) {
        ADD_FAILURE() << "no pipe";
        return told;
    }
    pid_t child = fork();
    if (child == -1) {
        ADD_FAILURE() << "no fork";
        return told;
    }
    if (child == 0) {
        close(up[0]);
        close(down[1]);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const Tell tell = [&](int point) {
            char go = 0;
            if (write(up[1], &point, sizeof point) != sizeof point || !ReadAllFrom(down[0], &go, 1)) _exit(3);
        };
        try {
            body(tell);
        } catch (...) {
            _exit(2);
        }
        _exit(1);
    }
    close(up[1]);
    close(down[0]);
    int point = 0;
    while (ReadAllFrom(up[0], &point, sizeof point)) {
        told.push_back(point);
        if (static_cast<int>(told.size()) >= killAt) break;
        const char go = 1;
        if (write(down[1], &go, 1) != 1) break;
    }
    kill(child, SIGKILL);
    close(up[0]);
    close(down[1]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status;
    return told;
}

}  // namespace records_testing
