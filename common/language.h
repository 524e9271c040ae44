#pragma once
// The interface language. The settings keep it as a number (1 Chinese, 2 English):
// config::normalizeLanguage and config::languageNumber are the only translations between
// that number and this type.

namespace radio {

enum class Language { English, Chinese };

} // namespace radio
