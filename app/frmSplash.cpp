#include "frmSplash.h"

#include "Config.h"
#include "Localize.h"
#include "ProgramVersion.h"
#include "Twips.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace {

constexpr int kWidthTwips = 7545;
constexpr int kHeightTwips = 3015;
constexpr int kLogoPixels = 64;

QPixmap logo(const QWidget &window)
{
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = window.style()->standardIcon(QStyle::SP_ComputerIcon);
    return icon.pixmap(kLogoPixels, kLogoPixels);
}

} // namespace

frmSplash::frmSplash(QWidget *owner, int minimumMs)
    // Above the main window, which the window manager raises when it maps it after the splash.
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_schedule([] { return Config::SerialSettingsStored(); }, minimumMs)
{
    setObjectName(QStringLiteral("frmSplash"));
    CreateControls();
    LocalizeForm(this);
    PlaceControls();
    lblVersion->setText(VersionText(lblVersion->text()));
    lblLegalNotice->setText(LegalNotice());
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);

    connect(&m_schedule, &SplashSchedule::closeSplash, this, &frmSplash::Unload);
    connect(&m_schedule, &SplashSchedule::optionsWanted, this, &frmSplash::OpenOptions);
    connect(&m_schedule, &SplashSchedule::finished, this, &QObject::deleteLater);
    m_schedule.Start();
}

void frmSplash::CreateControls()
{
    fraMainFrame = new QFrame(this);
    fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
    fraMainFrame->setFrameShape(QFrame::Box);
    picLogo = new QLabel(fraMainFrame);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->setPixmap(logo(*this));

    const char *productNames[] = {"lblProductName0", "lblProductName1"};
    const int productTexts[] = {1063, 1064};
    for (int i = 0; i < 2; ++i) {
        lblProductName[i] = new QLabel(QString::number(productTexts[i]), fraMainFrame);
        lblProductName[i]->setObjectName(QLatin1String(productNames[i]));
        QFont font = lblProductName[i]->font();
        font.setPointSize(24);
        font.setBold(true);
        lblProductName[i]->setFont(font);
    }
    lblProductName[0]->setStyleSheet(QStringLiteral("color: red"));
    lblCompanyProduct = new QLabel(QStringLiteral("1059"), fraMainFrame);
    lblCompanyProduct->setObjectName(QStringLiteral("lblCompanyProduct"));
    lblVersion = new QLabel(QStringLiteral("1057"), fraMainFrame);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblLegalNotice = new QLabel(fraMainFrame);
    lblLegalNotice->setObjectName(QStringLiteral("lblLegalNotice"));
    lblLegalNotice->setWordWrap(true);
}

void frmSplash::PlaceControls()
{
    const TwipsScale scale(logicalDpiX(), logicalDpiY());
    setFixedSize(scale.toPixelsX(kWidthTwips), scale.toPixelsY(kHeightTwips));
    const int margin = scale.toPixelsX(60);
    fraMainFrame->setGeometry(margin, margin, width() - 2 * margin, height() - 2 * margin);

    // The logo is centred in the frame, a little low; a logo taller than the frame sits at
    // its top.
    picLogo->resize(picLogo->sizeHint());
    const int spare = fraMainFrame->height() - picLogo->height();
    const int logoTop = spare < 0 ? 0 : spare / 2 + scale.toPixelsY(20);
    picLogo->move(scale.toPixelsX(240), logoTop);

    const int left = picLogo->x() + picLogo->width() + scale.toPixelsX(100);
    lblCompanyProduct->adjustSize();
    lblCompanyProduct->move(left, scale.toPixelsY(300));
    // The two halves of the product name read as one word whatever their lengths.
    for (QLabel *half : lblProductName)
        half->adjustSize();
    lblProductName[0]->move(left, lblCompanyProduct->y() + lblCompanyProduct->height());
    lblProductName[1]->move(lblProductName[0]->x() + lblProductName[0]->width(),
                            lblProductName[0]->y());
    lblVersion->move(left,
                     lblProductName[0]->y() + lblProductName[0]->height() + scale.toPixelsY(120));
    lblVersion->resize(fraMainFrame->width() - left - margin, lblVersion->sizeHint().height());
    lblLegalNotice->setGeometry(left, lblVersion->y() + lblVersion->height() + scale.toPixelsY(60),
                                fraMainFrame->width() - left - margin,
                                fraMainFrame->height() - lblVersion->y() - lblVersion->height() -
                                    scale.toPixelsY(120));
}

void frmSplash::MainLoaded()
{
    m_schedule.MainLoaded();
}

void frmSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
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

void frmSplash::Unload()
{
    hide();
    emit unloaded();
}

void frmSplash::OpenOptions()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
    emit optionsWanted();
}
