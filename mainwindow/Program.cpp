#include "Program.h"

#include "core/Catalogue.h"
#include "frmMain.h"

#include "platform/ExitHook.h"
#include "platform/IconTheme.h"
#include "platform/Prompt.h"
#include "platform/SingleInstance.h"
#include "platform/StopSignals.h"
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
    // From here, with the settings loaded, a logout or a kill ends the program as its close
    // does; before, it ends it at once, with nothing to lose.
    const platform::StopSignals stopSignals;
    QObject::connect(&stopSignals, &platform::StopSignals::received, &window, &frmMain::endSession);
    window.show();
    QTimer::singleShot(0, &window, &frmMain::finishStartUp);
    const platform::ExitHook displayLost([&window] { window.endWithoutDisplay(); });
    return app.exec();
}
