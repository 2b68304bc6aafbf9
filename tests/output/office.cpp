/*
 * Converts a document with LibreOffice run headless and returns the path of the file it wrote, or
 * an empty string with the reason in *error. convertWithOffice calls convertOnce, which looks up
 * soffice, gives the run a temporary profile folder, deletes any earlier output, waits up to three
 * minutes and then checks the exit status and that a non-empty output file exists. If a run fails
 * with a crash, convertWithOffice tries once more; the second run's error replaces the first.
 */
#include "office.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace bw::test {

QString sofficeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

namespace {

QString convertOnce(const QString& input, const QString& filter, const QString& extension, const QString& outDir,
                    QString* error, bool* crashed)
{
    const QString soffice = sofficeProgram();
    if (soffice.isEmpty()) {
        *error = QStringLiteral("soffice not found");
        return {};
    }
    // The profile folder is deleted when this object goes out of scope, so each run starts from a
    // fresh profile.
    QTemporaryDir profile;
    if (!profile.isValid()) {
        *error = QStringLiteral("no temporary folder for the profile");
        return {};
    }
    // soffice names its output after the input's name without the last suffix: "report.v2.odt"
    // with extension "pdf" gives outDir/report.v2.pdf.
    const QString output = QDir(outDir).filePath(QFileInfo(input).completeBaseName() + QLatin1Char('.') + extension);
    // A file left from an earlier run would otherwise pass the check after the run even if this
    // run wrote nothing.
    QFile::remove(output);
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // UserInstallation expects a file URL, not a plain path, hence the conversion.
    office.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"),
                           QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outDir, input});
    // A timeout leaves *crashed untouched, so the caller's false stands and no second try follows.
    if (!office.waitForFinished(180000)) {
        office.kill();
        office.waitForFinished();
        *error = QStringLiteral("soffice did not finish: ") + QString::fromLocal8Bit(office.readAll());
        return {};
    }
    const QString log = QString::fromLocal8Bit(office.readAll());
    // soffice aborts now and then while it sets up a fresh profile on a busy
    // machine (signal 6, exit 134 or 139): the caller tries once more.
    *crashed = office.exitStatus() != QProcess::NormalExit || office.exitCode() >= 128;
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0 || !QFileInfo(output).isFile()
        || QFileInfo(output).size() == 0) {
        *error = QStringLiteral("soffice wrote no %1 (exit %2): %3").arg(output).arg(office.exitCode()).arg(log);
        return {};
    }
    return output;
}

} // namespace

QString convertWithOffice(const QString& input, const QString& filter, const QString& extension,
                          const QString& outDir, QString* error)
{
    bool crashed = false;
    const QString output = convertOnce(input, filter, extension, outDir, error, &crashed);
    // The first result is returned when it succeeded or when it failed without a crash, such as
    // exit 1 or no output file.
    if (!output.isEmpty() || !crashed)
        return output;
    return convertOnce(input, filter, extension, outDir, error, &crashed);
}

} // namespace bw::test
