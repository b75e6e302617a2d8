/*
 * Reads, replaces and copies small files with direct system calls, returning 0 or an errno value.
 * Both writing paths, floorReplace and floorCopy, use writeSynced to flush and verify the data,
 * then syncFolderOf to make the new directory entry durable. floorReplace also reads the target
 * before and after preparing a temporary file, and renames only if the two reads agree.
 */
#include "Floors.h"

#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { maxSave = 1 << 16 };

// Saves errno before close can overwrite it, and falls back to EIO so that a failure is never
// returned as 0.
static int failed(int fd) {
    const int error = errno ? errno : EIO;
    if (fd >= 0)
        close(fd);
    return error;
}

int floorRead(const char* path, char* buffer, size_t capacity, size_t* got) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed(-1);
    const ssize_t n = read(fd, buffer, capacity);
    if (n < 0)
        return failed(fd);
    *got = (size_t)n;
    return close(fd) == 0 ? 0 : errno;
}

int floorReadChecked(const char* path, char* buffer, size_t capacity, size_t* got) {
    // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW refuses a symbolic link as
    // the last path component.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(-1);
    struct stat info;
    // Asks the open descriptor, not the path, so the type tested is that of the very file read
    // below.
    if (fstat(fd, &info) != 0)
        return failed(fd);
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return EINVAL;
    }
    const ssize_t n = pread(fd, buffer, capacity, 0);
    if (n < 0)
        return failed(fd);
    *got = (size_t)n;
    return close(fd) == 0 ? 0 : errno;
}

static int syncFolderOf(const char* path) {
    // dirname may modify its argument, so it gets a copy.
    char copy[4096];
    snprintf(copy, sizeof copy, "%s", path);
    const int fd = open(dirname(copy), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0)
        return failed(fd);
    return close(fd) == 0 ? 0 : errno;
}

// Writes, syncs and reads back `bytes` in the open file `fd`.
static int writeSynced(int fd, const char* bytes, size_t size) {
    static char back[maxSave];
    if (size > sizeof back)
        return EFBIG;
    if (write(fd, bytes, size) != (ssize_t)size || fdatasync(fd) != 0)
        return errno ? errno : EIO;
    if (pread(fd, back, size + 1, 0) != (ssize_t)size || memcmp(back, bytes, size) != 0)
        return errno ? errno : EIO;
    return 0;
}

int floorReplace(const char* path, const char* bytes, size_t size) {
    static char first[maxSave + 1];
    static char again[maxSave + 1];
    size_t firstSize = 0, againSize = 0;
    int error = floorRead(path, first, sizeof first, &firstSize);
    if (error)
        return error;
    char temp[4096];
    snprintf(temp, sizeof temp, "%s.floor.tmp", path);
    // With O_EXCL, a temporary file that already exists fails the call with EEXIST instead of
    // being overwritten.
    const int fd = open(temp, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return failed(-1);
    if ((error = writeSynced(fd, bytes, size)) != 0 ||
        (error = floorRead(path, again, sizeof again, &againSize)) != 0) {
        close(fd);
        unlink(temp);
        return error;
    }
    // Sizes are compared first, so memcmp covers only bytes that both reads filled.
    if (againSize != firstSize || memcmp(first, again, firstSize) != 0) {
        close(fd);
        unlink(temp);
        return ESTALE;
    }
    if (rename(temp, path) != 0) {
        // Takes the errno of the rename before unlink can change it, and closes fd as well.
        error = failed(fd);
        unlink(temp);
        return error;
    }
    if (close(fd) != 0)
        return errno;
    return syncFolderOf(path);
}

int floorCopy(const char* copy, const char* bytes, size_t size) {
    const int fd = open(copy, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed(-1);
    int error = writeSynced(fd, bytes, size);
    if (error) {
        close(fd);
        return error;
    }
    if (close(fd) != 0)
        return errno;
    return syncFolderOf(copy);
}
