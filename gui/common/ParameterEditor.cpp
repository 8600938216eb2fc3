#include "common/ParameterEditor.h"

#include "Error.h"
#include "common/MessageBoxes.h"
#include "common/ModalDialogs.h"

#include "ui_ParameterEditor.h"

#include <QSignalBlocker>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <string>
#include <utility>

namespace {

bool is_control(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// The placeholder test looks past leading white space, so that a blank typed
// in front of "<key 3>" does not pass it for a name.
bool starts_with_placeholder(const QString& text, const QString& prefix)
{
    int start = 0;
    while (start < text.size() && QStringLiteral("\t\n\v\f\r ").contains(text[start]))
        ++start;
    return QStringView(text).mid(start).startsWith(prefix);
}

// A parameter is written as "name=value" inside the parenthesised list of
// its part's line: the name ends at the first "=" and the pair at a comma,
// the line is split at blanks and ends at "#", and double quotes hold
// blanks, "#" and commas of a value. A name or value that breaks one of
// these would be saved as something else, or not read back at all.
bool storable_key(const QString& key)
{
    for (const QChar c : key)
        if (is_control(c) || c == ' ' || c == ',' || c == '=' || c == '#' || c == '"')
            return false;
    return true;
}

bool storable_value(const QString& value)
{
    bool quoted = false;
    for (const QChar c : value) {
        if (is_control(c))
            return false;
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ' ' || c == ',' || c == '#'))
            return false;
    }
    return !quoted;
}

QTableWidgetItem* new_cell(const std::string& text)
{
    return new QTableWidgetItem(QString::fromStdString(text));
}

} // namespace

ParameterEditor::ParameterEditor(ParaMap* map, const QString& help_text, QWidget* parent)
    : QDialog(parent), _ui(std::make_unique<Ui_ParameterEditor>()), _map(map)
{
    _ui->setupUi(this);
    _ui->ok_button->setEnabled(false);
    _ui->_text_browser->setText(help_text);
}

ParameterEditor::~ParameterEditor() = default;

void ParameterEditor::check_before_accepting(const std::string& title, Check check)
{
    _check_title = title;
    _check = std::move(check);
}

int ParameterEditor::edit()
{
    _working = *_map;
    _show_para_map_contents();
    const int result = run_modal_dialog(*this);
    if (result != QDialog::Accepted)
        return result;
    _update_para_map();
    *_map = _working;
    return QDialog::Accepted;
}

void ParameterEditor::_show_para_map_contents()
{
    QTableWidget* table = _ui->tableWidget;
    {
        const QSignalBlocker quiet(table);
        table->setRowCount(static_cast<int>(_working.size()));
        int row = 0;
        for (const auto& [key, value] : _working.map()) {
            table->setItem(row, 0, new_cell(key));
            table->setItem(row, 1, new_cell(value));
            ++row;
        }
    }
    _update_ok_button();
}

void ParameterEditor::_update_para_map()
{
    const QTableWidget* table = _ui->tableWidget;
    _working.clear();
    // Row by row, so that of two rows with one key the lower one wins.
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* key = table->item(row, 0);
        const QTableWidgetItem* value = table->item(row, 1);
        if (!key || !value)
            continue;
        const std::string key_text = key->text().toUtf8().toStdString();
        if (!key_text.empty())
            _working[key_text] = value->text().toUtf8().toStdString();
    }
}

void ParameterEditor::on__add_button_clicked()
{
    _update_para_map();
    const std::string number = std::to_string(_placeholder_counter);
    _working["<key " + number + ">"] = "<value " + number + ">";
    _show_para_map_contents();
    ++_placeholder_counter;
    _update_ok_button();
}

void ParameterEditor::on__remove_button_clicked()
{
    const int row = _ui->tableWidget->currentRow();
    if (row >= 0)
        _ui->tableWidget->removeRow(row);
    _update_ok_button();
}

void ParameterEditor::on_ok_button_clicked()
{
    if (_check) {
        _update_para_map();
        try {
            _check(_working);
        } catch (const Error& error) {
            DisplayCritical(_check_title, error.message);
            return;
        }
    }
    accept();
}

void ParameterEditor::on_cancel_button_clicked()
{
    reject();
}

void ParameterEditor::on_tableWidget_cellChanged(int, int)
{
    _update_ok_button();
}

bool ParameterEditor::_is_valid() const
{
    const QTableWidget* table = _ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* key_item = table->item(row, 0);
        const QTableWidgetItem* value_item = table->item(row, 1);
        if (!key_item || !value_item)
            return false;
        const QString key = key_item->text();
        const QString value = value_item->text();
        if (starts_with_placeholder(key, QStringLiteral("<key")) ||
            starts_with_placeholder(value, QStringLiteral("<value")))
            return false;
        // A row whose key was cleared is dropped, whatever its value.
        if (!key.isEmpty() && !(storable_key(key) && storable_value(value)))
            return false;
    }
    return true;
}

void ParameterEditor::_update_ok_button()
{
    _ui->ok_button->setEnabled(_is_valid());
}
