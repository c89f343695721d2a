#include "ScreenReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace {

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &entry : value.toArray())
        list << entry.toString();
    return list;
}

AccessibleObject objectFrom(const QJsonObject &json)
{
    AccessibleObject object;
    object.role = json.value(QLatin1String("role")).toString();
    object.name = json.value(QLatin1String("name")).toString();
    object.description = json.value(QLatin1String("description")).toString();
    object.states = strings(json.value(QLatin1String("states")));
    object.actions = strings(json.value(QLatin1String("actions")));
    object.labelled = json.value(QLatin1String("labelled")).toBool();
    object.columns = json.value(QLatin1String("columns")).toInt(-1);
    object.items = strings(json.value(QLatin1String("items")));
    object.depth = json.value(QLatin1String("depth")).toInt();
    object.path = json.value(QLatin1String("path")).toString();
    return object;
}

// Runs a reader script on this process and returns what it wrote. The reader asks this process
// over D-Bus: the process keeps answering on its event loop until the reader is done.
QByteArray runReader(const QString &script, const QStringList &arguments, QString *error)
{
    QProcess reader;
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&reader, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    reader.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{script, QString::number(QCoreApplication::applicationPid())} +
                     arguments);
    loop.exec();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        *error = QStringLiteral("the reader failed: %1 %2")
                     .arg(reader.errorString(), QString::fromUtf8(reader.readAllStandardError()));
        return {};
    }
    return reader.readAllStandardOutput();
}

} // namespace

std::vector<AccessibleWindow> readAccessibleWindows(QString *error)
{
    std::vector<AccessibleWindow> windows;
    const QByteArray output = runReader(QStringLiteral(KZ_ATSPI_TREE), {}, error);
    if (!error->isEmpty())
        return windows;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(output, &parseError);
    if (!document.isArray()) {
        *error = QStringLiteral("the reader wrote no list: ") + parseError.errorString();
        return windows;
    }
    for (const QJsonValue &entry : document.array()) {
        AccessibleWindow window;
        window.title = entry.toObject().value(QLatin1String("title")).toString();
        for (const QJsonValue &object : entry.toObject().value(QLatin1String("objects")).toArray())
            window.objects.push_back(objectFrom(object.toObject()));
        windows.push_back(window);
    }
    return windows;
}

AccessibleWindow readAccessibleWindow(const QString &title, QString *error)
{
    // A window just shown reaches the registry a moment later, later still on a busy machine:
    // it is read again until it is there.
    const QDeadlineTimer deadline(15000);
    do {
        for (const AccessibleWindow &window : readAccessibleWindows(error)) {
            if (window.title == title)
                return window;
        }
    } while (error->isEmpty() && !deadline.hasExpired());
    if (error->isEmpty())
        *error = QStringLiteral("no showing window is called ") + title;
    return {};
}

QString doAccessibleAction(const QString &role, const QString &name, const QString &action)
{
    QString error;
    const QByteArray output =
        runReader(QStringLiteral(KZ_ATSPI_ACTION), {role, name, action}, &error);
    if (!error.isEmpty())
        return error;
    const QJsonDocument document = QJsonDocument::fromJson(output);
    if (!document.isObject())
        return QStringLiteral("the reader wrote no answer: ") + QString::fromUtf8(output);
    return document.object().value(QLatin1String("error")).toString();
}

QStringList namelessControls(const AccessibleWindow &window)
{
    QStringList nameless;
    for (const AccessibleObject &object : window.objects) {
        // The line edit inside an editable combo box is read as part of the box, which is
        // judged itself.
        const bool insideCombo =
            object.role == QLatin1String("text") &&
            object.path.contains(QRegularExpression(QStringLiteral("> combo box '[^>]*' #\\d+$")));
        if (object.has("focusable") && object.has("visible") && object.name.isEmpty() &&
            !object.labelled && !insideCombo)
            nameless << object.role + QLatin1String(" in") + object.path;
    }
    return nameless;
}
