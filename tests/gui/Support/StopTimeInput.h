#pragma once

#include "simulation/SimulationControl.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QTest>

// Chooses the run panel's manual stop time and types the text over its
// field's, as a user does with the mouse and the keys. The editing is left
// open: the caller ends it (Return) once it watches what follows.
inline QLineEdit& type_manual_stop_time(SimulationControl& panel, const QString& text)
{
    auto* manual = panel.findChild<QRadioButton*>(QStringLiteral("_manual_radio_button"));
    QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(8, manual->height() / 2));
    auto* stop_time = panel.findChild<QLineEdit*>(QStringLiteral("_manual_stop_time_line_edit"));
    QTest::mouseClick(stop_time, Qt::LeftButton);
    stop_time->selectAll();
    QTest::keyClicks(stop_time, text);
    return *stop_time;
}
