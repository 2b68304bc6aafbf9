// Start-up: the program (startup_program: what main() runs, with the real
// services, the program folder of the build and an empty settings folder) and
// a bare Qt main window of its size in a program that links Qt Widgets alone
// (startup_bare_window), each started as a process in turn, eleven times each after one start
// of either to warm the caches; timed from the start of the process to its
// first shown window (exposed, drawn and the events of its showing handled),
// median of the runs. The windows are shown by an X server of the benchmark's
// own (Xvfb), as a desk's window system shows them; without Xvfb on the
// offscreen platform, which makes no window at all and so leaves the bare
// window next to nothing to do. Goal: the program within 1.5x the bare window.
#include "benchreport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

using namespace bw::timing;

namespace {

constexpr int kRuns = 11;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from starting `program` to its "shown"; nothing when it did not get there.
std::optional<double> startOnce(const QString& program, const QStringList& arguments,
                                const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    const auto start = std::chrono::steady_clock::now();
    process.start();
    QByteArray output;
    while (!output.contains("shown\n")) {
        if (!process.waitForReadyRead(60000)) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        output += process.readAllStandardOutput();
    }
    const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return elapsed;
}

// An X server of its own on a free display; its name (":97"), or nothing
// without Xvfb.
std::optional<QString> startXServer(QProcess& server)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return std::nullopt;
    // The server writes the display it took to its standard output once it is ready.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24")});
    QByteArray output;
    while (!output.contains('\n')) {
        if (!server.waitForReadyRead(20000))
            return std::nullopt;
        output += server.readAllStandardOutput();
    }
    return QLatin1Char(':') + QString::fromLatin1(output.trimmed());
}

} // namespace

int main(int argc, char** argv)
{
    setUpLikeTests();
    QCoreApplication app(argc, argv);
    const char* const what = "start-up to the first shown window";
    state(what, kNoBackend, atMost(1.5));
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    QProcess xServer;
    const std::optional<QString> display = startXServer(xServer);
    if (display) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), *display);
    } else {
        std::printf("start-up: no Xvfb; measured on the offscreen platform, where no window is made\n");
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_program");
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_bare_window");

    std::vector<double> programs;
    std::vector<double> bares;
    for (int run = -1; run < kRuns; ++run) {
        const std::optional<double> p = startOnce(program, {}, environment);
        const std::optional<double> b = startOnce(bare, {}, environment);
        if (!p || !b) {
            std::printf("start-up: the %s showed no window\n", p ? "bare window" : "program");
            return 1;
        }
        if (run >= 0) {
            programs.push_back(*p);
            bares.push_back(*b);
        }
    }
    xServer.terminate();
    xServer.waitForFinished();
    const double a = median(programs);
    const double b = median(bares);
    std::printf("start-up to the first shown window (%s): program %.1f ms, bare Qt main window %.1f ms\n",
                display ? "Xvfb" : "offscreen", a, b);
    report(what, kNoBackend, a / b, atMost(1.5));
    return 0;
}
