#pragma once
#include <sys/resource.h>

namespace platform::engine::testing {

// While it lives, the child processes started from this one leave no core file when they die of a
// signal (the tests that crash them on purpose); the limit is this process's, inherited at spawn.
class NoCoreFiles {
  public:
    NoCoreFiles() {
        saved_ = ::getrlimit(RLIMIT_CORE, &old_) == 0;
        if (!saved_) return;
        rlimit none = old_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &none);
    }
    ~NoCoreFiles() {
        if (saved_) ::setrlimit(RLIMIT_CORE, &old_);
    }
    NoCoreFiles(const NoCoreFiles&) = delete;
    NoCoreFiles& operator=(const NoCoreFiles&) = delete;

  private:
    rlimit old_{};
    bool saved_ = false;
};

}  // namespace platform::engine::testing
