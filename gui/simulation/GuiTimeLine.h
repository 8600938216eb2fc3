#pragma once

#include "simulation/SignalAnalyzerRow.h"

// The time ruler above the traces (bottom 0) or below them (bottom 1): a
// grey band with a labelled major tick at every step of the window and nine
// minor ticks between, all pointing towards the traces.
class GuiTimeLine : public SignalAnalyzerRow {
public:
    GuiTimeLine(SignalAnalyzer* analyzer, CoreModel* model, bool bottom);

    std::string display_name() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    bool _bottom;
};
