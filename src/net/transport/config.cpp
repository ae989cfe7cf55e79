/*
 * Reads the "netlib.cfg" file. netlib_load_config resolves the path, opens the file and hands it
 * to each registered driver's readers. Those readers find their section with config_find_section
 * and then pull key/value pairs with config_next_pair until the section or the file ends. Every
 * pair points into one shared line buffer, so a value must be used or copied before the next pair
 * is asked for. Because each section search rewinds, sections can be read in any order.
 */
#include "net/transport/config.h"
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include "net/transport/driver.h"

namespace {

std::string pair_line;   // the buffer config_next_pair's answers point into

// One line without its line end ("\n" or "\r\n"); false at the end of the
// file. A line over CONFIG_LINE_MAX characters comes back marked too long.
bool read_line(std::FILE* file, std::string& line, bool& too_long)
{
    line.clear();
    too_long = false;
    int c = std::fgetc(file);
    if (c == EOF)
        return false;
    for (; c != EOF && c != '\n'; c = std::fgetc(file)) {
        // Characters past the limit are read and dropped, keeping one extra so that too_long can
        // still be told; a 5000-character line keeps 1024 characters and is marked too long.
        if (line.size() < CONFIG_LINE_MAX + 1u)
            line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // This is measured after the '\r' is stripped, so a 1023-character line ending in "\r\n" is
    // not too long.
    too_long = line.size() > CONFIG_LINE_MAX;
    return true;
}

char* trim(char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        text++;
    char* end = text + std::strlen(text);
    while (end > text && std::isspace(static_cast<unsigned char>(end[-1])))
        *--end = '\0';
    return text;
}

int read_driver_config_cb(int id, void* file)
{
    TRANSPORT_DRIVER* driver = driver_find(id);
    if (!driver)
        return 0;
    std::FILE* f = static_cast<std::FILE*>(file);
    // The connection settings are read before the driver's own reader; both can search the same
    // file because each section search rewinds it.
    if (driver->read_conn_config)
        driver->read_conn_config(driver, f, "conns");
    if (driver->read_config)
        driver->read_config(driver, f);
    return 0;
}

struct FILE_CLOSER {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int netlib_load_config(const char* path)
{
    std::string file_path = "netlib.cfg";
    if (path) {
        std::error_code error;
        auto status = std::filesystem::status(path, error);
        // On a status error the type is not an existing one, so an unreadable path answers 1, like
        // a missing one.
        if (!std::filesystem::exists(status))
            return 1;
        file_path = path;
        if (std::filesystem::is_directory(status))
            file_path += "/netlib.cfg";
    }
    // A path over 1023 characters answers 2, the same as a failed open.
    if (file_path.size() > CONFIG_PATH_MAX)
        return 2;
    std::unique_ptr<std::FILE, FILE_CLOSER> file(std::fopen(file_path.c_str(), "r"));
    if (!file)
        return 2;
    // Each registered driver reads the same open file, which is closed when this function returns,
    // after every reader has run.
    driver_set_foreach(registered_drivers, read_driver_config_cb, file.get());
    return 0;
}

int config_find_section(std::FILE* file, const char* name)
{
    if (!file || !name)
        return 1;
    // Rewinding lets a section be found even after earlier readers moved the file position past
    // it.
    std::rewind(file);
    const std::string header = std::string("[") + name + "]";
    std::string line;
    bool too_long;
    while (read_line(file, line, too_long))
        if (!too_long && line == header)
            return 0;
    return 1;
}

int config_next_pair(std::FILE* file, const char** key, const char** value)
{
    if (!file || !key || !value)
        return 1;
    bool too_long;
    while (read_line(file, pair_line, too_long)) {
        if (too_long || pair_line.empty() || pair_line[0] == '#')
            continue;
        std::size_t eq = pair_line.find('=');
        if (eq == std::string::npos) {
            // A line without '=' that starts with '[' is the next header and ends the section; any
            // other such line is ignored.
            if (pair_line[0] == '[')
                return 1;
            continue;
        }
        // Splitting at the first '=' lets a value contain '='; "name = a=b" gives the key "name"
        // and the value "a=b".
        pair_line[eq] = '\0';
        *key = trim(&pair_line[0]);
        *value = trim(&pair_line[eq + 1]);
        return 0;
    }
    return 1;
}

int config_number(const char* value)
{
    long n = std::strtol(value, nullptr, 10);
    // The clamps matter where long is wider than int: "99999999999" gives INT_MAX there.
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

int config_disable_value(const char* value)
{
    // Example: "yes" gives 0 from config_number but 1 from its 'y'; "Yes" and "no" give 0; "2"
    // gives 1.
    return config_number(value) != 0 || value[0] == 'y';
}

void config_read_disable(std::FILE* file, const char* section, int* flag)
{
    const char* key;
    const char* value;
    if (config_find_section(file, section) != 0)
        return;
    // A later disable key overrides an earlier one; the flag is untouched when the section or the
    // key is missing.
    while (config_next_pair(file, &key, &value) == 0)
        if (std::strcmp(key, "disable") == 0)
            *flag = config_disable_value(value);
}
