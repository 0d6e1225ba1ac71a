/*
 * Builds the status line's sentences from plain counts, adapter names and send failures, and
 * returns them as UTF-8. Each sentence is translated first, then its placeholders are filled, and
 * WithFailures adds the failed adapters last, so a percent sign in a system reason is never taken
 * for a placeholder. Nothing is kept between calls, but the words and number formats follow the
 * translator and default locale in force at the call.
 */
#include "app/look/statustext.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "protocol/textforms.h"

namespace zendrika {
namespace {

QString Std(const std::string &text)
{
    return QString::fromStdString(text);
}

// Qt picks the plural form from an int, so a larger count is capped at 2^30 (1073741824), which
// still fits one and cannot turn negative.
int Count(std::size_t count)
{
    return static_cast<int>(std::min<std::size_t>(count, 1U << 30U));
}

// Without failures the text comes back unchanged. One failure on lab0 with an empty reason gives
// "...; lab0: could not send".
std::string WithFailures(QString text, const std::vector<AdapterSendFailure> &failures)
{
    for (const AdapterSendFailure &failure : failures) {
        // The system's reason comes in the system's words, as the search's details give it.
        text +=
            QStringLiteral("; ") + Std(failure.adapter) + QStringLiteral(": ") +
            (failure.reason.empty() ? QCoreApplication::translate("StatusText", "could not send")
                                    : Std(failure.reason));
    }
    return text.toStdString();
}

} // namespace

std::string SearchingStatus(const std::vector<std::string> &sentVia,
                            const std::vector<AdapterSendFailure> &failures)
{
    if (sentVia.empty())
        return WithFailures(QCoreApplication::translate("StatusText", "Searching..."), failures);
    QStringList names;
    for (const std::string &name : sentVia)
        names << Std(name);
    return WithFailures(QCoreApplication::translate("StatusText", "Searching %1...")
                            .arg(names.join(QStringLiteral(", "))),
                        failures);
}

std::string FoundStatus(std::size_t devices, std::size_t adapters, std::size_t unconfigured,
                        const std::vector<AdapterSendFailure> &failures)
{
    // All marks are zero here, so the fuller overload adds nothing for them.
    return FoundStatus(devices, adapters, unconfigured, MarkCounts{}, failures);
}

std::string FoundStatus(std::size_t devices, std::size_t adapters, std::size_t unconfigured,
                        const MarkCounts &marks, const std::vector<AdapterSendFailure> &failures)
{
    QString text;
    if (devices == 0) {
        text = QCoreApplication::translate("StatusText", "No devices found");
    } else {
        // A translation takes one plural count, so the adapter phrase is built with its own and
        // inserted as %1.
        const QString on = QCoreApplication::translate("StatusText", "%Ln adapter(s)",
                                                       "on how many adapters", Count(adapters));
        //: %1 is "N adapter(s)", %2 the number of unconfigured devices.
        text = QCoreApplication::translate("StatusText", "%Ln device(s) on %1, %2 unconfigured",
                                           nullptr, Count(devices))
                   .arg(on)
                   .arg(QLocale().toString(static_cast<qulonglong>(unconfigured)));
    }
    // The marks also follow "No devices found", as in "No devices found, 1 not answering". The
    // words must be marked literals in the StatusText context, or the lookup finds no translation.
    const auto add = [&text](std::size_t count, const char *words) {
        if (count > 0)
            text += QStringLiteral(", ") +
                    QCoreApplication::translate("StatusText", words, nullptr, Count(count));
    };
    add(marks.fresh, QT_TRANSLATE_N_NOOP("StatusText", "%Ln new"));
    add(marks.changed, QT_TRANSLATE_N_NOOP("StatusText", "%Ln changed"));
    add(marks.missing, QT_TRANSLATE_N_NOOP("StatusText", "%Ln not answering"));
    add(marks.back, QT_TRANSLATE_N_NOOP("StatusText", "%Ln back"));
    return WithFailures(text, failures);
}

// The seconds fill %n and choose the plural form; the MAC goes in afterwards.
std::string WaitingStatus(const std::array<std::uint8_t, 6> &mac, int seconds)
{
    //: %1 is the device's MAC address.
    return QCoreApplication::translate("StatusText", "Waiting for %1 (up to %n s)...", nullptr,
                                       seconds)
        .arg(Std(DeviceMacText(mac)))
        .toStdString();
}

} // namespace zendrika
