/*
 * Presents a test sequence as an editable Qt table, writes typed cells back into it and colours
 * cells by the result of a verification. A read starts at _sequence, which answers only while
 * columns or rows are announced, and goes on to the header, which turns a grid column into a kind
 * and an index. A write enters at setData, passes cell_refusal, reaches the vector through
 * _sets_time or _sets_cell, and is then signalled, marked and repainted. Const calls fill two
 * caches, signal widths and mismatches. The old sequence must still exist when clear runs, because
 * clear counts what it withdraws.
 */
#include "simulation/TestVectorTableModel.h"

#include "Circuit/Circuit.h"
#include "Circuit/Port.h"
#include "Support/TextUtils.h"
#include "Support/TimeUtils.h"
#include "TestSequence/TestSequence.h"
#include "TestSequence/TestSequenceTextRules.h"
#include "Verification/ColumnSignal.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/ShellHost.h"
#include "document/SignalValueText.h"
#include "document/TimeKeeper.h"
#include "canvas/GuiCircuit.h"
#include "simulation/CellRefusals.h"
#include "simulation/SimulationControl.h"
#include "simulation/TestSequenceEditor.h"
#include "document/VerificationIssueList.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>
#include <cstdint>

namespace {

// The colours here carry no alpha byte. QColor ignores the alpha of a QRgb, so they come out
// opaque.
QVariant solid(QRgb colour)
{
    return QBrush(QColor(colour));
}

} // namespace

TestVectorTableModel::TestVectorTableModel(ShellHost& host, CoreModel& document, GuiCircuit& circuit,
                                           TestSequenceEditor& editor)
    : _host(host), _document(document), _editor(editor)
{
    // The index of mismatches only grows with the list; an emptied list
    // starts it again.
    const VerificationIssueList* issues = document.get_issue_list();
    // Index and count must go together: with the count left at 5, the first five issues of a
    // refilled list would be skipped.
    const auto forget_issues = [this] {
        _issues.clear();
        _indexed_issues = 0;
    };
    connect(issues, &QAbstractItemModel::rowsRemoved, this, forget_issues);
    connect(issues, &QAbstractItemModel::modelReset, this, forget_issues);
    // A changed circuit may give a signal another width.
    connect(&circuit, &GuiCircuit::circuit_changed, this, [this] { _widths.clear(); });
}

TestVectorTableModel::~TestVectorTableModel() = default;

// Either flag is enough, since clear withdraws the columns first and must still count the rows
// through this pointer.
TestSequence* TestVectorTableModel::_sequence() const
{
    return _columns_shown || _rows_shown ? _document.get_test_sequence() : nullptr;
}

const TestVectorHeader* TestVectorTableModel::_header() const
{
    const TestSequence* sequence = _sequence();
    return sequence ? sequence->header() : nullptr;
}

const Circuit* TestVectorTableModel::_root() const
{
    return _document.get_root_circuit();
}

// Null when the column has no signal field, when there is no root circuit, or when the circuit has
// nothing that the field names.
const ValueHistory* TestVectorTableModel::_signal(int column) const
{
    const TestVectorHeader* header = _header();
    const TestVectorField* field = header ? header->signal_field(column) : nullptr;
    const Circuit* root = _root();
    return field && root ? ColumnSignal::find(*root, *field).history() : nullptr;
}

bool TestVectorTableModel::_running() const
{
    return _host.is_running();
}

// The constant false lets a caller report and fail in one expression: setData returns it as it
// stands, while refuse_example_column negates it to say that it did refuse.
bool TestVectorTableModel::_refuse(const Refusal& refusal) const
{
    _host.report_refusal(refusal);
    return false;
}

// The host is told only during a run, since && skips _refuse otherwise.
bool TestVectorTableModel::_refuse_while_running() const
{
    return _running() && !_refuse(simulation_running());
}

// For edits that can change what a run does or compares. A comment edit goes round it and sets
// only the modified mark.
void TestVectorTableModel::_mark_modified()
{
    _editor.set_modified(true);
    // The last run drove or judged what the sequence said before.
    _document.clear_results();
}

