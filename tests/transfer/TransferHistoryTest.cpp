#include "core/Catalogue.h"
#include "platform/NativeName.h"
#include "support/Controls.h"
#include "support/FileContents.h"
#include "support/WindowGaps.h"
#include "transfer/ColumnWidths.h"
#include "transfer/frmTransferHistory.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <unistd.h>

#include <sys/stat.h>

namespace {

using History = TransferHistoryModel;

class TransferHistoryTest : public ::testing::Test
{
protected:
    // A file with that content, and the record's line for it, ended minutesAgo.
    TransferRecordEntry transferred(const char *name, const QByteArray &content, int minutesAgo)
    {
        const QString path = m_folder.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        TransferRecordEntry entry;
        entry.when = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
        entry.model = "KEL-500";
        entry.direction = "receive";
        entry.kind = "Logged Data";
        entry.port = 1;
        entry.device = "/dev/serial/by-id/usb-KZ_Sim-if00-port0";
        entry.file = path;
        entry.bytes = content.size();
        entry.sha256 = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
        entry.ending = "complete";
        QString error;
        EXPECT_TRUE(m_record.append(entry, &error)) << error.toStdString();
        return entry;
    }

    QAbstractItemModel *table() const
    {
        return child<QTableView>(*m_history, "tblHistory")->model();
    }
    QString cell(int row, int column) const
    {
        return table()->data(table()->index(row, column)).toString();
    }
    // The whole path of a row's file, as its name's tool tip shows it.
    QString path(int row) const
    {
        return table()->data(table()->index(row, History::File), Qt::ToolTipRole).toString();
    }
    QStringList paths() const
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts << path(row);
        return texts;
    }
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts << cell(row, column);
        return texts;
    }

    void open()
    {
        m_history = std::make_unique<frmTransferHistory>(
            m_record, [this](const QString &folder) { m_opened << folder; }, nullptr);
        QSignalSpy done(m_history.get(), &frmTransferHistory::checkDone);
        ASSERT_TRUE(done.count() > 0 || done.wait(5000));
    }

    QTemporaryDir m_folder;
    TransferRecord m_record{m_folder.filePath("transfers.log")};
    std::unique_ptr<frmTransferHistory> m_history;
    QStringList m_opened;
};

// Newest first; a file changed since its transfer, or gone, says so; the others match.
TEST_F(TransferHistoryTest, ShowsEachFileAgainstItsRecordedSha256)
{
    transferred("old.txt", "the oldest data", 30);
    transferred("changed.txt", "as received", 20);
    transferred("gone.txt", "soon deleted", 10);
    transferred("new.txt", "the newest data, longest of all", 0);
    QFile::remove(m_folder.filePath("gone.txt"));
    QFile changed(m_folder.filePath("changed.txt"));
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write(" and edited later");
    changed.close();

    open();
    EXPECT_EQ(column(History::File),
              QStringList({"new.txt", "gone.txt", "changed.txt", "old.txt"}));
    EXPECT_EQ(column(History::Folder), QStringList(4, m_folder.path()));
    EXPECT_EQ(table()->data(table()->index(0, History::File), Qt::ToolTipRole).toString(),
              m_folder.filePath("new.txt"));
    EXPECT_EQ(column(History::Now),
              QStringList({LoadText(Text::T1476_Matches), LoadText(Text::T1478_Missing),
                           LoadText(Text::T1477_Changed), LoadText(Text::T1476_Matches)}));
    EXPECT_TRUE(child<QLabel>(*m_history, "lblSummary")->isVisibleTo(m_history.get()));
    EXPECT_TRUE(child<QLabel>(*m_history, "lblSummary")
                    ->text()
                    .startsWith(LoadText(Text::T1464_FilesThatNoLonger)));
    EXPECT_TRUE(
        child<QLabel>(*m_history, "lblSummary")->text().endsWith(m_folder.filePath("changed.txt")));

    // Sorted by size, bytes count as numbers; a double click asks for the file itself, and the
    // row's menu opens its folder.
    auto *view = child<QTableView>(*m_history, "tblHistory");
    view->sortByColumn(History::Bytes, Qt::AscendingOrder);
    EXPECT_EQ(column(History::Bytes), QStringList({"11", "12", "15", "31"}));
    QSignalSpy chosen(m_history.get(), &frmTransferHistory::fileChosen);
    emit view->doubleClicked(table()->index(0, History::Model));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), m_folder.filePath("changed.txt"));
    EXPECT_TRUE(m_opened.isEmpty());
    emit view->customContextMenuRequested(
        view->visualRect(table()->index(1, History::File)).center());
    auto *menu = m_history->findChild<QMenu *>("mnuRow");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().front()->trigger();
    EXPECT_EQ(m_opened, QStringList{m_folder.path()});
}

