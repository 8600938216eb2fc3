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
// A trace keeps only its signal's id. It finds the signal again through the
// document once per paint, so a renamed signal keeps its trace, and one the
// circuit lost paints nothing until the analyzer removes the row.
class SignalTrace : public SignalAnalyzerRow {
public:
    SignalTrace(SignalAnalyzer* analyzer, CoreModel* model, std::string id);

    bool is_selected() const override { return _selected; }
    void deselect() override;
    bool is_missing() const override { return display_name().empty(); }
    const std::string& id() const { return _id; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    virtual QBrush background_brush() const = 0;
    // The signal of this display name, or none when the document has none
    // by that name.
    virtual std::optional<TraceSignal> find_signal(const std::string& name) const = 0;

    std::string _id;

private:
    void _paint_name(QPainter& painter, const std::string& name, int name_width) const;

    bool _selected = false;
    bool _pressed = false;
};
