#include "LogWindow.h"

#include "ui_LogWindow.h"

#include "BoundedFormat.h"
#include "DiagnosticOutput.h"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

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
    _append_timer.setSingleShot(true);
    _append_timer.setInterval(0);
    connect(&_append_timer, &QTimer::timeout, this, &LogWindow::_append_pending);
    connect(this, &LogWindow::register_log_entry, this, &LogWindow::display_log_entry, Qt::AutoConnection);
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
    // The sink runs on the writing thread with the library's diagnostic lock
    // held; queuing the line keeps the view on the GUI thread and keeps
    // anything it does away from that lock.
    set_diagnostic_sink([this](const std::string& text) {
        std::string line = text;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        QMetaObject::invokeMethod(
            this, [this, line] { log_message(LogLevel::Warning, "%s", line.c_str()); }, Qt::QueuedConnection);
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
    _pending.clear();
    _append_timer.stop();
    ui->text_widget->clear();
    _view_has_lines = false;
}

void LogWindow::display_log_entry(LogLevel level, QString s)
{
    _pending.push_back({level, std::move(s)});
    if (_pending.size() > static_cast<std::size_t>(max_lines))
        _pending.pop_front();
    if (brings_into_view(level) && isHidden())
        show();
    if (!_append_timer.isActive())
        _append_timer.start();
}

void LogWindow::_append_pending()
{
    QScrollBar* scroll_bar = ui->text_widget->verticalScrollBar();
    const bool follow_end = scroll_bar->value() == scroll_bar->maximum();
    QTextCursor cursor(ui->text_widget->document());
    cursor.movePosition(QTextCursor::End);
    // One edit block: the view lays out and trims the batch once.
    cursor.beginEditBlock();
    for (const Entry& entry : _pending) {
        if (_view_has_lines)
            cursor.insertBlock();
        QTextCharFormat format;
        format.setForeground(colour_of(entry.level));
        cursor.insertText(entry.text, format);
        _view_has_lines = true;
    }
    cursor.endEditBlock();
    _pending.clear();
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
