#include "TextContrast.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// Where the control draws its text, in its own coordinates; nothing when it shows none.
std::optional<QRect> textArea(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        if (label->text().isEmpty())
            return std::nullopt;
        return label->contentsRect();
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget)) {
        if (edit->text().isEmpty())
            return std::nullopt;
        return edit->rect().adjusted(3, 3, -3, -3);
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(&widget)) {
        if (combo->currentText().isEmpty())
            return std::nullopt;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        return combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                              QStyle::SC_ComboBoxEditField, combo);
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget)) {
        const auto *tool = qobject_cast<const QToolButton *>(button);
        if (button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
            return std::nullopt;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (qobject_cast<const QCheckBox *>(button))
            return button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        if (qobject_cast<const QRadioButton *>(button))
            return button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        return button->rect().adjusted(4, 4, -4, -4);
    }
    if (const auto *frame = qobject_cast<const QGroupBox *>(&widget)) {
        if (frame->title().isEmpty())
            return std::nullopt;
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        return frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                              QStyle::SC_GroupBoxLabel, frame);
    }
    return std::nullopt;
}

// The contrast of the text drawn in area of the picture against what is behind it.
double contrastIn(const QImage &picture, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    if (counts.isEmpty())
        return 21;
    const QRgb background =
        std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                         [](const auto &a, const auto &b) { return a.second < b.second; })
            ->first;
    double best = 1;
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
        best = std::max(best, textContrast(QColor(*it), QColor(background)));
    return best;
}

} // namespace

QPalette darkPalette()
{
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor text(230, 230, 230);
    const QColor highlight(42, 130, 218);
    for (const auto &[role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, window},
             {QPalette::WindowText, text},
             {QPalette::Base, base},
             {QPalette::AlternateBase, window},
             {QPalette::ToolTipBase, window},
             {QPalette::ToolTipText, text},
             {QPalette::PlaceholderText, QColor(150, 150, 150)},
             {QPalette::Text, text},
             {QPalette::Button, window},
             {QPalette::ButtonText, text},
             {QPalette::BrightText, Qt::red},
             {QPalette::Link, highlight},
             {QPalette::Highlight, highlight},
             {QPalette::HighlightedText, Qt::black},
             {QPalette::Light, window.lighter(150)},
             {QPalette::Midlight, window.lighter(125)},
             {QPalette::Mid, window.darker(120)},
             {QPalette::Dark, window.darker(150)},
             {QPalette::Shadow, Qt::black},
         })
        dark.setColor(role, colour);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return dark;
}

double textContrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList poorlyReadTexts(QWidget &window)
{
    const QImage picture = window.grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    QStringList poor;
    const auto judge = [&](const QWidget &control, const QRect &area, const QString &name) {
        const QRect inWindow(control.mapTo(&window, area.topLeft()), area.size());
        const QRect pixels(qRound(inWindow.x() * scale), qRound(inWindow.y() * scale),
                           qRound(inWindow.width() * scale), qRound(inWindow.height() * scale));
        const double ratio = contrastIn(picture, pixels);
        if (ratio < 4.5)
            poor << QStringLiteral("%1 %2:1").arg(name).arg(ratio, 0, 'f', 2);
    };
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (!control->isVisible() || !control->isEnabled() || control->window() != &window)
            continue;
        if (const auto *tabs = qobject_cast<const QTabBar *>(control)) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                judge(*control, tabs->tabRect(tab).adjusted(4, 4, -4, -4),
                      QStringLiteral("tab \"%1\"").arg(tabs->tabText(tab)));
            continue;
        }
        if (const std::optional<QRect> area = textArea(*control))
            judge(*control, *area,
                  control->objectName().isEmpty()
                      ? QString::fromLatin1(control->metaObject()->className())
                      : control->objectName());
    }
    return poor;
}
