/*
 * Runs the verifier inside one slot and turns its outcome, return or exception, into signals.
 */
#include "simulation/SimulationWorker.h"

#include "Verification/CircuitVerifier.h"

#include <exception>

SimulationWorker::SimulationWorker(CircuitVerifier* verifier) : _verifier(verifier) {}

void SimulationWorker::simulate()
{
    try {
        // Whether it found mismatches shows in the issue list.
        _verifier->run();
        emit finished();
    } catch (const Error& failure) {
        emit error(failure);
    } catch (const std::exception& failure) {
        // The text is passed as an argument, so a percent sign in it is not read as formatting.
        emit error(Error("%s", failure.what()));
    } catch (...) {
        emit error(Error("Unknown exception thrown."));
    }
    emit done();
}
