/*
 * Applies each rule's pattern to one text block at a time. No state passes from block to block, so
 * a match cannot continue on the next line.
 */
#include "tools/PalAsmSyntaxHighlighter.h"

PalAsmSyntaxHighlighter::PalAsmSyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    _comment_format.setForeground(QBrush(Qt::darkGreen, Qt::SolidPattern));
    // The rule holds its own copy of the format, so _comment_format must be set up before this.
    _rules.append({QRegularExpression(QStringLiteral(";[^\n]*")), _comment_format});
}

void PalAsmSyntaxHighlighter::highlightBlock(const QString& text)
{
    for (const HighlightingRule& rule : qAsConst(_rules)) {
        QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            setFormat(match.capturedStart(), match.capturedLength(), rule.format);
        }
    }
}
