/*
 * Turns a drop into an opened sequence: an address that is no local file gives an empty path,
 * which fails the suffix test.
 */
#include "simulation/DroppedTestSequence.h"

#include "common/ShellHost.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

void open_dropped_test_sequence(QDropEvent& event, ShellHost& host)
{
    const QList<QUrl> urls = event.mimeData()->urls();
    if (urls.isEmpty())
        return;
    const QString path = urls.front().toLocalFile();
    if (!path.endsWith(QStringLiteral(".tv"), Qt::CaseSensitive))
        return;
    event.acceptProposedAction();
    host.open_dropped_test_sequence(path);
}
