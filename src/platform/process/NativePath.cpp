#include "platform/process/NativePath.h"

#include <QString>

#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& rootSetting()
{
    static std::optional<fs::path> root;
    return root;
}

std::optional<fs::path>& currentSetting()
{
    static std::optional<fs::path> current;
    return current;
}

fs::path processDirectory()
{
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? fs::path("/") : p;
}

// Components of a Windows or native path, and whether it starts at the root.
std::vector<std::string> splitComponents(std::string_view text, bool& absolute)
{
    std::string s(text);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
        s.erase(0, 2), absolute = true;
    if (!s.empty() && s[0] == '/')
        absolute = true;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t slash = s.find('/', start);
        const size_t end = slash == std::string::npos ? s.size() : slash;
        if (end > start)
            parts.emplace_back(s.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

// The entry of `folder` whose name equals `name` without regard to case; the
// exact spelling wins when it exists.
std::optional<std::string> findEntry(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder / name, ec)))
        return name;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return std::nullopt;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return std::nullopt;
        const std::string candidate = it->path().filename().string();
        if (sameNameIgnoringCase(candidate, name))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

void setInstallationRoot(const fs::path& root)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(root, ec);
    rootSetting() = (ec ? root : absolute).lexically_normal();
    currentSetting().reset();
}

void resetInstallationRoot()
{
    rootSetting().reset();
    currentSetting().reset();
}

fs::path installationRoot()
{
    if (rootSetting())
        return *rootSetting();
    return processDirectory().parent_path();
}

fs::path programFolder()
{
    if (rootSetting())
        return *rootSetting() / "PROG";
    return processDirectory();
}

fs::path currentFolder()
{
    return currentSetting() ? *currentSetting() : programFolder();
}

void setCurrentFolder(const fs::path& folder)
{
    currentSetting() = nativePath(folder.string());
}

CurrentFolderGuard::CurrentFolderGuard()
    : saved_(currentFolder())
{
}

CurrentFolderGuard::CurrentFolderGuard(const fs::path& folder)
    : saved_(currentFolder())
{
    setCurrentFolder(folder);
}

CurrentFolderGuard::~CurrentFolderGuard()
{
    currentSetting() = saved_;
}

namespace {

// `parts` from `start`, "." and ".." resolved on the text; with `search`, each
// component looked up on disk until one is missing.
fs::path walk(const std::vector<std::string>& parts, fs::path result, bool search)
{
    for (const std::string& part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (result.has_relative_path())
                result = result.parent_path();
            continue;
        }
        if (search) {
            if (const std::optional<std::string> found = findEntry(result, part)) {
                result /= *found;
                continue;
            }
            search = false;
        }
        result /= part;
    }
    return result;
}

// True when `path` is a native absolute path in its plain form: "/" and
// names, none of them empty, "." or "..", and no backslash. The walk of such
// a path as written gives the path itself.
bool plainAbsolute(std::string_view path)
{
    if (path.size() < 2 || path.front() != '/' || path.back() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    for (size_t start = 1; start < path.size();) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

fs::path nativePath(std::string_view path, const fs::path& base)
{
    std::error_code ec;
    // What the walk as written gives, without splitting and joining the text.
    if (plainAbsolute(path)) {
        fs::path written(path);
        if (fs::exists(fs::symlink_status(written, ec)))
            return written;
    }
    bool absolute = false;
    const std::vector<std::string> parts = splitComponents(path, absolute);
    const fs::path start = absolute ? fs::path("/") : (base.empty() ? currentFolder() : base);
    // A path that exists as written is what the search gives (the exact
    // spelling wins at each level): one look-up instead of one per component.
    fs::path written = walk(parts, start, false);
    if (fs::exists(fs::symlink_status(written, ec)))
        return written;
    return walk(parts, start, true);
}

std::string nativePathText(std::string_view path, const fs::path& base)
{
    std::string text = nativePath(path, base).string();
    const bool folder = !path.empty() && (path.back() == '\\' || path.back() == '/');
    if (folder && (text.empty() || text.back() != '/'))
        text += '/';
    return text;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() == b.size()) {
        bool ascii = true, equal = true;
        for (size_t i = 0; i < a.size(); ++i) {
            const unsigned char x = a[i], y = b[i];
            if (x >= 0x80 || y >= 0x80) {
                ascii = false;
                break;
            }
            if (std::tolower(x) != std::tolower(y)) {
                equal = false;
                break;
            }
        }
        if (ascii)
            return equal;
    }
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive)
        == 0;
}

bool matchesMask(std::string_view name, std::string_view mask)
{
    if (mask == "*.*" || mask == "*")
        return true;
    const QString n = QString::fromUtf8(name.data(), qsizetype(name.size())).toCaseFolded();
    const QString m = QString::fromUtf8(mask.data(), qsizetype(mask.size())).toCaseFolded();
    // Iterative glob with one backtrack point for the last "*".
    qsizetype i = 0, j = 0, star = -1, mark = 0;
    while (i < n.size()) {
        if (j < m.size() && (m[j] == u'?' || m[j] == n[i])) {
            ++i, ++j;
        } else if (j < m.size() && m[j] == u'*') {
            star = j++;
            mark = i;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < m.size() && m[j] == u'*')
        ++j;
    return j == m.size();
}
