// Checks that every #include "..." of the program points down its layers, so the first wrong
// include fails the build's tests:
//
//     platform  <-  app/core  <-  app/ui  <-  app/help  <-  transfer, browser, fileops, route
//               <-  app/mainwindow, app/cli  <-  app/main.cpp
//
// A folder may include itself and any folder below it. The four feature folders do not include
// each other, except for whether a transfer runs (transfer/TransferStatus.h), which the browser
// and the file commands read. The core has no widgets: none of the headers in the QtWidgets
// folder given, and no more has the command line (app/cli). tools/ share no code with the program;
// tests/ and bench/ sit on top and may include anything.
//
//     include-check <source root> <QtWidgets include folder>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer
{
    std::string folder; // relative to the source root, with a trailing slash
    int rank;           // a folder includes only folders of a lower rank, and itself
};

// Longest folder first, so that app/core/ wins over app/.
const std::vector<Layer> kLayers = {
    {"app/mainwindow/", 5}, {"app/cli/", 5},  {"app/core/", 1}, {"app/help/", 3},
    {"app/ui/", 2},         {"platform/", 0}, {"transfer/", 4}, {"browser/", 4},
    {"fileops/", 4},        {"route/", 4},    {"app/", 6},
};

// Headers of one feature that other features may read.
const std::vector<std::string> kSharedFeatureHeaders = {"transfer/TransferStatus.h"};

// Folders whose includes are checked, and the one file the top folder app/ holds.
const std::vector<std::string> kCheckedFolders = {"platform", "app",   "transfer", "browser",
                                                  "fileops",  "route", "tools"};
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
        if (file.rfind("app/", 0) == 0 && layerOf(file)->folder == "app/" && file != kProgramMain)
            fail(file, 0,
                 "app/ itself holds only main.cpp; this file belongs in one of its folders");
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
        if (!from || (from->folder != "app/core/" && from->folder != "app/cli/") ||
            m_widgets.empty())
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

// The sources of the checked folders, as paths from the root, sorted.
std::vector<std::string> sourcesUnder(const fs::path &root)
{
    std::vector<std::string> files;
    for (const std::string &folder : kCheckedFolders) {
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
        std::cout << files.size() << " files checked, " << checker.failures()
                  << " wrong includes\n";
        return checker.failures() == 0 ? 0 : 1;
    } catch (const std::exception &error) {
        // A folder that cannot be read fails the check; it must never pass unread.
        std::cerr << "include-check: " << error.what() << '\n';
        return 2;
    }
}
