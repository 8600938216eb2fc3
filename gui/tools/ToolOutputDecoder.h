#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTextDecoder;

// Turns what an outside tool writes on one of its streams into text, read by
// read. The bytes are UTF-8; a character cut between two reads is completed
// by the next one, and bytes that are no UTF-8 become replacement
// characters, so any output shows as text. Optionally the "\r\033[K" with
// which a tool redraws its progress line on a terminal is dropped, also when
// a read ends inside one.
class ToolOutputDecoder {
public:
    explicit ToolOutputDecoder(bool drop_line_erase);
    ~ToolOutputDecoder();
    ToolOutputDecoder(const ToolOutputDecoder&) = delete;
    ToolOutputDecoder& operator=(const ToolOutputDecoder&) = delete;

    // The text of one read; what may still become part of a character or a
    // sequence is held back for the next.
    QString decode(const QByteArray& bytes);
    // What was held back when the stream has ended; the decoder then starts
    // afresh.
    QString finish();

private:
    std::unique_ptr<QTextDecoder> _decoder;
    QString _held;
    bool _drop_line_erase;
};
