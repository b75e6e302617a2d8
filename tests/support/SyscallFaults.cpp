/*
 * Puts its own versions of C library functions in front of the real ones so that a test can make
 * them fail. A Scope fills the global record for its call and switches it on; each replacement
 * asks failing() first, then returns -1 with errno set or forwards to the real function.
 */
#include "SyscallFaults.h"

#ifdef Q_OS_LINUX
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct Fault {
    std::atomic<bool> on{false};
    std::atomic<int> error{0};
    std::atomic<int> passing{0};
    std::atomic<int> failed{0};
    std::atomic<int> times{-1};
};

// One record per Call value, indexed by its number: a new Call needs a larger array, and Scopes
// for the same Call must not overlap.
Fault faults[5];

Fault& of(SyscallFaults::Call call) {
    return faults[int(call)];
}

// True when this call is to fail; errno is then set.
bool failing(SyscallFaults::Call call) {
    Fault& f = of(call);
    if (!f.on)
        return false;
    // With passing 1 and times 2, the first call goes through, the next two fail and the fourth
    // goes through again.
    if (f.passing > 0) {
        --f.passing;
        return false;
    }
    if (f.times >= 0 && f.failed >= f.times)
        return false;
    ++f.failed;
    errno = f.error;
    return true;
}

template <class F> F real(const char* name) {
    // RTLD_NEXT skips this definition and finds the one after it; otherwise the replacement could
    // find itself and recurse.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

namespace SyscallFaults {

Scope::Scope(Call call, int error, int passing, int times) : m_call(call) {
    Fault& f = of(call);
    f.times = times;
    f.error = error;
    f.passing = passing;
    f.failed = 0;
    // Switched on last, so another thread does not find it on with the settings half filled.
    f.on = true;
}

Scope::~Scope() {
    of(m_call).on = false;
}

int Scope::failed() const {
    return of(m_call).failed;
}

} // namespace SyscallFaults

extern "C" {

int fdatasync(int fd) {
    static const auto next = real<int (*)(int)>("fdatasync");
    return failing(SyscallFaults::Call::Fdatasync) ? -1 : next(fd);
}

int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    return failing(SyscallFaults::Call::Fsync) ? -1 : next(fd);
}

int rename(const char* from, const char* to) noexcept {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return failing(SyscallFaults::Call::Rename) ? -1 : next(from, to);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return failing(SyscallFaults::Call::Pwrite) ? -1 : next(fd, data, size, offset);
}

int fchmod(int fd, mode_t mode) noexcept {
    static const auto next = real<int (*)(int, mode_t)>("fchmod");
    return failing(SyscallFaults::Call::Fchmod) ? -1 : next(fd, mode);
}

} // extern "C"
#endif
