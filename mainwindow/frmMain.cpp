#include "frmMain.h"

#include "FrameLayout.h"
#include "PathLabel.h"
#include "SplitterGrip.h"
#include "WindowPlace.h"
#include "core/Config.h"
#include "core/FileSystem.h"
#include "core/Twips.h"
#include "help/frmSplash.h"
#include "ui/Localize.h"

#include "browser/FileBrowser.h"
#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "platform/Prompt.h"
#include "platform/WidgetDefaults.h"
#include "platform/WindowFrame.h"
#include "transfer/ToolbarRouter.h"
#include "transfer/TransferCommands.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <optional>

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent), m_fileSystem(std::make_unique<FileSystem>()), m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("1060"));
    m_client->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(m_client);

    createMenus();
    createPanes();
    createStrip();
    createToolbar();
    m_picSplitter = new QFrame(m_client);
    m_picSplitter->setObjectName(QStringLiteral("picSplitter"));
    m_picSplitter->setAutoFillBackground(true);
    m_picSplitter->setPalette(QPalette(QColor(0x80, 0x80, 0x80)));
    m_picSplitter->hide();
    connectBrowser();
    connectHelp();
    connectFileOps();
    connectRoute();
    createTransfer();
    updateMinimumSize();

    qApp->installEventFilter(this);
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
    delete m_splash;
}

void frmMain::startUp()
{
    startUpToShow();
    finishStartUp();
}

void frmMain::startUpToShow()
{
    beginBusyPointer();
    showSplash();
    localizeMainWindow();
    initHelp();
    loadSettings();
    applyDisplaySettings();
    SetViewMode(Config::Display.ViewMode);
    setUpListColumns();
    UpdateMenusButtons();
    UpdateFiles();
    setTransferIdle();
    enablePanes();
}

void frmMain::finishStartUp()
{
    LoadDriveTree();
    m_browser->ShowFirstFolder();
    setFocusInList();
    startUpTransfer();
    endBusyPointer();
    splashMainLoaded();
    startAdapterWatch();
    // After the start, in the window's own turn: the box waits for an answer.
    QTimer::singleShot(0, this, &frmMain::tellKeptRoutes);
}

void frmMain::beginBusyPointer()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void frmMain::localizeMainWindow()
{
    LocalizeForm(this);
}

void frmMain::loadSettings()
{
    // A first start centres the window on the primary screen, measured at its whole-number DPI
    // as the window converts the place back to pixels.
    const QScreen *primary = QGuiApplication::primaryScreen();
    const TwipsScale scale(qRound(primary->logicalDotsPerInchX()),
                           qRound(primary->logicalDotsPerInchY()));
    Config::GetSettings(QSizeF(scale.toTwipsX(primary->geometry().width()),
                               scale.toTwipsY(primary->geometry().height())));
}

void frmMain::applyDisplaySettings()
{
    const DisplaySettings &display = Config::Display;
    const TwipsScale scale = twipsScale();
    // The stored place is the window's outer frame; a size below the minimum opens at it.
    updateMinimumSize();
    const QMargins margins = platform::frameMargins(this);
    const QSize minimum = minimumSize().grownBy(margins);
    const QSize size =
        QSize(scale.toPixelsX(display.Width), scale.toPixelsY(display.Height)).expandedTo(minimum);
    platform::placeFrame(
        this, onAScreen(QRect(QPoint(scale.toPixelsX(display.Left), scale.toPixelsY(display.Top)),
                              size)));
    setWindowState(WindowPlace::windowStateOf(display.State));
    m_splitterLeft = display.Split;
    m_imgSplitter->move(scale.toPixelsX(m_splitterLeft), m_imgSplitter->y());
    SizeControls();
}

QRect frmMain::onAScreen(const QRect &frame) const
{
    QList<QRect> screens;
    for (const QScreen *each : QGuiApplication::screens())
        screens.append(each->geometry());
    return WindowPlace::onAScreen(frame, screens, screen()->geometry());
}

