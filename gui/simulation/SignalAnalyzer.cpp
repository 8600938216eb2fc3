/*
 * Shows recorded signals of a circuit as stacked waveform rows over one window of time, crossed by
 * three cursors. The window is held by the document's TimeKeeper, not by the dock: buttons,
 * fields, scroll bar and wheel work out a new window and hand it to set_view, which stores it and
 * then brings cursors, bar, fields and scene up to it. The scene owns the row and cursor items,
 * and the code that edits the list of rows relies on one ruler standing first and one last. After
 * the list changes, relayout or _rows_changed makes positions, scene extent and cursor heights
 * match it again.
 */
#include "simulation/SignalAnalyzer.h"

#include "Circuit/Net.h"
#include "Circuit/Port.h"
#include "Error.h"
#include "Support/TimeUtils.h"
#include "common/AppSettings.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "common/ModalDialogs.h"
#include "common/FieldWidth.h"
#include "common/ShellHost.h"
#include "document/TimeKeeper.h"
#include "simulation/DroppedTestSequence.h"
#include "simulation/GuiTimeLine.h"
#include "simulation/SignalAnalyzerVerticalCursor.h"
#include "simulation/SignalTraceNet.h"
#include "simulation/SignalTracePort.h"
#include "simulation/SimulationControl.h"
#include "simulation/TraceTexts.h"
#include "common/ElementSelectDialog.h"
#include "ui_SignalAnalyzer.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Settings key of the "Live" choice: the constructor reads it and on_live_checkbox_stateChanged
// writes it, so both must use the same text.
const QString live_key = QStringLiteral("signal_analyzer_live_update");

QString time_text(std::int64_t time)
{
    return QString::fromStdString(format_time(time, 0));
}

// A field the user is typing into keeps the text until Return takes it or
// Escape drops it, whatever moves meanwhile (every tick of a run does), also
// while a box about the text is up: the field stays where its window's
// keyboard goes. Once the user has gone on elsewhere, it shows its time.
void show_in_field(QLineEdit& field, std::int64_t time)
{
    // setText also clears the field's modified flag, so text left behind when the focus moved on
    // is forgotten here and is not taken for typed input later.
    if (!field.isModified() || field.window()->focusWidget() != &field)
        field.setText(time_text(time));
}

// The keys the dock handles itself, which the main window's shortcuts
// (Delete deletes on the canvas, Shift and an arrow step the time) must not
// take while the analyzer has the focus.
bool is_own_key(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right;
}

} // namespace

// The steps depend on each other: the form supplies the widgets, the cursors must exist before the
// first row call because _rows_changed sets their height, and the two rulers must be in place
// before a trace can be inserted.
SignalAnalyzer::SignalAnalyzer(ShellHost& host, CoreModel& document, QWidget* parent)
    : QDockWidget(parent), _host(host), _model(&document), _form(std::make_unique<Ui_SignalAnalyzer>())
{
    _form->setupUi(this);
    _scene = new QGraphicsScene(this);
    _scene->setSceneRect(0, 0, 10, 10);
    // A handful of rows and cursors that move with every window change.
    _scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    _view = _form->graphicsView;
    // Without tracking, mouse moves reach the scene's items only while a button is held down.
    _view->setMouseTracking(true);
    _view->setScene(_scene);
    // The view never scrolls sideways: time is moved by the form's own bar, which changes the
    // window the rows paint, while the scene itself stays 10 units wide.
    _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Files dropped anywhere on the dock reach its own drop handling; the
    // view would take them for its scene, where nothing accepts them.
    _view->setAcceptDrops(false);
    // Drag events of a scroll area arrive at its viewport, so the viewport has to refuse them as
    // well for them to pass up to the dock.
    _view->viewport()->setAcceptDrops(false);
    _view->viewport()->installEventFilter(this);
    // The bar counts a long run in coarse steps; its arrows, paging and
    // wheel move the window in nanoseconds instead.
    QScrollBar* bar = _form->_horizontal_scroll_bar;
    bar->installEventFilter(this);
    connect(bar, &QAbstractSlider::actionTriggered, this, &SignalAnalyzer::_take_scroll_action);
    // The same sum as in _take_view_width, so a later resize that leaves the width as it is counts
    // as no change there.
    _row_width = _view->viewport()->width() + 2 * _view->frameWidth();
    for (QLineEdit* field : {_form->min_value, _form->max_value, _form->_cursor_1_value, _form->_cursor_2_value,
                             _form->_cursor_diff_value, _form->_cursor_T_value})
        fit_to_longest_time(*field);
    // Markers 1 ns apart give the longest frequency.
    fit_to_texts(*_form->_cursor_frequency, {QString::fromStdString(frequency_text(1))});
    // The scroll bar beside the window's start and end takes the room they
    // do not need.
    for (QLineEdit* field : {_form->min_value, _form->max_value})
        field->setMaximumWidth(field->minimumWidth());
    // Must come before clear_rows and append_row: both end in _rows_changed, which calls all three
    // cursors without testing for null.
    create_cursors();
    _label_width = 100;
    update_scroll_bar();
    clear_rows();
    append_row(new GuiTimeLine(this, _model, false));
    append_row(new GuiTimeLine(this, _model, true));
    relayout();
    _live = AppSettings().flag(live_key, false);
    {
        // Unblocked, setting the box would run on_live_checkbox_stateChanged and write back the
        // setting that has just been read.
        const QSignalBlocker quiet(_form->live_checkbox);
        _form->live_checkbox->setChecked(_live);
    }
    update_enabled();
    connect(_model, &CoreModel::results_cleared, this, &SignalAnalyzer::update_traces);
    // Another circuit has none of the old one's signals; an opened one
    // brings its own list.
    connect(_model, &CoreModel::document_replaced, this, [this] {
        // Rulers have no trace and stay. The removal leaves gaps between the remaining rows, which
        // relayout closes.
        if (_remove_rows_if([](const SignalAnalyzerRow& row) { return row.trace() != nullptr; }) > 0)
            relayout();
    });
    show_view_times(0, 100);
}

