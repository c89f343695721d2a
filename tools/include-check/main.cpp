// Checks that every #include "..." of the program points down its layers, so the first wrong
// include fails the build's tests:
//
//     platform  <-  core  <-  ui  <-  help  <-  transfer, browser, fileops, route
//               <-  mainwindow, cli  <-  app (main.cpp)
//
// Each top-level folder of the program is one layer. A folder may include itself and any folder
// below it. The four feature folders do not include each other, except for whether a transfer
// runs (transfer/TransferStatus.h), which the browser and the file commands read. The core has
// no widgets: none of the headers in the QtWidgets folder given, and no more has the command
// line (cli). tools/ share no code with the program; tests/ and bench/ sit on top and may
// include anything.
//
// It also checks that every top-level folder with sources is a layer or one of those three, and
// that the table of layers in HACKING.md names the same folders in the same order, so the picture
// a newcomer reads is the one this check holds.
//
//     include-check <source root> <QtWidgets include folder>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer
{
    std::string folder; // relative to the source root, with a trailing slash
    int rank;           // a folder includes only folders of a lower rank, and itself
};

// Bottom to top, as HACKING.md's table lists them.
const std::vector<Layer> kLayers = {
    {"platform/", 0},   {"core/", 1},    {"ui/", 2},      {"help/", 3},
    {"transfer/", 4},   {"browser/", 4}, {"fileops/", 4}, {"route/", 4},
    {"mainwindow/", 5}, {"cli/", 5},     {"app/", 6},
};

// Top-level folders with sources that are not the program's.
const std::vector<std::string> kOtherFolders = {"tools/", "tests/", "bench/"};

// Headers of one feature that other features may read.
const std::vector<std::string> kSharedFeatureHeaders = {"transfer/TransferStatus.h"};

// The one source file the top folder app/ holds.
const std::string kProgramMain = "app/main.cpp";

std::optional<Layer> layerOf(const std::string &path)
{
    for (const Layer &layer : kLayers)
        if (path.rfind(layer.folder, 0) == 0)
            return layer;
    return std::nullopt;
}

bool isSource(const fs::path &path)
{
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".h";
}

class Checker
{
public:
    Checker(fs::path root, fs::path widgets)
        : m_root(std::move(root)), m_widgets(std::move(widgets))
    {
    }

    void checkFile(const std::string &file)
    {
        if (file.rfind("app/", 0) == 0 && file != kProgramMain)
            fail(file, 0, "app/ holds only main.cpp; this file belongs in the layer it serves");
        std::ifstream in(m_root / file);
        std::string line;
        int lineNumber = 0;
        static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
        static const std::regex angled(R"(^\s*#\s*include\s*<([^>]+)>)");
        while (std::getline(in, line)) {
            ++lineNumber;
            std::smatch match;
            if (std::regex_search(line, match, quoted))
                checkInclude(file, lineNumber, match[1]);
            else if (std::regex_search(line, match, angled))
                checkSystemInclude(file, lineNumber, match[1]);
        }
    }

    int failures() const { return m_failures; }

private:
    // The included file as a path from the root: beside the including file when it is there
    // (or has no folder in its name), else from the root.
    std::string resolve(const std::string &file, const std::string &included) const
    {
        const fs::path beside = fs::path(file).parent_path() / included;
        if (fs::exists(m_root / beside) || included.find('/') == std::string::npos)
            return beside.lexically_normal().generic_string();
        return fs::path(included).lexically_normal().generic_string();
    }

    void checkInclude(const std::string &file, int line, const std::string &included)
    {
        const std::string target = resolve(file, included);
        if (file.rfind("tools/", 0) == 0) {
            const std::string tool = file.substr(0, file.find('/', 6) + 1);
            if (target.rfind(tool, 0) != 0)
                fail(file, line, "includes " + target + ": a tool shares no code with the program");
            return;
        }
        const std::optional<Layer> from = layerOf(file);
        const std::optional<Layer> to = layerOf(target);
        if (!from || !to || from->folder == to->folder)
            return;
        if (to->rank < from->rank)
            return;
        if (to->rank == from->rank &&
            std::find(kSharedFeatureHeaders.begin(), kSharedFeatureHeaders.end(), target) !=
                kSharedFeatureHeaders.end())
            return;
        fail(file, line,
             "includes " + target + ": " + from->folder + " may include only " +
                 allowedBelow(*from));
    }

