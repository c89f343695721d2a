#include "ui/Localize.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A small window with one element of each kind, carrying numbers the way windows are built.
struct Form
{
    Form()
    {
        window.setWindowTitle(QStringLiteral("1060"));
        auto *central = new QWidget(&window);
        auto *layout = new QVBoxLayout(central);
        window.setCentralWidget(central);

        QMenu *file = window.menuBar()->addMenu(QStringLiteral("1000"));
        open = file->addAction(QStringLiteral("1001"));
        separator = file->addSeparator();
        recent = file->addAction(QString());
        named = file->addAction(QStringLiteral("Keep"));
        about =
            window.menuBar()->addMenu(QStringLiteral("1036"))->addAction(QStringLiteral("1039"));

        QToolBar *toolbar = window.addToolBar(QStringLiteral("tbToolBar"));
        send = toolbar->addAction(QStringLiteral("Send"));
        send->setToolTip(QStringLiteral("1040"));
        get = toolbar->addAction(QStringLiteral("Get"));
        get->setToolTip(QStringLiteral("1177"));
        auto *getMenu = new QMenu(&window);
        kelLog = getMenu->addAction(QStringLiteral("1137"));
        kelCal = getMenu->addAction(QStringLiteral("1138"));
        get->setMenu(getMenu);
        badTip = toolbar->addAction(QStringLiteral("Delete"));
        badTip->setToolTip(QStringLiteral("1046x"));

        for (const char *text : {"1098", "1069a", "Idle"})
            labels << new QLabel(QString::fromLatin1(text), central);
        for (const char *text : {"1069", "1069a", "0", "", "&Browse", "99999"})
            buttons << new QPushButton(QString::fromLatin1(text), central);
        buttons[3]->setToolTip(QStringLiteral("1046"));
        frame = new QGroupBox(QStringLiteral("1062"), central);

        tabs = new QTabWidget(central);
        tabs->addTab(new QWidget, QStringLiteral("1250"));
        tabs->setTabToolTip(0, QStringLiteral("1251"));
        tabs->addTab(new QWidget, QStringLiteral("1251x"));

        list = new QTreeWidget(central);
        list->setHeaderLabels(
            {QStringLiteral("1131"), QStringLiteral("1132"), QStringLiteral("SortSize")});

        for (QWidget *w : labels)
            layout->addWidget(w);
        for (QWidget *w : buttons)
            layout->addWidget(w);
        layout->addWidget(frame);
        layout->addWidget(tabs);
        layout->addWidget(list);

        owned = new QDialog(&window);
        owned->setWindowTitle(QStringLiteral("1062"));
        ownedButton = new QPushButton(QStringLiteral("1069"), owned);
    }

    QMainWindow window;
    QAction *open, *separator, *recent, *named, *about, *send, *get, *kelLog, *kelCal, *badTip;
    QList<QLabel *> labels;
    QList<QPushButton *> buttons;
    QGroupBox *frame;
    QTabWidget *tabs;
    QTreeWidget *list;
    QDialog *owned;
    QPushButton *ownedButton;
};

TEST(LocalizeForm, ReplacesTheNumbersEachElementCarries)
{
    Form form;
    LocalizeForm(&form.window);

    EXPECT_EQ(form.window.windowTitle(), QStringLiteral("KorvexZelmora"));
    EXPECT_EQ(form.window.menuBar()->actions()[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(form.open->text(), QStringLiteral("&Open"));
    EXPECT_EQ(form.separator->text(), QString());
    EXPECT_TRUE(form.separator->isSeparator());
    EXPECT_EQ(form.recent->text(), QString());
    EXPECT_EQ(form.named->text(), QStringLiteral("Keep"));
    EXPECT_EQ(form.about->text(), QStringLiteral("&About ")) << "trailing blank kept";

    EXPECT_EQ(form.send->toolTip(), QStringLiteral("Send file to analyzer"));
    EXPECT_EQ(form.send->text(), QStringLiteral("Send")) << "a toolbar button's text is its key";
    EXPECT_EQ(form.get->toolTip(), QStringLiteral("Receive data from analyzer"));
    EXPECT_EQ(form.kelLog->text(), QStringLiteral("Receive Logged Data"));
    EXPECT_EQ(form.kelCal->text(), QStringLiteral("Receive Calibration"));
    EXPECT_EQ(form.badTip->toolTip(), QStringLiteral("1046x")) << "tool tips are strict";

    EXPECT_EQ(form.labels[0]->text(), QStringLiteral("Current file:"));
    EXPECT_EQ(form.labels[1]->text(), QStringLiteral("1069a")) << "labels are strict";
    EXPECT_EQ(form.labels[2]->text(), QStringLiteral("Idle"));

    const QStringList expected = {QStringLiteral("OK"),      QStringLiteral("OK"),
                                  QStringLiteral("0"),       QString(),
                                  QStringLiteral("&Browse"), QStringLiteral("99999")};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(form.buttons[i]->text(), expected[i]) << "button " << i;
    EXPECT_EQ(form.buttons[3]->toolTip(), QStringLiteral("Delete"));
    EXPECT_EQ(form.frame->title(), QStringLiteral("Options"));

    EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("Run ID"));
    EXPECT_EQ(form.tabs->tabToolTip(0), QStringLiteral("Route Fields"));
    EXPECT_EQ(form.tabs->tabText(1), QStringLiteral("1251x"));

    EXPECT_EQ(form.list->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(form.list->headerItem()->text(1), QStringLiteral("Size"));
    EXPECT_EQ(form.list->headerItem()->text(2), QStringLiteral("SortSize"));

    EXPECT_EQ(form.owned->windowTitle(), QStringLiteral("1062")) << "a dialog localizes itself";
    EXPECT_EQ(form.ownedButton->text(), QStringLiteral("1069"));
}

TEST(LocalizeForm, WindowWithoutANumberKeepsItsCaption)
{
    for (const char *title : {"", "Route", "1060x", "-1"}) {
        QWidget window;
        window.setWindowTitle(QString::fromLatin1(title));
        auto *label = new QLabel(QStringLiteral("1131"), &window);
        LocalizeForm(&window);
        EXPECT_EQ(window.windowTitle(), QString::fromLatin1(title));
        EXPECT_EQ(label->text(), QStringLiteral("Name")) << "the rest is still localized";
    }
}

} // namespace