// A send that ended early took only the start of its file: that start is what the record's
// SHA-256 covers, so an untouched file matches and a change within that start shows.
TEST_F(TransferHistoryTest, SendThatEndedEarlyIsCheckedOverWhatWasSent)
{
    const QByteArray content = "the part that went out, and the rest that never did";
    for (const char *name : {"untouched.txt", "edited.txt"}) {
        TransferRecordEntry entry = transferred(name, content, 0);
        entry.direction = "send";
        entry.kind.clear();
        entry.bytes = 8;
        entry.sha256 =
            QCryptographicHash::hash(content.left(8), QCryptographicHash::Sha256).toHex();
        entry.ending = "aborted at the PC";
        QString error;
        ASSERT_TRUE(m_record.append(entry, &error)) << error.toStdString();
    }
    QFile edited(m_folder.filePath("edited.txt"));
    ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
    edited.write("THE");
    edited.close();

    open();
    QStringList states;
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (cell(row, History::Direction) == "send")
            states << QFileInfo(cell(row, History::File)).fileName() + " " +
                          cell(row, History::Now);
    }
    states.sort();
    EXPECT_EQ(states, QStringList({"edited.txt " + LoadText(Text::T1477_Changed),
                                   "untouched.txt " + LoadText(Text::T1476_Matches)}));
}

// A deep folder, a long device link and the hash still leave every column in view, how the
// transfer ended included, in a window within the screen.
TEST_F(TransferHistoryTest, OpensWithEveryColumnInViewWithinTheScreen)
{
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QString(40, 'f') + "/" + QString(40, 'g')));
    TransferRecordEntry entry =
        transferred(qPrintable(QString(40, 'f') + "/" + QString(40, 'g') + "/data.txt"), "x", 0);
    entry.device = "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00";
    QString error;
    ASSERT_TRUE(m_record.append(entry, &error)) << error.toStdString();
    open();
    m_history->show();
    const auto *table = child<QTableView>(*m_history, "tblHistory");
    const QHeaderView *header = table->horizontalHeader();
    for (int column = 0; column <= History::Now; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(header->sectionViewportPosition(column), 0);
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                  table->viewport()->width());
    }
    EXPECT_LE(m_history->frameGeometry().width(), m_history->screen()->availableGeometry().width());

    // The file's name shows whole; a wider window widens the name, not the last column.
    EXPECT_GT(header->sectionSize(History::File),
              QFontMetrics(table->font()).horizontalAdvance("data.txt"));
    const int nameWidth = header->sectionSize(History::File);
    const int lastWidth = header->sectionSize(History::Now);
    m_history->resize(m_history->width() + 200, m_history->height());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return header->sectionSize(History::File) == nameWidth + 200; }));
    EXPECT_EQ(header->sectionSize(History::Now), lastWidth);
}

// Columns are narrowed in the order given, to their headings while the room allows, and only
// past them, never below a readable floor, where it does not.
TEST(ColumnWidths, KeepHeadingsWhileTheRoomAllows)
{
    const std::vector<int> wanted{300, 200, 100, 80};
    const std::vector<int> headings{60, 70, 50, 90};
    const std::vector<int> order{1, 0, 2};
    struct Case
    {
        int room;
        std::vector<int> widths;
    };
    for (const Case &c : {Case{680, {300, 200, 100, 80}}, Case{600, {300, 120, 100, 80}},
                          Case{500, {250, 70, 100, 80}}, Case{300, {60, 70, 90, 80}},
                          Case{250, {60, 60, 50, 80}}, Case{100, {40, 40, 40, 80}}}) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(fitColumnWidths(wanted, headings, order, c.room), c.widths);
    }
}