SignalAnalyzer::~SignalAnalyzer() = default;

TimeKeeper& SignalAnalyzer::time_keeper() const
{
    return _model->get_time_keeper();
}

TimeWindow SignalAnalyzer::view_window() const
{
    const TimeKeeper& keeper = time_keeper();
    return {keeper.get_view_start(), keeper.get_view_end()};
}

// Built afresh on each call from the window, the name column's width and the row width, so a
// caller should not keep it beyond one paint: any of them may change afterwards.
TraceAxis SignalAnalyzer::axis() const
{
    const TimeWindow window = view_window();
    return {double(window.start), double(window.end), double(_label_width), double(_row_width)};
}

void SignalAnalyzer::set_label_width(int width)
{
    // At a width of 100, a row asking for 80 changes nothing, while one asking for 130 stores 130
    // and queues one update. Since an equal width returns here too, the repaint that follows does
    // not queue another for the same names.
    if (width <= _label_width)
        return;
    _label_width = width;
    // Asked while a row paints: the cursors move and everything repaints
    // once the paint is over.
    QTimer::singleShot(0, this, &SignalAnalyzer::update_traces);
}

SignalAnalyzerVerticalCursor* SignalAnalyzer::cursor(char label) const
{
    switch (label) {
    case '1': return _cursor_1;
    case '2': return _cursor_2;
    case 'T': return _cursor_T;
    default: return nullptr;
    }
}

// The window.

void SignalAnalyzer::set_view(std::int64_t start, std::int64_t end)
{
    // Clamping comes before the casts below because the time keeper takes int while callers may
    // pass any 64-bit time, such as a start plus a width.
    const TimeWindow window = time_window::clamped({start, end});
    TimeKeeper& keeper = time_keeper();
    keeper.set_view_start(int(window.start));
    keeper.set_view_end(int(window.end));
    // From here on the steps read the window back from the time keeper, so both ends must have
    // been stored before them.
    reposition_cursors();
    update_scroll_bar();
    // The scroll bar may have moved the window into its range meanwhile.
    const TimeWindow shown = view_window();
    show_view_times(shown.start, shown.end);
    _scene->update();
}

void SignalAnalyzer::_set_view(std::optional<TimeWindow> window)
{
    // The time_window helpers passed in here give no window when there is nothing to change; the
    // present one then stays untouched.
    if (window)
        set_view(window->start, window->end);
}

time_window::ScrollRange SignalAnalyzer::_scroll_range() const
{
    const TimeKeeper& keeper = time_keeper();
    return time_window::scroll_range(keeper.get_start_time(), keeper.get_end_time(), view_window());
}

void SignalAnalyzer::update_scroll_bar()
{
    const time_window::ScrollRange range = _scroll_range();
    const TimeScale scale = time_window::scroll_scale(range);
    QScrollBar* bar = _form->_horizontal_scroll_bar;
    {
        // The bar's value counts in the steps of the previous range: clamped
        // to the new one it names no window.
        const QSignalBlocker quiet(bar);
        // Range and page step are changed together while the bar is silent. The setValue that
        // follows is outside the block on purpose: its valueChanged is how a clamped position gets
        // back to the window.
        bar->setRange(0, scale.last_step());
        bar->setPageStep(scale.steps_in(range.page));
    }
    // A window that starts before the bar's range is clamped by the bar,
    // which then moves the window there.
    bar->setValue(_scroll_step());
}

