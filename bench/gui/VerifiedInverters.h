#pragma once

#include "GuiBenchMain.h"
#include "OpenedCircuit.h"

#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "simulation/SimulationControl.h"
#include "document/VerificationIssueList.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <memory>

// A long sequence after a verification, for the benchmarks of the
// test-sequence grid: 100,000 vectors of 8 inputs and 8 outputs through 8
// inverters, every tenth expecting one output wrong, verified through the
// "Simulation Control" panel so that the issue list holds 10,000 mismatches.
class VerifiedInverters {
public:
    static constexpr int vectors = 100000;
    static constexpr int signal_count = 8;
    static constexpr int mismatch_every = 10;

    VerifiedInverters()
    {
        _design = std::make_unique<OpenedCircuit>(QStringLiteral("inverters"), circuit_text());
        QFile out(_folder.filePath(QStringLiteral("inverters.tv")));
        const QByteArray text = sequence_text();
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            qFatal("cannot write the sequence");
        out.close();
        GuiApp& app = *GuiApp::instance();
        app.load_test_sequence(out.fileName());
        SimulationControl& panel = *app.get_simulation_control();
        QEventLoop loop;
        QObject::connect(&panel, &SimulationControl::simulation_finished, &loop, &QEventLoop::quit);
        panel.start_simulation(true);
        if (panel.is_running())
            loop.exec();
        _issues = OpenedCircuit::document().get_issue_list()->count();
    }

    // False, with the benchmark marked failed, when the verification did not
    // find what the sequence holds or a dialog came up.
    bool is_ready(benchmark::State& state) const
    {
        if (_issues != vectors / mismatch_every) {
            state.SkipWithError("the verification did not find the mismatches it should");
            return false;
        }
        if (dialog_seen) {
            state.SkipWithError("a dialog came up");
            return false;
        }
        return true;
    }

    static QByteArray circuit_text()
    {
        QByteArray text;
        for (int i = 0; i < signal_count; ++i) {
            const QByteArray n = QByteArray::number(i);
            text += "Pin Input a" + n + "\nPin Output y" + n + "\nUnit Inv g" + n + "\nNet na" + n + " a" + n +
                    " g" + n + ".in\nNet ny" + n + " g" + n + ".out y" + n + "\n";
        }
        return text;
    }

    static QByteArray sequence_text()
    {
        QByteArray text = "time";
        for (int i = 0; i < signal_count; ++i)
            text += " a" + QByteArray::number(i);
        text += " ==(dT)=>";
        for (int i = 0; i < signal_count; ++i)
            text += " y" + QByteArray::number(i);
        text += "\n";
        for (int v = 0; v < vectors; ++v) {
            text += QByteArray::number(v * 100);
            const int pattern = (v * 37) & 0xFF;
            for (int i = 0; i < signal_count; ++i)
                text += (pattern >> i & 1) ? " H" : " L";
            text += " 50";
            for (int i = 0; i < signal_count; ++i) {
                const bool wrong = v % mismatch_every == 0 && i == v / mismatch_every % signal_count;
                // The inverter's output, or its opposite where the vector is wrong.
                text += ((pattern >> i & 1) != wrong) ? " L" : " H";
            }
            text += "\n";
        }
        return text;
    }

private:
    QTemporaryDir _folder;
    std::unique_ptr<OpenedCircuit> _design;
    int _issues = 0;
};
