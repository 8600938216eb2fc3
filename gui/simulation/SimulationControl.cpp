#include "simulation/SimulationControl.h"

#include "Kernel/EventSimulator.h"
#include "Support/TextUtils.h"
#include "Support/TimeUtils.h"
#include "TestSequence/TestSequence.h"
#include "common/AppSettings.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "common/MessageBoxes.h"
#include "common/FieldWidth.h"
#include "common/ShellHost.h"
#include "document/TimeKeeper.h"
#include "simulation/CellRefusals.h"
#include "simulation/GuiCircuitVerifier.h"
#include "simulation/SimulationWorker.h"
#include "document/VerificationIssueList.h"
#include "ui_SimulationControl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

const QString time_control_key = QStringLiteral("test_sequence_time_ctrl");
// The manual stop time as the field shows it, kept with the manual choice.
const QString manual_time_key = QStringLiteral("manual_stop_time");
const QString pass_style = QStringLiteral("QLabel { color : green; }");
const QString fail_style = QStringLiteral("QLabel { color : red; }");
// Some vectors were not compared: neither a pass nor a list of failures.
const QString unjudged_style = QStringLiteral("QLabel { color : darkorange; }");
constexpr int tick_ms = 50;
// Longer file paths keep their end, where the file name is.
constexpr int shown_path_length = 30;

QString shown_time(int time)
{
    return QString::fromStdString(format_time(time, 0));
}

// Before its first step the simulator's time is the lowest int; nothing has
// been simulated then.
int simulated_time()
{
    return std::max(EventSimulator::instance()->current_time(), 0);
}

// Where a failed run broke off: the step it could not finish or, when the
// comparing failed after the whole simulation, the end of it.
int failure_time(const CircuitVerifier& run)
{
    const int end = run.simulated_end();
    return end < run.end_time() ? std::max(end + 1, 0) : end;
}

// Why a typed text is no stop time, as the grid's time cells say it.
std::optional<Refusal> stop_time_refusal(const std::string& typed)
{
    return SimulationControl::typed_time_refusal(typed, "The stop time");
}

} // namespace

SimulationControl::SimulationControl(ShellHost& host_, CoreModel& document, QWidget* parent)
    : QDockWidget(parent), form(std::make_unique<Ui_SimulationControl>()), host(host_), model(&document),
      timer(new QTimer(this))
{
    form->setupUi(this);
    _fit_buttons_to_texts();
    _fit_time_fields_to_texts();
    set_running_ui(false);
    connect(timer, &QTimer::timeout, this, &SimulationControl::_update_gui);
    AppSettings settings;
    use_test_sequence_time = settings.flag(time_control_key, true);
    form->_test_sequence_radio_button->setChecked(use_test_sequence_time);
    form->_manual_radio_button->setChecked(!use_test_sequence_time);
    _enable_time_fields();
    // A stored text that holds no time in range leaves the form's 1 us.
    const std::string stored = settings.text(manual_time_key).toUtf8().toStdString();
    if (!stop_time_refusal(stored))
        manual_time = *parse_time(stored);
    form->_manual_stop_time_line_edit->setText(shown_time(manual_time));
    run_end_time = stop_time();
    connect(model, &CoreModel::results_cleared, this, &SimulationControl::_results_cleared);
}

SimulationControl::~SimulationControl()
{
    _end_worker();
    delete thread;
}

