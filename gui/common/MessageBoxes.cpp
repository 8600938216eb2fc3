/*
 * Builds each message box on the stack and runs it through run_modal_dialog(), the one way by
 * which they are all shown. The printf-style functions first format into a bounded text, the
 * others pass theirs on as it is.
 */
#include "MessageBoxes.h"

#include "BoundedFormat.h"
#include "ModalDialogs.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <cstdarg>

namespace {

// Counts the terminating zero, which leaves 1023 bytes of text.
constexpr std::size_t box_text_capacity = 1024;

QString from_utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

void show_box(QMessageBox::Icon icon, const std::string& title, const QString& text)
{
    QMessageBox box(icon, from_utf8(title), text, QMessageBox::Ok);
    run_modal_dialog(box);
}

} // namespace

void DisplayInfo(const std::string& title, const std::string& text, int width)
{
    QMessageBox box(QMessageBox::Information, from_utf8(title), from_utf8(text), QMessageBox::Close);
    // The box sizes itself to its text; a spacer across a new last row makes
    // it at least the asked width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        auto* spacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        // rowCount() is one past the last row index, so the spacer opens a new row and moves
        // nothing. The grid takes ownership of it.
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    }
    run_modal_dialog(box);
}

void DisplayText(const QString& text)
{
    // QMessageBox adds an OK button by itself when none is set.
    QMessageBox box;
    box.setText(text);
    run_modal_dialog(box);
}

// The text is not a format, so a percent sign in it is shown as it stands.
void DisplayAlert(const std::string& title, const std::string& text)
{
    show_box(QMessageBox::Critical, title, from_utf8(text));
}

void DisplayCritical(const std::string& title, const std::string& text)
{
    DisplayAlert(title, text);
}

void DisplayError(const std::string& title, const char* format, ...)
{
    QString text;
    va_list args;
    va_start(args, format);
    const bool formatted = format_bounded_message(text, box_text_capacity, format, args);
    // Ends the argument list before the box runs, on success and failure alike.
    va_end(args);
    if (!formatted)
        text = QStringLiteral("Format error in DisplayError() call.");
    show_box(QMessageBox::Critical, title, text);
}

void DisplayWarning(const std::string& title, const char* format, ...)
{
    QString text;
    va_list args;
    va_start(args, format);
    format_bounded_message(text, box_text_capacity, format, args);
    va_end(args);
    show_box(QMessageBox::Warning, title, text);
}
