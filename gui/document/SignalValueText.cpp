#include "document/SignalValueText.h"

#include "Kernel/ValueHistory.h"
#include "Support/HexText.h"
#include "Support/TextUtils.h"
#include "Value.h"

#include <algorithm>

namespace {

bool keeps_typed_case(QChar c)
{
    // Only Latin-1 characters can be one of the levels whose case matters.
    const char16_t code = c.unicode() > 255 ? 0 : c.toLower().unicode();
    return code == u'u' || code == u'z' || code == u'x' || code == u'p' || code == u'n';
}

bool is_fully_defined(const QString& levels)
{
    return std::none_of(levels.begin(), levels.end(), [](QChar c) {
        const QChar lower = c.toLower();
        return lower == u'u' || lower == u'z' || lower == u'x' || lower == u'p' || lower == u'n';
    });
}

QString fit_to_width(const QString& levels, int width)
{
    if (levels.size() >= width)
        return levels.right(width);
    const QChar fill = is_fully_defined(levels) ? QChar(u'L') : QChar(u'u');
    return QString(width - levels.size(), fill) + levels;
}

// Letters only, every one of them lower case; digits, signs and an empty text
// do not qualify (what Qt 5's QString::isLower answered).
bool is_all_lower_case_letters(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); });
}

// Groups of four counted from the least significant end, each preceded by a blank.
QString group_by_four(const QString& text)
{
    QString grouped;
    grouped.reserve(text.size() + text.size() / 4);
    for (int i = text.size() - 1, taken = 1; i >= 0; --i, ++taken) {
        grouped.append(text[i]);
        if (taken % 4 == 0)
            grouped.append(u' ');
    }
    std::reverse(grouped.begin(), grouped.end());
    return grouped;
}

} // namespace


QString canonical_signal_text(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (keeps_typed_case(c))
            result.append(c);
        else if (c != u' ' && c != u'\t')
            result.append(c.toUpper());
    }
    return result;
}

QString format_signal_value(const QString& text, unsigned width, bool hex)
{
    const QString normalised = canonical_signal_text(text);
    if (normalised == QLatin1String("X") || normalised == QLatin1String("x"))
        return normalised;

    QString levels = QString::fromStdString(hex_to_binary(normalised.toStdString()));
    if (width != 0)
        // No signal is wider than a Value; the bound also keeps the padding small.
        levels = fit_to_width(levels, static_cast<int>(std::min<unsigned>(width, Value::max_width)));
    if (hex)
        levels = QString::fromStdString(binary_to_hex(levels.toStdString()));
    if (levels.size() >= 5) {
        levels.remove(u' ');
        if (is_all_lower_case_letters(levels))
            levels = group_by_four(levels);
    }
    return levels;
}

TypedLevels TypedLevels::of_static_port(PortDirection direction)
{
    return {direction != PortDirection::Input, true};
}

TypedLevels TypedLevels::of_vector_cell(PortDirection direction)
{
    return {direction != PortDirection::Input, false};
}

std::string TypedLevels::letters() const
{
    return std::string("lhuz") + (indeterminate ? "x" : "") + (pulls ? "pn" : "");
}

bool signal_accepts_text(const ValueHistory& signal, const std::string& text, TypedLevels levels)
{
    if (is_hex_text(text)) {
        const std::size_t first = text.find_first_not_of('0');
        // Sixteen digits hold 64 bits.
        if (first != std::string::npos && text.size() - first > 16)
            return false;
    }
    return signal.accepts_value_text(text, levels.letters());
}
