#pragma once

#include <QGraphicsItem>

#include <string>

class SignalAnalyzer;

// A vertical cursor across the analyzer's rows, from the middle of the top
// ruler to the middle of the bottom one, with a labelled flag at each end:
// markers "1" and "2", and "T", the document's current time. The cursor's x
// follows its time and the window; dragging it moves its time within the
// window, and dragging "T" moves the document's current time with it.
class SignalAnalyzerVerticalCursor : public QGraphicsItem {
public:
    SignalAnalyzerVerticalCursor(SignalAnalyzer* analyzer, std::string label);

    static constexpr double width = 10;

    const std::string& label() const { return _label; }
    int time() const { return _time; }
    // Stores the time and places the cursor there.
    void set_time(int time);
    // Places the cursor at its time in the present window.
    void reposition();
    // From the middle of the top ruler to the middle of the bottom one.
    void set_height(double height);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // Whether the cursor's time lies in the window, where it is drawn.
    bool _is_shown() const;

    SignalAnalyzer* _analyzer;
    std::string _label;
    int _time = 0;
    double _height = 0;
};
