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

// Whether `program` can be started as given: a text with "/" must name a
// regular executable file; a bare name is looked up in the absolute folders
// of PATH, the same search that starting it does. Never throws.
bool program_exists(const std::string& program);
