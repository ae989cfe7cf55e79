#include "display/datafile_guard.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>

namespace {

const char sample_text[] =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

void limit_memory()
{
    long pages = 0;
    if (std::FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = rlim_t(pages) * sysconf(_SC_PAGESIZE) + DATAFILE_PROBE_MEMORY;
    setrlimit(RLIMIT_AS, &limit);
}

// In the child: load, use, unload (which can free a damaged file's memory
// wrongly too), and leave at once, skipping every exit handler.
[[noreturn]] void probe(const char *path)
{
    alarm(DATAFILE_PROBE_SECONDS);
    limit_memory();
    DATAFILE *dat = load_datafile(path);
    BITMAP *target = create_bitmap(256, 256);
    if (!dat || !target)
        _exit(1);
    draw_datafile_objects(dat, target);
    unload_datafile(dat);
    _exit(0);
}

bool child_gets_through(const char *path)
{
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        probe(path);
    int status;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

DATAFILE *load_datafile_guarded(const char *path)
{
    return child_gets_through(path) ? load_datafile(path) : nullptr;
}

void draw_datafile_objects(const DATAFILE *dat, BITMAP *target)
{
    for (int i = 0; dat[i].type != DAT_END; i++) {
        void *object = dat[i].dat;
        if (dat[i].type == DAT_BITMAP)
            blit((BITMAP *)object, target, 0, 0, 0, 0, target->w, target->h);
        else if (dat[i].type == DAT_RLE_SPRITE)
            draw_rle_sprite(target, (RLE_SPRITE *)object, 0, 0);
        else if (dat[i].type == DAT_FONT)
            for (int colour : {-1, 1})
                textout_ex(target, (FONT *)object, sample_text, 0, 0, colour, -1);
        else if (dat[i].type == DAT_FILE)
            draw_datafile_objects((const DATAFILE *)object, target);
    }
}
