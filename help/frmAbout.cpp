#include "frmAbout.h"

#include "ProgramVersion.h"
#include "core/Catalogue.h"
#include "core/Twips.h"
#include "ui/Localize.h"

#include "platform/Launcher.h"
#include "platform/Prompt.h"
#include "platform/SystemInfo.h"
#include "platform/WindowFrame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kIconPixels = 32;
constexpr int kWidthTwips = 5730;

QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *created = new QLabel(text, parent);
    created->setObjectName(QLatin1String(name));
    return created;
}

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *created = new QPushButton(text, parent);
    created->setObjectName(QLatin1String(name));
    return created;
}

} // namespace

frmAbout::frmAbout(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    platform::keepOnScreen(this);
    setWindowTitle(QStringLiteral("1070"));
    createControls();
    LocalizeForm(this);
    m_lblVersion->setText(VersionText(m_lblVersion->text()));
    layOut();

    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::createControls()
{
    m_picIcon = label("picIcon", QString(), this);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    m_picIcon->setPixmap(icon.pixmap(kIconPixels, kIconPixels));
    m_lblTitle[0] = label("lblTitle(0)", QStringLiteral("1063"), this);
    m_lblTitle[1] = label("lblTitle(1)", QStringLiteral("1064"), this);
    for (QLabel *half : m_lblTitle) {
        QFont font = half->font();
        font.setPointSize(font.pointSize() + 6);
        font.setBold(true);
        half->setFont(font);
    }
    m_lblVersion = label("lblVersion", QStringLiteral("1074"), this);
    m_lblDisclaimer = label("lblDisclaimer", QStringLiteral("1073"), this);
    m_lblDisclaimer->setWordWrap(true);
    m_cmdOK = button("cmdOK", QStringLiteral("1072"), this);
    // Enter and Esc close the box too: OK is the default, and Esc rejects the dialog.
    m_cmdOK->setDefault(true);
    m_cmdSysInfo = button("cmdSysInfo", QStringLiteral("1071"), this);
    m_cmdSysInfo->setAutoDefault(false);
}

void frmAbout::layOut()
{
    const TwipsScale scale(logicalDpiX(), logicalDpiY());
    // The two halves of the product name side by side, read as one word whatever their
    // lengths; the version a little to the right beneath them.
    auto *title = new QHBoxLayout;
    title->setSpacing(0);
    title->addWidget(m_lblTitle[0]);
    title->addWidget(m_lblTitle[1]);
    title->addStretch();
    auto *version = new QHBoxLayout;
    version->setSpacing(0);
    version->addSpacing(scale.toPixelsX(60));
    version->addWidget(m_lblVersion);
    version->addStretch();
    auto *names = new QVBoxLayout;
    names->addLayout(title);
    names->addLayout(version);
    names->addStretch();

    auto *top = new QHBoxLayout;
    top->setSpacing(scale.toPixelsX(100));
    top->addWidget(m_picIcon, 0, Qt::AlignTop);
    top->addLayout(names, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdSysInfo);

    auto *window = new QVBoxLayout(this);
    window->addLayout(top);
    window->addSpacing(scale.toPixelsY(120));
    window->addWidget(m_lblDisclaimer);
    window->addLayout(buttons);
    window->setSizeConstraint(QLayout::SetFixedSize);
    m_lblDisclaimer->setMinimumWidth(scale.toPixelsX(kWidthTwips));
}

void frmAbout::StartSysInfo()
{
    const QString tool = platform::findSystemInfo();
    if (!tool.isEmpty() && platform::startProgram(tool, {}, QString(), nullptr))
        return;
    platform::prompt().message(platform::MessageIcon::None, platform::MessageButtons::Ok,
                               LoadText(Text::T1158_SystemInformationIsUnavailable));
}
