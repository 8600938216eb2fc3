#include "Support/GuiAppTestMain.h"
#include "app/walk/RandomDesign.h"
#include "app/walk/SequenceWalk.h"
#include "app/walk/WalkStep.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Random walks through edits of a circuit that its test sequence follows,
// and through their undo and redo, each from a seed: the seed draws a small
// design with namesakes everywhere and then the steps (SequenceWalk says
// what is checked after each).
//
// Which walks run, from the environment:
//   TAVRION_WALK_SEED=n         the walk of seed n alone; a failure is then
//                               shortened to the fewest steps that still show
//                               it (also for every seed with
//                               TAVRION_WALK_SHRINK=1)
//   TAVRION_WALK_FIRST, TAVRION_WALK_SEEDS
//                               the seeds from FIRST (1), SEEDS of them (50)
//   TAVRION_WALK_LENGTH         steps per walk (3)
//   TAVRION_WALK_SECONDS        walks that would start later are skipped
//   TAVRION_WALK_REPLAY="rename part g1 y; undo"
//                               these steps instead of drawn ones, with the
//                               design of TAVRION_WALK_SEED
namespace {

struct Settings {
    int first = 1;
    int count = 50;
    int length = 3;
    int seconds = 0;
    bool shrink = false;
    std::optional<std::vector<WalkStep>> replay;
};

int number_from(const char* variable, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariable(variable).toInt(&ok);
    return ok ? value : otherwise;
}

std::vector<WalkStep> steps_from(const QString& text)
{
    std::vector<WalkStep> steps;
    for (const QString& part : text.split(';', Qt::SkipEmptyParts)) {
        const std::optional<WalkStep> step = WalkStep::parse(part.trimmed().toStdString());
        if (!step)
            qFatal("TAVRION_WALK_REPLAY: '%s' is no step", qPrintable(part.trimmed()));
        steps.push_back(*step);
    }
    return steps;
}

Settings settings()
{
    Settings chosen;
    chosen.first = number_from("TAVRION_WALK_FIRST", chosen.first);
    chosen.count = std::max(number_from("TAVRION_WALK_SEEDS", chosen.count), 1);
    chosen.length = number_from("TAVRION_WALK_LENGTH", chosen.length);
    chosen.seconds = number_from("TAVRION_WALK_SECONDS", 0);
    chosen.shrink = number_from("TAVRION_WALK_SHRINK", 0) != 0;
    if (qEnvironmentVariableIsSet("TAVRION_WALK_SEED")) {
        chosen.first = number_from("TAVRION_WALK_SEED", 1);
        chosen.count = 1;
        chosen.shrink = true;
    }
    if (qEnvironmentVariableIsSet("TAVRION_WALK_REPLAY"))
        chosen.replay = steps_from(qEnvironmentVariable("TAVRION_WALK_REPLAY"));
    return chosen;
}

// The walk going on, in words: printed should the program die in a step
// (a sanitizer's report ends it at once), so that the death has its seed
// and steps too.
std::string journal;

void print_journal()
{
    if (!journal.empty())
        std::fputs(journal.c_str(), stderr);
}

extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

void print_journal_and_die(int signal)
{
    print_journal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void keep_journal_to_the_end()
{
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(print_journal);
        return;
    }
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE})
        std::signal(signal, print_journal_and_die);
}

std::string listed(const std::vector<WalkStep>& steps);

struct Outcome {
    // The steps taken, up to the one that failed.
    std::vector<WalkStep> steps;
    std::optional<WalkFailure> failure;
};

// The walk of the seed: its own steps drawn as it goes, or the given ones.
// A Qt warning or a dialog the test support saw fails the running test
// function itself; the walk stops there when `stop_on_test_failure`.
Outcome walk(int seed, int length, const std::vector<WalkStep>* given, bool stop_on_test_failure)
{
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    const RandomDesign design = random_design(random);
    SequenceWalk program(design);
    Outcome outcome;
    outcome.failure = program.start();
    // Drawn steps that do not apply are drawn again, a few times over.
    const int attempts = given ? static_cast<int>(given->size()) : 3 * length;
    for (int attempt = 0; !outcome.failure && attempt < attempts; ++attempt) {
        if (!given && static_cast<int>(outcome.steps.size()) == length)
            break;
        const WalkStep step = given ? (*given)[static_cast<std::size_t>(attempt)] : program.draw(random);
        journal = "the walk of seed " + std::to_string(seed) + " died in its step '" + step.text()
                  + "' after these:\n" + listed(outcome.steps);
        bool taken = false;
        outcome.failure = program.take(step, taken);
        if (taken)
            outcome.steps.push_back(step);
        if (!outcome.failure && stop_on_test_failure && QTest::currentTestFailed())
            outcome.failure = WalkFailure{"a Qt warning or a dialog failed the test", "see the messages above"};
    }
    if (!outcome.failure) {
        journal = "the walk of seed " + std::to_string(seed) + " died in its final checks after these steps:\n"
                  + listed(outcome.steps);
        // Half the walks save the sub-circuit's own file when leaving it.
        outcome.failure = program.finish(seed % 2 == 0);
    }
    journal.clear();
    return outcome;
}

