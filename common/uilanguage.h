#pragma once
// The interface language of a program with windows: the language of the messages
// (radio::say) and Qt's own translations, so that standard buttons (Yes, No,
// OK, Cancel), file dialogs and context menus speak the language of the rest of the
// window. One call at start and one at every language switch.

#include "language.h"

#include <QString>

namespace uilanguage {

// Sets the message language and
// installs Qt's translation for the language (qtbase_zh_CN.qm from `folder`, by default
// Qt's translations folder), replacing the one installed before; English uses Qt's own
// texts. Returns false when the translation file could not be loaded: the program goes
// on with Qt's English texts. Needs the application object for the translation.
bool apply(radio::Language language, const QString& folder = QString());

// apply() with [Setting] Language of CONF_6347.ini: the helper programs, which take the
// main program's language from there.
bool applyConfigured();

// Whether Qt's Chinese translation is installed now.
bool qtTranslated();

} // namespace uilanguage
