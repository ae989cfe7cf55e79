// A settings file that starts empty. Allegro writes changed settings back
// when it lets go of a file, so the last test's are written before the file
// is removed, not into the new one.
#pragma once

#include <allegro.h>

#include <cstdio>
#include <string>

inline void use_fresh_settings(const std::string &path)
{
    set_config_data("", 0);
    std::remove(path.c_str());
    set_config_file(path.c_str());
}
