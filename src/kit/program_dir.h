// Where the running program lies: the directory a door's own files are kept in when the
// BBS starts it somewhere else.
#pragma once

#include <filesystem>
#include <string_view>

namespace kit {

// The directory of the name the program was started by (argv0) when that names this
// very program (a link in the game directory to a program kept elsewhere counts), else
// the directory of the program file the system runs (/proc/self/exe, links resolved).
// argv0 alone is never trusted: it may be a bare name found through PATH, or anything
// the starting program chose. Empty when the system cannot say.
std::filesystem::path program_directory(std::string_view argv0);

}  // namespace kit
