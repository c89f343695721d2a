#pragma once

#include "support/FileContents.h"
#include "support/ScriptedPrompt.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// The texts of every box the prompt was asked to show, in order.
inline QStringList messageTexts(const ScriptedPrompt &prompt)
{
    QStringList texts;
    for (const platform::MessageRequest &request : prompt.messages)
        texts.append(request.text);
    return texts;
}

// Makes a file holding bytes, and its folders; returns its path.
inline QString makeFileAt(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}
