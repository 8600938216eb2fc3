#pragma once

#include "common/Refusal.h"

#include <QItemDelegate>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class CellTextCheck;
class QAbstractItemView;
class ShellHost;

// The cell editors of the test-sequence editor's tables. The table checks a
// typed text before it is committed: a refused text stays in its open
// editor, and the host says why once the editor's event has returned, never
// while the view is in the middle of committing (a box would run a nested
// event loop there, in which the editor can be deleted under the view).
//
// Return, Enter, Tab, Backtab and the focus going elsewhere are refused so,
// and so is a commit asked for by the program (`commit`) before a run or a
// save. Where the focus went to no other field (the window closed over the
// editor, or a press on the window itself, its title bar or close button,
// took it) a refused text waits in its editor, unsaid, for that commit.
// Where the view itself commits and closes the editor, as when the current
// cell moves (a click on another cell, an arrow key), the refused text is
// not written, and the editor comes back on its cell with the text, once
// the event has returned. Escape leaves the cell as it was, and so does
// an editor left with the cell's own text, which commits nothing.
class CheckedCellDelegate : public QItemDelegate {
    Q_OBJECT

public:
    // Commits the editor, when it is one of this delegate's open ones, and
    // closes it with the hint; false when its cell refuses the text, which
    // then stays in the open editor.
    bool commit(QWidget* editor, EndEditHint hint);
    // Commits every editor this delegate has open, as `commit` without a hint.
    bool commit_open_editors();
    // Scrolls each open editor into sight in its table and gives it the
    // keyboard focus: its text was refused, and the box names its cell.
    void show_open_editors() const;

    // The document can change the sequence under an open editor (an edit of
    // the circuit that the sequence follows), and its table is then shown
    // anew, which closes every editor. A text typed and not yet taken (one
    // its cell refused) is kept over that, with where it was typed, and comes
    // back in an editor on the same cell: found by its row's first cell and
    // its column's caption (the second of two rows of one name is the second
    // again), or at its old place where the table kept its size and the name
    // is gone (a rename). A cell that went with the change takes its text
    // along.
    void keep_typed_texts();
    void retype_kept_texts();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const final;
    // The cell's text into a new editor. Once the user has typed into it,
    // the text is theirs: the cell announced as changed again (the grid's
    // refreshes while a run goes on, the end of a run) leaves it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const final;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const final;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    // The table must outlive the delegate.
    CheckedCellDelegate(ShellHost& host, const CellTextCheck& cells);

    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // A row or a column of a table, as it can be found again once the table
    // was shown anew.
    struct Line {
        int place = 0;
        QString name;
        // How many lines before it bear the same name: names repeat (equal
        // times, two override lines for one part).
        int rank = 0;
        // How many lines the table had.
        int count = 0;
    };

    struct TypedText {
        QPointer<QAbstractItemView> view;
        Line row;
        Line column;
        QString text;
    };

    static Line _line_at(int place, int count, const std::function<QString(int)>& name_at);
    static int _find_line(const Line& line, int count, const std::function<QString(int)>& name_at);

    struct OpenEditor {
        QPointer<QWidget> editor;
        QPersistentModelIndex cell;
        QPointer<QAbstractItemView> view;
        // What the cell last put into the editor; none before it did.
        std::optional<QString> given;
    };

    virtual QWidget* _make_editor(QWidget* parent, const QModelIndex& index) const = 0;
    virtual QString _typed_text(const QWidget* editor) const = 0;
    // Puts a text into the editor: the cell's, or one typed before.
    virtual void _retype(QWidget* editor, const QString& text) const = 0;
    // Puts a text typed before into an editor that holds its cell's own, as
    // the user's typing: where the editor undoes typing, its undo then
    // gives the cell's own text back, in one step.
    virtual void _type_over(QWidget* editor, const QString& text) const { _retype(editor, text); }

    // The entry of an editor made here and not yet deleted; null for any other.
    OpenEditor* _entry(const QWidget* editor) const;
    // The same, only for an editor its view still has open on its cell.
    OpenEditor* _open_entry(const QWidget* editor) const;
    bool _has_open_editor(const QAbstractItemView& view) const;
    // Whether the editor holds the text the cell gave it.
    bool _unchanged(const QWidget* editor, const QModelIndex& cell) const;
    // Why the cell refuses the editor's text; none for a text it takes, or
    // its own.
    std::optional<Refusal> _refusal(const OpenEditor& entry) const;
    void _reopen_later(QAbstractItemView& view, const QPersistentModelIndex& cell, const QString& text) const;

    ShellHost& _host;
    const CellTextCheck& _cells;
    mutable std::vector<OpenEditor> _open;
    // The editor whose commit the view asked for and its cell refused: it
    // comes back once the view has closed it.
    mutable QPointer<QWidget> _refused;
    std::vector<TypedText> _kept;
};
