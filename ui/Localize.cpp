#include "Localize.h"
#include "core/AppError.h"
#include "core/Catalogue.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

// The whole text as a 16-bit number.
std::optional<int> strictNumber(const QString &text)
{
    bool ok = false;
    const short number = text.toShort(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// The number at the start of the text, used only when above 0.
std::optional<int> leadingNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*\\+?(\\d{1,9})"));
    const QRegularExpressionMatch match = digits.match(text);
    const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
    return number > 0 ? std::optional<int>(number) : std::nullopt;
}

using Parser = std::optional<int> (*)(const QString &);

// Replaces one element's text; a bad number or one the catalogue lacks leaves it unchanged.
void replace(const QString &carried, Parser parse, const std::function<void(const QString &)> &set)
{
    const std::optional<int> number = parse(carried);
    if (!number)
        return;
    try {
        set(LoadText(*number));
    } catch (const AppError &) {
        // The element keeps its design text.
    }
}

class Localizer
{
public:
    void window(QWidget *window)
    {
        if (!window->windowTitle().isEmpty())
            replace(window->windowTitle(), strictNumber,
                    [window](const QString &t) { window->setWindowTitle(t); });
        controlsOf(window);
    }

private:
    // Depth first in creation order. Other windows owned by this one (dialogs) are localized
    // when they are made; a menu is a window of its own in Qt but belongs here.
    void controlsOf(QWidget *parent)
    {
        for (QObject *object : parent->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (!child || (child->isWindow() && !qobject_cast<QMenu *>(child)))
                continue;
            control(child);
            controlsOf(child);
        }
    }

    void control(QWidget *widget)
    {
        if (auto *label = qobject_cast<QLabel *>(widget))
            replace(label->text(), strictNumber, [label](const QString &t) { label->setText(t); });
        else if (qobject_cast<QMenuBar *>(widget) || qobject_cast<QMenu *>(widget))
            menuItems(widget->actions());
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            tabBar(tabs);
        else if (auto *toolbar = qobject_cast<QToolBar *>(widget))
            toolbarButtons(toolbar);
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            columnHeaders(view);
        else if (!qobject_cast<QToolBar *>(widget->parentWidget()))
            otherControl(widget); // a toolbar's own buttons belong to the toolbar
    }

    void menuItems(const QList<QAction *> &actions)
    {
        for (QAction *action : actions) {
            if (!m_menuItemsDone.contains(action)) {
                m_menuItemsDone.insert(action);
                replace(action->text(), strictNumber,
                        [action](const QString &t) { action->setText(t); });
            }
            if (action->menu())
                menuItems(action->menu()->actions());
        }
    }

    void tabBar(QTabBar *tabs)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            replace(tabs->tabText(i), strictNumber,
                    [tabs, i](const QString &t) { tabs->setTabText(i, t); });
            replace(tabs->tabToolTip(i), strictNumber,
                    [tabs, i](const QString &t) { tabs->setTabToolTip(i, t); });
        }
    }

    void toolbarButtons(QToolBar *toolbar)
    {
        for (QAction *action : toolbar->actions()) {
            if (action->isSeparator())
                continue;
            replace(action->toolTip(), strictNumber,
                    [action](const QString &t) { action->setToolTip(t); });
            const auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
            QMenu *dropDown = action->menu() ? action->menu() : (button ? button->menu() : nullptr);
            if (dropDown)
                menuItems(dropDown->actions());
        }
    }

    static void columnHeaders(QAbstractItemView *view)
    {
        QAbstractItemModel *model = view->model();
        if (!model)
            return;
        for (int column = 0; column < model->columnCount(); ++column)
            replace(model->headerData(column, Qt::Horizontal).toString(), strictNumber,
                    [model, column](const QString &t) {
                        model->setHeaderData(column, Qt::Horizontal, t);
                    });
    }

    static void otherControl(QWidget *widget)
    {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            replace(button->text(), leadingNumber,
                    [button](const QString &t) { button->setText(t); });
        else if (auto *frame = qobject_cast<QGroupBox *>(widget))
            replace(frame->title(), leadingNumber,
                    [frame](const QString &t) { frame->setTitle(t); });
        replace(widget->toolTip(), leadingNumber,
                [widget](const QString &t) { widget->setToolTip(t); });
    }

    QSet<QAction *> m_menuItemsDone;
};

} // namespace

void LocalizeForm(QWidget *window)
{
    if (window)
        Localizer().window(window);
}
