#include "app/program.h"

#include <QCoreApplication>

#include "app/about.h"
#include "app/mainwindow.h"
#include "app/messagebox.h"
#include "app/parameterform.h"

namespace zendrika {

Program::Program(const RecordChoice &record) : m_sources(MakePlatformSources())
{
    QObject::connect(&m_termination, &TerminationSignal::Raised, [this] {
        if (m_kestrova)
            m_kestrova->EndFromSignal();
        else
            DismissApplicationMessageBoxes();
    });
    // At log-off and shut-down Windows may end the process as soon as Qt has emitted this while
    // handling WM_ENDSESSION: the worker is joined and the socket closed before that.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &m_termination, [this] { Shutdown(); });
    m_kestrova = std::make_unique<TKestrova>(Platform{
        m_sources.socketOps.get(), m_sources.adapters.get(), m_sources.osKeys.get(),
        m_sources.interfaces.get(), m_sources.addressChanges.get(), m_sources.addressProber.get()});
    m_kestrova->UseRecord(WindowRecord::Open(record));
    m_parameters = std::make_unique<TParameters>();
    m_kestrova->SetParameterDialog(m_parameters.get());
    m_about = std::make_unique<TAboutForm>();
    m_kestrova->SetAboutBox(m_about.get());
}

Program::~Program()
{
    Shutdown();
    m_about.reset();
    m_parameters.reset();
    m_kestrova.reset();
}

QWidget *Program::MainWindow() const
{
    return m_kestrova.get();
}

void Program::Shutdown()
{
    if (m_kestrova)
        m_kestrova->Shutdown();
}

} // namespace zendrika
