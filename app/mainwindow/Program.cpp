#include "Program.h"

#include "app/core/Catalogue.h"
#include "frmMain.h"

#include "platform/IconTheme.h"
#include "platform/Prompt.h"
#include "platform/SingleInstance.h"
#include "platform/WidgetDefaults.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

bool ClaimSingleInstance(platform::SingleInstance &instance)
{
    if (instance.tryAcquire())
        return true;
    platform::prompt().message(platform::MessageIcon::Critical, platform::MessageButtons::Ok,
                               LoadText(Text::T1200_AnotherInstanceOfKorvexZelmora));
    return false;
}

int RunProgram(QApplication &app)
{
    platform::useWidgetDefaults();
    platform::SingleInstance instance{QString::fromLatin1(kInstanceLockName)};
    if (!ClaimSingleInstance(instance))
        return EXIT_FAILURE;
    platform::prepareIconTheme();
    frmMain window;
    window.startUpToShow();
    window.show();
    QTimer::singleShot(0, &window, &frmMain::finishStartUp);
    return app.exec();
}
