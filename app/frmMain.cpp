#include "frmMain.h"

#include "Config.h"
#include "Localize.h"
#include "PathLabel.h"
#include "SplitterGrip.h"

#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "transfer/TransferController.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The stored geometry is 16-bit; a value that does not fit keeps what the store had.
void storeInt16(qint16 &field, int value)
{
    if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max())
        field = static_cast<qint16>(value);
}

qint16 stateOf(const QWidget &window)
{
    if (window.isMinimized())
        return 1;
    if (window.isMaximized())
        return 2;
    return 0;
}

Qt::WindowStates windowStateOf(qint16 state)
{
    switch (state) {
    case 1:
        return Qt::WindowMinimized;
    case 2:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

} // namespace

frmMain::frmMain(QWidget *parent) : QMainWindow(parent), m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("1060"));
    m_client->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(m_client);

    CreateMenus();
    CreatePanes();
    CreateStrip();
    CreateToolbar();
    picSplitter = new QFrame(m_client);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    picSplitter->setAutoFillBackground(true);
    picSplitter->setPalette(QPalette(QColor(0x80, 0x80, 0x80)));
    picSplitter->hide();
    ConnectBrowser();
    ConnectHelp();
    ConnectFileOps();
    ConnectRoute();
    CreateTransfer();
    setMinimumWidth(Scale().toPixelsX(FrameLayout::kMinimumWindowWidth));

    qApp->installEventFilter(this);
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
}

void frmMain::StartUp()
{
    BeginBusyPointer();
    ShowSplash();
    LocalizeMainWindow();
    InitHelp();
    LoadSettings();
    ApplyDisplaySettings();
    SetViewMode(Config::Display.ViewMode);
    SetUpListColumns();
    UpdateMenusButtons();
    UpdateFiles();
    SetTransferIdle();
    EnablePanes();
    LoadDriveTree();
    ShowFirstFolder();
    SetFocusInList();
    StartUpTransfer();
    EndBusyPointer();
    SplashMainLoaded();
}

void frmMain::BeginBusyPointer()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void frmMain::LocalizeMainWindow()
{
    LocalizeForm(this);
}

void frmMain::LoadSettings()
{
    Config::GetSettings();
}

void frmMain::ApplyDisplaySettings()
{
    const DisplaySettings &display = Config::Display;
    const TwipsScale scale = Scale();
    move(scale.toPixelsX(display.Left), scale.toPixelsY(display.Top));
    resize(scale.toPixelsX(display.Width), scale.toPixelsY(display.Height));
    KeepOnAScreen();
    setWindowState(windowStateOf(display.State));
    m_splitterLeft = display.Split;
    imgSplitter->move(scale.toPixelsX(m_splitterLeft), imgSplitter->y());
    SizeControls();
}

// A place on a screen that is no longer there (a monitor unplugged, an edited settings file)
// would open the window out of reach: it is centred on its screen instead.
void frmMain::KeepOnAScreen()
{
    const QRect place = geometry();
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (std::any_of(screens.begin(), screens.end(),
                    [&place](const QScreen *s) { return s->geometry().intersects(place); }))
        return;
    const QRect area = screen()->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void frmMain::SetTransferIdle()
{
    m_transfer->SetIdle();
}

void frmMain::EnablePanes()
{
    tvTreeView->setEnabled(true);
    lvListView->setEnabled(true);
}

// The keys go where the commands act: the list has the focus when the window first shows.
void frmMain::SetFocusInList()
{
    FocusInTree = false;
    lvListView->currentView()->setFocus(Qt::OtherFocusReason);
}

void frmMain::EndBusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Closing is never refused.
    ShutDownTransfer();
    CloseOtherWindows();
    StoreDisplaySettings();
    SaveAllSettings();
    event->accept();
}

void frmMain::CloseOtherWindows()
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

void frmMain::StoreDisplaySettings()
{
    DisplaySettings &display = Config::Display;
    display.State = stateOf(*this);
    // A minimised window has no geometry worth keeping: the values loaded at start-up stay.
    if (isMinimized())
        return;
    const TwipsScale scale = Scale();
    // A value whose pixels did not change keeps its twips, so a window that was not moved
    // does not creep by a pixel's rounding at every start.
    const auto store = [](qint16 &field, int storedPixels, int pixels, int twips) {
        if (storedPixels != pixels)
            storeInt16(field, twips);
    };
    store(display.Top, scale.toPixelsY(display.Top), y(), scale.toTwipsY(y()));
    store(display.Height, scale.toPixelsY(display.Height), height(), scale.toTwipsY(height()));
    store(display.Left, scale.toPixelsX(display.Left), x(), scale.toTwipsX(x()));
    store(display.Width, scale.toPixelsX(display.Width), width(), scale.toTwipsX(width()));
    storeInt16(display.Split, static_cast<int>(std::lround(m_splitterLeft)));
    storeInt16(display.ViewMode, lvListView->viewMode());
}

void frmMain::SaveAllSettings()
{
    Config::SaveSettings();
}

TwipsScale frmMain::Scale() const
{
    return TwipsScale(logicalDpiX(), logicalDpiY());
}

int frmMain::WindowWidthTwips() const
{
    return Scale().toTwipsX(frameGeometry().width());
}

float frmMain::SplitterLeft() const
{
    return m_splitterLeft;
}

