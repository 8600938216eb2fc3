#pragma once

#include "Support/FixtureFolder.h"

#include <QByteArray>
#include <QString>

#include <string>

class CoreModel;
class LaidOutCircuit;

// A temporary folder with a small hierarchy for the document: "main.ctc"
// holds a gate g, a local sub-circuit s1 (type Stage) and an instance u1 of
// the circuit imported from "lib/alu.ctc". No layout files until a test saves.
// The fixture closes what its row left open (close_what_the_row_left_open)
// and leaves the document as New does, with a new empty circuit and a new
// example sequence.
class DocumentFixture : public FixtureFolder {
public:
    static const QByteArray main_text;
    static const QByteArray alu_text;

    DocumentFixture();
    ~DocumentFixture();
    static CoreModel& document();
    // Opens the file as the Open action does; a file without a layout shows
    // "Layout not found", which is answered here.
    void open(const QString& name) const;
    // Writes every file circuit of the document with its layout file.
    void save_all() const;

    LaidOutCircuit& sub(LaidOutCircuit& circuit, const std::string& name) const;
};
