#include "app/window/program.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QWidget>

#include "app/look/messagebox.h"
#include "app/platform/settingsstore.h"
#include "app/window/mainwindow.h"

namespace zendrika {
namespace {

const QString GeometryKey = QStringLiteral("mainWindow/geometry");

} // namespace

void RestoreWindowGeometry(QWidget &window)
{
    const QString remembered = RememberedValue(GeometryKey);
    if (!remembered.isEmpty())
        window.restoreGeometry(QByteArray::fromBase64(remembered.toLatin1()));
}

void RememberWindowGeometry(const QWidget &window)
{
    Remember(GeometryKey, QString::fromLatin1(window.saveGeometry().toBase64()));
}

Program::Program(const RecordChoice &record) : m_sources(MakePlatformSources())
{
    QObject::connect(&m_termination, &TerminationSignal::Raised, [this] {
        if (m_window)
            m_window->EndFromSignal();
        else
            DismissApplicationMessageBoxes();
    });
    // At log-off and shut-down Windows may end the process as soon as Qt has emitted this while
    // handling WM_ENDSESSION: the worker is joined and the socket closed before that.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &m_termination, [this] { Shutdown(); });
    m_window = std::make_unique<MainWindow>(m_sources.Lend());
    m_window->UseRecord(WindowRecord::Open(record));
    // Built when first opened: start-up builds the main window alone.
    m_window->BuildDialogsWhenOpened();
}

Program::~Program()
{
    Shutdown();
    m_window.reset();
}

QWidget *Program::Window() const
{
    return m_window.get();
}

void Program::Shutdown()
{
    if (m_window)
        m_window->Shutdown();
}

} // namespace zendrika