// Drops steps, a run of them at a time, while the walk still fails the
// same check.
std::vector<WalkStep> shortened(int seed, std::vector<WalkStep> steps, const std::string& check)
{
    for (std::size_t run = std::max<std::size_t>(steps.size() / 2, 1);; run = std::max<std::size_t>(run / 2, 1)) {
        for (std::size_t at = 0; at + run <= steps.size();) {
            std::vector<WalkStep> fewer = steps;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at),
                        fewer.begin() + static_cast<std::ptrdiff_t>(at + run));
            const Outcome replayed = walk(seed, 0, &fewer, false);
            if (replayed.failure && replayed.failure->check == check)
                steps = replayed.steps;
            else
                at += run;
        }
        if (run == 1)
            return steps;
    }
}

std::string listed(const std::vector<WalkStep>& steps)
{
    std::string text;
    for (std::size_t i = 0; i < steps.size(); ++i)
        text += "  " + std::to_string(i + 1) + ". " + steps[i].text() + "\n";
    return steps.empty() ? "  (none)\n" : text;
}

std::string replay_line(int seed, const std::vector<WalkStep>& steps)
{
    std::string joined;
    for (const WalkStep& step : steps)
        joined += (joined.empty() ? "" : "; ") + step.text();
    return "TAVRION_WALK_SEED=" + std::to_string(seed) + " TAVRION_WALK_REPLAY='" + joined + "'";
}

} // namespace

class SequenceWalkTest : public QObject {
    Q_OBJECT

    Settings _settings;
    QElapsedTimer _clock;

private slots:
    void initTestCase()
    {
        _settings = settings();
        _clock.start();
        keep_journal_to_the_end();
    }

    // After every step the sequence is the one the history holds for that
    // point, an edit changes it as following the circuit does, and at the
    // end the saved pair reads back and verifies as the console verifies it.
    void random_edits_and_their_undo_keep_the_sequence_with_its_circuit_data()
    {
        const Settings chosen = settings();
        QTest::addColumn<int>("seed");
        for (int seed = chosen.first; seed < chosen.first + chosen.count; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void random_edits_and_their_undo_keep_the_sequence_with_its_circuit()
    {
        QFETCH(int, seed);
        if (_settings.seconds > 0 && _clock.elapsed() > _settings.seconds * 1000)
            QSKIP("out of time");
        const std::vector<WalkStep>* given = _settings.replay ? &*_settings.replay : nullptr;
        const Outcome outcome = walk(seed, _settings.length, given, true);
        if (!outcome.failure)
            return;
        std::string report = "seed " + std::to_string(seed) + ": " + outcome.failure->check + "\nsteps:\n"
                             + listed(outcome.steps) + outcome.failure->detail
                             + "\nreplay: " + replay_line(seed, outcome.steps) + "\n";
        if (_settings.shrink && !outcome.steps.empty()) {
            const std::vector<WalkStep> fewest = shortened(seed, outcome.steps, outcome.failure->check);
            const Outcome shortest = walk(seed, 0, &fewest, false);
            std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
            const RandomDesign design = random_design(random);
            report += "\nthe design of seed " + std::to_string(seed) + ":\n" + design.circuit + "\n" + design.sequence;
            report += "\nthe fewest steps that still show it:\n" + listed(fewest)
                      + (shortest.failure ? shortest.failure->detail : std::string("(passed when replayed)"))
                      + "\nreplay: " + replay_line(seed, fewest) + "\n";
        } else {
            report += "(TAVRION_WALK_SEED=" + std::to_string(seed) + " replays it and finds fewer steps)\n";
        }
        QFAIL(report.c_str());
    }
};

TAVRION_GUI_APP_TEST_MAIN(SequenceWalkTest)
#include "SequenceWalkTest.moc"
