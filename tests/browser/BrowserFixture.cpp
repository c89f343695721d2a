#include "BrowserFixture.h"

#include "core/Config.h"
#include "core/Paths.h"
#include "transfer/TransferState.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

BrowserFixture::BrowserFixture()
{
    Config::Files = FileSettings{};
    Transfer::TransferMode = TransferState::Idle;
    m_browser.setVolumeSource([this] {
        platform::Volume volume;
        volume.rootPath = m_volume.path();
        volume.type = platform::DriveType::Fixed;
        volume.ready = true;
        volume.volumeName = QStringLiteral("Test");
        return QList<platform::Volume>{volume};
    });
    m_browser.setUpdateFiles([this] { ++m_updates; });
    Config::setCurrentFileChanged([this] { ++m_updates; });
    m_tree.resize(300, 400);
    m_list.resize(500, 400);
    m_tree.show();
    m_list.show();
}

BrowserFixture::~BrowserFixture()
{
    Config::setCurrentFileChanged(nullptr);
    Transfer::TransferMode = TransferState::Idle;
}

QString BrowserFixture::pathOf(const QString &relative) const
{
    return relative.isEmpty() ? m_volume.path() : m_volume.path() + QLatin1Char('/') + relative;
}

QString BrowserFixture::makeFile(const QString &relative, const QByteArray &bytes)
{
    QString path = pathOf(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QString BrowserFixture::makeFolder(const QString &relative)
{
    QString path = pathOf(relative);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}

void BrowserFixture::settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    waitForListing();
}

void BrowserFixture::waitForListing()
{
    EXPECT_TRUE(::waitForListing(m_browser));
}

QStringList BrowserFixture::listedNames() const
{
    QStringList names;
    for (int row = 0; row < m_list.model()->rowCount(); ++row)
        names << m_list.model()->entry(row).name;
    return names;
}

QString BrowserFixture::selectedName() const
{
    const int row = m_list.selectedRow();
    return row < 0 ? QString() : m_list.model()->entry(row).name;
}

void BrowserFixture::loadDriveTree()
{
    m_browser.LoadDriveTree();
    waitForListing();
}

void BrowserFixture::expand(QTreeWidgetItem *node)
{
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(expandNode(m_browser, node));
}

void BrowserFixture::clickFolder(const QString &relative)
{
    QTreeWidgetItem *node = m_tree.nodeForKey(PathKey(pathOf(relative)));
    ASSERT_NE(node, nullptr) << relative.toStdString();
    m_browser.NodeClick(node);
    waitForListing();
}

void BrowserFixture::renameSelectedFile(const QString &name)
{
    m_list.startRename();
    auto *editor = m_list.currentView()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
}

QList<QString> BrowserFixture::messageTexts() const
{
    QList<QString> texts;
    for (const platform::MessageRequest &request : m_prompt.messages)
        texts << request.text;
    return texts;
}
