#pragma once

#include <filesystem>

// A folder shipped with the program (`data`, `resources/windows`, ...), found
// beside the program, in its parent (a build folder inside the source tree),
// else in the source tree the program was built from (a build folder
// anywhere else). `temoin`, when given, is a file the folder must hold.
std::filesystem::path CheminRessource(const std::filesystem::path& relatif,
                                      const std::filesystem::path& temoin = {});
