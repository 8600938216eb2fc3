#include "canvas/CachedText.h"

#include "canvas/DetailLevel.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QStaticText>
#include <QString>

#include <utility>

namespace {

struct TextKey {
    QFont font;
    QString text;
    // The device's resolution, 0 for the screen's. Fonts that differ only in
    // the resolution they were made for compare equal.
    int dpi;

    bool operator==(const TextKey& other) const
    {
        return dpi == other.dpi && text == other.text && font == other.font;
    }
};

uint qHash(const TextKey& key, uint seed = 0)
{
    return ::qHash(key.text, seed) ^ ::qHash(key.font, seed) ^ ::uint(key.dpi);
}

struct LaidOutText {
    QStaticText text;
    qreal ascent = 0;
    qreal height = 0;
};

// Below this height on the device a line of text is a smudge nobody can
// read; a zoomed-out canvas of thousands of parts skips drawing it.
constexpr qreal least_legible_height = 4;

// Renames and new fonts or zoom levels leave stale entries behind; past
// this many a cache starts over rather than grow without end.
constexpr int cache_limit = 100000;

template <typename Result, typename Make>
const Result& cached(QHash<TextKey, Result>& cache, const QFont& font, const QString& text,
                     const QPaintDevice* device, Make make)
{
    TextKey key{font, text, device ? device->logicalDpiY() : 0};
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    if (cache.size() >= cache_limit)
        cache.clear();
    return *cache.insert(std::move(key), make());
}

QFontMetrics metrics(const QFont& font, const QPaintDevice* device)
{
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}

}

namespace cached_text {

QRect bounding_rect(const QFont& font, const QString& text, const QPaintDevice* device)
{
    static QHash<TextKey, QRect> cache;
    return cached(cache, font, text, device, [&] { return metrics(font, device).boundingRect(text); });
}

int horizontal_advance(const QFont& font, const QString& text, const QPaintDevice* device)
{
    static QHash<TextKey, int> cache;
    return cached(cache, font, text, device, [&] { return metrics(font, device).horizontalAdvance(text); });
}

bool is_legible(const QPainter* painter, qreal line_height)
{
    return line_height * detail_level::device_scale(painter) >= least_legible_height;
}

void draw(QPainter* painter, const QPointF& baseline, const QString& text)
{
    static QHash<TextKey, LaidOutText> cache;
    const QFont& font = painter->font();
    const LaidOutText& laid_out = cached(cache, font, text, painter->device(), [&] {
        const QFontMetricsF metrics(font);
        LaidOutText made{QStaticText(text), metrics.ascent(), metrics.height()};
        made.text.setTextFormat(Qt::PlainText);
        return made;
    });
    if (!is_legible(painter, laid_out.height))
        return;
    // A laid-out text draws its lines one pixel longer than the painter does.
    if (font.overline() || font.underline() || font.strikeOut()) {
        painter->drawText(baseline, text);
        return;
    }
    painter->drawStaticText(QPointF(baseline.x(), baseline.y() - laid_out.ascent), laid_out.text);
}

}
