/*
 * Turns the user's choices into the two signals, find and find_next, which carry the kind last
 * stored in _kind. The kind is stored either by the mode calls made before the window is shown or
 * by a click on a radio button, so the stored kind and the checked button have to change together.
 */
#include "tools/FindWindow_.h"

#include "common/ShellHost.h"

#include "ui_FindWindow_.h"

FindWindow_::FindWindow_(ShellHost& host, QWidget* parent)
    : QDockWidget(parent), _ui(std::make_unique<Ui_FindWindow_>()), _host(host)
{
    _ui->setupUi(this);
}

FindWindow_::~FindWindow_() = default;

void FindWindow_::set_net_mode()
{
    // setChecked() emits no clicked signal, so the click slot does not run and the kind has to be
    // stored here.
    _kind = FindItemType::net;
    _ui->_net_radio_button->setChecked(true);
}

void FindWindow_::set_port_mode()
{
    _kind = FindItemType::port;
    _ui->_port_radio_button->setChecked(true);
}

void FindWindow_::set_component_mode()
{
    _kind = FindItemType::component;
    _ui->_component_radio_button->setChecked(true);
}

void FindWindow_::on__close_button_clicked()
{
    _host.remove_highlight();
    close();
}

// Only ports are walked match by match.
void FindWindow_::on__net_radio_button_clicked()
{
    _kind = FindItemType::net;
    _ui->_find_next_button->setEnabled(false);
}

void FindWindow_::on__port_radio_button_clicked()
{
    _kind = FindItemType::port;
    _ui->_find_next_button->setEnabled(true);
}

void FindWindow_::on__component_radio_button_clicked()
{
    _kind = FindItemType::component;
    _ui->_find_next_button->setEnabled(false);
}

void FindWindow_::on__find_button_clicked()
{
    emit find(_kind, _ui->_search_term_line_edit->text());
}

void FindWindow_::on__find_next_button_clicked()
{
    emit find_next(_kind);
}

void FindWindow_::on__search_term_line_edit_returnPressed()
{
    on__find_button_clicked();
}