// The find box looks in every column and the whole path, whatever the case; the boxes offer the
// kinds, analyzers and endings the record holds and narrow the rows with it; a double click on a
// narrowed row shows that row's file.
TEST_F(TransferHistoryTest, FilterNarrowsTheRowsByTextKindAnalyzerAndEnding)
{
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("Site North"));
    QList<TransferRecordEntry> entries;
    const auto add = [&](const char *name, const char *kind, const char *model, const char *ending,
                         int minutesAgo) {
        TransferRecordEntry entry = transferred(name, name, minutesAgo);
        entry.kind = kind;
        entry.model = model;
        entry.ending = ending;
        entries << entry;
    };
    add("Site North/a.txt", "Logged Data", "KEL-500", "complete", 40);
    add("b.txt", "Route Template", "KEL-500", "complete", 30);
    add("c.txt", "Logged Data", "DAX-2", "aborted at the PC", 20);
    add("d.txt", "Logged Data", "DAX-2", "complete", 10);
    // The record again, with each line's own kind, analyzer and ending.
    ASSERT_TRUE(QFile::remove(m_record.path()));
    for (const TransferRecordEntry &entry : entries) {
        QString error;
        ASSERT_TRUE(m_record.append(entry, &error)) << error.toStdString();
    }
    open();
    auto *find = child<QLineEdit>(*m_history, "edtFind");
    auto *kind = child<QComboBox>(*m_history, "cboKind");
    auto *model = child<QComboBox>(*m_history, "cboModel");
    auto *ending = child<QComboBox>(*m_history, "cboEnding");
    EXPECT_EQ(kind->count(), 3);
    EXPECT_EQ(model->count(), 3);
    EXPECT_EQ(ending->count(), 3);
    const auto choose = [](QComboBox *box, const QString &value) {
        box->setCurrentIndex(value.isEmpty() ? 0 : box->findData(value));
    };
    struct Case
    {
        QString text, kind, model, ending;
        QStringList files;
    };
    for (const Case &c :
         {Case{"", "", "", "", {"d.txt", "c.txt", "b.txt", "a.txt"}},
          Case{"site north", "", "", "", {"a.txt"}}, Case{"ROUTE", "", "", "", {"b.txt"}},
          Case{"", "Logged Data", "", "", {"d.txt", "c.txt", "a.txt"}},
          Case{"", "Logged Data", "DAX-2", "complete", {"d.txt"}},
          Case{"", "", "", "aborted at the PC", {"c.txt"}}, Case{"no such", "", "", "", {}}}) {
        SCOPED_TRACE((c.text + "|" + c.kind + "|" + c.model + "|" + c.ending).toStdString());
        find->setText(c.text);
        choose(kind, c.kind);
        choose(model, c.model);
        choose(ending, c.ending);
        EXPECT_EQ(column(History::File), c.files);
    }

    choose(model, "DAX-2");
    find->clear();
    child<QTableView>(*m_history, "tblHistory")->sortByColumn(History::File, Qt::AscendingOrder);
    ASSERT_EQ(column(History::File), QStringList({"c.txt", "d.txt"}));
    QSignalSpy chosen(m_history.get(), &frmTransferHistory::fileChosen);
    emit child<QTableView>(*m_history, "tblHistory")->doubleClicked(table()->index(1, 0));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), m_folder.filePath("d.txt"));
}

// A receive's line names its temporary file, and a save's line, later, the saved file: the
// history shows the receive once, with its own time and the saved file. A receive never saved
// shows where its data is; a save whose receive's line is missing still shows.
TEST_F(TransferHistoryTest, ReceiveSavedLaterIsOneRowWithTheSavedFile)
{
    TransferRecordEntry receive = transferred("temporary", "as received", 30);
    transferred("sent.txt", "sent meanwhile", 20);
    TransferRecordEntry unsaved = transferred("never saved", "still only here", 10);
    TransferRecordEntry save = receive;
    save.when = QDateTime::currentDateTime();
    save.file = m_folder.filePath("site 4.txt");
    save.savedFrom = receive.file;
    QFile::copy(receive.file, save.file);
    TransferRecordEntry orphan = save;
    orphan.file = m_folder.filePath("orphan.txt");
    orphan.savedFrom = m_folder.filePath("a line lost");
    QFile::copy(receive.file, orphan.file);
    QString error;
    ASSERT_TRUE(m_record.append(save, &error)) << error.toStdString();
    ASSERT_TRUE(m_record.append(orphan, &error)) << error.toStdString();

    open();
    EXPECT_EQ(paths(),
              QStringList({orphan.file, unsaved.file, m_folder.filePath("sent.txt"), save.file}));
    EXPECT_EQ(column(History::When).last(), receive.when.toString(Qt::ISODate));
    EXPECT_EQ(column(History::Now), QStringList(4, LoadText(Text::T1476_Matches)));
}

