#include "app/dialogs/hostnamevalidator.h"

namespace zendrika {

bool HostNameValidator::Carries(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF);
}

QValidator::State HostNameValidator::validate(QString &input, int &position) const
{
    // Dropping rather than refusing: a pasted name keeps what it can carry, and a name the
    // field was given with stray characters stays editable.
    QString kept;
    kept.reserve(input.size());
    int keptPosition = position;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (Carries(input.at(i)))
            kept.append(input.at(i));
        else if (i < position)
            --keptPosition;
    }
    input = kept;
    position = keptPosition;
    return Acceptable;
}

} // namespace zendrika
