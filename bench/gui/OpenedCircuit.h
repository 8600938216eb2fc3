#pragma once

#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "canvas/GuiCircuit.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <QtGlobal>

// A circuit file "<name>.ctc" in a temporary folder with an empty layout file
// beside it, so that opening it asks nothing, opened as the Open action opens
// it; the document gets a new empty circuit when it ends.
class OpenedCircuit {
public:
    OpenedCircuit(const QString& name, const QByteArray& text)
    {
        _write(name + ".ctc", "MetaData Layout \"" + name.toUtf8() + ".clt\"\n" + text);
        _write(name + ".clt", "{}");
        document().open_file(_folder.filePath(name + ".ctc"));
    }
    // A circuit kept for every benchmark goes after the application object,
    // with the rest of the process.
    ~OpenedCircuit()
    {
        if (!GuiApp::instance())
            return;
        document().drop_circuit();
        document().new_circuit();
    }
    OpenedCircuit(const OpenedCircuit&) = delete;
    OpenedCircuit& operator=(const OpenedCircuit&) = delete;

    static CoreModel& document() { return *GuiApp::instance()->get_core_model(); }
    static GuiCircuit& canvas() { return *GuiApp::instance()->get_gui_circuit(); }

private:
    void _write(const QString& name, const QByteArray& text)
    {
        QFile out(_folder.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(name));
    }

    QTemporaryDir _folder;
};
