/*
 * Picks the window's language and keeps its translators installed. A language comes from a code or
 * from the user's list of locale tags, and UseLanguage turns it back into a code to name the
 * translation files. The loaded translators are held in one function-local static, because Qt only
 * keeps pointers to them.
 */
#include "app/look/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace zendrika {
namespace {

struct Translators
{
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
};

Translators &Installed()
{
    static Translators translators;
    return translators;
}

// Takes the translator out of the application before deleting it and leaves the pointer null, so
// an empty slot may be passed too.
void Remove(std::unique_ptr<QTranslator> &translator)
{
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

// Tries the folders in order and installs the first match; the caller must keep the result alive
// while it is installed. Null when no folder has the file, and the texts then stay as written in
// the source.
std::unique_ptr<QTranslator> Load(const QString &name, const QStringList &folders)
{
    auto translator = std::make_unique<QTranslator>();
    for (const QString &folder : folders) {
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator.get());
            return translator;
        }
    }
    return nullptr;
}

} // namespace

std::optional<Language> LanguageFromCode(const QString &code)
{
    const QString lower = code.toLower();
    if (lower == QLatin1String("de"))
        return Language::German;
    if (lower == QLatin1String("fr"))
        return Language::French;
    if (lower == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

QString LanguageCode(Language language)
{
    switch (language) {
    case Language::German:
        return QStringLiteral("de");
    case Language::French:
        return QStringLiteral("fr");
    case Language::English:
        break;
    }
    return QStringLiteral("en");
}

Language PreferredLanguage(const QStringList &uiLanguages)
{
    // With "C", "de_AT.UTF-8", "fr" the first matches nothing; the second is cut at "-" to
    // "de_AT.UTF", then at "_" to "de", so German wins and "fr" is not looked at.
    for (const QString &tag : uiLanguages) {
        // "de-DE", "de_AT.UTF-8", "fr": the language is what comes before the region.
        const QString language =
            tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        if (const std::optional<Language> spoken = LanguageFromCode(language))
            return *spoken;
    }
    return Language::English;
}

void UseLanguage(Language language)
{
    Translators &installed = Installed();
    Remove(installed.own);
    Remove(installed.qt);
    const QString code = LanguageCode(language);
    // English too: its translation holds the singular and plural forms of the counted texts.
    installed.own = Load(QStringLiteral("zendrika_") + code, {QStringLiteral(":/i18n")});
    // Qt's own texts are English already, so for English this slot stays empty after the removal
    // above.
    if (language != Language::English)
        installed.qt =
            Load(QStringLiteral("qtbase_") + code,
                 {QStringLiteral(":/i18n"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
}

} // namespace zendrika
