#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <string>

// A temporary folder for a test's small circuit, layout and sequence files,
// gone with the fixture.
class FixtureFolder {
public:
    FixtureFolder() = default;
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    QString path(const QString& name) const { return _folder.filePath(name); }
    std::string file(const QString& name) const { return path(name).toStdString(); }

    // Writes the file, making its folders; a fixture that cannot be written
    // ends the test program, as nothing after it would mean anything.
    QString write(const QString& name, const QByteArray& contents) const
    {
        const QString target = path(name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size())
            qFatal("cannot write the fixture %s", qPrintable(target));
        return target;
    }

    static QByteArray read(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private:
    QTemporaryDir _folder;
};