FrameMetrics frmMain::CurrentMetrics() const
{
    const TwipsScale scale = Scale();
    FrameMetrics metrics;
    metrics.minimized = isMinimized();
    metrics.windowWidth = WindowWidthTwips();
    metrics.innerWidth = scale.toTwipsX(m_client->width());
    metrics.innerHeight = scale.toTwipsY(m_client->height());
    metrics.toolbarVisible = !tbToolBar->isHidden();
    metrics.toolbarHeight = scale.toTwipsY(tbToolBar->sizeHint().height());
    // "Current file:" sizes itself to its text.
    const QSize captionSize = lblFile[0]->sizeHint();
    metrics.fileLabel = {scale.toTwipsX(lblFile[0]->x()), scale.toTwipsY(lblFile[0]->y()),
                         scale.toTwipsX(captionSize.width()), scale.toTwipsY(captionSize.height())};
    const PathLabel *pathLabel = CurrentFileLabel();
    metrics.pathLabelHeight = [pathLabel, scale](int width) {
        return scale.toTwipsY(pathLabel->wrappedHeight(scale.toPixelsX(width)));
    };
    metrics.progressHeight = scale.toTwipsY(Progress->sizeHint().height());
    metrics.statusBarHeight = scale.toTwipsY(sbStatusBar->sizeHint().height());
    metrics.splitterWidth = scale.toTwipsX(imgSplitter->width());
    return metrics;
}

void frmMain::SizeControls(float &x)
{
    const std::optional<FrameGeometry> geometry = FrameLayout::SizeControls(CurrentMetrics(), x);
    if (!geometry)
        return;
    m_splitterLeft = x;
    PlaceControls(*geometry);
}

void frmMain::SizeControls()
{
    float x = SplitterLeft();
    SizeControls(x);
}

void frmMain::PlaceControls(const FrameGeometry &geometry)
{
    const TwipsScale scale = Scale();
    const auto pixels = [&scale](const TwipsRect &rect) {
        return QRect(scale.toPixelsX(rect.left), scale.toPixelsY(rect.top),
                     scale.toPixelsX(rect.width), scale.toPixelsY(rect.height));
    };
    tbToolBar->setGeometry(pixels(geometry.toolbar));
    tvTreeView->setGeometry(pixels(geometry.tree));
    lvListView->setGeometry(pixels(geometry.list));
    imgSplitter->setGeometry(pixels(geometry.splitter));
    lblFile[0]->resize(lblFile[0]->sizeHint());
    // Rounded on its own, the path could end a pixel past the strip that holds it.
    const QRect strip = pixels(geometry.picFile);
    QRect path = pixels(geometry.pathLabel);
    path.setRight(std::min(path.right(), strip.width() - 1));
    lblFile[1]->setGeometry(path);
    picFile->setGeometry(strip);
    Progress->setGeometry(pixels(geometry.progress));
    sbStatusBar->setGeometry(pixels(geometry.statusBar));
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // At least kMinimumWindowWidth wide, borders included; there is no minimum height.
    const int borders = frameGeometry().width() - width();
    const int minimum = Scale().toPixelsX(FrameLayout::kMinimumWindowWidth) - borders;
    if (minimumWidth() != minimum)
        setMinimumWidth(minimum);
    SizeControls();
}

void frmMain::StartSplitterDrag()
{
    const TwipsScale scale = Scale();
    const TwipsRect splitter{static_cast<int>(std::lround(m_splitterLeft)),
                             scale.toTwipsY(imgSplitter->y()), scale.toTwipsX(imgSplitter->width()),
                             scale.toTwipsY(imgSplitter->height())};
    const TwipsRect bar = FrameLayout::SplitterBar(splitter);
    picSplitter->setGeometry(scale.toPixelsX(bar.left), scale.toPixelsY(bar.top),
                             scale.toPixelsX(bar.width), scale.toPixelsY(bar.height));
    picSplitter->raise();
    picSplitter->show();
    m_SplitterMoving = true;
}

void frmMain::MoveSplitterBar(int mouseX)
{
    if (!m_SplitterMoving)
        return;
    const TwipsScale scale = Scale();
    const int left = FrameLayout::SplitterBarLeft(static_cast<int>(SplitterLeft()),
                                                  scale.toTwipsX(mouseX), WindowWidthTwips());
    picSplitter->move(scale.toPixelsX(left), picSplitter->y());
}

void frmMain::EndSplitterDrag()
{
    if (!m_SplitterMoving)
        return;
    float x = static_cast<float>(Scale().toTwipsX(picSplitter->x()));
    SizeControls(x);
    picSplitter->hide();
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
            !key->isAutoRepeat() && !qobject_cast<QLineEdit *>(target) && RunWindowKey(key->key()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::RunWindowKey(int key)
{
    if (key == Qt::Key_Delete)
        mnuFileDelete->trigger();
    else if (key == Qt::Key_Insert)
        mnuFileNew->trigger();
    else
        return false;
    return true;
}

void frmMain::SetStatusText(const QString &text)
{
    m_statusText->setText(text);
}

QString frmMain::StatusText() const
{
    return m_statusText->text();
}

PathLabel *frmMain::CurrentFileLabel() const
{
    return static_cast<PathLabel *>(lblFile[1]);
}

QAction *frmMain::ToolbarButton(const QString &key) const
{
    return m_toolbarButtons.value(key);
}
