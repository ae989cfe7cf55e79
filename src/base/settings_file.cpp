#include "base/settings_file.h"

#include "base/settings_lines.h"

#include <allegro.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The file the run saves into, as read, and the keys written since.
struct SETTINGS_FILE {
    bool savable = false;
    std::string target;   // what a save replaces: through a symlink, its target
    bool exists = false;
    mode_t mode = 0;      // the file's, kept by a save
    uid_t owner = 0;      // the same, where the saver is root
    gid_t group = 0;      // the same, where the saver belongs to it
    SETTINGS_TEXT text;
    std::vector<SETTINGS_WRITE> writes;
    bool told = false;    // of a failed save
};

SETTINGS_FILE file;

enum READ_RESULT { FILE_ABSENT, FILE_UNREADABLE, FILE_TOO_LARGE, FILE_READ };

// Regular files only, opened so that nothing can block; st is the file's.
// The bytes of a file that is not read are none.
READ_RESULT read_bounded(const char *path, std::string &bytes, struct stat &st)
{
    if (stat(path, &st) != 0)
        return errno == ENOENT && lstat(path, &st) != 0 ? FILE_ABSENT : FILE_UNREADABLE;
    if (!S_ISREG(st.st_mode))
        return FILE_UNREADABLE;
    if (st.st_size > SETTINGS_FILE_MAX)
        return FILE_TOO_LARGE;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FILE_UNREADABLE;
    READ_RESULT result = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? FILE_READ : FILE_UNREADABLE;
    char chunk[65536];
    ssize_t n = 0;
    while (result == FILE_READ && bytes.size() <= (size_t)SETTINGS_FILE_MAX &&
           (n = read(fd, chunk, sizeof chunk)) != 0) {
        if (n > 0)
            bytes.append(chunk, n);
        else if (errno != EINTR)
            result = FILE_UNREADABLE;
    }
    close(fd);
    if (result == FILE_READ && bytes.size() > (size_t)SETTINGS_FILE_MAX)
        result = FILE_TOO_LARGE;
    if (result != FILE_READ)
        bytes.clear();
    return result;
}

void give_allegro(const SETTINGS_TEXT &text)
{
    std::string data = allegro_settings_text(text);
    set_config_data(data.c_str(), (int)data.size());
}

// Never over another file: the player's bytes are kept whole.
std::string set_aside(const char *path)
{
    for (int n = 1; n <= 100; n++) {
        std::string aside = std::string(path) + ".large" + (n > 1 ? std::to_string(n) : "");
        if (renameat2(AT_FDCWD, path, AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno != EEXIST)
            break;
    }
    return "";
}

// True when the run may save into a new file.
bool refuse_large_file(const char *path)
{
    std::string aside = set_aside(path);
    if (aside.empty()) {
        allegro_message("%s is larger than %ld KiB and was not read.\n"
                        "The game starts with its default settings and cannot save them.\n",
                        path, SETTINGS_FILE_MAX >> 10);
        return false;
    }
    allegro_message("%s is larger than %ld KiB and was not read; it is kept as %s.\n"
                    "The game starts with its default settings.\n",
                    path, SETTINGS_FILE_MAX >> 10, aside.c_str());
    return true;
}

// A save's temporary file is the target's name, this mark and mkostemp's six
// letters: a name no player gives a file, which a later start may remove.
const char SAVE_MARK[] = ".tessera-save-";
const size_t SAVE_LETTERS = 6;

bool save_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool temp_name_of(const std::string &name, const std::string &base)
{
    std::string stem = base + SAVE_MARK;
    if (name.size() != stem.size() + SAVE_LETTERS || name.compare(0, stem.size(), stem) != 0)
        return false;
    for (size_t i = stem.size(); i < name.size(); i++)
        if (!save_letter(name[i]))
            return false;
    return true;
}

// Removes what killed saves of target left: the running user's regular files
// of a temporary name that no save holds locked (a game started beside a
// running one leaves the other's save alone). Nothing else is opened.
void remove_stale_saves(const std::string &target)
{
    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string base = target.substr(slash + 1);
    DIR *d = opendir(folder.c_str());
    if (!d)
        return;
    while (const dirent *e = readdir(d)) {
        struct stat st, held;
        if (!temp_name_of(e->d_name, base) ||
            fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid())
            continue;
        int fd = openat(dirfd(d), e->d_name,
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
            held.st_ino == st.st_ino && held.st_dev == st.st_dev)
            unlinkat(dirfd(d), e->d_name, 0);
        close(fd);
    }
    closedir(d);
}

// The name a save replaces: a symlink's target, so that the link stays.
std::string save_target(const char *path)
{
    char resolved[PATH_MAX];
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && realpath(path, resolved))
        return resolved;
    return path;
}

