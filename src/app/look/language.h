#pragma once
// The window's language: which one a user gets (the --lang choice, else the first of the system's
// languages the window speaks, else English) and the translators that make every later text speak
// it. Used on the GUI thread after QCoreApplication exists; the translators live until the
// program ends or the next UseLanguage. The command line tool takes no part: it stays English.

#include <QString>
#include <QStringList>
#include <optional>

namespace zendrika {

enum class Language
{
    English,
    German,
    French
};

// "de", "fr" or "en" as --lang takes them (any case); nothing for any other.
std::optional<Language> LanguageFromCode(const QString &code);
QString LanguageCode(Language language);

// The first of the user's languages, in order of preference ("de-CH", "fr", "C"...), that the
// window speaks; English when none is.
Language PreferredLanguage(const QStringList &uiLanguages);

// Installs the window's translation and Qt's own (standard buttons, file dialog) for the
// language, replacing those of an earlier call. Qt's own come from the program's resources where
// the build embeds them (Windows), else from Qt's installed translations.
void UseLanguage(Language language);

} // namespace zendrika
