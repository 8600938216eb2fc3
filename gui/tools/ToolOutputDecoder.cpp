/*
 * Turns a tool's output, arriving in arbitrary chunks, into text. The decoder keeps an unfinished
 * UTF-8 character between calls, and _held does the same for an unfinished line-erase sequence, so
 * decode must get the chunks in order and finish ends the stream.
 */
#include "tools/ToolOutputDecoder.h"

#include <QTextCodec>
#include <QTextDecoder>

namespace {

const QString line_erase = QStringLiteral("\r\033[K");

std::unique_ptr<QTextDecoder> utf8_decoder()
{
    return std::make_unique<QTextDecoder>(QTextCodec::codecForName("UTF-8"));
}

} // namespace

ToolOutputDecoder::ToolOutputDecoder(bool drop_line_erase)
    : _decoder(utf8_decoder()), _drop_line_erase(drop_line_erase)
{
}

ToolOutputDecoder::~ToolOutputDecoder() = default;

QString ToolOutputDecoder::decode(const QByteArray& bytes)
{
    QString text = std::exchange(_held, QString()) + _decoder->toUnicode(bytes);
    if (!_drop_line_erase)
        return text;
    // Dropping one can join the halves of another, as in "\r\r\033[K\033[K".
    while (text.contains(line_erase))
        text.remove(line_erase);
    // "done\r" returns "done" and holds "\r": a following "\033[K" completes the sequence and
    // vanishes, while "\n" brings "\r\n" out.
    for (int length = line_erase.size() - 1; length > 0; --length) {
        if (text.endsWith(QStringView(line_erase).left(length))) {
            _held = text.right(length);
            text.chop(length);
            break;
        }
    }
    return text;
}

QString ToolOutputDecoder::finish()
{
    QString rest = std::exchange(_held, QString());
    // The stream ended inside a character.
    if (_decoder->needsMoreData())
        rest += QChar(QChar::ReplacementCharacter);
    // A new decoder forgets the partial character, so the next stream starts afresh.
    _decoder = utf8_decoder();
    return rest;
}
