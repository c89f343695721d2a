#pragma once

#include "platform/Prompt.h"
#include "transfer/TransferSession.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

// Receiving one kind of data: the request byte, every byte that comes written straight to a
// fresh temporary file (fillers and the end byte left out), the inactivity limit, and at the
// end the error log and the Save dialog, which copies the data to the user's file. Whatever
// ends the receive, what arrived is kept on disk.
class ReceiveSession : public TransferSession
{
    Q_OBJECT

public:
    explicit ReceiveSession(TransferLine &line);

    // The main window's folder and file selection, and SetFilePath for the saved file.
    void setSelectedFolder(std::function<QString()> folder)
    {
        m_selectedFolder = std::move(folder);
    }
    void setSelectedFile(std::function<QString()> path) { m_selectedFile = std::move(path); }
    void setFilePathHandler(std::function<void(const QString &)> handler)
    {
        m_setFilePath = std::move(handler);
    }
    // Stores the temporary file under the chosen name, throwing AppError when it cannot;
    // without a handler it is copied there.
    void setSaveHandler(std::function<void(const QString &from, const QString &to)> handler)
    {
        m_save = std::move(handler);
    }

    // Starts receiving that kind; true when the request went out.
    bool RxStart(quint8 code);
    void onIncoming() override;
    void abort() override;
    void onLineLost() override;
    // When nobody is left to answer while the log box or Save dialog is up (a logout), the
    // data goes to a file of its own in the start-up folder.
    void keepUnclaimedData();
    bool storeFailed() const { return !m_writeError.isEmpty(); }

protected:
    void finish() override;
    bool take(QByteArray &bytes) override;

private:
    void onInactivityTick();
    bool RxEnd();
    platform::SaveFileRequest saveRequest() const;
    std::optional<QString> unclaimedDataPath() const;
    bool saveReceived(const QString &kind, const QString &path);
    void tellWhereDataIs(platform::MessageIcon icon, const QString &why);

    QTimer m_tmrComms;            // the inactivity limit; looks at m_lastIncoming when it fires
    QElapsedTimer m_lastIncoming; // since the last data, or since the request
    bool m_awaitingSave = false;  // the data waits for its log box and Save dialog
    QString m_writeError;         // why the received data could not be stored, or ""
    std::function<QString()> m_selectedFolder;
    std::function<QString()> m_selectedFile;
    std::function<void(const QString &)> m_setFilePath;
    std::function<void(const QString &, const QString &)> m_save;
};