// What a line may name besides a file as it was left: each row says what it is, and nothing
// is opened, resolved against the working folder or read beyond what the record says.
TEST_F(TransferHistoryTest, EachRowSaysWhatItsFileIsWithoutOpeningTheOthers)
{
    const QString fifo = m_folder.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sparse = m_folder.filePath("sparse");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(5) << 30));
    }
    // A relative name and one cut at a NUL byte would both name this matching file.
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    const QString local = transferred("local.txt", "data", 0).file;
    const struct
    {
        QString file;
        QString now;
    } rows[] = {
        {fifo, LoadText(Text::T1494_NotARegularFile)},
        {"/dev/zero", LoadText(Text::T1494_NotARegularFile)},
        {m_folder.path(), LoadText(Text::T1494_NotARegularFile)},
        {sparse, LoadText(Text::T1477_Changed)}, // 5 GiB where the record says 4 bytes
        {"local.txt", LoadText(Text::T1495_NotChecked)},
        {local + QChar(0) + "tail", LoadText(Text::T1495_NotChecked)},
        {m_folder.filePath("gone.txt"), LoadText(Text::T1478_Missing)},
        {local, LoadText(Text::T1476_Matches)},
    };
    TransferRecordEntry entry = transferred("local.txt", "data", 0);
    for (const auto &row : rows) {
        entry.file = row.file;
        entry.when = entry.when.addSecs(1);
        QString error;
        ASSERT_TRUE(m_record.append(entry, &error)) << error.toStdString();
    }
    open();
    QStringList expected;
    for (const auto &row : rows)
        expected.prepend(NativeName::displayed(row.file) + " " + row.now);
    expected << local + " " + LoadText(Text::T1476_Matches)
             << local + " " + LoadText(Text::T1476_Matches);
    QStringList shown;
    for (int row = 0; row < table()->rowCount(); ++row)
        shown << path(row) + " " + cell(row, History::Now);
    EXPECT_EQ(shown, expected);

    // A double click on the relative one shows nothing, and its row has no menu.
    const int relative = int(paths().indexOf("local.txt"));
    QSignalSpy chosen(m_history.get(), &frmTransferHistory::fileChosen);
    auto *view = child<QTableView>(*m_history, "tblHistory");
    emit view->doubleClicked(table()->index(relative, History::File));
    emit view->customContextMenuRequested(
        view->visualRect(table()->index(relative, History::File)).center());
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(m_history->findChild<QMenu *>("mnuRow"), nullptr);
}

