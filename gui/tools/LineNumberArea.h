#pragma once

#include <QWidget>

class PalAsmEditor;

// The gutter beside a PalAsmEditor; the editor sizes and paints it.
class LineNumberArea : public QWidget {
    Q_OBJECT

public:
    explicit LineNumberArea(PalAsmEditor* editor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PalAsmEditor* _editor;
};
