// The peer of the start-up bench: the least a Qt Widgets program with our window's shape does
// before its main window shows (a main window with a tree beside a list).
#include <QApplication>
#include <QListView>
#include <QMainWindow>
#include <QSplitter>
#include <QTreeView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *panes = new QSplitter(&window);
    panes->addWidget(new QTreeView(panes));
    panes->addWidget(new QListView(panes));
    window.setCentralWidget(panes);
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
