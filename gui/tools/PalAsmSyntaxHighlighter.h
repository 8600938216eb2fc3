#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

// Colours a logic program's comments: from each ";" to the end of its line,
// dark green. The document it works on is its parent.
class PalAsmSyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit PalAsmSyntaxHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    struct HighlightingRule {
        QRegularExpression pattern;
        QTextCharFormat format;
    };
    QVector<HighlightingRule> _rules;
    QTextCharFormat _comment_format;
};
