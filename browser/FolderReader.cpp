#include "FolderReader.h"
#include "FolderScan.h"

#include "platform/NativeName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace browser {

namespace {

constexpr unsigned int kFactsMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME;

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Follows links, as the list does: a link to a file is listed as that file.
bool statAt(int folder, const char *name, struct statx &facts)
{
    return statx(folder, name, AT_STATX_SYNC_AS_STAT, kFactsMask, &facts) == 0;
}

FileFacts factsOf(const char *name, const struct statx &facts)
{
    FileFacts file;
    file.name = NativeName::decode(QByteArray::fromRawData(name, qsizetype(std::strlen(name))));
    file.size = qint64(facts.stx_size);
    file.modifiedMsecs = qint64(facts.stx_mtime.tv_sec) * 1000 + facts.stx_mtime.tv_nsec / 1000000;
    file.executable = (facts.stx_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    return file;
}

QByteArray headAt(int folder, const QByteArray &name, qint64 limit)
{
    const int fd = openat(folder, name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray bytes(limit, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += got;
    }
    close(fd);
    bytes.truncate(filled);
    return bytes;
}

// An open folder, closed when it goes.
class OpenFolder
{
public:
    explicit OpenFolder(const QString &folder)
    {
        const int fd =
            ::open(NativeName::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_error = fd < 0 ? errno : 0;
        if (fd >= 0)
            m_dir = fdopendir(fd);
        if (fd >= 0 && !m_dir) {
            m_error = errno;
            close(fd);
        }
    }
    ~OpenFolder()
    {
        if (m_dir)
            closedir(m_dir);
    }
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    bool isOpen() const { return m_dir != nullptr; }
    int error() const { return m_error; }
    int fd() const { return dirfd(m_dir); }
    dirent *next() { return readdir(m_dir); }

    // Whether the entry is a folder; links and file systems that give no type are asked.
    bool isFolder(const dirent *entry)
    {
        if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            return entry->d_type == DT_DIR;
        struct statx facts = {};
        return statAt(fd(), entry->d_name, facts) && S_ISDIR(facts.stx_mode);
    }

private:
    DIR *m_dir = nullptr;
    int m_error = 0;
};

class SystemFolderReader : public FolderReader
{
public:
    bool open(const QString &folder, int &error) override
    {
        m_folder = std::make_unique<OpenFolder>(folder);
        error = m_folder->error();
        return m_folder->isOpen();
    }

    std::optional<FileFacts> nextFile() override
    {
        while (const dirent *entry = m_folder->next()) {
            switch (entry->d_type) {
            case DT_DIR:
                if (!isDotOrDotDot(entry->d_name))
                    m_subfolders << NativeName::decode(QByteArray(entry->d_name));
                continue;
            case DT_REG:
            case DT_LNK:
            case DT_UNKNOWN:
                break;
            default:
                continue; // devices, pipes, sockets
            }
            struct statx facts = {};
            if (!statAt(m_folder->fd(), entry->d_name, facts))
                continue;
            if (S_ISREG(facts.stx_mode))
                return factsOf(entry->d_name, facts);
            if (S_ISDIR(facts.stx_mode))
                m_subfolders << NativeName::decode(QByteArray(entry->d_name));
        }
        return std::nullopt;
    }

    QStringList subfolders() override { return m_subfolders; }

    bool removed() override
    {
        struct stat folder = {};
        return fstat(m_folder->fd(), &folder) != 0 || folder.st_nlink == 0;
    }

    QByteArray head(const QString &name, qint64 limit) override
    {
        return headAt(m_folder->fd(), NativeName::encode(name), limit);
    }

private:
    std::unique_ptr<OpenFolder> m_folder;
    QStringList m_subfolders;
};

class SystemSubfolderReader : public SubfolderReader
{
public:
    QStringList subfolderNames(const QString &folder) override
    {
        return browser::subfolderNames(folder);
    }
    std::optional<bool> hasSubfolder(const QString &folder, int maxEntries) override
    {
        return browser::hasSubfolder(folder, maxEntries);
    }
};

} // namespace

std::shared_ptr<SubfolderReader> systemSubfolderReader()
{
    return std::make_shared<SystemSubfolderReader>();
}

std::unique_ptr<FolderReader> systemFolderReader()
{
    return std::make_unique<SystemFolderReader>();
}

std::optional<FileFacts> fileFacts(const QString &path)
{
    const QByteArray bytes = NativeName::encode(path);
    struct statx facts = {};
    if (!statAt(AT_FDCWD, bytes.constData(), facts) || !S_ISREG(facts.stx_mode))
        return std::nullopt;
    const qsizetype slash = bytes.lastIndexOf('/');
    return factsOf(bytes.constData() + slash + 1, facts);
}

QByteArray fileHead(const QString &path, qint64 limit)
{
    return headAt(AT_FDCWD, NativeName::encode(path), limit);
}

QStringList subfolderNames(const QString &folder)
{
    QStringList names;
    OpenFolder open(folder);
    if (!open.isOpen())
        return names;
    while (const dirent *entry = open.next()) {
        if (!isDotOrDotDot(entry->d_name) && open.isFolder(entry))
            names << NativeName::decode(QByteArray(entry->d_name));
    }
    std::sort(names.begin(), names.end(), nameLess);
    return names;
}

std::optional<bool> hasSubfolder(const QString &folder, int maxEntries)
{
    OpenFolder open(folder);
    if (!open.isOpen())
        return false;
    int entries = 0;
    while (const dirent *entry = open.next()) {
        if (!isDotOrDotDot(entry->d_name) && open.isFolder(entry))
            return true;
        if (++entries == maxEntries)
            return std::nullopt;
    }
    return false;
}

} // namespace browser
