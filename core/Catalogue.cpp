#include "Catalogue.h"
#include "AppError.h"

#include <QFile>
#include <QHash>

namespace {

// The run time's "resource not found" error.
constexpr qint32 kResourceNotFound = 326;

// One text a line: the number, "=", the text up to the line's end (trailing blanks kept).
QHash<int, QString> loadCatalogue()
{
    QHash<int, QString> texts;
    QFile file(QStringLiteral(":/catalogue/texts.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        bool ok = false;
        const int number = line.left(equals).toInt(&ok);
        if (ok)
            texts.insert(number, QString::fromUtf8(line.mid(equals + 1)));
    }
    return texts;
}

const QHash<int, QString> &catalogue()
{
    static const QHash<int, QString> texts = loadCatalogue();
    return texts;
}

} // namespace

QString LoadText(int number)
{
    const auto found = catalogue().constFind(number);
    if (found == catalogue().constEnd())
        throw AppError(kResourceNotFound, QStringLiteral("KorvexZelmora"),
                       QStringLiteral("Resource with identifier '%1' not found").arg(number));
    return *found;
}

bool HasText(int number)
{
    return catalogue().contains(number);
}