int SignalAnalyzer::_scroll_step() const
{
    const time_window::ScrollRange range = _scroll_range();
    // The bar counts from 0, so the range's minimum is taken off first. Widening to 64 bits before
    // the subtraction keeps a large start with a negative minimum from overflowing int.
    return time_window::scroll_scale(range).step_at(std::int64_t(time_keeper().get_view_start()) - range.minimum);
}

// The reverse of _scroll_step. The width is carried over: a window of 200 to 300 sent to a step
// that stands for 500 becomes 500 to 600.
void SignalAnalyzer::_scroll_to_step(int step)
{
    const time_window::ScrollRange range = _scroll_range();
    const std::int64_t start = range.minimum + time_window::scroll_scale(range).time_at(step);
    set_view(start, start + view_width());
}

void SignalAnalyzer::scroll_by(std::int64_t delta)
{
    const time_window::ScrollRange range = _scroll_range();
    // The start is brought into the range before delta is added, so a window outside it moves from
    // the nearest edge. With a range of 0 to 1000, a start of 1500 and a delta of -100 give 1000,
    // then 900; adding first would give 1400 and stop at 1000. The second clamp holds the result:
    // 950 plus 100 ends at 1000.
    const std::int64_t shown = std::clamp<std::int64_t>(time_keeper().get_view_start(), range.minimum, range.maximum);
    const std::int64_t start = std::clamp<std::int64_t>(shown + delta, range.minimum, range.maximum);
    set_view(start, start + view_width());
}

// Qt reports the action after moving the slider's position but before its value follows. scroll_by
// sets the bar's value by way of set_view, which replaces the coarse step the bar had taken for
// itself, so the window moves by the time computed here.
void SignalAnalyzer::_take_scroll_action(int action)
{
    const TimeWindow shown = view_window();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
        scroll_by(time_window::arrow_scroll(shown, action == QAbstractSlider::SliderSingleStepAdd ? 1 : -1));
        break;
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub:
        scroll_by(time_window::page_scroll(shown, action == QAbstractSlider::SliderPageStepAdd ? 1 : -1));
        break;
    default:
        // A drag, or a jump to where the bar is clicked: the bar's steps.
        break;
    }
}

void SignalAnalyzer::show_view_times(std::int64_t start, std::int64_t end)
{
    show_in_field(*_form->min_value, start);
    show_in_field(*_form->max_value, end);
}

void SignalAnalyzer::keep_current_time_visible()
{
    _set_view(time_window::around(view_window(), time_keeper().get_current_time()));
}

void SignalAnalyzer::on__zoom_in_button_clicked()
{
    _set_view(time_window::zoomed_in(view_window()));
}

void SignalAnalyzer::on__zoom_out_button_clicked()
{
    const TimeKeeper& keeper = time_keeper();
    _set_view(time_window::zoomed_out(view_window(), keeper.get_start_time(), keeper.get_end_time()));
}

void SignalAnalyzer::on__zoom_fit_button_clicked()
{
    const TimeKeeper& keeper = time_keeper();
    _set_view(time_window::fitted(keeper.get_start_time(), keeper.get_end_time()));
}

void SignalAnalyzer::on__zoom_to_markers_clicked()
{
    // Unlike the zoom helpers, between_markers gives a plain window, so this goes straight to
    // set_view.
    const TimeWindow window = time_window::between_markers(_cursor_1->time(), _cursor_2->time());
    set_view(window.start, window.end);
}

// Each field reads only its own text, with the other end of the window as it
// is shown: a text the other field refused (and reported) stops nothing, and
// the window taken shows in both fields.
void SignalAnalyzer::on_min_value_editingFinished()
{
    // A text that was not typed or is refused gives no start, and the window stays. The end comes
    // from the time keeper, not from the other field's text.
    if (const std::optional<std::int32_t> start = _typed_time(*_form->min_value))
        _set_view(time_window::typed(*start, view_window().end));
}

void SignalAnalyzer::on_max_value_editingFinished()
{
    if (const std::optional<std::int32_t> end = _typed_time(*_form->max_value))
        _set_view(time_window::typed(view_window().start, *end));
}

void SignalAnalyzer::on__horizontal_scroll_bar_sliderMoved(int position)
{
    // During a drag the bar reports the value as well; by then the window starts at that step, and
    // the slot below finds nothing left to do.
    _scroll_to_step(position);
}

