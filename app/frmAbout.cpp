#include "frmAbout.h"

#include "Catalogue.h"
#include "Localize.h"
#include "ProgramVersion.h"
#include "Twips.h"

#include "platform/Launcher.h"
#include "platform/Prompt.h"
#include "platform/SystemInfo.h"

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
    setWindowTitle(QStringLiteral("1070"));
    CreateControls();
    LocalizeForm(this);
    lblVersion->setText(VersionText(lblVersion->text()));
    LayOut();

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::CreateControls()
{
    picIcon = label("picIcon", QString(), this);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    picIcon->setPixmap(icon.pixmap(kIconPixels, kIconPixels));
    lblTitle[0] = label("lblTitle0", QStringLiteral("1063"), this);
    lblTitle[1] = label("lblTitle1", QStringLiteral("1064"), this);
    for (QLabel *half : lblTitle) {
        QFont font = half->font();
        font.setPointSize(font.pointSize() + 6);
        font.setBold(true);
        half->setFont(font);
    }
    lblVersion = label("lblVersion", QStringLiteral("1074"), this);
    lblDisclaimer = label("lblDisclaimer", QStringLiteral("1073"), this);
    lblDisclaimer->setWordWrap(true);
    cmdOK = button("cmdOK", QStringLiteral("1072"), this);
    // Enter and Esc close the box too: OK is the default, and Esc rejects the dialog.
    cmdOK->setDefault(true);
    cmdSysInfo = button("cmdSysInfo", QStringLiteral("1071"), this);
    cmdSysInfo->setAutoDefault(false);
}

void frmAbout::LayOut()
{
    const TwipsScale scale(logicalDpiX(), logicalDpiY());
    // The two halves of the product name side by side, read as one word whatever their
    // lengths; the version a little to the right beneath them.
    auto *title = new QHBoxLayout;
    title->setSpacing(0);
    title->addWidget(lblTitle[0]);
    title->addWidget(lblTitle[1]);
    title->addStretch();
    auto *version = new QHBoxLayout;
    version->setSpacing(0);
    version->addSpacing(scale.toPixelsX(60));
    version->addWidget(lblVersion);
    version->addStretch();
    auto *names = new QVBoxLayout;
    names->addLayout(title);
    names->addLayout(version);
    names->addStretch();

    auto *top = new QHBoxLayout;
    top->setSpacing(scale.toPixelsX(100));
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addLayout(names, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);

    auto *window = new QVBoxLayout(this);
    window->addLayout(top);
    window->addSpacing(scale.toPixelsY(120));
    window->addWidget(lblDisclaimer);
    window->addLayout(buttons);
    window->setSizeConstraint(QLayout::SetFixedSize);
    lblDisclaimer->setMinimumWidth(scale.toPixelsX(kWidthTwips));
}

void frmAbout::StartSysInfo()
{
    const QString tool = platform::findSystemInfo();
    if (!tool.isEmpty() && platform::startProgram(tool, {}, QString(), nullptr))
        return;
    platform::prompt().message(platform::MessageIcon::None, platform::MessageButtons::Ok,
                               LoadText(1158));
}