void frmMain::enablePanes()
{
    m_tvTreeView->setEnabled(true);
    m_lvListView->setEnabled(true);
}

// The keys go where the commands act: the list has the focus when the window first shows.
void frmMain::setFocusInList()
{
    FocusInTree = false;
    m_lvListView->currentView()->setFocus(Qt::OtherFocusReason);
}

void frmMain::endBusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Closing is never refused.
    shutDownTransfer();
    closeOtherWindows();
    storeDisplaySettings();
    saveAllSettings();
    event->accept();
}

void frmMain::endSession()
{
    if (platform::askingStopped())
        return;
    platform::stopAsking();
    platform::cancelOpenPrompts();
    close();
    QCoreApplication::exit(0);
}

void frmMain::endWithoutDisplay()
{
    platform::stopAsking();
    shutDownTransfer();
    keepUnsavedRoute();
    storeDisplaySettings();
    saveAllSettings();
}

void frmMain::closeOtherWindows()
{
    // Modal windows first, the most recently opened on top of the stack.
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal == this || !modal->close())
            break;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != this && window->isVisible())
            window->close();
    }
}

void frmMain::storeDisplaySettings()
{
    WindowPlace::store(Config::Display, WindowPlace::stateOf(isMinimized(), isMaximized()),
                       frameGeometry(), twipsScale(), m_splitterLeft, m_lvListView->viewMode());
}

void frmMain::saveAllSettings()
{
    Config::SaveSettings();
}

TwipsScale frmMain::twipsScale() const
{
    return TwipsScale(logicalDpiX(), logicalDpiY());
}

int frmMain::windowWidthTwips() const
{
    return twipsScale().toTwipsX(frameGeometry().width());
}

float frmMain::splitterLeft() const
{
    return m_splitterLeft;
}

FrameMetrics frmMain::currentMetrics() const
{
    const TwipsScale scale = twipsScale();
    FrameMetrics metrics;
    metrics.minimized = isMinimized();
    metrics.windowWidth = windowWidthTwips();
    metrics.innerWidth = scale.toTwipsX(m_client->width());
    metrics.innerHeight = scale.toTwipsY(m_client->height());
    metrics.toolbarVisible = !m_tbToolBar->isHidden();
    metrics.toolbarHeight = scale.toTwipsY(m_tbToolBar->sizeHint().height());
    // "Current file:" sizes itself to its text.
    const QSize captionSize = m_lblFile[0]->sizeHint();
    metrics.fileLabel = {scale.toTwipsX(m_lblFile[0]->x()), scale.toTwipsY(m_lblFile[0]->y()),
                         scale.toTwipsX(captionSize.width()), scale.toTwipsY(captionSize.height())};
    const PathLabel *pathLabel = currentFileLabel();
    metrics.pathLabelHeight = [pathLabel, scale](int width) {
        return scale.toTwipsY(pathLabel->wrappedHeight(scale.toPixelsX(width)));
    };
    metrics.progressHeight = scale.toTwipsY(m_Progress->sizeHint().height());
    metrics.statusBarHeight = scale.toTwipsY(m_sbStatusBar->sizeHint().height());
    metrics.splitterWidth = scale.toTwipsX(m_imgSplitter->width());
    return metrics;
}

void frmMain::SizeControls(float &x)
{
    const std::optional<FrameGeometry> geometry = FrameLayout::SizeControls(currentMetrics(), x);
    if (!geometry)
        return;
    m_splitterLeft = x;
    placeControls(*geometry);
}

void frmMain::SizeControls()
{
    float x = splitterLeft();
    SizeControls(x);
}

