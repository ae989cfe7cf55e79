// The configuration file "netlib.cfg": sections of key = value lines read by
// every registered driver.
#pragma once
#include <cstdio>

enum { CONFIG_LINE_MAX = 1023, CONFIG_PATH_MAX = 1023 };

// Path of the file, of a directory holding it, or none for "netlib.cfg" in
// the current directory. 0 read; 1 the path does not exist; 2 cannot open.
int netlib_load_config(const char* path);

// 0 found (the file then stands after the header line); 1 not found.
int config_find_section(std::FILE* file, const char* name);
// 0 with key and value pointing into one library buffer valid until the next
// call; 1 at the end of the section or file.
int config_next_pair(std::FILE* file, const char** key, const char** value);

// Values: a leading decimal integer (0 without digits, clamped to int), and a
// "disable" flag (a nonzero number or a leading lowercase 'y').
int config_number(const char* value);
int config_disable_value(const char* value);
// Applies every "disable" key of a section to flag, in order.
void config_read_disable(std::FILE* file, const char* section, int* flag);
