#include "uilanguage.h"

#include "config.h"
#include "texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace uilanguage {

namespace {
// Owned by the application object, so it goes with it.
QPointer<QTranslator> gQt;
} // namespace

bool apply(radio::Language language, const QString& folder) {
    const bool chinese = language == radio::Language::Chinese;
    radio::setMessageLanguage(language);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (gQt) {
        QCoreApplication::removeTranslator(gQt);
        delete gQt;
    }
    // Dates and numbers that Qt shows by itself (the file dialog's dates) follow too; our
    // own parsing and formatting name their locale.
    QLocale::setDefault(chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale::system());
    if (!chinese)
        return true;
    auto* t = new QTranslator(app);
    const QString dir =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!t->load(QStringLiteral("qtbase_zh_CN"), dir)) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    gQt = t;
    return true;
}

bool applyConfigured() {
    return apply(config::normalizeLanguage(config::readLong(config::setting::Language)));
}

bool qtTranslated() {
    return !gQt.isNull();
}

} // namespace uilanguage
