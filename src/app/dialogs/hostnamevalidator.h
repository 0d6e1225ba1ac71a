#pragma once
// Keeps the host-name field to what a set request can carry: host names travel as single-byte
// Latin-1 characters, so anything beyond U+00FF, and control characters, are dropped from typed
// and pasted text. The length limit is the field's maxLength. GUI thread only.

#include <QValidator>

namespace zendrika {

class HostNameValidator : public QValidator
{
    Q_OBJECT
public:
    explicit HostNameValidator(QObject *parent = nullptr) : QValidator(parent) {}

    static bool Carries(QChar character);

    State validate(QString &input, int &position) const override;
};

} // namespace zendrika
