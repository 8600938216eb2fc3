#pragma once

#include "common/FindItemType.h"

#include <QDockWidget>
#include <QString>

#include <memory>

class ShellHost;
class Ui_FindWindow_;

// The small dock in which the user types a wildcard pattern and chooses what
// to look for on the canvas: nets, ports, or components and sub-circuits. It
// does not search itself: it asks through its two signals, which the
// application hands to the main window.
class FindWindow_ : public QDockWidget {
    Q_OBJECT

public:
    FindWindow_(ShellHost& host, QWidget* parent);
    ~FindWindow_() override;

    // Each checks the button of one kind and makes it the one searched; the
    // caller then shows and raises the window. Whether Find Next can be
    // used is left as it is: only the buttons change that.
    void set_net_mode();
    void set_port_mode();
    void set_component_mode();

signals:
    // The text as typed; an empty one is a pattern too.
    void find(FindItemType item, const QString& text);
    void find_next(FindItemType item);

private slots:
    void on__close_button_clicked();
    void on__net_radio_button_clicked();
    void on__port_radio_button_clicked();
    void on__component_radio_button_clicked();
    void on__find_button_clicked();
    void on__find_next_button_clicked();
    void on__search_term_line_edit_returnPressed();

private:
    std::unique_ptr<Ui_FindWindow_> _ui;
    // Before any choice the kind is the port's, the one whose Find Next the
    // window starts with enabled.
    FindItemType _kind = FindItemType::port;
    ShellHost& _host;
};