// Widths are kept by column number, so after a change of columns an entry could belong to another
// signal. The size test in signal_width would not notice if the number of columns stayed the same.
void TestVectorTableModel::_header_changed()
{
    _widths.clear();
}

// The range may be empty: refresh passes 0 and -1 for a table without rows. Without columns there
// is no valid last cell, so nothing is emitted.
void TestVectorTableModel::_announce_rows(int first, int last)
{
    if (first <= last && columnCount() > 0)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

// Counts vectors even while only the columns are announced. In the middle of reload this may say 4
// where rowCount still tells the view 0.
int TestVectorTableModel::vector_count() const
{
    const TestSequence* sequence = _sequence();
    return sequence ? sequence->vector_count() : 0;
}

int TestVectorTableModel::grid_column_count() const
{
    const TestVectorHeader* header = _header();
    return header ? header->column_count() : 0;
}

// A table: its cells have no children.
int TestVectorTableModel::rowCount(const QModelIndex& parent) const
{
    return _rows_shown && !parent.isValid() ? vector_count() : 0;
}

// During clear the rows outlive the columns. The header is then still readable, and it is the flag
// that makes this 0.
int TestVectorTableModel::columnCount(const QModelIndex& parent) const
{
    return _columns_shown && !parent.isValid() ? grid_column_count() : 0;
}

Qt::ItemFlags TestVectorTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Example columns and cells during a run are editable here too; cell_refusal turns the edit
    // down later and can give a reason.
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

bool TestVectorTableModel::is_time_column(int column) const
{
    const TestVectorHeader* header = _header();
    return header && header->is_time_column(column);
}

bool TestVectorTableModel::is_input_column(int column) const
{
    const TestVectorHeader* header = _header();
    return header && header->is_input_column(column);
}

bool TestVectorTableModel::is_delta_time_column(int column) const
{
    const TestVectorHeader* header = _header();
    return header && column == header->separator_column();
}

bool TestVectorTableModel::is_output_column(int column) const
{
    const TestVectorHeader* header = _header();
    return header && header->is_output_column(column);
}

bool TestVectorTableModel::is_comment_column(int column) const
{
    const TestVectorHeader* header = _header();
    return header && header->is_comment_column(column);
}

int TestVectorTableModel::delta_time_column() const
{
    const TestVectorHeader* header = _header();
    return header ? header->separator_column() : -1;
}

int TestVectorTableModel::input_index(int column) const
{
    // The kind test is false without a header, so _header() can be dereferenced after it.
    return is_input_column(column) ? _header()->input_index(column) : -1;
}

int TestVectorTableModel::output_index(int column) const
{
    return is_output_column(column) ? _header()->output_index(column) : -1;
}

std::string TestVectorTableModel::column_title(int column) const
{
    const TestVectorHeader* header = _header();
    if (!header)
        return "-";
    if (column == header->separator_column())
        return "+\u0394T";
    return header->column_title(column);
}

int TestVectorTableModel::signal_width(int column) const
{
    if (!is_input_column(column) && !is_output_column(column))
        return 0;
    // Here -1 means not looked up yet, while 0 is a stored answer for a signal the circuit lacks,
    // so that lookup is not repeated at every paint. Entries are indexed by grid column: with 2
    // inputs and 1 output there are 6, of which columns 1, 2 and 4 get filled.
    if (_widths.size() != static_cast<std::size_t>(grid_column_count()))
        _widths.assign(static_cast<std::size_t>(grid_column_count()), -1);
    int& width = _widths[static_cast<std::size_t>(column)];
    if (width < 0) {
        const ValueHistory* signal = _signal(column);
        width = signal ? signal->width() : 0;
    }
    return width;
}

QString TestVectorTableModel::cell_text(int row, int column) const
{
    const TestSequence* sequence = _sequence();
    if (!sequence || !sequence->header() || row < 0 || row >= sequence->vector_count())
        return {};
    const TestVectorHeader& header = *sequence->header();
    const TestVector& vector = sequence->vector(row);
    // A vector with fewer cells than the header has columns of that kind reads as an empty text
    // instead of past its end. The Hex switch is read at every call, so a refresh is enough to
    // show a change of it.
    const auto level_text = [&](const std::vector<TestVectorField>& cells, int i) {
        const std::string& text = i < static_cast<int>(cells.size()) ? cells[i].text : std::string();
        return format_signal_value(QString::fromStdString(text), signal_width(column), _editor.show_hex());
    };
    if (header.is_time_column(column))
        return QString::fromStdString(format_time(vector.time(), 0));
    if (header.is_input_column(column))
        return level_text(vector.inputs(), header.input_index(column));
    if (column == header.separator_column())
        return QString::fromStdString(format_time(vector.delta_time(), 0));
    if (header.is_output_column(column))
        return level_text(vector.outputs(), header.output_index(column));
    if (header.is_comment_column(column))
        return QString::fromStdString(vector.comment_text());
    return {};
}

QVariant TestVectorTableModel::data(const QModelIndex& index, int role) const
{
    // A valid index has no negative row or column, and the upper bounds use the announced counts.
    // Passing this test means that sequence, header and vector exist, which _background relies on
    // when it dereferences them unchecked.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell_text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (is_comment_column(index.column()))
            return int(Qt::AlignLeft);
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return _background(index.row(), index.column());
    default:
        return {};
    }
}