void SimulationControl::start_simulation(bool verify)
{
    // A cell still being typed into goes into the sequence first, while the
    // sequence may still change: the run then drives and checks what the
    // grid shows. So does a stop time typed but not yet left.
    if (running || !host.commit_cell_edit() || (!use_test_sequence_time && !_take_typed_stop_time()))
        return;
    running = true;
    emit run_starting();
    try {
        // The previous run's thread has emitted its end, but may not have
        // returned yet; its verifier goes only once it has, and the circuit
        // changes only after.
        _end_worker();
        verifier.reset();
        model->propagate_edits(model->get_current_circuit());
        LaidOutCircuit* circuit = model->get_root_circuit();
        TestSequence* sequence = model->get_test_sequence();
        if (!circuit || !sequence) {
            if (!circuit)
                DisplayInfo("No Circuit", "Cannot simulate without a circuit.", 500);
            else
                DisplayInfo("No Input", "Cannot simulate without a set of input vectors.", 500);
            running = false;
            return;
        }
        // What the sequence's file could not hold, a run does not take either.
        if (host.refuse_unwritable_sequence("Simulation Error")) {
            running = false;
            return;
        }
        // A refused start leaves the results of the last run as they were.
        verify_run = verify;
        failed_run = false;
        set_running_ui(true);
        form->end_line_label->hide();
        form->progress_bar->setValue(0);
        _set_progress_range();
        VerificationIssueList* issues = model->get_issue_list();
        issues->clear();
        // The verifier puts the circuit back where a run starts: from here
        // on only what this run has got to is shown.
        model->get_time_keeper().begin_run();
        emit run_started();
        verifier = std::make_unique<GuiCircuitVerifier>(circuit, sequence, verify ? issues : nullptr, run_end_time);
        EventSimulator::instance()->set_stop_flag(&stop_requested);
        timer->start(tick_ms);
        _start_worker();
    } catch (const Error& error) {
        DisplayAlert("Simulation Error", error.message);
        finish_run(false);
    } catch (const std::exception& error) {
        DisplayAlert("Simulation Error", error.what());
        finish_run(false);
    }
}

