#include "Support/QtMessageGate.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

// Messages of the platforms the tests run on, which no code of the program
// causes or can avoid.
const char* const platform_noise[] = {
    // The offscreen platform of the QtTest programs implements neither size
    // hints nor raising a window nor a keyboard grab (which every popup menu
    // asks for); Qt's fallbacks say so each time.
    "^This plugin does not support propagateSizeHints\\(\\)$",
    "^This plugin does not support raise\\(\\)$",
    "^This plugin does not support grabbing the keyboard$",
    // The tests run outside a login session, which would provide the folder.
    "^QStandardPaths: XDG_RUNTIME_DIR not set",
    // The virtual X server runs without a window manager: the focus given to
    // a window just shown can arrive before the server has mapped it.
    "^QXcbConnection: XCB error: 8 \\(BadMatch\\), .* major code: 42 \\(SetInputFocus\\)",
};

struct Expected {
    QtMsgType type;
    QRegularExpression pattern;
    QByteArray test_function;
};

struct Gate {
    QMutex mutex;
    bool installed = false;
    QtMessageHandler forward = nullptr;
    std::thread::id test_thread;
    QStringList stray;
    QList<Expected> expected;
};

Gate& gate()
{
    static Gate the_gate;
    return the_gate;
}

bool is_noise(const QString& message)
{
    for (const char* pattern : platform_noise)
        if (QRegularExpression(QString::fromLatin1(pattern)).match(message).hasMatch())
            return true;
    return false;
}

// Takes the running test function's expectation the message meets; those
// of functions that have ended are dropped (QtTest reports them unmet).
bool was_expected(Gate& the_gate, QtMsgType type, const QString& message)
{
    const QByteArray function = QTest::currentTestFunction();
    const auto ended = [&](const Expected& expected) { return expected.test_function != function; };
    the_gate.expected.erase(std::remove_if(the_gate.expected.begin(), the_gate.expected.end(), ended),
                            the_gate.expected.end());
    for (auto expected = the_gate.expected.begin(); expected != the_gate.expected.end(); ++expected) {
        if (expected->type == type && expected->pattern.match(message).hasMatch()) {
            the_gate.expected.erase(expected);
            return true;
        }
    }
    return false;
}

void pass(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Gate& the_gate = gate();
    QtMessageHandler forward = nullptr;
    bool expected = false;
    {
        QMutexLocker lock(&the_gate.mutex);
        forward = the_gate.forward;
        expected = was_expected(the_gate, type, message);
    }
    forward(type, context, message);
    if ((type != QtWarningMsg && type != QtCriticalMsg) || expected || is_noise(message))
        return;
    const QString fault =
        QStringLiteral("Qt %1: %2").arg(type == QtWarningMsg ? "warning" : "critical message", message);
    if (QTest::currentTestFunction() && std::this_thread::get_id() == the_gate.test_thread) {
        QTest::qFail(qPrintable(fault), context.file ? context.file : "", context.line);
        return;
    }
    std::fprintf(stderr, "FAIL: %s\n", qPrintable(fault));
    QMutexLocker lock(&the_gate.mutex);
    the_gate.stray << fault;
}

void forward_to(QtMessageHandler handler)
{
    QMutexLocker lock(&gate().mutex);
    gate().forward = handler;
}

} // namespace

namespace qt_message_gate {

void install()
{
    Gate& the_gate = gate();
    if (the_gate.installed)
        return;
    the_gate.installed = true;
    the_gate.test_thread = std::this_thread::get_id();
    forward_to(qInstallMessageHandler(pass));
}

int exec(QObject& test, int argc, char** argv)
{
    install();
    QTest::qInit(&test, argc, argv);
    // QtTest's handler, now in place, passes on nothing: the gate goes over
    // it until the test functions have run, and QtTest puts the gate back
    // when it stops.
    QtMessageHandler outside = nullptr;
    {
        QMutexLocker lock(&gate().mutex);
        outside = gate().forward;
    }
    forward_to(qInstallMessageHandler(pass));
    const int code = QTest::qRun();
    forward_to(outside);
    QTest::qCleanup();
    return code;
}

void expect(QtMsgType type, const QRegularExpression& pattern)
{
    QTest::ignoreMessage(type, pattern);
    QMutexLocker lock(&gate().mutex);
    gate().expected.append({type, pattern, QTest::currentTestFunction()});
}

QStringList stray_messages()
{
    QMutexLocker lock(&gate().mutex);
    return gate().stray;
}

int finish(int code)
{
    const QStringList stray = stray_messages();
    if (stray.isEmpty())
        return code;
    std::fprintf(stderr, "FAIL: %lld Qt message(s) outside the test functions, shown above\n",
                 static_cast<long long>(stray.size()));
    return code == 0 ? 1 : code;
}

} // namespace qt_message_gate