void SignalAnalyzer::on__horizontal_scroll_bar_valueChanged(int value)
{
    // The bar shows the window's start already: the window set it there.
    if (value != _scroll_step())
        _scroll_to_step(value);
}

void SignalAnalyzer::wheelEvent(QWheelEvent* event)
{
    // Gets the wheel events that no child has taken; those over the horizontal bar are caught in
    // eventFilter. The distance depends on the range of possible starts as well as on the window,
    // so it is worked out for each event.
    const time_window::ScrollRange range = _scroll_range();
    const int direction = time_window::wheel_direction(event->angleDelta().y());
    scroll_by(time_window::dock_wheel_scroll(std::int64_t(range.maximum) - range.minimum, view_window(), direction));
    event->accept();
}

// The cursors.

void SignalAnalyzer::create_cursors()
{
    // The fields start as null, which delete accepts, so this serves a first call as well as a
    // later one. Deleting an item also takes it out of its scene.
    for (SignalAnalyzerVerticalCursor* old : {_cursor_1, _cursor_2, _cursor_T})
        delete old;
    _cursor_1 = new SignalAnalyzerVerticalCursor(this, "1");
    _cursor_2 = new SignalAnalyzerVerticalCursor(this, "2");
    _cursor_T = new SignalAnalyzerVerticalCursor(this, "T");
    // Same order as the loop below: marker 1 at 0, marker 2 at 100 and T at the document's current
    // time.
    const int times[] = {0, 100, time_keeper().get_current_time()};
    int i = 0;
    for (SignalAnalyzerVerticalCursor* cursor : {_cursor_1, _cursor_2, _cursor_T}) {
        _scene->addItem(cursor);
        // Half a row down is y 15, the middle of the top ruler; _rows_changed picks the height to
        // match.
        cursor->setPos(0, row_height / 2);
        cursor->set_time(times[i++]);
        // Keeps the cursors above items left at the scene's default z of 0.
        cursor->setZValue(10);
    }
}

void SignalAnalyzer::reposition_cursors()
{
    for (SignalAnalyzerVerticalCursor* cursor : {_cursor_1, _cursor_2, _cursor_T})
        cursor->reposition();
}

void SignalAnalyzer::set_cursor_time(char cursor, std::int64_t time)
{
    // Requests, such as those of a dragged cursor, may lie outside the times that can be shown;
    // the time keeper turns them into one that can, and that value is used for the cursor and the
    // current time alike.
    const int t = time_keeper().displayable(time);
    switch (cursor) {
    case '1':
        _cursor_1->set_time(t);
        break;
    case '2':
        _cursor_2->set_time(t);
        break;
    case 'T':
        _cursor_T->set_time(t);
        // Has to be stored before the readouts are updated, because T's field is filled from the
        // time keeper and not from the cursor.
        time_keeper().set_current_time(t);
        break;
    default:
        break;
    }
    update_cursor_readouts();
}

void SignalAnalyzer::update_cursor_readouts()
{
    const std::int64_t t1 = _cursor_1->time();
    const std::int64_t t2 = _cursor_2->time();
    show_in_field(*_form->_cursor_1_value, t1);
    show_in_field(*_form->_cursor_2_value, t2);
    // The markers may stand in either order: 0 and 100, or 100 and 0, both give a distance of 100.
    const std::int64_t distance = std::llabs(t2 - t1);
    // Distance and frequency are results that nothing here reads back, so they are overwritten
    // without the care show_in_field takes for typed text.
    _form->_cursor_diff_value->setText(time_text(distance));
    _form->_cursor_frequency->setText(QString::fromStdString(frequency_text(distance)));
    update_time_readout();
}

void SignalAnalyzer::update_time_readout()
{
    show_in_field(*_form->_cursor_T_value, time_keeper().get_current_time());
}

void SignalAnalyzer::current_time_changed()
{
    // Moves the cursor without writing to the time keeper, so answering a change of the current
    // time here does not start another.
    _cursor_T->set_time(time_keeper().get_current_time());
    update_time_readout();
}

void SignalAnalyzer::_take_typed_cursor_time(char cursor)
{
    // Any label but '1' means marker 2 here; T has a slot of its own because its time belongs to
    // the document. The check inside has refused times past the latest displayed one, so the
    // marker takes the value as it is.
    const std::optional<std::int32_t> time =
        _typed_time(cursor == '1' ? *_form->_cursor_1_value : *_form->_cursor_2_value, true);
    if (!time)
        return;
    (cursor == '1' ? _cursor_1 : _cursor_2)->set_time(*time);
    update_cursor_readouts();
}

void SignalAnalyzer::on__cursor_1_value_editingFinished()
{
    _take_typed_cursor_time('1');
}