void SimulationControl::_start_worker()
{
    thread = new QThread;
    auto* worker = new SimulationWorker(verifier.get());
    worker->moveToThread(thread);
    connect(worker, &SimulationWorker::error, this, &SimulationControl::_simulation_error, Qt::QueuedConnection);
    connect(thread, &QThread::started, worker, &SimulationWorker::simulate);
    connect(worker, &SimulationWorker::finished, this, &SimulationControl::_simulation_finished,
            Qt::QueuedConnection);
    // Direct: the thread ends even while the GUI thread waits for it.
    connect(worker, &SimulationWorker::done, thread, &QThread::quit, Qt::DirectConnection);
    connect(worker, &SimulationWorker::done, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void SimulationControl::_end_worker()
{
    if (!thread)
        return;
    // The simulator clears the stop byte when its run begins, so a request
    // made before that moment would be lost: it is repeated until the thread
    // has ended.
    do
        stop_requested.store(1, std::memory_order_relaxed);
    while (!thread->wait(10));
}

void SimulationControl::stop_and_wait()
{
    if (!running)
        return;
    _end_worker();
    // What the worker left queued for this thread, its last issues and then
    // its end, is delivered now, in that order.
    QCoreApplication::sendPostedEvents(model->get_issue_list(), QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void SimulationControl::finish_run(bool completed)
{
    set_running_ui(false);
    timer->stop();
    failed_run = !completed;
    if (verifier && EventSimulator::instance()) {
        // A run that went the whole way has computed the circuit's state up
        // to its stop time, also past its last event, where the simulator's
        // time stays; a stopped or failed one only as far as it got. The
        // verifier compared the vectors up to the same time, unless it failed.
        const int end = std::max(verifier->simulated_end(), 0);
        _update_status_bar(end, end);
        const int unchecked = verify_run ? verifier->unchecked_count() : 0;
        if (!completed)
            _show_run_end(QStringLiteral("Failed at ") + shown_time(failure_time(*verifier)), unchecked);
        else if (unchecked > 0 || end < verifier->end_time())
            _show_run_end(QStringLiteral("Stopped at ") + shown_time(end), unchecked);
        else
            _show_run_end(QStringLiteral("Ended at ") + shown_time(end), unchecked);
    } else if (!completed) {
        // The sequence did not fit the circuit: nothing was simulated.
        const TestSequence* sequence = model->get_test_sequence();
        _show_run_end(QStringLiteral("Failed to start"), verify_run && sequence ? sequence->vector_count() : 0);
    }
    running = false;
    emit simulation_finished();
}

void SimulationControl::_simulation_finished()
{
    finish_run(true);
}

void SimulationControl::_simulation_error(Error error)
{
    finish_run(false);
    DisplayAlert("Simulation error", error.message);
}

void SimulationControl::_update_gui()
{
    emit run_progressed();
    if (verifier && EventSimulator::instance()) {
        // The step at the simulator's time may still be going on: only the
        // times before it hold the values they keep. Past the run's end, the
        // simulator only looked at the next step without taking it.
        const int time = simulated_time();
        _update_status_bar(time, std::clamp(time - 1, 0, std::max(verifier->end_time(), 0)));
    }
}

void SimulationControl::_update_status_bar(int time, int final_values_end)
{
    form->progress_bar->setValue(std::min(time, _progress_end()));
    model->get_time_keeper().set_end_time(final_values_end);
    form->time_label->setText(shown_time(time));
    const int issues = model->get_issue_list()->count();
    form->_issues_found_label->setText(QString::number(issues));
    _colour_issue_count(issues <= 0 ? pass_style : fail_style);
}

void SimulationControl::_colour_issue_count(const QString& style)
{
    form->_issues_found_label->setStyleSheet(style);
    form->_issues_found_text->setStyleSheet(style);
}

void SimulationControl::_show_run_end(const QString& how, int unchecked)
{
    QString text = how;
    // A verification says how many vectors it compared, or how many not.
    const TestSequence* sequence = model->get_test_sequence();
    const int checked = verify_run && sequence ? sequence->vector_count() - unchecked : 0;
    if (verify_run && (unchecked > 0 || checked > 0)) {
        const int count = unchecked > 0 ? unchecked : checked;
        text += QStringLiteral(": %1 %2 %3")
                    .arg(count)
                    .arg(count == 1 ? QStringLiteral("vector") : QStringLiteral("vectors"))
                    .arg(unchecked > 0 ? QStringLiteral("not checked") : QStringLiteral("checked"));
    }
    form->end_line_label->setText(text);
    // Whatever the run left unjudged is never shown in a pass's colour.
    const bool whole = !failed_run && unchecked == 0;
    form->end_line_label->setStyleSheet(whole ? QString() : unjudged_style);
    form->end_line_label->show();
    if (!whole && model->get_issue_list()->count() == 0)
        _colour_issue_count(unjudged_style);
}

void SimulationControl::_results_cleared()
{
    verify_run = false;
    failed_run = false;
    form->progress_bar->setValue(0);
    form->time_label->setText(QStringLiteral(" N/A"));
    form->_issues_found_label->setText(QStringLiteral("None"));
    _colour_issue_count(QString());
    form->end_line_label->hide();
}

void SimulationControl::_fit_buttons_to_texts()
{
    // The style makes every button at least 80 pixels wide, which leaves the
    // readings beside them no room at the panel's default size.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        const QFontMetrics text = button->fontMetrics();
        button->setMinimumWidth(text.horizontalAdvance(button->text()) + 2 * text.averageCharWidth());
    }
}

void SimulationControl::_fit_time_fields_to_texts()
{
    for (QLineEdit* field : {form->_test_sequence_max_time_display, form->_manual_stop_time_line_edit})
        fit_to_longest_time(*field);
}

void SimulationControl::set_running_ui(bool on)
{
    form->stop_button->setEnabled(on);
    form->run_button->setEnabled(!on);
    form->verify_button->setEnabled(!on);
    form->reset_button->setEnabled(!on);
}

void SimulationControl::update_test_sequence_info()
{
    const TestSequence* sequence = model->get_test_sequence();
    if (!sequence)
        return;
    run_end_time = stop_time();
    show_test_sequence_file();
    form->_test_sequence_max_time_display->setText(shown_time(test_sequence_stop_time()));
    form->progress_bar->setValue(0);
    _set_progress_range();
}

void SimulationControl::show_test_sequence_file()
{
    const TestSequence* sequence = model->get_test_sequence();
    if (!sequence)
        return;
    QString path = QString::fromStdString(sequence->file_path());
    if (path.size() > shown_path_length)
        path = QStringLiteral("...") + path.right(shown_path_length - 3);
    form->file_name_label->setText(path);
}

int SimulationControl::_progress_end() const
{
    if (!use_test_sequence_time)
        return run_end_time;
    const TestSequence* sequence = model->get_test_sequence();
    return sequence ? sequence->last_vector_time() : 0;
}

void SimulationControl::_set_progress_range()
{
    // An empty range would show a busy bar; the previous one stays instead.
    if (const int end = _progress_end(); end > 0)
        form->progress_bar->setRange(0, end);
}

int SimulationControl::stop_time() const
{
    return use_test_sequence_time ? test_sequence_stop_time() : manual_stop_time();
}

int SimulationControl::test_sequence_stop_time() const
{
    const TestSequence* sequence = model->get_test_sequence();
    return sequence ? sequence->latest_check_time() : 1000;
}

int SimulationControl::manual_stop_time() const
{
    const std::string typed = form->_manual_stop_time_line_edit->text().toUtf8().toStdString();
    return stop_time_refusal(typed) ? manual_time : *parse_time(typed);
}

Refusal SimulationControl::time_limit_refusal(const std::string& what, const TimeLimit& limit)
{
    const std::string latest = format_time(limit.latest, 0);
    return {"Time Out of Range", format_message("%s is not between 0 ns and %s (%d ns), %s.", what.c_str(),
                                                latest.c_str(), limit.latest, limit.whose)};
}

std::optional<Refusal> SimulationControl::typed_time_refusal(const std::string& typed, const char* what,
                                                              const TimeLimit& limit)
{
    // A time too large for the reader is as far beyond a run as one that
    // it reads: the box names the limit for both.
    const TimeTextFault fault = time_text_fault(typed);
    if (fault != TimeTextFault::none && fault != TimeTextFault::too_large)
        return not_a_time(typed);
    const TimeLimit kept{std::clamp(limit.latest, 0, longest_stop_time), limit.whose};
    if (fault == TimeTextFault::too_large || *parse_time(typed) > kept.latest)
        return time_limit_refusal(format_message("%s '%s'", what, excerpt_for_message(typed).c_str()), kept);
    return std::nullopt;
}

void SimulationControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    event->accept();
}

void SimulationControl::on_run_button_clicked()
{
    start_simulation(false);
}

void SimulationControl::on_verify_button_clicked()
{
    start_simulation(true);
}

void SimulationControl::on_stop_button_clicked()
{
    stop_requested.store(1, std::memory_order_relaxed);
}

void SimulationControl::on_reset_button_clicked()
{
    host.clear_simulation_results();
}

void SimulationControl::on_open_issues_list_clicked()
{
    emit open_issue_list();
}

void SimulationControl::on_close_button_clicked()
{
    close();
}

void SimulationControl::on__test_sequence_radio_button_clicked()
{
    _time_control_clicked();
}

void SimulationControl::on__manual_radio_button_clicked()
{
    _time_control_clicked();
}

void SimulationControl::_time_control_clicked()
{
    use_test_sequence_time = form->_test_sequence_radio_button->isChecked();
    AppSettings().set_flag(time_control_key, use_test_sequence_time);
    _enable_time_fields();
    run_end_time = stop_time();
}

void SimulationControl::_enable_time_fields()
{
    form->_test_sequence_max_time_display->setEnabled(use_test_sequence_time);
    form->_manual_stop_time_line_edit->setEnabled(!use_test_sequence_time);
}

void SimulationControl::on__manual_stop_time_line_edit_editingFinished()
{
    _take_typed_stop_time();
}

bool SimulationControl::_take_typed_stop_time()
{
    const std::string typed = form->_manual_stop_time_line_edit->text().toUtf8().toStdString();
    // A refused text stays for the user to mend, and the last time taken
    // stays in force. The box comes once this event has returned; it takes
    // the focus, which finishes the editing once more and reports the same
    // refusal, which is shown once.
    if (const std::optional<Refusal> refusal = stop_time_refusal(typed)) {
        host.report_refusal(*refusal);
        return false;
    }
    manual_time = *parse_time(typed);
    run_end_time = manual_time;
    form->_manual_stop_time_line_edit->setText(shown_time(manual_time));
    AppSettings().set_text(manual_time_key, shown_time(manual_time));
    return true;
}
