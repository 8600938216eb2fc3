#pragma once

#include "common/MetaTypes.h"

#include <QObject>

class CircuitVerifier;

// Runs one verifier on the run's own thread. It does not own the verifier,
// which must outlive the thread.
//
// Whatever the run throws is caught here: an Error travels as it is, a
// standard exception as an Error with its text, anything else as "Unknown
// exception thrown.", so that no exception ends the thread's event loop.
// `finished` comes after a run without error, `error` instead of it after a
// failure, and `done` last on both paths. `done` is what ends the thread
// (QThread::quit, connected directly, so that nothing waits on the GUI
// thread's queue) and releases the worker.
class SimulationWorker : public QObject {
    Q_OBJECT

public:
    explicit SimulationWorker(CircuitVerifier* verifier);

public slots:
    void simulate();

signals:
    void finished();
    void error(Error error);
    void done();

private:
    CircuitVerifier* _verifier;
};