void SignalAnalyzer::on__cursor_2_value_editingFinished()
{
    _take_typed_cursor_time('2');
}

void SignalAnalyzer::on__cursor_T_value_editingFinished()
{
    if (const std::optional<std::int32_t> time = _typed_time(*_form->_cursor_T_value, true))
        time_keeper().set_current_time(*time);
}

std::optional<std::int32_t> SignalAnalyzer::_typed_time(QLineEdit& field, bool cursor)
{
    // A field left without typing shows what it stands for already.
    if (!field.isModified())
        return std::nullopt;
    const std::string typed = field.text().toUtf8().toStdString();
    // For the window's two fields the limit keeps its defaults; a cursor's field adds the latest
    // displayed time and the words that tell the user whose end that is.
    TimeLimit limit;
    if (cursor) {
        const TimeKeeper& keeper = time_keeper();
        limit.latest = keeper.get_latest_displayed_time();
        switch (keeper.get_range_end()) {
        case TimeKeeper::RangeEnd::last_run: limit.whose = "the times the last run reached"; break;
        case TimeKeeper::RangeEnd::running: limit.whose = "the times the run has got to so far"; break;
        case TimeKeeper::RangeEnd::sequence:
            limit.whose = "the times of the test sequence, which has not run yet";
            break;
        }
    }
    // The box comes once this event has returned; it takes the focus, which
    // finishes the editing once more and reports the same refusal, which is
    // shown once. The text stays the user's until it is taken.
    if (const std::optional<Refusal> refusal = SimulationControl::typed_time_refusal(typed, "The time", limit)) {
        _host.report_refusal(*refusal);
        return std::nullopt;
    }
    // Marks the text as taken. The caller's update may then replace it with the usual form of the
    // time even while the field has the focus, and a second editingFinished for the same text does
    // nothing.
    field.setModified(false);
    return parse_time(typed);
}

bool SignalAnalyzer::_drop_typed_text()
{
    auto* field = qobject_cast<QLineEdit*>(focusWidget());
    if (!field || !field->isModified() || !isAncestorOf(field))
        return false;
    // Must be cleared before the fields are refreshed, since show_in_field leaves a modified field
    // with the focus alone. All fields are refreshed, which saves finding out which one it was.
    field->setModified(false);
    const TimeWindow shown = view_window();
    show_view_times(shown.start, shown.end);
    update_cursor_readouts();
    return true;
}

// Repainting.

void SignalAnalyzer::update_traces()
{
    // Reads the window without storing one. If the bar finds it outside its range, valueChanged
    // leads to set_view, which fills the fields once more with the corrected times.
    const TimeWindow shown = view_window();
    show_view_times(shown.start, shown.end);
    update_scroll_bar();
    reposition_cursors();
    _scene->update();
}

void SignalAnalyzer::run_finished()
{
    // The window from before the run is passed in with the run's start and end, so this belongs
    // after the time keeper has the final end time.
    const TimeKeeper& keeper = time_keeper();
    const TimeWindow window = time_window::after_run(view_window(), keeper.get_start_time(), keeper.get_end_time());
    set_view(window.start, window.end);
}

void SignalAnalyzer::live_update()
{
    if (_live)
        update_traces();
}

void SignalAnalyzer::on_live_checkbox_stateChanged(int)
{
    // The box itself is asked, so the state's number does not matter. The choice is saved at once
    // and holds for the next analyzer created.
    _live = _form->live_checkbox->isChecked();
    AppSettings().set_flag(live_key, _live);
}

void SignalAnalyzer::_take_view_width()
{
    const int width = _view->viewport()->width() + 2 * _view->frameWidth();
    // A resize in height alone ends here.
    if (width == _row_width)
        return;
    // The scene must hear of a change in an item's extent while the old extent still holds, or it
    // may leave stale pixels behind. Hence all rows are told first, and the width they read is
    // replaced after that.
    for (SignalAnalyzerRow* row : _rows)
        row->geometry_will_change();
    _row_width = width;
    reposition_cursors();
    _scene->update();
}

