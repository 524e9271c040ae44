/*
 * Builds both the key enum and this table from texts.def, so a key's enum value is its table row.
 * The static_assert keeps the two the same length.
 */
#include "texts.h"

#include <atomic>
#include <iterator>

namespace radio {

namespace {

struct TextEntry {
    const char* zh;
    const char* en;
};

constexpr TextEntry kTextTable[] = {
#define RADIO_TEXT(key, zh, en) {zh, en},
#include "texts.def"
#undef RADIO_TEXT
};
static_assert(std::size(kTextTable) == kTextCount);

// Atomic, as messages may be made on any thread.
std::atomic<Language> gMessageLanguage{Language::English};

} // namespace

void setMessageLanguage(Language language) {
    gMessageLanguage = language;
}

Language messageLanguage() {
    return gMessageLanguage;
}

QString say(Text text) {
    return say(text, gMessageLanguage);
}

QString say(Text text, Language language) {
    // Indexes the table by the key's value, so a key outside the enum would read past the table.
    const TextEntry& e = kTextTable[int(text)];
    return QString::fromUtf8(language == Language::Chinese ? e.zh : e.en);
}

} // namespace radio
