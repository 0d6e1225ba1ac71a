#pragma once
// Plays the user inside a modal dialog: the test opens the dialog as the user would (Edit, a
// double click), which blocks in the dialog's own loop, and the steps run from inside that loop
// once the dialog shows.

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

namespace zendrika::test {

// Runs `drive` from inside the modal loop of the dialog once it shows. Should `drive` stop early
// on a failure with the dialog still open, the dialog is closed so that the modal loop ends.
inline void WhenDialogShows(QDialog &dialog, std::function<void()> drive)
{
    auto *poll = new QTimer(&dialog);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, &dialog, [poll, &dialog, drive] {
        if (!dialog.isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        drive();
        if (dialog.isVisible() && QTest::currentTestFailed())
            dialog.close();
    });
    poll->start();
}

} // namespace zendrika::test
