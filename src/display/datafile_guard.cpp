#include "display/datafile_guard.h"

#include "display/datafile_check.h"

#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

void limit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit value;
    value.rlim_cur = soft;
    value.rlim_max = hard;
    setrlimit(resource, &value);
}

void limit_memory()
{
    long pages = 0;
    if (std::FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    rlim_t bytes = rlim_t(pages) * sysconf(_SC_PAGESIZE) + DATAFILE_PROBE_MEMORY;
    limit(RLIMIT_AS, bytes, bytes);
}

// A file this process holds open, by a name Allegro's loader opens.
std::string open_file_name(int file) { return "/proc/self/fd/" + std::to_string(file); }

// In the child: load, use, unload (which can free a damaged file's memory
// wrongly too), and leave at once, skipping every exit handler.
[[noreturn]] void probe()
{
    // SIGXCPU at the limit, SIGKILL a second later; no core file either way.
    limit(RLIMIT_CPU, DATAFILE_PROBE_SECONDS, DATAFILE_PROBE_SECONDS + 1);
    limit(RLIMIT_CORE, 0, 0);
    alarm(DATAFILE_PROBE_CLOCK_SECONDS);
    limit_memory();
    // Standard input holds the bytes the program that asked has read, and
    // will load if they get through: never the file as it is now.
    DATAFILE *dat = load_datafile(open_file_name(0).c_str());
    BITMAP *target = create_bitmap(DATAFILE_GLYPH_LIMIT, DATAFILE_GLYPH_LIMIT);
    if (!dat || !target)
        _exit(1);
    draw_datafile_objects(dat, target);
    unload_datafile(dat);
    _exit(0);
}

// The request a probe finds in its environment: "DEPTH CONVERSION FORMAT",
// the colour depth, colour conversion and text format of the program that
// asked, so that the child loads the file as that program will.
const char probe_variable[] = "TESSERA_DATAFILE_PROBE";

std::string probe_request()
{
    return std::to_string(get_color_depth()) + " " + std::to_string(get_color_conversion()) + " " +
           std::to_string(get_uformat());
}

// Allegro's loader trusts these too: a depth it does not know makes it free
// memory twice.
bool is_known_request(int depth, int conversion, int format)
{
    const int known_conversions = COLORCONV_TOTAL | COLORCONV_DITHER | COLORCONV_KEEP_TRANS;
    const std::initializer_list<int> depths = {8, 15, 16, 24, 32};
    const std::initializer_list<int> formats = {U_ASCII, U_ASCII_CP, U_UNICODE, U_UTF8};
    return std::find(depths.begin(), depths.end(), depth) != depths.end() &&
           (conversion & ~known_conversions) == 0 &&
           std::find(formats.begin(), formats.end(), format) != formats.end();
}

// The child is this program started afresh, not a fork: another thread may
// hold a lock at the fork (the sanitizers' allocator does), and a forked
// child of a threaded program then waits on it for ever.
bool child_gets_through(const std::string &probe, int file)
{
    std::string request = std::string(probe_variable) + "=" + probe;
    std::vector<char *> env;
    for (char **e = environ; *e; e++)
        if (std::strncmp(*e, probe_variable, sizeof probe_variable - 1) != 0)
            env.push_back(*e);
    env.push_back(request.data());
    env.push_back(nullptr);
    char name[] = "datafile-probe";
    char *argv[] = {name, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, file, 0);
    pid_t child;
    int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In the probe, before main: Allegro without a system, set up as the
// program that asked, then the probe itself.
bool probe_when_asked()
{
    const char *request = std::getenv(probe_variable);
    if (!request)
        return false;
    int depth, conversion, format, used = 0;
    if (std::sscanf(request, "%d %d %d%n", &depth, &conversion, &format, &used) != 3 ||
        request[used] != '\0' || !is_known_request(depth, conversion, format))
        _exit(1);
    set_uformat(format);
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
        _exit(1);
    set_color_depth(depth);
    set_color_conversion(conversion);
    probe();
}

const bool probing = probe_when_asked();

// The last request that got through and its file's bytes: loading the same
// file again the same way (a theme checked, then loaded) needs no second child.
std::string passed_request, passed_bytes;

// The file's bytes, when there are no more than a datafile may have.
bool read_whole(const std::string &path, std::string &bytes)
{
    std::ifstream in(path, std::ios::binary);
    char buffer[1 << 16];
    bytes.clear();
    while (in && bytes.size() <= DATAFILE_BYTE_LIMIT) {
        in.read(buffer, sizeof buffer);
        bytes.append(buffer, size_t(in.gcount()));
    }
    return in.eof() && !in.bad() && bytes.size() <= DATAFILE_BYTE_LIMIT;
}

// What Allegro's loader is to read for path, checked: "file.dat#object"
// (objects nested with "/") names a nested datafile inside file.dat, which
// comes from the file read once, as the rest; where that file has no such
// object, path names a file itself, as for Allegro.
bool loadable_bytes(const char *path, std::string &loadable)
{
    std::string bytes, whole;
    if (const char *mark = std::strrchr(path, '#'))
        if (read_whole(std::string(path, mark), bytes) && check_datafile(bytes, whole) &&
            datafile_object(whole, mark + 1, loadable))
            return true;
    return read_whole(path, bytes) && check_datafile(bytes, loadable);
}

// The bytes as a file of this process alone, which nobody can replace.
int memory_file(const std::string &bytes)
{
    int file = memfd_create("datafile", MFD_CLOEXEC);
    for (size_t done = 0; file >= 0 && done < bytes.size();) {
        ssize_t n = write(file, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (errno != EINTR) {
            close(file);
            file = -1;
        }
    }
    return file;
}

// Each character of each range alone, with its own colours and with one
// colour: the target holds the largest glyph whole, so that all of every
// glyph is read. In UTF-8, where every character can be written.
void draw_glyphs(FONT *f, BITMAP *target)
{
    int format = get_uformat();
    set_uformat(U_UTF8);
    for (int range = 0, ranges = get_font_ranges(f); range < ranges; range++)
        for (int c = get_font_range_begin(f, range), last = get_font_range_end(f, range);
             c <= last; c++) {
            char text[8];
            usetc(text + usetc(text, c), 0);
            for (int colour : {-1, 1})
                textout_ex(target, f, text, 0, 0, colour, -1);
        }
    set_uformat(format);
}

}  // namespace

DATAFILE *load_datafile_guarded(const char *path)
{
    std::string request = probe_request(), bytes;
    int file = loadable_bytes(path, bytes) ? memory_file(bytes) : -1;
    if (file < 0)
        return nullptr;
    DATAFILE *dat = nullptr;
    if ((request == passed_request && bytes == passed_bytes) || child_gets_through(request, file)) {
        passed_request = request;
        passed_bytes = std::move(bytes);
        dat = load_datafile(open_file_name(file).c_str());
    }
    close(file);
    return dat;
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
            draw_glyphs((FONT *)object, target);
        else if (dat[i].type == DAT_FILE)
            draw_datafile_objects((const DATAFILE *)object, target);
    }
}
