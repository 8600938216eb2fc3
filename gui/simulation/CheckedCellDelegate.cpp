#include "simulation/CheckedCellDelegate.h"

#include "common/ShellHost.h"
#include "simulation/CellTextCheck.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {

// Only an editor its view still has open on its cell is committed: a closed
// one stays this delegate's until it is deleted.
bool is_open(const QWidget* editor, const QAbstractItemView* view, const QPersistentModelIndex& cell)
{
    return editor && view && cell.isValid() && view->indexWidget(cell) == editor;
}

// As Qt's own delegate judges it: the keys that commit, and the focus going
// to a widget outside the editor (a popup of the editor's own keeps it).
std::optional<QAbstractItemDelegate::EndEditHint> ending(const QWidget& editor, const QEvent& event)
{
    if (event.type() == QEvent::KeyPress) {
        switch (static_cast<const QKeyEvent&>(event).key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QAbstractItemDelegate::SubmitModelCache;
        case Qt::Key_Tab:
            return QAbstractItemDelegate::EditNextItem;
        case Qt::Key_Backtab:
            return QAbstractItemDelegate::EditPreviousItem;
        default:
            return std::nullopt;
        }
    }
    if (event.type() != QEvent::FocusOut)
        return std::nullopt;
    if (editor.isActiveWindow() && QApplication::focusWidget() == &editor)
        return std::nullopt;
    for (const QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
        if (focus == &editor)
            return std::nullopt;
    return QAbstractItemDelegate::NoHint;
}

// A line editor takes the keys of Undo and Redo for its own typing even
// when it has none to undo or redo (just opened, or its typing undone): the
// keys then undo and redo the edits of the circuit, as the Edit menu does,
// and a typed text stays. Unaccepted, the key goes on to the window's
// shortcuts.
bool passes_undo_on(const QObject* editor, const QKeyEvent& key)
{
    const auto* line = qobject_cast<const QLineEdit*>(editor);
    if (!line)
        return false;
    return (key.matches(QKeySequence::Undo) && !line->isUndoAvailable()) ||
           (key.matches(QKeySequence::Redo) && !line->isRedoAvailable());
}

// Whether the keyboard focus is on a widget that holds the view: the window
// it is in, its frame.
bool focus_is_around(const QAbstractItemView& view)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus != &view && focus->isAncestorOf(&view);
}

using NameAt = std::function<QString(int)>;

// A row goes by its first cell's text, a column by its caption.
NameAt row_names(const QAbstractItemModel& model)
{
    return [&model](int row) { return model.index(row, 0).data(Qt::DisplayRole).toString(); };
}

NameAt column_names(const QAbstractItemModel& model)
{
    return [&model](int column) { return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); };
}

} // namespace

CheckedCellDelegate::Line CheckedCellDelegate::_line_at(int place, int count, const NameAt& name_at)
{
    Line line{place, name_at(place), 0, count};
    for (int before = 0; before < place; ++before)
        if (name_at(before) == line.name)
            ++line.rank;
    return line;
}

// Where the line is now: the one of its name with as many of that name
// before it as it had; where no line has its name and the table has as many
// lines as before, it was renamed in place; else it went.
int CheckedCellDelegate::_find_line(const Line& line, int count, const NameAt& name_at)
{
    int rank = 0;
    for (int place = 0; place < count; ++place)
        if (name_at(place) == line.name && rank++ == line.rank)
            return place;
    return rank == 0 && count == line.count ? line.place : -1;
}

CheckedCellDelegate::CheckedCellDelegate(ShellHost& host, const CellTextCheck& cells) : _host(host), _cells(cells) {}

QWidget* CheckedCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const
{
    QWidget* editor = _make_editor(parent, index);
    // A view makes its editors children of its viewport.
    auto* view = parent ? qobject_cast<QAbstractItemView*>(parent->parentWidget()) : nullptr;
    _open.push_back({editor, index, view, std::nullopt});
    return editor;
}

void CheckedCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

CheckedCellDelegate::OpenEditor* CheckedCellDelegate::_entry(const QWidget* editor) const
{
    // Deleted editors are forgotten on the way.
    _open.erase(std::remove_if(_open.begin(), _open.end(), [](const OpenEditor& entry) { return !entry.editor; }),
                _open.end());
    const auto found =
        std::find_if(_open.begin(), _open.end(), [editor](const OpenEditor& entry) { return entry.editor == editor; });
    return found == _open.end() ? nullptr : &*found;
}

CheckedCellDelegate::OpenEditor* CheckedCellDelegate::_open_entry(const QWidget* editor) const
{
    OpenEditor* entry = _entry(editor);
    return entry && is_open(editor, entry->view, entry->cell) ? entry : nullptr;
}

bool CheckedCellDelegate::_has_open_editor(const QAbstractItemView& view) const
{
    return std::any_of(_open.begin(), _open.end(), [&view](const OpenEditor& entry) {
        return entry.view == &view && is_open(entry.editor, &view, entry.cell);
    });
}

bool CheckedCellDelegate::_unchanged(const QWidget* editor, const QModelIndex& cell) const
{
    const OpenEditor* entry = _entry(editor);
    return _typed_text(editor) == (entry && entry->given ? *entry->given : cell.data(Qt::EditRole).toString());
}

void CheckedCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    OpenEditor* entry = _entry(editor);
    if (entry && entry->given && _typed_text(editor) != *entry->given)
        return;
    _retype(editor, index.data(Qt::EditRole).toString());
    if (entry)
        entry->given = _typed_text(editor);
}

// An editor whose text is the cell's own has nothing to commit: it closes
// as it is, also during a run, when the cell would refuse any edit.
bool CheckedCellDelegate::commit(QWidget* editor, EndEditHint hint)
{
    const OpenEditor* entry = _open_entry(editor);
    if (!entry)
        return true;
    if (const std::optional<Refusal> refusal = _refusal(*entry)) {
        _host.report_refusal(*refusal);
        return false;
    }
    if (!_unchanged(editor, entry->cell))
        emit commitData(editor);
    emit closeEditor(editor, hint);
    return true;
}

std::optional<Refusal> CheckedCellDelegate::_refusal(const OpenEditor& entry) const
{
    if (_unchanged(entry.editor, entry.cell))
        return std::nullopt;
    return _cells.cell_refusal(entry.cell, _typed_text(entry.editor));
}

bool CheckedCellDelegate::commit_open_editors()
{
    std::vector<QPointer<QWidget>> editors;
    for (const OpenEditor& entry : _open)
        editors.push_back(entry.editor);
    return std::all_of(editors.begin(), editors.end(),
                       [this](const QPointer<QWidget>& editor) { return !editor || commit(editor, NoHint); });
}

void CheckedCellDelegate::show_open_editors() const
{
    for (const OpenEditor& entry : _open)
        if (is_open(entry.editor, entry.view, entry.cell)) {
            entry.view->scrollTo(entry.cell);
            entry.editor->setFocus();
        }
}

void CheckedCellDelegate::keep_typed_texts()
{
    _kept.clear();
    std::vector<QPointer<QWidget>> editors;
    for (const OpenEditor& entry : _open) {
        if (!is_open(entry.editor, entry.view, entry.cell) || _unchanged(entry.editor, entry.cell))
            continue;
        const QAbstractItemModel& model = *entry.cell.model();
        _kept.push_back({entry.view, _line_at(entry.cell.row(), model.rowCount(), row_names(model)),
                         _line_at(entry.cell.column(), model.columnCount(), column_names(model)),
                         _typed_text(entry.editor)});
        editors.push_back(entry.editor);
    }
    // Closed here, as Escape closes them: else the view would commit them as
    // their cells go, and a refused text would be refused once more.
    for (const QPointer<QWidget>& editor : editors)
        if (editor)
            emit closeEditor(editor, NoHint);
}

