/* A preloaded shim for trying a start against a disk that fails one read:
 *   LD_PRELOAD=libdalvor-fail-read-once.so DV_FAIL_READ_AT=4 dalvor
 * fails the 4th read (read, pread, pread64) of the file named "dalvor.db"
 * (DV_FAIL_READ_NAME: another name; the -wal and -shm are other names) with
 * EIO, once, and says so on standard error. Every other call goes through.
 * Not part of the application: a tool for driving the real binary. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_FDS 65536

static atomic_char watched[MAX_FDS];
static atomic_int reads;
static atomic_int fired;

static int failAt(void) {
    const char* at = getenv("DV_FAIL_READ_AT");
    return at ? atoi(at) : 0;
}

static int isTarget(const char* path) {
    if (!path) return 0;
    const char* name = getenv("DV_FAIL_READ_NAME");
    if (!name || !*name) name = "dalvor.db";
    const char* base = strrchr(path, '/');
    return strcmp(base ? base + 1 : path, name) == 0;
}

static int opened(int fd, const char* path) {
    if (fd >= 0 && fd < MAX_FDS) atomic_store(&watched[fd], (char)isTarget(path));
    return fd;
}

/* Whether this read of `fd` is the one to fail. */
static int failThisRead(int fd) {
    if (fd < 0 || fd >= MAX_FDS || !atomic_load(&watched[fd])) return 0;
    const int n = atomic_fetch_add(&reads, 1) + 1;
    if (n != failAt() || atomic_exchange(&fired, 1)) return 0;
    fprintf(stderr, "fail-read-once: read %d of the database file (fd %d) fails with EIO\n", n, fd);
    errno = EIO;
    return 1;
}

typedef int (*OpenFn)(const char*, int, ...);
typedef int (*OpenAtFn)(int, const char*, int, ...);
typedef int (*CloseFn)(int);
typedef ssize_t (*ReadFn)(int, void*, size_t);
typedef ssize_t (*PreadFn)(int, void*, size_t, off_t);
typedef ssize_t (*Pread64Fn)(int, void*, size_t, off64_t);

#define NEXT(name, type) static type real_##name; if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

static mode_t modeOf(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0; }

int open(const char* path, int flags, ...) {
    NEXT(open, OpenFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return opened(real_open(path, flags, mode), path);
}
int open64(const char* path, int flags, ...) {
    NEXT(open64, OpenFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return opened(real_open64(path, flags, mode), path);
}
int openat(int dir, const char* path, int flags, ...) {
    NEXT(openat, OpenAtFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return opened(real_openat(dir, path, flags, mode), path);
}
int openat64(int dir, const char* path, int flags, ...) {
    NEXT(openat64, OpenAtFn);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return opened(real_openat64(dir, path, flags, mode), path);
}
int close(int fd) {
    NEXT(close, CloseFn);
    if (fd >= 0 && fd < MAX_FDS) atomic_store(&watched[fd], 0);
    return real_close(fd);
}
ssize_t read(int fd, void* buf, size_t n) {
    NEXT(read, ReadFn);
    return failThisRead(fd) ? -1 : real_read(fd, buf, n);
}
ssize_t pread(int fd, void* buf, size_t n, off_t at) {
    NEXT(pread, PreadFn);
    return failThisRead(fd) ? -1 : real_pread(fd, buf, n, at);
}
ssize_t pread64(int fd, void* buf, size_t n, off64_t at) {
    NEXT(pread64, Pread64Fn);
    return failThisRead(fd) ? -1 : real_pread64(fd, buf, n, at);
}
