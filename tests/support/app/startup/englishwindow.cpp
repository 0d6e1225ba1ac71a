// Every window test speaks the window's English, whatever the machine's language, with the
// singular and plural forms of its counted texts. Compiled into each test (an object of a static
// library would be left out), it runs as the test's QApplication is made; a test of another
// language calls UseLanguage itself.

#include <QCoreApplication>

#include "app/look/language.h"

namespace {

void SpeakEnglish()
{
    zendrika::UseLanguage(zendrika::Language::English);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(SpeakEnglish)