void CheckedCellDelegate::retype_kept_texts()
{
    for (const TypedText& kept : std::exchange(_kept, {})) {
        const QAbstractItemModel* model = kept.view ? kept.view->model() : nullptr;
        if (!model)
            continue;
        const int row = _find_line(kept.row, model->rowCount(), row_names(*model));
        const int column = _find_line(kept.column, model->columnCount(), column_names(*model));
        if (row >= 0 && column >= 0)
            _reopen_later(*kept.view, model->index(row, column), kept.text);
    }
}

// The view commits an editor through here: from the editor's own events
// only once this delegate has checked the text, but on its own when the
// current cell moves away, where it closes the editor right after.
void CheckedCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (_unchanged(editor, index))
        return;
    const QString text = _typed_text(editor);
    if (const std::optional<Refusal> refusal = _cells.cell_refusal(index, text)) {
        _host.report_refusal(*refusal);
        _refused = editor;
        return;
    }
    model->setData(index, text, Qt::EditRole);
}

// The view has let go of the editor by now.
void CheckedCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (_refused && editor == _refused) {
        _refused = nullptr;
        if (const OpenEditor* entry = _entry(editor); entry && entry->view)
            _reopen_later(*entry->view, entry->cell, _typed_text(editor));
    }
    _open.erase(std::remove_if(_open.begin(), _open.end(),
                               [editor](const OpenEditor& entry) { return !entry.editor || entry.editor == editor; }),
                _open.end());
    QItemDelegate::destroyEditor(editor, index);
}

// The view closes the editor once this returns, and may be moving to another
// cell: the new editor opens once all that is over.
void CheckedCellDelegate::_reopen_later(QAbstractItemView& view_, const QPersistentModelIndex& cell,
                                        const QString& text) const
{
    QMetaObject::invokeMethod(
        &view_,
        [delegate = QPointer<const CheckedCellDelegate>(this), view = QPointer<QAbstractItemView>(&view_), cell, text] {
            // An editor opened meanwhile, by a double click on another cell
            // say, is the one the user is typing into now.
            if (!delegate || !view || !cell.isValid() || delegate->_has_open_editor(*view))
                return;
            view->setCurrentIndex(cell);
            view->edit(cell);
            if (QWidget* editor = view->indexWidget(cell)) {
                delegate->_type_over(editor, text);
                editor->setFocus();
            }
        },
        Qt::QueuedConnection);
}

// Qt's own delegate commits after Return from a queued call that holds the
// editor, which another close may have deleted by then, and it judges the
// text by the validator alone; here the table judges it, at once.
bool CheckedCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::ShortcutOverride && passes_undo_on(object, static_cast<QKeyEvent&>(*event)))
        return true;
    const std::optional<EndEditHint> hint = editor ? ending(*editor, *event) : std::nullopt;
    if (!hint || !_open_entry(editor))
        return QItemDelegate::eventFilter(object, event);
    if (event->type() != QEvent::FocusOut) {
        commit(editor, *hint);
        return true;
    }
    // The window closed over the editor (hidden, or another tab in front of
    // it), or the focus went to the window that holds the table: a press on
    // its title bar or its close button gives it the focus, and the release
    // may close it. The user has not left the cell for another field, and a
    // box would name one out of sight. A text its cell refuses waits in the
    // editor, unsaid, until an action needs it, which shows it first.
    const OpenEditor& entry = *_open_entry(editor);
    if ((editor->visibleRegion().isEmpty() || focus_is_around(*entry.view)) && _refusal(entry))
        return false;
    // As Qt's own: when the whole program lost the focus, it goes back to
    // the view once the editor has closed, for when the program is active
    // again.
    const bool left_program = static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason &&
                              !editor->hasFocus() && editor->parentWidget();
    QWidget* view_side = editor->parentWidget();
    if (commit(editor, NoHint) && left_program)
        view_side->setFocus();
    return false;
}