QVariant TestVectorTableModel::_background(int row, int column) const
{
    const TestSequence& sequence = *_sequence();
    const TestVectorHeader& header = *sequence.header();
    const TestVector& vector = sequence.vector(row);
    const QRgb row_colour = row % 2 == 0 ? 0xEFFFFF : 0xF8FFE0;
    if (header.is_time_column(column)) {
        // Equal times count as out of order: with rows at 100, 100 and 200 the first is red and
        // the second is not. The last row has no successor to be compared with.
        const bool out_of_order = row + 1 < sequence.vector_count() && vector.time() >= sequence.vector(row + 1).time();
        return solid(out_of_order ? 0xFF0000 : row_colour);
    }
    if (column == header.separator_column())
        return solid(row_colour);
    // Input and comment cells, and outputs outside a verify run, end in an empty variant that
    // leaves the background to the view.
    if (header.is_output_column(column) && _host.is_verify_run())
        return _output_background(vector, column);
    return {};
}

// After a verification. Green means that the run has got past the vector's
// check time: once it has ended, that is that the vector was compared and
// matched. A vector that checks later was not compared: a run stopped on the
// way, or at a stop time of its own, ends before it. A run that failed
// compared none but those it listed as mismatches.
QVariant TestVectorTableModel::_output_background(const TestVector& vector, int column) const
{
    const TestVectorField& output = *_header()->signal_field(column);
    const OutputKey key{output.is_net, output.text};
    const Time check_time = vector.check_time();
    // The order of the tests sets the precedence: the highlighted mismatch may be in the index as
    // well and would come out pink if that were asked first. Time and key must both match, since
    // one output can fail at several times.
    if (_highlighted_issue && _highlighted_issue->first == check_time && _highlighted_issue->second == key)
        return solid(0xFF0000);
    if (_has_issue(check_time, key))
        return solid(0xFFBCC6);
    // With an end time of 120, a check time of 120 counts as reached and one of 121 stays
    // uncoloured.
    if (!_host.is_failed_run() && check_time <= _document.get_time_keeper().get_end_time())
        return solid(0x6CD76E);
    return {};
}

bool TestVectorTableModel::_has_issue(Time check_time, const OutputKey& output) const
{
    _index_new_issues();
    // Looking up with find adds no empty entry for an output without mismatches, as operator[]
    // would.
    const auto found = _issues.find(output);
    return found != _issues.end() && found->second.count(check_time) != 0;
}