bool SignalAnalyzer::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed: it goes on to the base class below and the view still handles
    // it.
    if (watched == _view->viewport() && event->type() == QEvent::Resize)
        _take_view_width();
    if (watched == _form->_horizontal_scroll_bar && event->type() == QEvent::Wheel) {
        // As an arrow: the bar itself would step in its own units.
        const int direction = time_window::wheel_direction(static_cast<QWheelEvent*>(event)->angleDelta().y());
        scroll_by(time_window::arrow_scroll(view_window(), direction));
        // Not accepted, the event would go on to the dock, which scrolls
        // once more by its own rule.
        event->accept();
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

// Rows.

void SignalAnalyzer::append_row(SignalAnalyzerRow* row)
{
    // The scene owns the row from here on. The row goes to the very end, below a bottom ruler if
    // there is one, so this is for building the list from the top; traces added later go through
    // insert_row or put_trace.
    _scene->addItem(row);
    row->setPos(0, _total_height);
    _total_height += row_height;
    _rows.push_back(row);
    _rows_changed();
}

void SignalAnalyzer::insert_row(SignalAnalyzerRow* row)
{
    // The caller has handed the row over, so with no bottom ruler to place it above, it is deleted
    // rather than leaked.
    if (_rows.empty()) {
        delete row;
        return;
    }
    _scene->addItem(row);
    SignalAnalyzerRow* bottom = _rows.back();
    // The new row takes the ruler's place and the ruler moves down one. With rulers at 0 and 30,
    // the trace goes to 30, the ruler to 60, and the total height becomes 90.
    row->setPos(0, bottom->y());
    bottom->setY(bottom->y() + row_height);
    _total_height += row_height;
    _rows.insert(_rows.end() - 1, row);
    _rows_changed();
}

void SignalAnalyzer::relayout()
{
    // Positions follow from the order in _rows alone, so code that erases, inserts or swaps
    // entries calls this afterwards: three rows land at 0, 30 and 60, with a total of 90.
    _total_height = 0;
    for (SignalAnalyzerRow* row : _rows) {
        row->setPos(0, _total_height);
        _total_height += row_height;
    }
    _rows_changed();
    update_size();
}

void SignalAnalyzer::_rows_changed()
{
    // The rows can be scrolled to when the dock is lower than they are.
    _scene->setSceneRect(0, 0, 10, std::max(10.0, _total_height));
    // One row less than the stack, because the cursors start half a row down. Four rows are 120
    // high, so a cursor from 15 with a height of 90 ends at 105, the middle of the bottom ruler.
    // With no rows the difference is -30 and becomes 0.
    const double cursor_height = std::max(0.0, _total_height - row_height);
    for (SignalAnalyzerVerticalCursor* cursor : {_cursor_1, _cursor_2, _cursor_T})
        cursor->set_height(cursor_height);
}

void SignalAnalyzer::update_size()
{
    _view->setMinimumHeight(60);
    // Caps the view just above its rows, so that a taller dock does not stretch it: 123 for four
    // rows.
    _view->setMaximumHeight(int(3 + _total_height));
    _remembered_width = width();
    // The resize waits for the event loop, and height and remembered width are read when it fires.
    // Several calls in a row therefore end at the same size, 230 high for four rows, with the
    // width the dock had at the last call.
    QTimer::singleShot(10, this, [this] {
        setMinimumWidth(300);
        setMinimumHeight(154);
        resize(_remembered_width, int(110 + _total_height));
    });
}

// Takes the rulers out too, so the caller has to append both again before traces can be inserted.
void SignalAnalyzer::clear_rows()
{
    for (SignalAnalyzerRow* row : _rows) {
        // removeItem hands ownership back, which is why the delete must follow.
        _scene->removeItem(row);
        delete row;
    }
    _rows.clear();
    _total_height = 0;
    _rows_changed();
}

void SignalAnalyzer::add_port_trace(Port* port)
{
    const LaidOutCircuit* root = _model->get_root_circuit();
    // A null port is ignored, which lets callers pass a failed lookup straight in; an empty path
    // is dropped in _add_trace.
    if (port && root)
        _add_trace(false, root->port_path(port));
}

void SignalAnalyzer::add_net_trace(Net* net)
{
    const LaidOutCircuit* root = _model->get_root_circuit();
    if (net && root)
        _add_trace(true, root->net_path(net));
}

// A trace is asked for to be looked at: a hidden or covered dock comes up
// with it.
void SignalAnalyzer::_add_trace(bool net, const std::string& path)
{
    if (path.empty())
        return;
    // A fresh serial tells this row from another one for the same signal, so one path can be shown
    // several times and each row still be renamed or taken out by itself.
    insert_row(_new_trace_row({net, path, next_entry_serial()}));
    update_size();
    // Told after the row is in place, so that traces() already includes it.
    _model->user_changed_traces();
    show();
    raise();
}

// The row belongs to the caller until it has been added to the scene.
SignalAnalyzerRow* SignalAnalyzer::_new_trace_row(const Trace& trace)
{
    if (trace.net)
        return new SignalTraceNet(this, _model, trace.path, trace.serial);
    return new SignalTracePort(this, _model, trace.path, trace.serial);
}

std::vector<std::string> SignalAnalyzer::signal_names() const
{
    std::vector<std::string> names;
    for (const Trace& trace : traces())
        names.push_back(trace.stored_name());
    return names;
}

void SignalAnalyzer::set_signals(const std::vector<std::string>& names)
{
    std::vector<Trace> traces;
    if (const LaidOutCircuit* root = _model->get_root_circuit()) {
        for (const std::string& name : names) {
            // A leading '#' marks a net: "#x" looks for the net with path "x", while "x" looks for
            // a port. Names not found in the root circuit are skipped and the rest keep their
            // order.
            const bool net = name.starts_with('#');
            const std::string path = net ? name.substr(1) : name;
            if (net ? root->find_net_by_path(path) != nullptr : root->find_port_by_path(path) != nullptr)
                traces.push_back({net, path, next_entry_serial()});
        }
    }
    rebuild_rows(traces);
}

void SignalAnalyzer::rebuild_rows(const std::vector<Trace>& traces)
{
    // Without a root circuit, updating the buttons is all that happens: rows and window stay as
    // they were.
    update_enabled();
    if (!_model->get_root_circuit())
        return;
    set_view(0, 100);
    clear_rows();
    // Order matters: top ruler, traces, bottom ruler. Everything that counts places or inserts
    // above the last row depends on it.
    append_row(new GuiTimeLine(this, _model, false));
    for (const Trace& trace : traces)
        append_row(_new_trace_row(trace));
    append_row(new GuiTimeLine(this, _model, true));
    _view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    update_size();
    update_cursor_readouts();
    update_scroll_bar();
}

std::vector<AnalyzerTraces::Trace> SignalAnalyzer::traces() const
{
    std::vector<Trace> traces;
    for (const SignalAnalyzerRow* row : _rows)
        if (const Trace* trace = row->trace())
            traces.push_back(*trace);
    return traces;
}

int SignalAnalyzer::_trace_row(EntrySerial serial) const
{
    // Rulers have no trace and are passed over, so a result other than -1 is the row of a trace.
    for (int i = 0; i < row_count(); ++i)
        if (const Trace* trace = _rows[std::size_t(i)]->trace(); trace && trace->serial == serial)
            return i;
    return -1;
}

void SignalAnalyzer::rename_trace(EntrySerial serial, const std::string& path)
{
    const int row = _trace_row(serial);
    // The list holds the base type, so the row is cast to reach set_path. An unknown serial gives
    // null and nothing happens.
    if (auto* trace = row < 0 ? nullptr : dynamic_cast<SignalTrace*>(_rows[std::size_t(row)]))
        trace->set_path(path);
}

// The traces stand between the two rulers: a trace's place is its row less
// the top ruler.
int SignalAnalyzer::take_trace(EntrySerial serial)
{
    const int row = _trace_row(serial);
    if (row < 0)
        return -1;
    SignalAnalyzerRow* taken = _rows[std::size_t(row)];
    _rows.erase(_rows.begin() + row);
    _scene->removeItem(taken);
    delete taken;
    relayout();
    // The first trace is row 1 and place 0. Handing this place to put_trace with the same trace
    // restores the order; the model is not told of a user change, as this serves the document's
    // own bookkeeping.
    return row - 1;
}

void SignalAnalyzer::put_trace(int place, const Trace& trace)
{
    if (_rows.size() < 2)
        return;
    // Keeps the row between the rulers whatever place is asked for. With two traces there are four
    // rows, so places run from 0 to 2: place 2 gives row 3, just above the bottom ruler, place 9
    // gives the same, and place -1 gives row 1.
    const int row = 1 + std::clamp(place, 0, row_count() - 2);
    SignalAnalyzerRow* given = _new_trace_row(trace);
    _scene->addItem(given);
    _rows.insert(_rows.begin() + row, given);
    relayout();
}

void SignalAnalyzer::update_enabled()
{
    const bool has_circuit = _model->get_root_circuit() != nullptr;
    for (QWidget* button : std::initializer_list<QWidget*>{
             _form->_add_button, _form->_detele_button, _form->_move_up_button, _form->_move_down_button,
             _form->_zoom_to_markers, _form->_zoom_in_button, _form->_zoom_out_button, _form->_zoom_fit_button})
        button->setEnabled(has_circuit);
}

// Rows are tested in display order, and one that passes is deleted at once, so the test must not
// keep a reference to it. Positions and total height are left as they were; the caller has to run
// relayout.
int SignalAnalyzer::_remove_rows_if(const std::function<bool(const SignalAnalyzerRow&)>& test)
{
    std::vector<SignalAnalyzerRow*> kept;
    int removed = 0;
    for (SignalAnalyzerRow* row : _rows) {
        if (test(*row)) {
            _scene->removeItem(row);
            delete row;
            ++removed;
        } else {
            kept.push_back(row);
        }
    }
    _rows = std::move(kept);
    return removed;
}

void SignalAnalyzer::delete_selected()
{
    // The model hears of a change only when at least one row went.
    if (_remove_rows_if([](const SignalAnalyzerRow& row) { return row.is_selected(); }) > 0)
        _model->user_changed_traces();
    relayout();
}

// Indices come in ascending order; both move functions rely on that for their end checks and for
// the order of their swaps.
std::vector<int> SignalAnalyzer::selected_indices() const
{
    std::vector<int> indices;
    for (int i = 0; i < row_count(); ++i)
        if (_rows[std::size_t(i)]->is_selected())
            indices.push_back(i);
    return indices;
}

void SignalAnalyzer::move_selected_up()
{
    const std::vector<int> selected = selected_indices();
    // Row 0 is the top ruler, so a selection that includes row 1 cannot go higher, and then none
    // of it moves.
    if (selected.empty() || selected.front() == 1)
        return;
    // Lowest index first keeps a block together: with rows 2 and 3 selected, 2 changes places with
    // 1, then 3 with 2, and the row from above ends up below both. The other way round, the two
    // would change their own order.
    for (const int i : selected)
        std::swap(_rows[std::size_t(i)], _rows[std::size_t(i - 1)]);
    relayout();
    _model->user_changed_traces();
}

void SignalAnalyzer::move_selected_down()
{
    const std::vector<int> selected = selected_indices();
    // The last trace stands at row_count() - 2, above the bottom ruler: index 3 of five rows.
    if (selected.empty() || selected.back() == row_count() - 2)
        return;
    // Highest index first, the mirror of moving up: with rows 1 and 2 selected, 2 changes places
    // with 3, then 1 with 2.
    for (auto i = selected.rbegin(); i != selected.rend(); ++i)
        std::swap(_rows[std::size_t(*i)], _rows[std::size_t(*i + 1)]);
    relayout();
    _model->user_changed_traces();
}

void SignalAnalyzer::deselect_all()
{
    for (SignalAnalyzerRow* row : _rows)
        row->deselect();
}

void SignalAnalyzer::escape_pressed()
{
    // With rows selected, the first Escape clears the selection and the next one closes the dock.
    if (selected_indices().empty())
        close();
    else
        deselect_all();
}

void SignalAnalyzer::on__detele_button_clicked()
{
    delete_selected();
}

void SignalAnalyzer::on__move_up_button_clicked()
{
    move_selected_up();
}

void SignalAnalyzer::on__move_down_button_clicked()
{
    move_selected_down();
}

void SignalAnalyzer::on_close_button_clicked()
{
    close();
}

void SignalAnalyzer::on__add_button_clicked()
{
    try {
        ElementSelectDialog dialog(_model->get_root_circuit(), ElementSelectDialog::driven_ports |
                                                                   ElementSelectDialog::observed_ports |
                                                                   ElementSelectDialog::nets);
        run_modal_dialog(dialog);
        // The root is asked for again once the dialog is done, so the names are looked up in the
        // circuit as it is then. A name without a match gives null, which the add functions
        // ignore.
        const LaidOutCircuit* root = _model->get_root_circuit();
        for (const std::string& name : dialog.selected_ports())
            add_port_trace(root ? root->find_port_by_path(name) : nullptr);
        for (const std::string& name : dialog.selected_nets())
            add_net_trace(root ? root->find_net_by_path(name) : nullptr);
        update_size();
    } catch (const Error& error) {
        DisplayAlert("Load Error", error.message);
    }
}

// Keys and drops.

bool SignalAnalyzer::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && is_own_key(static_cast<QKeyEvent*>(event)->key())) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut; keyPressEvent then deals with it.
        event->accept();
        return true;
    }
    return QDockWidget::event(event);
}

void SignalAnalyzer::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // In a field being typed into, Escape drops the text.
        if (_drop_typed_text()) {
            event->accept();
            break;
        }
        escape_pressed();
        QWidget::keyPressEvent(event);
        break;
    case Qt::Key_Delete:
        delete_selected();
        QWidget::keyPressEvent(event);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The arrows do nothing here, but accepting them keeps them from travelling on to the
        // parent.
        event->accept();
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void SignalAnalyzer::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without URLs is not accepted, so dropEvent is not reached for it.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void SignalAnalyzer::dropEvent(QDropEvent* event)
{
    open_dropped_test_sequence(*event, _host);
}
