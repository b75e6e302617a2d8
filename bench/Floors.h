#pragma once

// What the machine can do at best for each file job, in plain POSIX calls: the floors the editor's jobs
// are measured against. Each keeps the steps the editor keeps on purpose (the read of the save, the
// read-back of what was written, the check that the save still holds what was read, the syncs), and
// nothing more. Each returns 0, or the errno of the call that failed.
#ifdef __cplusplus
extern "C" {
#endif

#include <stddef.h>

// open + read + close: `*got` receives the bytes read, at most `capacity`.
int floorRead(const char* path, char* buffer, size_t capacity, size_t* got);

// The same with the check a careful reader adds: opened without blocking and without following a link,
// then refused unless fstat finds a regular file.
int floorReadChecked(const char* path, char* buffer, size_t capacity, size_t* got);

// The save read, then `bytes` written to a new file beside it, synced, read back and compared; the save
// read again and compared with the first read; the new file renamed over the save and the folder synced.
int floorReplace(const char* path, const char* bytes, size_t size);

// One durable copy: `bytes` written to the new file `copy`, synced, read back, and its folder synced.
int floorCopy(const char* copy, const char* bytes, size_t size);

#ifdef __cplusplus
}
#endif