// Reads only the issues added since the last call: with 3 indexed and 5 in the list, it takes
// numbers 3 and 4. This relies on new issues being appended and on those already read staying as
// they were.
void TestVectorTableModel::_index_new_issues() const
{
    const VerificationIssueList& list = *_document.get_issue_list();
    // A shorter list has been emptied or cut. One refilled to the same length or beyond passes
    // this test, and then the index depends on the constructor's connections.
    if (list.count() < _indexed_issues) {
        _issues.clear();
        _indexed_issues = 0;
    }
    for (; _indexed_issues < list.count(); ++_indexed_issues) {
        const VerificationIssue& issue = list.issue(_indexed_issues);
        _issues[{issue.is_net, issue.port_name}].insert(issue.time);
    }
}

QVariant TestVectorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString::number(section)) : QVariant();
    const TestVectorHeader* header = _header();
    if (!header || section < 0 || section >= header->column_count())
        return {};
    const TestVectorField* signal = header->signal_field(section);
    const bool is_net = signal && signal->is_net;
    switch (role) {
    case Qt::DisplayRole: {
        // One leading underscore goes, and the net mark is added afterwards: a net titled _RST
        // shows as #RST, overlined. A path such as Sub._RST does not begin with an underscore and
        // stays whole.
        std::string title = column_title(section);
        if (starts_with(title, "_"))
            title.erase(0, 1);
        return QString::fromStdString(is_net ? "#" + title : title);
    }
    case Qt::BackgroundRole:
        if (header->is_time_column(section) || section == header->separator_column() ||
            header->is_comment_column(section))
            return solid(0xC8D2DC);
        return is_net ? solid(0xE0FFE0) : QVariant();
    case Qt::FontRole:
        // An active-low signal is shown overlined, without its underscore.
        if (starts_with(header->column_title(section), "_")) {
            QFont font;
            font.setOverline(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

bool TestVectorTableModel::accepts_cell_text(int column, const QString& text) const
{
    const TestVectorHeader* header = _header();
    if (!header || !_root())
        return false;
    // A time beyond what a run reaches may be typed: `setData` then says
    // why it is refused. So may one too large for a time at all.
    if (header->is_time_column(column) || column == header->separator_column()) {
        const TimeTextFault fault = time_text_fault(text.toUtf8().toStdString());
        return fault == TimeTextFault::none || fault == TimeTextFault::too_large;
    }
    if (header->is_comment_column(column))
        return true;
    if (!header->is_input_column(column) && !header->is_output_column(column))
        return false;
    const QString canonical = canonical_signal_text(text);
    const ValueHistory* signal = _signal(column);
    // The file takes levels and digits for any signal; whether they fit one
    // the circuit lacks cannot be told.
    if (!signal)
        return is_cell_text(canonical.toStdString());
    // A lone X is the wildcard of an expected value, whatever the width.
    if (header->is_output_column(column) && canonical.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0)
        return true;
    // The column's kind decides which levels are taken, so one text can pass for an output and
    // fail for an input.
    const PortDirection mode = header->is_input_column(column) ? PortDirection::Input : PortDirection::Output;
    return signal_accepts_text(*signal, canonical.toStdString(), TypedLevels::of_vector_cell(mode));
}

bool TestVectorTableModel::is_example_column(int column) const
{
    const TestVectorHeader* header = _header();
    return header && (header->is_input_column(column) || header->is_output_column(column)) &&
           header->column_title(column) == TestVectorHeader::example_title;
}

bool TestVectorTableModel::refuse_example_column(int column) const
{
    return is_example_column(column) && !_refuse(example_column());
}

// The order decides which reason is given when several hold: a run, then an example column, then
// the text. An index outside the grid gives no refusal either, so an empty answer does not prove
// that the cell exists; setData checks the index first.
std::optional<Refusal> TestVectorTableModel::cell_refusal(const QModelIndex& index, const QString& text) const
{
    const TestVectorHeader* header = _header();
    if (!header || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return std::nullopt;
    if (_running())
        return simulation_running();
    const int column = index.column();
    if (is_example_column(column))
        return example_column();
    if (header->is_time_column(column) || column == header->separator_column())
        return _time_refusal(index.row(), column, text);
    if ((header->is_input_column(column) || header->is_output_column(column)) && !accepts_cell_text(column, text))
        return _value_refusal(column, text);
    return std::nullopt;
}

std::optional<Refusal> TestVectorTableModel::_time_refusal(int row, int column, const QString& text) const
{
    const std::string typed = text.toUtf8().toStdString();
    if (std::optional<Refusal> refusal = SimulationControl::typed_time_refusal(typed, "The time"))
        return refusal;
    // The refusal above has to catch every text that is no time, because this result is
    // dereferenced without a test.
    const Time time = *parse_time(typed);
    const TestVector& vector = _sequence()->vector(row);
    const bool is_time = _header()->is_time_column(column);
    // The typed value replaces one term and the vector supplies the other: 100 typed as the time
    // of a row with delta time 20 gives 120. The cast makes the sum 64 bits wide, since two int
    // times can add up beyond int and a sum wrapped to a negative would pass the limit test.
    const std::int64_t check_time = static_cast<std::int64_t>(time) + (is_time ? vector.delta_time() : vector.time());
    // The message names time and delta time in that order, whichever was typed. The strings from
    // format_time live until the end of the full expression, so their c_str pointers hold during
    // the call.
    if (check_time > longest_stop_time)
        return SimulationControl::time_limit_refusal(
            format_message("The check time of row %d, %s + %s,", row,
                           format_time(is_time ? time : vector.time(), 0).c_str(),
                           format_time(is_time ? vector.delta_time() : time, 0).c_str()));
    return std::nullopt;
}

// For a signal the circuit lacks, the name is empty and the width 0, so the refusal is not tied to
// a width that cannot be known.
Refusal TestVectorTableModel::_value_refusal(int column, const QString& text) const
{
    const std::string name = column_title(column);
    const ValueHistory* signal = _signal(column);
    return not_a_value(text.toUtf8().toStdString(), signal ? name : std::string(), signal ? signal->width() : 0,
                       TypedLevels::of_vector_cell(is_input_column(column) ? PortDirection::Input
                                                                           : PortDirection::Output));
}

// Refusals are settled before anything is written, so a refused edit leaves vector, marks and
// results alone. A time typed into row 3 is stored, signalled and marked, the results are cleared,
// and rows 2 and 3 are announced.
bool TestVectorTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    const QString text = value.toString();
    if (const std::optional<Refusal> refusal = cell_refusal(index, text))
        return _refuse(*refusal);
    const int row = index.row();
    const int column = index.column();
    const TestVectorHeader& header = *_header();
    TestVector& vector = _sequence()->vector(row);
    bool changed = false;
    if (header.is_time_column(column) || column == header.separator_column()) {
        _sets_time(row, column, text);
        changed = true;
    } else if (header.is_input_column(column) || header.is_output_column(column)) {
        changed = _sets_cell(vector, column, text);
    } else if (header.is_comment_column(column)) {
        vector.set_comment_text(text.toUtf8().toStdString());
        changed = true;
    }
    // When _sets_cell turns the text down, no signal, mark or repaint may follow.
    if (!changed)
        return false;
    // Emitted after the vector holds the new value, so a slot that reads the sequence finds it
    // there.
    emit vectors_changed();
    // No run reads a comment: the results stand.
    if (header.is_comment_column(column))
        _editor.set_modified(true);
    else
        _mark_modified();
    // A time also recolours the row before (out of order or not) and, with
    // a delta time, the check time of the row's outputs.
    if (header.is_time_column(column))
        _announce_rows(std::max(row - 1, 0), row);
    else if (column == header.separator_column())
        _announce_rows(row, row);
    else
        emit dataChanged(index, index);
    return true;
}

// Checks nothing itself: the text must have passed cell_refusal, or the dereferenced result of
// parse_time may hold no value.
void TestVectorTableModel::_sets_time(int row, int column, const QString& text)
{
    TestVector& vector = _sequence()->vector(row);
    const Time time = *parse_time(text.toUtf8().toStdString());
    if (_header()->is_time_column(column))
        vector.set_time(time);
    else
        vector.set_delta_time(time);
}

// Stores a normalised text, not the typed one. Gives false with the vector untouched when the
// result is no cell text or the vector has no cell at that index.
bool TestVectorTableModel::_sets_cell(TestVector& vector, int column, const QString& text)
{
    // The false stands where cell_text passes the Hex switch, so the stored text does not depend
    // on how the grid is displayed.
    QString levels = format_signal_value(text, static_cast<unsigned>(signal_width(column)), false);
    levels.remove(u' ');
    // An upper-case X stands for four levels in the file; the wildcard is
    // the lone lower-case one.
    if (levels == QLatin1String("X"))
        levels = QStringLiteral("x");
    const std::string cell = levels.toStdString();
    if (!is_cell_text(cell))
        return false;
    const TestVectorHeader& header = *_header();
    if (header.is_input_column(column)) {
        const int i = header.input_index(column);
        // Covers a vector with fewer cells than the header has inputs, which cell_text shows as
        // empty.
        if (i >= vector.input_count())
            return false;
        vector.set_input_value(i, cell);
    } else {
        const int o = header.output_index(column);
        if (o >= vector.output_count())
            return false;
        vector.set_output_value(o, cell);
    }
    return true;
}

// Each flag falls between its begin and end call, because Qt expects the old count before the
// change and the new one after it. With 6 columns and 4 rows, the view hears of columns 0 to 5
// going, then of rows 0 to 3.
void TestVectorTableModel::clear()
{
    if (_columns_shown) {
        if (const int columns = columnCount(); columns > 0) {
            beginRemoveColumns(QModelIndex(), 0, columns - 1);
            _columns_shown = false;
            endRemoveColumns();
        }
        // Needed when there were no columns to announce, as without a header: the flag may be set
        // all the same.
        _columns_shown = false;
    }
    if (_rows_shown) {
        if (const int rows = rowCount(); rows > 0) {
            beginRemoveRows(QModelIndex(), 0, rows - 1);
            _rows_shown = false;
            endRemoveRows();
        }
        _rows_shown = false;
    }
    _header_changed();
}

void TestVectorTableModel::reload()
{
    // Shown twice without a clear between, the old rows would stay announced.
    clear();
    // The document's sequence is read through the shown flags: the counts
    // are the new sequence's once each flag is set.
    const TestSequence* sequence = _document.get_test_sequence();
    // Taken from the document's pointer directly, since _sequence gives null while both flags are
    // down.
    const int columns = sequence && sequence->header() ? sequence->header()->column_count() : 0;
    if (columns > 0)
        beginInsertColumns(QModelIndex(), 0, columns - 1);
    // Set even without columns. From here on _sequence answers again, so the begin call must come
    // before it.
    _columns_shown = true;
    if (columns > 0)
        endInsertColumns();
    const int rows = sequence ? sequence->vector_count() : 0;
    if (rows > 0)
        beginInsertRows(QModelIndex(), 0, rows - 1);
    // A flag of its own keeps rowCount at 0 until beginInsertRows has been called.
    _rows_shown = true;
    if (rows > 0)
        endInsertRows();
}

void TestVectorTableModel::refresh()
{
    // Announcing changed data instead of a reset lets the view keep its selection.
    _announce_rows(0, rowCount() - 1);
}

void TestVectorTableModel::set_highlighted_issue(const VerificationIssue* issue)
{
    if (issue)
        _highlighted_issue.emplace(issue->time, OutputKey{issue->is_net, issue->port_name});
    else
        _highlighted_issue.reset();
    // The whole grid is announced because the cell highlighted before must lose its red just as
    // the new one gains it.
    refresh();
}