    void checkSystemInclude(const std::string &file, int line, const std::string &included)
    {
        const std::optional<Layer> from = layerOf(file);
        if (!from || (from->folder != "core/" && from->folder != "cli/") || m_widgets.empty())
            return;
        const std::string name =
            included.rfind("QtWidgets/", 0) == 0 ? included.substr(10) : included;
        if (fs::exists(m_widgets / name))
            fail(file, line, "includes <" + included + ">: " + from->folder + " has no widgets");
    }

    static std::string allowedBelow(const Layer &from)
    {
        std::vector<Layer> below;
        std::copy_if(kLayers.begin(), kLayers.end(), std::back_inserter(below),
                     [&from](const Layer &layer) { return layer.rank < from.rank; });
        std::stable_sort(below.begin(), below.end(),
                         [](const Layer &a, const Layer &b) { return a.rank < b.rank; });
        std::string folders = from.folder;
        for (const Layer &layer : below)
            folders += ", " + layer.folder;
        return folders;
    }

    void fail(const std::string &file, int line, const std::string &why)
    {
        std::cerr << file << ':' << line << ": " << why << '\n';
        ++m_failures;
    }

    fs::path m_root;
    fs::path m_widgets;
    int m_failures = 0;
};

bool hasSources(const fs::path &folder)
{
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && isSource(entry.path()))
            return true;
    return false;
}

bool isNamed(const std::string &folder)
{
    return layerOf(folder) ||
           std::find(kOtherFolders.begin(), kOtherFolders.end(), folder) != kOtherFolders.end();
}

// Top-level folders with sources that are neither a layer nor tools/, tests/ or bench/. Build
// folders (they hold a CMakeCache.txt) and hidden ones are left out.
int unnamedFolders(const fs::path &root)
{
    int failures = 0;
    for (const auto &entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.front() == '.' ||
            fs::exists(entry.path() / "CMakeCache.txt") || isNamed(name + "/") ||
            !hasSources(entry.path()))
            continue;
        std::cerr << name << "/: holds sources but is no layer of HACKING.md\n";
        ++failures;
    }
    return failures;
}

// The folders of HACKING.md's table of layers (its rows that begin with a folder in backquotes),
// in the order they stand there.
std::vector<std::string> foldersInHacking(const fs::path &root)
{
    std::ifstream in(root / "HACKING.md");
    if (!in)
        throw std::runtime_error("cannot read HACKING.md");
    static const std::regex row(R"(^\| `([a-z]+/)` \|)");
    std::vector<std::string> folders;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        if (std::regex_search(line, match, row))
            folders.push_back(match[1]);
    }
    return folders;
}

std::vector<std::string> layerFolders()
{
    std::vector<std::string> folders;
    folders.reserve(kLayers.size());
    for (const Layer &layer : kLayers)
        folders.push_back(layer.folder);
    return folders;
}

int hackingDisagrees(const fs::path &root)
{
    const std::vector<std::string> layers = layerFolders();
    if (foldersInHacking(root) == layers)
        return 0;
    std::cerr << "HACKING.md: its table of layers does not list, bottom to top,";
    for (const std::string &folder : layers)
        std::cerr << ' ' << folder;
    std::cerr << '\n';
    return 1;
}

// The sources of the layers and the tools, as paths from the root, sorted.
std::vector<std::string> sourcesUnder(const fs::path &root)
{
    std::vector<std::string> folders = layerFolders();
    folders.emplace_back("tools/");
    std::vector<std::string> files;
    for (const std::string &folder : folders) {
        if (!fs::exists(root / folder))
            continue;
        for (const auto &entry : fs::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file() && isSource(entry.path()))
                files.push_back(fs::relative(entry.path(), root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: include-check <source root> <QtWidgets include folder>\n";
        return 2;
    }
    try {
        const fs::path root = argv[1];
        Checker checker(root, argv[2]);
        const std::vector<std::string> files = sourcesUnder(root);
        for (const std::string &file : files)
            checker.checkFile(file);
        const int folderFailures = unnamedFolders(root) + hackingDisagrees(root);
        std::cout << files.size() << " files checked, " << checker.failures() << " wrong includes, "
                  << folderFailures << " folders out of place\n";
        return checker.failures() + folderFailures == 0 ? 0 : 1;
    } catch (const std::exception &error) {
        // A folder that cannot be read fails the check; it must never pass unread.
        std::cerr << "include-check: " << error.what() << '\n';
        return 2;
    }
}
