/*
 * Gives a test its own scratch folder: files are written there by relative name, read back as
 * bytes, or loaded as circuits that the caller then owns.
 */
#pragma once

#include "Circuit/CircuitSpec.h"
#include "Kernel/EventSimulator.h"
#include "app/LaidOutCircuit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <string>

// A temporary folder holding small circuit files, and circuits opened from it
// the way the document opens them.
class CircuitFixture {
public:
    // Runs before _folder is destroyed, so the simulator instance goes while the files still
    // exist.
    ~CircuitFixture() { EventSimulator::delete_instance(); }

    QString path(const QString& name) const { return _folder.filePath(name); }
    std::string file(const QString& name) const { return path(name).toStdString(); }

    QString write(const QString& name, const QByteArray& contents) const
    {
        const QString target = path(name);
        // A name such as "lib/alu.ctc" needs its "lib" folder first, since opening a file for
        // writing creates no folders.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size())
            qFatal("cannot write the fixture %s", qPrintable(target));
        return target;
    }

    // A file that cannot be opened gives the same empty result as an empty one.
    static QByteArray read(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    std::unique_ptr<LaidOutCircuit> open(const QString& name) const
    {
        CircuitSpec spec(file(name));
        return LaidOutCircuit::create_from_spec(&spec, spec.get_name(), nullptr);
    }

private:
    QTemporaryDir _folder;
};
