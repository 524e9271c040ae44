#pragma once
// The programs' own texts in both interface languages, by key, and the language that
// messages speak now. Texts numbered by the data files stay there: the main program's
// language table (main-program/langtable) and the blocks of CONF_6347.ini.
//
// A text with %1, %2 … takes its values with QString::arg where it is used; both
// languages of a text take the same ones.

#include "language.h"

#include <QString>

namespace radio {

enum class Text {
#define RADIO_TEXT(key, zh, en) key,
#include "texts.def"
#undef RADIO_TEXT
};

inline constexpr int kTextCount = 0
#define RADIO_TEXT(key, zh, en) +1
#include "texts.def"
#undef RADIO_TEXT
    ;

// The language of say(Text): English until a program sets its interface language
// (uilanguage::apply).
void setMessageLanguage(Language language);
Language messageLanguage();

// `text` in the message language, or in `language`.
QString say(Text text);
QString say(Text text, Language language);

} // namespace radio
