/* openways: what opening costs per file when many threads open at once.
 *
 *   openways [-t THREADS] [-u] WAY DIR
 *
 * Lists DIR once, then on THREADS threads (default 1) reads every *.txt file
 * the way the engine does: open, fstat, read up to the size, close. WAY says
 * how each file is opened:
 *   stat    stat the full path first, then open it (two path look-ups)
 *   path    open the full path
 *   openat  openat on one directory descriptor that all threads share
 * -u gives each thread a file descriptor table of its own (unshare
 * CLONE_FILES), so that open and close do not take one lock for all threads.
 * Prints "files bytes" so the work done can be checked.
 * Build: cc -O2 -pthread -o openways openways.c
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum way { STAT_THEN_OPEN, FULL_PATH, OPENAT };
static enum way way;
static char **names, **paths;
static size_t nnames;
static atomic_size_t next, total_bytes, files_read;
static int dirfd_, own_table;

static void *worker(void *arg)
{
    (void)arg;
    if (own_table && unshare(CLONE_FILES) != 0) { perror("unshare"); return NULL; }
    enum { kBuf = 256 * 1024 };
    char *buf;
    if (posix_memalign((void **)&buf, 4096, kBuf)) return NULL;
    size_t bytes = 0, files = 0, i;
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    while ((i = atomic_fetch_add(&next, 1)) < nnames) {
        struct stat st;
        int fd;
        if (way == STAT_THEN_OPEN) {
            if (stat(paths[i], &st) != 0 || !S_ISREG(st.st_mode)) continue;
            fd = open(paths[i], flags);
        } else if (way == FULL_PATH) {
            fd = open(paths[i], flags);
        } else {
            fd = openat(dirfd_, names[i], flags);
        }
        if (fd < 0) { perror(paths[i]); continue; }
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            off_t done = 0;
            while (done < st.st_size) {
                size_t want = (size_t)(st.st_size - done) < kBuf ? (size_t)(st.st_size - done) : kBuf;
                ssize_t n = read(fd, buf, want);
                if (n <= 0) break;
                done += n;
            }
            bytes += (size_t)done;
            files++;
        }
        close(fd);
    }
    atomic_fetch_add(&total_bytes, bytes);
    atomic_fetch_add(&files_read, files);
    free(buf);
    return NULL;
}

int main(int argc, char **argv)
{
    int threads = 1, c;
    while ((c = getopt(argc, argv, "t:u")) != -1) {
        if (c == 't') threads = atoi(optarg);
        else if (c == 'u') own_table = 1;
        else { fprintf(stderr, "usage: %s [-t THREADS] [-u] stat|path|openat DIR\n", argv[0]); return 2; }
    }
    if (optind != argc - 2 || threads < 1) { fprintf(stderr, "usage: %s [-t THREADS] [-u] stat|path|openat DIR\n", argv[0]); return 2; }
    const char *w = argv[optind], *dir = argv[optind + 1];
    if (!strcmp(w, "stat")) way = STAT_THEN_OPEN;
    else if (!strcmp(w, "path")) way = FULL_PATH;
    else if (!strcmp(w, "openat")) way = OPENAT;
    else { fprintf(stderr, "unknown way: %s\n", w); return 2; }
    DIR *d = opendir(dir);
    if (!d) { perror(dir); return 1; }
    dirfd_ = dirfd(d);
    size_t cap = 1024;
    names = malloc(cap * sizeof *names);
    paths = malloc(cap * sizeof *paths);
    struct dirent *e;
    while ((e = readdir(d))) {
        size_t len = strlen(e->d_name);
        if (e->d_name[0] == '.' || len < 5 || strcasecmp(e->d_name + len - 4, ".txt")) continue;
        if (nnames == cap) {
            names = realloc(names, (cap *= 2) * sizeof *names);
            paths = realloc(paths, cap * sizeof *paths);
        }
        names[nnames] = strdup(e->d_name);
        if (asprintf(&paths[nnames], "%s/%s", dir, e->d_name) < 0) return 1;
        nnames++;
    }
    pthread_t *tid = calloc((size_t)threads, sizeof *tid);
    for (int i = 0; i < threads; i++) pthread_create(&tid[i], NULL, worker, NULL);
    for (int i = 0; i < threads; i++) pthread_join(tid[i], NULL);
    printf("%zu %zu\n", (size_t)files_read, (size_t)total_bytes);
    return 0;
}
