#pragma once

#include "simulation/SignalAnalyzerRow.h"
#include "simulation/TraceSignal.h"

#include <QBrush>

#include <optional>

// A row that draws the recorded values of one port or net over the window:
// the signal's name in the name column, its waveform in the waveform area.
// A click selects it alone (or deselects it), Shift or Ctrl adds it to the
// selection or takes it out; the analyzer's delete and move act on the
// selected traces.
//
// A trace keeps its signal's path from the root and finds the signal there
// once per paint: the document renames the path as the signal is renamed
// (AnalyzerTraces.h). While an edit, undo or redo rebuilds the circuit, the
// path may find nothing for a moment; the row paints nothing then.
class SignalTrace : public SignalAnalyzerRow {
public:
    SignalTrace(SignalAnalyzer* analyzer, CoreModel* model, AnalyzerTraces::Trace trace);

    // The path as the shown circuit names it (CoreModel::shown_name), after
    // "#" for a net.
    std::string display_name() const override;
    const AnalyzerTraces::Trace* trace() const override { return &_trace; }
    void set_path(const std::string& path);
    bool is_selected() const override { return _selected; }
    void deselect() override;
    bool is_missing() const { return !find_signal(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    virtual QBrush background_brush() const = 0;
    // The signal at the trace's path, or none when the circuit has none there.
    virtual std::optional<TraceSignal> find_signal() const = 0;

    AnalyzerTraces::Trace _trace;

private:
    void _paint_name(QPainter& painter, const std::string& name, int name_width) const;

    bool _selected = false;
    bool _pressed = false;
};
