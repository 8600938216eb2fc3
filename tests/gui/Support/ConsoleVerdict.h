#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the user's own check of a saved pair says: "tavrion -q -v" run on the
// files on disk, as a separate program that knows nothing of the document
// that wrote them. Its exit code is the number of mismatches; -1 when it
// does not finish. What it printed is passed on when it fails, for the log.
// Only for tests built with TAVRION_CONSOLE_PROGRAM.
inline int console_mismatches(const QString& circuit, const QString& sequence)
{
    QProcess verifier;
    verifier.start(QStringLiteral(TAVRION_CONSOLE_PROGRAM),
                   {QStringLiteral("-q"), QStringLiteral("-v"), circuit, sequence});
    if (!verifier.waitForFinished(60000))
        return -1;
    if (verifier.exitCode() != 0)
        qWarning("%s%s", verifier.readAllStandardOutput().constData(), verifier.readAllStandardError().constData());
    return verifier.exitCode();
}
