#pragma once

#include <string>

// Where the outside tools and the datasheets of the installation are, and
// whether a program the user names can be started. Paths are UTF-8 texts.
// The installation folder comes only from TAVRION_HOME or from the folder of
// the running program: never from the current folder or from circuit data,
// which could make the program run a stranger's executable.

// TAVRION_HOME when set (an absolute folder), else the folder of the running
// program. Throws Error when the folder does not exist.
std::string find_installation_directory();

// The GAL assembler "galette" in the installation folder, else on PATH.
// Throws Error naming the installation path it tried.
std::string get_galette_path();

// The device programmer "minipro" in the installation folder, else on PATH.
// Throws Error naming the installation path it tried.
std::string get_minipro_path();

// The "DataSheets" folder of the installation. Throws Error when it is missing.
std::string get_datasheet_directory();

// The executable to start for `program`: a text with "/" must name a
// regular executable file and is returned as given; a bare name is looked up
// in the absolute folders of PATH and its full path returned. "" when there
// is none. Callers start what this returns, not the bare name: the platform's
// own search would also try relative folders of PATH. Never throws.
std::string find_program(const std::string& program);
bool program_exists(const std::string& program);
