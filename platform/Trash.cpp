#include "Trash.h"
#include "FileUri.h"
#include "NativeName.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray kInfoSuffix(".trashinfo");
constexpr qsizetype kNameMax = 255;
// Room left in an item's trash name for ".<n>" when the name is taken already.
constexpr qsizetype kNumberRoom = 6;
constexpr int kMostTries = 10000;

struct TrashPlace
{
    QByteArray folder; // the trash, with files/ and info/ in it
    QByteArray topdir; // the volume's top folder, for a relative Path; "" for the home trash
};

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray join(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// A folder of the user's own, made with mode 0700 when it is missing; never a link.
bool privateFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info = {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid();
}

bool trashFolders(const QByteArray &trash)
{
    return privateFolder(trash) && privateFolder(trash + "/files") &&
           privateFolder(trash + "/info");
}

QByteArray dataHome()
{
    QByteArray configured = qgetenv("XDG_DATA_HOME");
    if (configured.startsWith('/'))
        return configured;
    return qgetenv("HOME") + "/.local/share";
}

// Makes the folders of path that are missing, each for the user alone.
bool makeFolders(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0700);
    struct stat info = {};
    return (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST) &&
           ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The home trash, made if need be (its missing parents as well); "" when it cannot be.
QByteArray homeTrash()
{
    const QByteArray home = dataHome();
    if (!home.startsWith('/') || !makeFolders(home))
        return {};
    const QByteArray trash = home + "/Trash";
    return trashFolders(trash) ? trash : QByteArray();
}

// The highest folder above folder that lies on the same device.
QByteArray topFolderOf(QByteArray folder, dev_t device)
{
    while (folder != "/") {
        const QByteArray parent = parentOf(folder);
        struct stat info = {};
        if (::stat(parent.constData(), &info) != 0 || info.st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

// The device of path, or of its nearest folder that exists.
std::optional<dev_t> deviceOf(QByteArray path)
{
    struct stat info = {};
    while (::stat(path.constData(), &info) != 0) {
        if (path == "/")
            return std::nullopt;
        path = parentOf(path);
    }
    return info.st_dev;
}

// The trash for an item in folder. An item on the volume of the user's data folder goes to the
// home trash or nowhere; an item of another volume to that volume's trash: a rename, never a
// copy.
std::optional<TrashPlace> trashFor(const QByteArray &folder)
{
    const std::optional<dev_t> device = deviceOf(folder);
    if (!device)
        return std::nullopt;
    if (deviceOf(dataHome()) == device) {
        const QByteArray home = homeTrash();
        if (home.isEmpty())
            return std::nullopt;
        return TrashPlace{home, {}};
    }
    const QByteArray topdir = topFolderOf(folder, *device);
    const QByteArray trash = volumeTrash(topdir);
    if (trash.isEmpty())
        return std::nullopt;
    return TrashPlace{trash, topdir};
}

// The start of the item's trash name: its own name, shortened (at a character's start) so that
// the name, a number and ".trashinfo" fit in one file name.
QByteArray trashNameBase(const QByteArray &name)
{
    const qsizetype room = kNameMax - kInfoSuffix.size() - kNumberRoom;
    if (name.size() <= room)
        return name;
    qsizetype end = room;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.left(end);
}

QByteArray infoText(const TrashPlace &trash, const QByteArray &path)
{
    const QByteArray original =
        trash.topdir.isEmpty() ? path : path.mid(join(trash.topdir, {}).size());
    return "[Trash Info]\nPath=" + uriEscaped(original, UriMarks::Strict) + "\nDeletionDate=" +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() +
           "\n";
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Creates the item's info file under the first free name; the name, or "" when none could be
// made.
QByteArray createInfo(const TrashPlace &trash, const QByteArray &path)
{
    const QByteArray base = trashNameBase(path.mid(path.lastIndexOf('/') + 1));
    const QByteArray text = infoText(trash, path);
    for (int n = 1; n <= kMostTries; ++n) {
        QByteArray name = n == 1 ? base : base + '.' + QByteArray::number(n);
        const QByteArray info = trash.folder + "/info/" + name + kInfoSuffix;
        const int fd =
            ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return {};
        const bool written = writeAll(fd, text);
        struct stat taken = {};
        // An entry in files/ without its info file (left by another program) keeps its name.
        const bool free = ::lstat((trash.folder + "/files/" + name).constData(), &taken) != 0;
        if (::close(fd) == 0 && written && free)
            return name;
        ::unlink(info.constData());
        if (!written)
            return {};
    }
    return {};
}

} // namespace

QByteArray volumeTrash(const QByteArray &topdir)
{
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray shared = join(topdir, ".Trash");
    struct stat info = {};
    // An administrator's shared trash counts only when it is a real folder with the sticky bit.
    if (::lstat(shared.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        (info.st_mode & S_ISVTX)) {
        QByteArray mine = shared + '/' + uid;
        if (trashFolders(mine))
            return mine;
    }
    const QByteArray own = join(topdir, ".Trash-" + uid);
    return trashFolders(own) ? own : QByteArray();
}

bool moveToTrash(const QString &path)
{
    const QByteArray item = NativeName::encode(QDir::cleanPath(path));
    struct stat info = {};
    if (!item.startsWith('/') || item == "/" || ::lstat(item.constData(), &info) != 0)
        return false;
    const std::optional<TrashPlace> trash = trashFor(parentOf(item));
    if (!trash)
        return false;
    const QByteArray name = createInfo(*trash, item);
    if (name.isEmpty())
        return false;
    if (::rename(item.constData(), (trash->folder + "/files/" + name).constData()) != 0) {
        ::unlink((trash->folder + "/info/" + name + kInfoSuffix).constData());
        return false;
    }
    return true;
}

} // namespace platform
