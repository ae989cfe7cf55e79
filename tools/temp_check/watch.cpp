// Prints the path of every entry made in the given folders, one a line, as
// it appears, until it is stopped. Entries made and removed again in between
// count too: a test that only borrows /tmp still writes there. A file opened
// without a name (tmpfile) makes no entry and is not seen.
// Usage: temp_watch FOLDER...
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    int fd = inotify_init();
    if (fd < 0 || argc < 2)
        return 2;
    std::vector<std::string> folders(argc);
    for (int i = 1; i < argc; i++) {
        int wd = inotify_add_watch(fd, argv[i], IN_CREATE | IN_MOVED_TO);
        if (wd < 0 || wd >= argc)
            return 2;
        folders[wd] = argv[i];
    }
    std::printf("watching\n");
    std::fflush(stdout);
    alignas(inotify_event) char buffer[65536];
    for (;;) {
        ssize_t length = read(fd, buffer, sizeof buffer);
        if (length <= 0)
            return 1;
        for (ssize_t at = 0; at < length;) {
            auto *event = reinterpret_cast<inotify_event *>(buffer + at);
            if (event->len)
                std::printf("%s/%s\n", folders[event->wd].c_str(), event->name);
            at += sizeof(inotify_event) + event->len;
        }
        std::fflush(stdout);
    }
}
