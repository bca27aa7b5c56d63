#include "app/Translation.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

bool Translation::installThai(QCoreApplication& app)
{
    // Owned by the application, so it lives exactly as long as the texts are looked up.
    auto* translator = app.findChild<QTranslator*>(QStringLiteral("korvaneThai"));
    if (translator)
        return true;
    translator = new QTranslator(&app);
    translator->setObjectName(QStringLiteral("korvaneThai"));
    if (!translator->load(QStringLiteral(":/translations/korvane_th.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
