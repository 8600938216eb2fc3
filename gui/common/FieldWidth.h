#pragma once

#include <QStringList>

class QLineEdit;

// Without a width of its own a field shares what its layout leaves it, and
// a long text then shows without its start. These make a field at least as
// wide as the longest of the texts it shows.

// The field shows each of the texts whole.
void fit_to_texts(QLineEdit& field, const QStringList& texts);
// The field shows the longest texts of the times a run reaches whole,
// "2.147483646 s" and "999.999999 ms".
void fit_to_longest_time(QLineEdit& field);