void frmMain::placeControls(const FrameGeometry &geometry)
{
    const TwipsScale scale = twipsScale();
    const auto pixels = [&scale](const TwipsRect &rect) {
        return QRect(scale.toPixelsX(rect.left), scale.toPixelsY(rect.top),
                     scale.toPixelsX(rect.width), scale.toPixelsY(rect.height));
    };
    m_tbToolBar->setGeometry(pixels(geometry.toolbar));
    m_tvTreeView->setGeometry(pixels(geometry.tree));
    m_lvListView->setGeometry(pixels(geometry.list));
    m_imgSplitter->setGeometry(pixels(geometry.splitter));
    m_lblFile[0]->resize(m_lblFile[0]->sizeHint());
    // Rounded on its own, the path could end a pixel past the strip that holds it.
    const QRect strip = pixels(geometry.picFile);
    QRect path = pixels(geometry.pathLabel);
    path.setRight(std::min(path.right(), strip.width() - 1));
    m_lblFile[1]->setGeometry(path);
    m_picFile->setGeometry(strip);
    m_Progress->setGeometry(pixels(geometry.progress));
    m_sbStatusBar->setGeometry(pixels(geometry.statusBar));
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    updateMinimumSize();
    SizeControls();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A window that started minimized was never laid out: it is when it is first restored.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        SizeControls();
}

// At least kMinimumWindowWidth wide, borders included, and high enough to show the menus, the
// toolbar, the panes, the strip and the status bar.
void frmMain::updateMinimumSize()
{
    const TwipsScale scale = twipsScale();
    const QMargins margins = platform::frameMargins(this);
    const QSize minimum(scale.toPixelsX(FrameLayout::kMinimumWindowWidth) - margins.left() -
                            margins.right(),
                        menuBar()->sizeHint().height() +
                            scale.toPixelsY(FrameLayout::MinimumInnerHeight(currentMetrics())));
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
}

void frmMain::startSplitterDrag()
{
    const TwipsScale scale = twipsScale();
    const TwipsRect splitter{
        static_cast<int>(std::lround(m_splitterLeft)), scale.toTwipsY(m_imgSplitter->y()),
        scale.toTwipsX(m_imgSplitter->width()), scale.toTwipsY(m_imgSplitter->height())};
    const TwipsRect bar = FrameLayout::SplitterBar(splitter);
    m_picSplitter->setGeometry(scale.toPixelsX(bar.left), scale.toPixelsY(bar.top),
                               scale.toPixelsX(bar.width), scale.toPixelsY(bar.height));
    m_picSplitter->raise();
    m_picSplitter->show();
    m_SplitterMoving = true;
}

void frmMain::moveSplitterBar(int mouseX)
{
    if (!m_SplitterMoving)
        return;
    const TwipsScale scale = twipsScale();
    const int left = FrameLayout::SplitterBarLeft(static_cast<int>(splitterLeft()),
                                                  scale.toTwipsX(mouseX), windowWidthTwips());
    m_picSplitter->move(scale.toPixelsX(left), m_picSplitter->y());
}

void frmMain::endSplitterDrag()
{
    if (!m_SplitterMoving)
        return;
    float x = static_cast<float>(twipsScale().toTwipsX(m_picSplitter->x()));
    SizeControls(x);
    m_picSplitter->hide();
    m_SplitterMoving = false;
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees key releases before the focused control, as the focused control gets
    // them; an in-place rename keeps its editing keys.
    if (event->type() == QEvent::KeyRelease) {
        auto *target = qobject_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        const auto *key = static_cast<QKeyEvent *>(event);
        // A handled key ends here: passed on to the window while the command's question had
        // the focus, it would run the command a second time.
        if (target && target->window() == this && target == (focus ? focus : this) &&
            !key->isAutoRepeat() && !qobject_cast<QLineEdit *>(target) && runWindowKey(key->key()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::runWindowKey(int key)
{
    if (key == Qt::Key_Delete)
        m_mnuFileDelete->trigger();
    else if (key == Qt::Key_Insert)
        m_mnuFileNew->trigger();
    else
        return false;
    return true;
}

void frmMain::setStatusText(const QString &text)
{
    m_sbStatusBarText->setText(text);
}

QString frmMain::statusText() const
{
    return m_sbStatusBarText->text();
}

PathLabel *frmMain::currentFileLabel() const
{
    return static_cast<PathLabel *>(m_lblFile[1]);
}

QAction *frmMain::toolbarButton(const QString &key) const
{
    return m_toolbarButtons.value(key);
}
