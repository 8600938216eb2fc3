#pragma once

#include <QPointF>
#include <QRect>
#include <QtGlobal>

class QFont;
class QPaintDevice;
class QPainter;
class QString;

// Texts measured and laid out once, kept by font and text. A repaint of the
// canvas measures and draws the same names and value texts over and over,
// and laying a text out costs more than putting its glyphs on the canvas.
// Without a device the metrics are those of the screen, as
// QFontMetrics(font) gives them.
namespace cached_text {

QRect bounding_rect(const QFont& font, const QString& text, const QPaintDevice* device = nullptr);
int horizontal_advance(const QFont& font, const QString& text, const QPaintDevice* device = nullptr);
// Draws the text as QPainter::drawText does, its baseline starting at the
// point, in the painter's font; a font with lines over, under or through the
// text is drawn by the painter itself. A text too small on the device to be
// read is not drawn.
void draw(QPainter* painter, const QPointF& baseline, const QString& text);
// Whether a line of text this tall in the painter's units is drawn at all.
bool is_legible(const QPainter* painter, qreal line_height);

}