mode_t new_file_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int write_all(int fd, const std::string &data)
{
    for (size_t done = 0; done < data.size();) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno != EINTR)
            return errno;
        if (n > 0)
            done += n;
    }
    return 0;
}

// Durable once the folder's entry is: best effort, the file is in place.
void sync_folder(const std::string &path)
{
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The replaced file's owner where the saver may give it (root may: a save
// under sudo leaves the player's file the player's) and its group where the
// saver belongs to it (fchown refuses them elsewhere); else the temporary
// file's own, as a new file's.
gid_t keep_owners(int fd)
{
    struct stat st;
    if (file.exists && (fchown(fd, file.owner, file.group) == 0 ||
                        fchown(fd, (uid_t)-1, file.group) == 0))
        return file.group;
    return fstat(fd, &st) == 0 ? st.st_gid : file.group;
}

// A temporary file beside the target, written whole and synced, then renamed
// over it. 0, or the errno of the step that failed, with the target as it
// was and no temporary file left.
int replace_file(const std::string &data)
{
    if (file.exists && faccessat(AT_FDCWD, file.target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    std::string temp = file.target + SAVE_MARK + std::string(SAVE_LETTERS, 'X');
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Locked until renamed, so that a start beside this run leaves it.
    flock(fd, LOCK_EX);
    gid_t group = keep_owners(fd);
    mode_t mode = file.exists ? file.mode : new_file_mode();
    int error = fchmod(fd, mode) != 0 ? errno : write_all(fd, data);
    if (!error && fsync(fd) != 0)
        error = errno;
    if (!error && rename(temp.c_str(), file.target.c_str()) != 0)
        error = errno;
    if (error)
        unlink(temp.c_str());
    // The data is on disk since the fsync: what close says changes nothing.
    close(fd);
    if (error)
        return error;
    sync_folder(file.target);
    file.exists = true;
    file.mode = mode;
    file.group = group;
    return 0;
}

} // namespace

void use_settings_file(const char *path)
{
    file = SETTINGS_FILE{};
    file.target = save_target(path);
    remove_stale_saves(file.target);
    std::string bytes;
    struct stat st;
    switch (read_bounded(path, bytes, st)) {
    case FILE_READ:
        file.savable = file.exists = true;
        file.mode = st.st_mode & 07777;
        file.owner = st.st_uid;
        file.group = st.st_gid;
        break;
    case FILE_ABSENT:
        file.savable = true;
        break;
    case FILE_TOO_LARGE:
        // A symlink is set aside itself: its target is the large file.
        file.target = path;
        file.savable = refuse_large_file(path);
        break;
    case FILE_UNREADABLE:
        allegro_message("%s cannot be read.\n"
                        "The game starts with its default settings and saves none of them "
                        "this run.\n",
                        path);
        break;
    }
    file.text = parse_settings(std::move(bytes));
    give_allegro(file.text);
}

void note_settings_write(const char *section, const char *key)
{
    add_settings_write(file.writes, {section, key, get_config_string(section, key, "")});
}

int save_settings_file()
{
    if (!file.savable || file.writes.empty())
        return 0;
    std::string data = write_settings(file.text, file.writes);
    // A file the next start would set aside is never written.
    int error = data == file.text.bytes                    ? 0
                : data.size() > (size_t)SETTINGS_FILE_MAX ? EFBIG
                                                           : replace_file(data);
    if (error) {
        if (!file.told)
            allegro_message("The settings could not be saved to %s: %s.\n"
                            "The file is kept as it was.\n",
                            file.target.c_str(), std::strerror(error));
        file.told = true;
        return -1;
    }
    file.text = parse_settings(std::move(data));
    file.writes.clear();
    return 0;
}

void save_settings_at_exit()
{
    static const bool registered = std::atexit([] {
        if (system_driver)
            save_settings_file();
    }) == 0;
    (void)registered;
}
