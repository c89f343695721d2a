#include "frmSplash.h"

#include "ProgramVersion.h"
#include "core/Config.h"
#include "core/Twips.h"
#include "ui/Localize.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace {

constexpr int kWidthTwips = 7545;
constexpr int kHeightTwips = 3015;
constexpr int kLogoPixels = 64;

// The largest picture the icon holds up to the logo's size. Asked for a size it lacks, a theme
// icon reads its next larger file, which may be hundreds of pixels wide, and scales it down:
// milliseconds before the splash can show.
QPixmap logo(const QWidget &window)
{
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = window.style()->standardIcon(QStyle::SP_ComputerIcon);
    QSize size(kLogoPixels, kLogoPixels);
    int held = 0;
    for (const QSize &available : icon.availableSizes()) {
        if (available.width() <= kLogoPixels && available.height() <= kLogoPixels &&
            available.width() > held) {
            held = available.width();
            size = available;
        }
    }
    return icon.pixmap(size);
}

// Above the main window, which the window manager raises when it maps it after the splash.
// It never takes the focus: given it by a click, the focus would not find its way back to the
// main window, whose keys would then be dead until it is clicked.
Qt::WindowFlags flagsFor(frmSplash::Placement placement)
{
    if (placement == frmSplash::Placement::InsideOwner)
        return Qt::Widget;
    return Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
           Qt::WindowDoesNotAcceptFocus;
}

} // namespace

frmSplash::frmSplash(QWidget *owner, int minimumMs, Placement placement)
    : QWidget(owner, flagsFor(placement)),
      m_schedule([] { return Config::SerialSettingsStored(); }, minimumMs)
{
    setObjectName(QStringLiteral("frmSplash"));
    createControls();
    LocalizeForm(this);
    placeControls();
    m_lblVersion->setText(VersionText(m_lblVersion->text()));
    m_lblLegalNotice->setText(LegalNotice());
    setAcceptDrops(true);
    if (isWindow()) {
        setFocusPolicy(Qt::StrongFocus);
    } else {
        // Inside the main window it covers the panes but never takes their keys.
        setAutoFillBackground(true);
        setFocusPolicy(Qt::NoFocus);
    }

    qApp->installEventFilter(this);
    connect(&m_schedule, &SplashSchedule::closeSplash, this, &frmSplash::unload);
    connect(&m_schedule, &SplashSchedule::optionsWanted, this, &frmSplash::openOptions);
    connect(&m_schedule, &SplashSchedule::finished, this, &QObject::deleteLater);
    m_schedule.Start();
}

void frmSplash::createControls()
{
    m_fraMainFrame = new QFrame(this);
    m_fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
    m_fraMainFrame->setFrameShape(QFrame::Box);
    m_picLogo = new QLabel(m_fraMainFrame);
    m_picLogo->setObjectName(QStringLiteral("picLogo"));
    m_picLogo->setPixmap(logo(*this));

    const char *productNames[] = {"lblProductName(0)", "lblProductName(1)"};
    const int productTexts[] = {1063, 1064};
    for (int i = 0; i < 2; ++i) {
        m_lblProductName[i] = new QLabel(QString::number(productTexts[i]), m_fraMainFrame);
        m_lblProductName[i]->setObjectName(QLatin1String(productNames[i]));
        QFont font = m_lblProductName[i]->font();
        font.setPointSize(24);
        font.setBold(true);
        m_lblProductName[i]->setFont(font);
    }
    m_lblProductName[0]->setStyleSheet(QStringLiteral("color: red"));
    m_lblCompanyProduct = new QLabel(QStringLiteral("1059"), m_fraMainFrame);
    m_lblCompanyProduct->setObjectName(QStringLiteral("lblCompanyProduct"));
    m_lblVersion = new QLabel(QStringLiteral("1057"), m_fraMainFrame);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblLegalNotice = new QLabel(m_fraMainFrame);
    m_lblLegalNotice->setObjectName(QStringLiteral("lblLegalNotice"));
    m_lblLegalNotice->setWordWrap(true);
}

void frmSplash::placeControls()
{
    const TwipsScale scale(logicalDpiX(), logicalDpiY());
    setFixedSize(scale.toPixelsX(kWidthTwips), scale.toPixelsY(kHeightTwips));
    const int margin = scale.toPixelsX(60);
    m_fraMainFrame->setGeometry(margin, margin, width() - 2 * margin, height() - 2 * margin);

    // The logo is centred in the frame, a little low; a logo taller than the frame sits at
    // its top.
    m_picLogo->resize(m_picLogo->sizeHint());
    const int spare = m_fraMainFrame->height() - m_picLogo->height();
    const int logoTop = spare < 0 ? 0 : spare / 2 + scale.toPixelsY(20);
    m_picLogo->move(scale.toPixelsX(240), logoTop);

    const int left = m_picLogo->x() + m_picLogo->width() + scale.toPixelsX(100);
    m_lblCompanyProduct->adjustSize();
    m_lblCompanyProduct->move(left, scale.toPixelsY(300));
    // The two halves of the product name read as one word whatever their lengths.
    for (QLabel *half : m_lblProductName)
        half->adjustSize();
    m_lblProductName[0]->move(left, m_lblCompanyProduct->y() + m_lblCompanyProduct->height());
    m_lblProductName[1]->move(m_lblProductName[0]->x() + m_lblProductName[0]->width(),
                              m_lblProductName[0]->y());
    m_lblVersion->move(left, m_lblProductName[0]->y() + m_lblProductName[0]->height() +
                                 scale.toPixelsY(120));
    m_lblVersion->resize(m_fraMainFrame->width() - left - margin,
                         m_lblVersion->sizeHint().height());
    m_lblLegalNotice->setGeometry(left,
                                  m_lblVersion->y() + m_lblVersion->height() + scale.toPixelsY(60),
                                  m_fraMainFrame->width() - left - margin,
                                  m_fraMainFrame->height() - m_lblVersion->y() -
                                      m_lblVersion->height() - scale.toPixelsY(120));
}

void frmSplash::MainLoaded()
{
    m_mainLoaded = true;
    m_schedule.MainLoaded();
}

void frmSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!isWindow()) {
        centreOverOwner();
        raise();
    } else if (const QScreen *screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void frmSplash::centreOverOwner()
{
    move(parentWidget()->rect().center() - rect().center());
}

void frmSplash::mousePressEvent(QMouseEvent *event)
{
    // Clicks on the logo and the labels arrive here too: labels pass them on.
    event->accept();
    m_schedule.Dismiss();
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    m_schedule.Dismiss();
}

void frmSplash::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void frmSplash::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    m_schedule.Dismiss();
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    // A box shown while the main window starts (no help file, settings that cannot be read)
    // must be seen.
    if (event->type() == QEvent::Show && !m_mainLoaded && qobject_cast<QDialog *>(watched) &&
        isVisible())
        m_schedule.Dismiss();
    // The main window takes its stored size or state after the splash is placed in it.
    if (event->type() == QEvent::Resize && !isWindow() && watched == parentWidget())
        centreOverOwner();
    return QWidget::eventFilter(watched, event);
}

void frmSplash::unload()
{
    hide();
}

void frmSplash::openOptions()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
    emit optionsWanted();
}