// Years of use: 50 000 lines naming files that are gone, with a FIFO, /dev/zero and a 5 GB
// file that is hashed for a long time. The window answers Escape while its table fills and the
// files are checked, and closing it does not wait for the check.
TEST_F(TransferHistoryTest, AnswersEscapeWhileAHugeRecordIsReadAndChecked)
{
    const QString fifo = m_folder.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sparse = m_folder.filePath("sparse");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(5) << 30));
    }
    TransferRecordEntry entry = transferred("first.txt", "data", 0);
    QByteArray lines;
    for (const QString &file : {sparse, QString("/dev/zero"), fifo}) {
        entry.file = file;
        entry.bytes = qint64(5) << 30;
        lines += TransferRecord::line(entry);
    }
    entry.bytes = 4;
    for (int i = 0; i < 50000; ++i) {
        entry.file = m_folder.filePath(QStringLiteral("gone/%1 logged data.txt").arg(i));
        lines += TransferRecord::line(entry);
    }
    {
        QFile record(m_record.path());
        ASSERT_TRUE(record.open(QIODevice::Append));
        ASSERT_EQ(record.write(lines), lines.size());
    }

    auto history = std::make_unique<frmTransferHistory>(m_record, nullptr, nullptr);
    history->show();
    // Watched from here: the record's rows and checks reach the window only through its event
    // loop, so every stretch of filling the table is counted, and building the window is not.
    const WindowGaps gaps;
    QSignalSpy finished(history.get(), &QDialog::finished);
    const QAbstractItemModel *table = child<QTableView>(*history, "tblHistory")->model();
    const QString lastMissing = m_folder.filePath("gone/49999 logged data.txt");
    // Every line is in the table, and the newest missing file has been checked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return table->rowCount() == 50004 &&
                   table->data(table->index(0, History::Now)).toString() ==
                       LoadText(Text::T1478_Missing);
        },
        60000));
    EXPECT_EQ(table->data(table->index(0, History::File), Qt::ToolTipRole).toString(), lastMissing);
    EXPECT_LE(gaps.longestCpuMs(), WindowGaps::scaled(100))
        << "longest wall-clock gap: " << gaps.longestWallMs();

    // The 5 GB file is still being hashed, or waits its turn.
    QCoreApplication::postEvent(history.get(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(finished.wait(1000));
    EXPECT_FALSE(history->isVisible());
    history.reset();
}

// A file whose reads never return (a network folder that went away) is left as not answering
// once it has given nothing for a while; the files after it are still checked.
TEST_F(TransferHistoryTest, FileThatHangsIsLeftAsNotAnsweringAndTheOthersAreChecked)
{
    transferred("oldest.txt", "one", 30);
    const QString hung = transferred("hung.txt", "two", 20).file;
    transferred("newest.txt", "three", 10);
    // Stands in for read(2), and never returns for hung.txt until the test is over.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    const FileMatchCheck::Reader reader = [hung, released](int fd, char *buffer, qint64 size) {
        if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)) == hung)
            released.wait();
        return qint64(::read(fd, buffer, size_t(size)));
    };
    auto check = std::make_unique<FileMatchCheck>(300, reader);
    QMap<int, FileMatchCheck::Match> matches;
    QObject::connect(
        check.get(), &FileMatchCheck::checked,
        [&matches](int index, FileMatchCheck::Match match) { matches[index] = match; });
    QSignalSpy finished(check.get(), &FileMatchCheck::finished);
    check->start(m_record);
    EXPECT_TRUE(finished.wait(10000));
    EXPECT_EQ(matches.value(0), FileMatchCheck::Match::Matches);
    EXPECT_EQ(matches.value(1), FileMatchCheck::Match::NoAnswer);
    EXPECT_EQ(matches.value(2), FileMatchCheck::Match::Matches);
    // Given up with its thread still stuck: nothing waits for it, and it ends when let go.
    check.reset();
    release->set_value();
}

TEST_F(TransferHistoryTest, EmptyRecordSaysSo)
{
    open();
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_EQ(child<QLabel>(*m_history, "lblSummary")->text(),
              LoadText(Text::T1480_NoTransferHasBeen));
}

// Names with tabs, line feeds, "%" and bytes that are not UTF-8 come back as themselves.
TEST(TransferRecordLine, KeepsEveryFieldExactly)
{
    TransferRecordEntry entry;
    entry.when = QDateTime::fromString("2026-12-24T10:15:00+01:00", Qt::ISODate);
    entry.model = "ORVIS Daxlume";
    entry.direction = "send";
    entry.port = 8;
    entry.device = "/dev/ttyUSB0";
    entry.file = QString("/data/100%\tdone\nreally ") + QChar(0xDC00 + 0xE9) + ".txt";
    entry.bytes = qint64(5) << 30;
    entry.sha256 = QByteArray(64, 'a');
    entry.ending = "line lost";
    entry.savedFrom = QString("/tmp/a\tb%") + QChar(0xDC00 + 0xFF);
    const QByteArray line = TransferRecord::line(entry);
    EXPECT_EQ(line.count('\n'), 1);
    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_TRUE(line.contains("2026-12-24T10:15:00+01:00"));
    const std::optional<TransferRecordEntry> back = TransferRecord::parse(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->when, entry.when);
    EXPECT_EQ(back->file, entry.file);
    EXPECT_EQ(back->bytes, entry.bytes);
    EXPECT_EQ(back->port, 8);
    EXPECT_EQ(back->ending, entry.ending);
    EXPECT_EQ(back->savedFrom, entry.savedFrom);
    EXPECT_FALSE(TransferRecord::parse("not a record line\n"));
}

} // namespace
