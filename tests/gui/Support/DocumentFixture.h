#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <string>

class CoreModel;
class LaidOutCircuit;

// A temporary folder with a small hierarchy for the document: "main.ctc"
// holds a gate g, a local sub-circuit s1 (type Stage) and an instance u1 of
// the circuit imported from "lib/alu.ctc". No layout files until a test saves.
// The fixture leaves the document with a new empty circuit.
class DocumentFixture {
public:
    static const QByteArray main_text;
    static const QByteArray alu_text;

    DocumentFixture();
    ~DocumentFixture();
    DocumentFixture(const DocumentFixture&) = delete;
    DocumentFixture& operator=(const DocumentFixture&) = delete;

    QString path(const QString& name) const;
    QString write(const QString& name, const QByteArray& contents) const;
    static QByteArray read(const QString& path);

    static CoreModel& document();
    // Opens the file as the Open action does; a file without a layout shows
    // "Layout not found", which is answered here.
    void open(const QString& name) const;
    // Writes every file circuit of the document with its layout file.
    void save_all() const;

    LaidOutCircuit& sub(LaidOutCircuit& circuit, const std::string& name) const;

private:
    QTemporaryDir _folder;
};
