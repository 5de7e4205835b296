/*
 * Hands each request to a Python script as a child process and turns its exit code and standard
 * output into a result.
 */
#include "XlsxProbe.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtDebug>

bool XlsxProbe::run(const QString &command, const QString &path, QByteArray &output)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELMAR_XLSX_PROBE), command, path});
    // A process that has not finished within 60 seconds counts as failed too.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << "xlsx_probe.py" << command << "failed:" << python.readAllStandardError();
        return false;
    }
    output = python.readAllStandardOutput();
    return true;
}

bool XlsxProbe::makeTemplate(const QString &command, const QString &path)
{
    QByteArray ignored;
    return run(command, path, ignored);
}

QJsonObject XlsxProbe::dump(const QString &path)
{
    QByteArray output;
    if (!run(QStringLiteral("dump"), path, output))
        return QJsonObject();
    // Output that is not JSON gives an empty object as well.
    return QJsonDocument::fromJson(output).object();
}
