// The floors that are whole processes, in C with no library but libc:
//   hello                      prints a line, as the smallest program does
//   list FOLDER NAME           the copies of the save NAME in FOLDER ("NAME.<stamp>.bak"), newest first,
//                              each with the save counter and funds from its first 44 bytes
//   set SAVE VALUE [COPY]      the funds of SAVE set to VALUE through floorReplace, after a durable copy
//                              of the save as it was to the new file COPY when given
#include "Floors.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { fundsOffset = 40, headerBytes = 44, maxSave = 1 << 16 };

static int16_t le16(const unsigned char* p) {
    return (int16_t)(p[0] | p[1] << 8);
}

static int32_t le32(const unsigned char* p) {
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

static int newestFirst(const void* a, const void* b) {
    return strcmp(*(char* const*)b, *(char* const*)a);
}

static int list(const char* folder, const char* name) {
    DIR* dir = opendir(folder);
    if (!dir)
        return 1;
    const size_t nameLength = strlen(name);
    size_t count = 0, capacity = 64;
    char** names = malloc(capacity * sizeof *names);
    for (struct dirent* entry; (entry = readdir(dir));) {
        const size_t length = strlen(entry->d_name);
        if (length <= nameLength + 5 || strncmp(entry->d_name, name, nameLength) != 0 ||
            strcmp(entry->d_name + length - 4, ".bak") != 0)
            continue;
        if (count == capacity)
            names = realloc(names, (capacity *= 2) * sizeof *names);
        names[count++] = strdup(entry->d_name);
    }
    closedir(dir);
    qsort(names, count, sizeof *names, newestFirst);
    printf("%s: %zu copies, newest first\n", name, count);
    for (size_t i = 0; i < count; ++i) {
        char path[4096];
        snprintf(path, sizeof path, "%s/%s", folder, names[i]);
        unsigned char head[headerBytes];
        size_t got = 0;
        if (floorRead(path, (char*)head, sizeof head, &got) == 0 && got == headerBytes)
            printf("  %zu  save_count %d  funds %d  %s\n", i + 1, le16(head), le32(head + fundsOffset), path);
        else
            printf("  %zu  (unreadable)  %s\n", i + 1, path);
        free(names[i]);
    }
    free(names);
    return 0;
}

static int set(const char* save, const char* value, const char* copy) {
    static char bytes[maxSave];
    size_t size = 0;
    if (floorRead(save, bytes, sizeof bytes, &size) != 0 || size < headerBytes)
        return 1;
    if (copy && floorCopy(copy, bytes, size) != 0)
        return 1;
    const int32_t funds = (int32_t)strtol(value, NULL, 10);
    for (int i = 0; i < 4; ++i)
        bytes[fundsOffset + i] = (char)((uint32_t)funds >> (8 * i));
    return floorReplace(save, bytes, size) == 0 ? 0 : 1;
}

int main(int argc, char* argv[]) {
    if (argc == 2 && strcmp(argv[1], "hello") == 0)
        return puts("hello") < 0;
    if (argc == 4 && strcmp(argv[1], "list") == 0)
        return list(argv[2], argv[3]);
    if ((argc == 4 || argc == 5) && strcmp(argv[1], "set") == 0)
        return set(argv[2], argv[3], argc == 5 ? argv[4] : NULL);
    fprintf(stderr, "usage: %s hello | list FOLDER NAME | set SAVE VALUE [COPY]\n", argv[0]);
    return 2;
}
