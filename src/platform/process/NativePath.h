#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Folders of the installation and paths written the Windows way.
//
// The installation root holds "PROG" (the program's working folder), "FIC01"
// (the parameter file), "TEMP", "IMAGES" and the data folders, so that
// "..\FIC01\PARAM.DTA" taken from the program folder is <root>/FIC01/PARAM.DTA.
// The process's own working directory is never changed: relative paths are
// taken from currentFolder(), which starts as the program folder.

// Until a root is set, the program folder is the process's working directory
// and the root its parent.
void setInstallationRoot(const std::filesystem::path& root);
// Back to no root set (tests).
void resetInstallationRoot();
std::filesystem::path installationRoot();
std::filesystem::path programFolder(); // <root>/PROG

std::filesystem::path currentFolder();
void setCurrentFolder(const std::filesystem::path& folder);

// Saves the current folder and puts it back when leaving the scope.
class CurrentFolderGuard {
public:
    CurrentFolderGuard();
    explicit CurrentFolderGuard(const std::filesystem::path& folder);
    ~CurrentFolderGuard();
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    std::filesystem::path saved_;
};

// Turns a path written with "\" or "/" into a native absolute path. A relative
// path is taken from `base` (currentFolder() when empty); a drive prefix ("C:")
// is dropped and the rest taken from the file-system root. "." and ".." are
// resolved on the text. Each component that exists under a name differing
// only by case is replaced by the name on disk; from the first component that
// does not exist on, the spelling given is kept (new files take the names as
// written).
std::filesystem::path nativePath(std::string_view path, const std::filesystem::path& base = {});

// nativePath as a UTF-8 text, with a final "/" kept when the path ended with a
// separator (folder paths that callers append names to).
std::string nativePathText(std::string_view path, const std::filesystem::path& base = {});

// True when the two file names are equal without regard to case (letters of
// every alphabet, not only ASCII).
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// True when the file name matches a Windows mask: "*" any run, "?" any one
// character, without regard to case; "*.*" matches every name, with or
// without a dot.
bool matchesMask(std::string_view name, std::string_view mask);
