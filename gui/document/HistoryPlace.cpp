/*
 * Builds the names of a file's history entries from folder and file name, and asks the disk anew
 * at each call. Snapshots are found in two ways: by counting up from 0, which stops at a gap, and
 * by listing the folder, which does not.
 */
#include "document/HistoryPlace.h"

#include "Support/FileUtils.h"
#include "document/SnapshotFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

HistoryPlace::HistoryPlace(QString folder, QString file_name) : _folder(std::move(folder)), _name(std::move(file_name))
{
}

QString HistoryPlace::snapshot(int n) const
{
    return snapshot_file_path(n, _folder, _name);
}

QString HistoryPlace::record() const
{
    return _folder + "/.temp.version." + _name;
}

QString HistoryPlace::lock() const
{
    return _folder + "/.temp.lock." + _name;
}

bool HistoryPlace::snapshot_exists(int n) const
{
    return n >= 0 && QFileInfo::exists(snapshot(n));
}

int HistoryPlace::newest_snapshot_index() const
{
    // With snapshots 0, 1 and 3 present the loop stops at n = 2 and gives 1.
    int n = 0;
    while (snapshot_exists(n))
        ++n;
    return n - 1;
}

bool HistoryPlace::snapshot_newer_than_file(int n, const QString& circuit_file) const
{
    if (n < 0)
        return false;
    // At the file system's full resolution: an edit within the second of the
    // last save still counts.
    const std::int64_t file_time = file_mtime_ns(QFile::encodeName(circuit_file).toStdString());
    // Without the check for 0, a file that cannot be examined would look older than any snapshot.
    return file_time != 0 && file_time < file_mtime_ns(QFile::encodeName(snapshot(n)).toStdString());
}

bool HistoryPlace::is_snapshot_name(const QString& name) const
{
    static const QString prefix = QStringLiteral(".temp.");
    const QString layout = QFileInfo(snapshot_layout_path(_name)).fileName();
    for (const QString& half : {_name, layout}) {
        if (!name.startsWith(prefix) || !name.endsWith("." + half))
            continue;
        bool number = false;
        // For the half "a.circ", ".temp.12.a.circ" leaves "12" and matches, while the record's
        // "version" and the "3.b" from a file named "b.a.circ" are no numbers.
        name.mid(prefix.size(), name.size() - prefix.size() - half.size() - 1).toInt(&number);
        if (number)
            return true;
    }
    return false;
}

bool HistoryPlace::holds_history() const
{
    if (QFileInfo::exists(record()))
        return true;
    // QDir::Hidden is needed because names with a leading dot count as hidden on Unix.
    for (const QString& name : QDir(_folder).entryList(QStringList{".temp.*"}, QDir::Files | QDir::Hidden))
        if (is_snapshot_name(name))
            return true;
    return false;
}

void HistoryPlace::remove_history() const
{
    for (const QString& name : QDir(_folder).entryList(QStringList{".temp.*"}, QDir::Files | QDir::Hidden))
        if (is_snapshot_name(name))
            QFile::remove(_folder + "/" + name);
    QFile::remove(record());
}
