// A stand-in program that is a real ELF executable, for what only starts such programs. It
// records its call as the stand-in scripts of FakePrograms do: the argument count, each
// argument and the working folder, each ended by a NUL byte. The file "<its path>.record"
// beside it names the record; "<record>.exit" holds the exit code.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string contentsOf(const std::string &path)
{
    std::string text;
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 126;
    const std::string log = contentsOf(std::string(self, size_t(length)) + ".record");
    if (log.empty())
        return 126;
    std::string record = std::to_string(argc - 1) + '\0';
    for (int i = 1; i < argc; ++i)
        record += std::string(argv[i]) + '\0';
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder))
        record += std::string(folder) + '\0';
    const std::string part = log + ".part";
    if (FILE *file = std::fopen(part.c_str(), "wb")) {
        std::fwrite(record.data(), 1, record.size(), file);
        std::fclose(file);
        std::rename(part.c_str(), log.c_str());
    }
    return std::atoi(contentsOf(log + ".exit").c_str());
}
