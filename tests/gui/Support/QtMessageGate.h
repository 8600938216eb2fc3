#pragma once

#include <QStringList>
#include <QtGlobal>

class QObject;
class QRegularExpression;

// Qt's warnings and critical messages are faults in a test program: a slot
// named after a form's object that no longer exists, a connection to a signal
// that does not exist, a widget given two layouts. Each message still goes
// where it would have gone; one that is not noise of the platform the tests
// run on fails the running test function or, outside one, the program.
// (A fatal message ends the process whatever the handler does.)
namespace qt_message_gate {

// Every later message passes the gate; the first step of a test program.
void install();
// QTest::qExec with the gate laid over the handler QtTest puts in place
// while it runs the test functions.
int exec(QObject& test, int argc, char** argv);
// A message the running test function provokes on purpose: the next one of
// this type that matches passes, and the function fails if none comes. The
// gate lies over QtTest's handler and cannot see its list, so this stands in
// for QTest::ignoreMessage (which it calls).
void expect(QtMsgType type, const QRegularExpression& pattern);
// The messages that passed the gate outside any test function, each
// already printed when it came.
QStringList stray_messages();
// The program's exit code: `code`, or a failure when a message passed the
// gate outside any test function.
int finish(int code);

} // namespace qt_message_gate
