/*
 * Takes log lines from any thread and appends them to a text view on the GUI thread. `log` formats
 * a line and emits it, `display_log_entry` files it in the inbox, and `_append_inbox` moves a
 * batch from there into the view. The mutex guards the inbox and its two flags; the widgets and
 * `_view_has_lines` are used without it and so belong to the GUI thread.
 */
#include "LogWindow.h"

#include "ui_LogWindow.h"

#include "common/BoundedFormat.h"
#include "DiagnosticOutput.h"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The window that receives the library's diagnostics, so that only the
// window that installed the sink removes it. GUI thread only.
LogWindow* diagnostic_window = nullptr;

QColor colour_of(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return Qt::black;
    case LogLevel::Warning:
        return Qt::darkYellow;
    case LogLevel::Error:
        return Qt::red;
    }
    return Qt::blue;
}

bool brings_into_view(LogLevel level)
{
    return level == LogLevel::Warning || level == LogLevel::Error;
}

} // namespace

LogWindow::LogWindow(GuiApp* app_, QWidget* parent) : QDockWidget(parent), ui(new Ui::LogWindow), app(app_)
{
    ui->setupUi(this);
    ui->text_widget->document()->setMaximumBlockCount(max_lines);
    connect(this, &LogWindow::register_log_entry, this, &LogWindow::display_log_entry, Qt::DirectConnection);
    _route_diagnostics();
}

LogWindow::~LogWindow()
{
    if (diagnostic_window == this) {
        set_diagnostic_sink({});
        diagnostic_window = nullptr;
    }
    delete ui;
}

void LogWindow::_route_diagnostics()
{
    diagnostic_window = this;
    // The sink runs on the writing thread; like every line, a diagnostic only
    // enters the inbox there.
    set_diagnostic_sink([this](const std::string& text) {
        std::string line = text;
        // The view starts a block for each entry, so a closing newline would show as an empty
        // line.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        // Passed as an argument, the text may hold percent signs without their being read as
        // format directives.
        log_message(LogLevel::Warning, "%s", line.c_str());
    });
}

void LogWindow::log(LogLevel level, const char* format, va_list args)
{
    if (!enabled())
        return;
    QString text;
    format_bounded_utf8(text, line_capacity, format, args);
    emit register_log_entry(level, text);
}

void LogWindow::clear()
{
    {
        std::lock_guard lock(_inbox_mutex);
        // `_append_queued` is left alone: a call already posted still arrives, finds the inbox
        // empty and resets the flag itself.
        _inbox.clear();
        _show_queued = false;
    }
    ui->text_widget->clear();
    _view_has_lines = false;
}

void LogWindow::display_log_entry(LogLevel level, QString s)
{
    bool queue_append;
    {
        std::lock_guard lock(_inbox_mutex);
        _inbox.push_back({level, std::move(s)});
        if (_inbox.size() > static_cast<std::size_t>(max_lines))
            _inbox.pop_front();
        _show_queued = _show_queued || brings_into_view(level);
        // True only for the line that finds no call pending, so a burst of lines posts one event.
        queue_append = !std::exchange(_append_queued, true);
    }
    if (queue_append)
        QMetaObject::invokeMethod(this, &LogWindow::_append_inbox, Qt::QueuedConnection);
}

void LogWindow::_append_inbox()
{
    std::vector<Entry> batch;
    bool show_dock;
    bool more;
    {
        std::lock_guard lock(_inbox_mutex);
        // With 12000 lines waiting, three turns take 5000, 5000 and 2000; the last leaves the
        // inbox empty and posts no further call.
        const auto end = _inbox.begin() + static_cast<std::ptrdiff_t>(std::min(_inbox.size(), lines_per_turn));
        batch.assign(std::make_move_iterator(_inbox.begin()), std::make_move_iterator(end));
        _inbox.erase(_inbox.begin(), end);
        show_dock = std::exchange(_show_queued, false);
        more = !_inbox.empty();
        _append_queued = more;
    }
    if (more)
        QMetaObject::invokeMethod(this, &LogWindow::_append_inbox, Qt::QueuedConnection);
    if (show_dock && isHidden())
        show();

    QScrollBar* scroll_bar = ui->text_widget->verticalScrollBar();
    // Read before the insertion, which moves the maximum: a user who has scrolled up keeps their
    // place.
    const bool follow_end = scroll_bar->value() == scroll_bar->maximum();
    QTextCursor cursor(ui->text_widget->document());
    cursor.movePosition(QTextCursor::End);
    // One edit block: the view lays out and trims the batch once.
    cursor.beginEditBlock();
    for (const Entry& entry : batch) {
        // The break goes before a line, not after it, so the view neither starts nor ends with an
        // empty one.
        if (_view_has_lines)
            cursor.insertBlock();
        QTextCharFormat format;
        format.setForeground(colour_of(entry.level));
        cursor.insertText(entry.text, format);
        _view_has_lines = true;
    }
    cursor.endEditBlock();
    if (follow_end)
        scroll_bar->setValue(scroll_bar->maximum());
}

void LogWindow::on_clear_button_clicked()
{
    clear();
}

void LogWindow::on_close_button_clicked()
{
    close();
}
