#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
// Makes the system calls that put files on the disk fail, in this process, while a Scope lives: a test
// that links this file replaces the C library's fdatasync, fsync, rename, pwrite and fchmod with versions
// that fail with the given errno, after letting `passing` calls through, `times` times (-1: every one), and
// otherwise call the real ones.
namespace SyscallFaults {

enum class Call { Fdatasync, Fsync, Rename, Pwrite, Fchmod };

class Scope {
public:
    Scope(Call call, int error, int passing = 0, int times = -1);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    // How many calls failed while this lived.
    int failed() const;

private:
    Call m_call;
};

} // namespace SyscallFaults
#endif
