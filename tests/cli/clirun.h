#pragma once
// Runs zendrika-cli (the program named by ZENDRIKA_CLI) to its end and keeps what a script
// would see: the exit code, standard output and standard error.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace zendrika::test {

struct Run
{
    int exitCode = -1;
    QByteArray output;
    QByteArray error;
};

inline Run RunCli(const QStringList &arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("ZENDRIKA_CLI"), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.error = "did not end normally";
        return run;
    }
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.error = process.readAllStandardError();
    return run;
}

} // namespace zendrika::test
