#include "Support/CircuitFixture.h"
#include "Support/TestMain.h"

#include "Circuit/CircuitSpec.h"
#include "Error.h"
#include "document/LaidOutCircuit.h"
#include "document/HistoryPositionRecord.h"
#include "document/SnapshotFiles.h"

#include <QDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string metadata_of(const QString& circuit_file, const char* key)
{
    CircuitSpec spec(circuit_file.toStdString());
    for (const MetaDataLine& line : spec.metadata())
        if (line.key == key)
            return line.value;
    return "<absent>";
}

int newest_snapshot_index(const QString& circuit_file_path)
{
    return history_place_for_file(circuit_file_path).newest_snapshot_index();
}

// Whether the snapshot of the version before, or after, the one shown is there.
bool snapshot_beside(const LaidOutCircuit& circuit, int step)
{
    return history_place_for_file(QString::fromStdString(circuit.get_resolved_file_path()))
        .snapshot_exists(circuit.get_versions().current + step);
}

// Sets a file's modification time to the nanosecond.
void set_mtime(const QString& path, time_t seconds, long nanoseconds)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        qFatal("cannot set the time of %s", qPrintable(path));
}

}

class UndoSnapshotsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The per-user snapshot folder of this test program, away from the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(_data_home.path()));
    }

    void an_action_writes_two_numbered_pairs()
    {
        CircuitFixture files;
        files.write("alu.ctc", "MetaData Layout \"alu.clt\"\nPin Input a\n");
        files.write("alu.clt", "{}");
        auto circuit = files.open("alu.ctc");
        QVERIFY(!snapshot_beside(*circuit, -1));
        QVERIFY(!snapshot_beside(*circuit, 1));

        circuit->push_undo_state("Move", false);
        circuit->add_comment("moved");
        circuit->write_current_snapshot("-", false);

        QCOMPARE(circuit->get_versions().current, 1);
        QCOMPARE(circuit->get_current_snapshot_path(false), files.path(".temp.1.alu.ctc"));
        for (const char* name : {".temp.0.alu.ctc", ".temp.0.alu.clt", ".temp.1.alu.ctc", ".temp.1.alu.clt"})
            QVERIFY2(QFileInfo(files.path(name)).isFile(), name);
        QCOMPARE(metadata_of(files.path(".temp.0.alu.ctc"), "PrevAction"), std::string());
        QCOMPARE(metadata_of(files.path(".temp.0.alu.ctc"), "NextAction"), std::string("Move"));
        QCOMPARE(metadata_of(files.path(".temp.0.alu.ctc"), "Layout"), std::string(".temp.0.alu.clt"));
        QCOMPARE(metadata_of(files.path(".temp.1.alu.ctc"), "PrevAction"), std::string("Move"));
        QCOMPARE(metadata_of(files.path(".temp.1.alu.ctc"), "NextAction"), std::string("-"));

        // The live circuit keeps its own metadata.
        QCOMPARE(circuit->get_metadata("Layout"), std::string("alu.clt"));
        QVERIFY(circuit->get_metadata_values("PrevAction").empty());
        QVERIFY(circuit->get_metadata_values("NextAction").empty());
        QCOMPARE(circuit->get_layout_file_path(), QFileInfo(files.path("alu.clt")).absoluteFilePath());

        // A snapshot opens like a circuit file, with its own layout half.
        CircuitSpec spec(files.file(".temp.1.alu.ctc"));
        auto restored = LaidOutCircuit::create_from_spec(&spec, "alu", nullptr);
        QCOMPARE(restored->comment_count(), std::size_t(1));
        QCOMPARE(restored->get_layout_file_path(), files.path(".temp.1.alu.clt"));
        QVERIFY(snapshot_beside(*circuit, -1));
    }

    void a_new_action_after_undo_drops_the_redo_branch()
    {
        // A name beyond ASCII: writing, testing and deleting must name the same files.
        CircuitFixture files;
        files.write("gr\xC3\xB6\xC3\x9F" "e.ctc", "Pin Input a\n");
        auto circuit = files.open("gr\xC3\xB6\xC3\x9F" "e.ctc");
        for (const char* action : {"One", "Two", "Three"}) {
            circuit->push_undo_state(action, false);
            circuit->write_current_snapshot("-", false);
        }
        QCOMPARE(newest_snapshot_index(files.path("gr\xC3\xB6\xC3\x9F" "e.ctc")), 3);
        circuit->set_versions(circuit->get_versions().current - 2, circuit->get_versions().saved);
        QVERIFY(snapshot_beside(*circuit, -1) && snapshot_beside(*circuit, 1));

        circuit->push_undo_state("Four", false);
        QCOMPARE(newest_snapshot_index(files.path("gr\xC3\xB6\xC3\x9F" "e.ctc")), 1);
        QVERIFY(!QFileInfo::exists(files.path(".temp.2.gr\xC3\xB6\xC3\x9F" "e.clt")));
        QCOMPARE(metadata_of(files.path(".temp.1.gr\xC3\xB6\xC3\x9F" "e.ctc"), "NextAction"), std::string("Four"));
        QVERIFY(!snapshot_beside(*circuit, 1));

        circuit->remove_undo_snapshots(false);
        QCOMPARE(newest_snapshot_index(files.path("gr\xC3\xB6\xC3\x9F" "e.ctc")), -1);
        QCOMPARE(circuit->get_versions().current, 0);
        QCOMPARE(QDir(files.path(".")).entryList(QDir::Files | QDir::Hidden), (QStringList{"gr\xC3\xB6\xC3\x9F" "e.ctc"}));
    }

    // Snapshots are the program's own files: a half left read-only by
    // someone (here a layout half without its circuit half) never refuses
    // the edits after it, and a half that someone made a link is not
    // followed to write over the file it names.
    void a_snapshot_left_in_the_way_makes_way_data()
    {
        QTest::addColumn<QString>("half");
        QTest::addColumn<bool>("linked");
        QTest::newRow("a read-only layout half") << ".temp.0.alu.clt" << false;
        QTest::newRow("a layout half linked to another file") << ".temp.0.alu.clt" << true;
    }
    void a_snapshot_left_in_the_way_makes_way()
    {
        QFETCH(QString, half);
        QFETCH(bool, linked);
        CircuitFixture files;
        files.write("alu.ctc", "MetaData Layout \"alu.clt\"\nPin Input a\n");
        files.write("alu.clt", "{}");
        if (linked)
            QCOMPARE(symlink(qPrintable(files.write("theirs.txt", "theirs")), qPrintable(files.path(half))), 0);
        else
            QVERIFY(QFile(files.write(half, "theirs")).setPermissions(QFile::ReadOwner));
        auto circuit = files.open("alu.ctc");
        circuit->push_undo_state("Edit", false);
        circuit->write_current_snapshot("-", false);
        QVERIFY(!QFileInfo(files.path(half)).isSymLink());
        QVERIFY(FixtureFolder::read(files.path(half)) != "theirs");
        QCOMPARE(FixtureFolder::read(files.path("theirs.txt")), QByteArray(linked ? "theirs" : ""));
        QVERIFY(snapshot_beside(*circuit, -1));
        circuit->remove_undo_snapshots(false);
    }

    void discarding_keeps_the_saved_mark()
    {
        CircuitFixture files;
        files.write("alu.ctc", "Pin Input a\n");
        auto circuit = files.open("alu.ctc");
        circuit->set_versions(2, 1);
        circuit->discard_undo_history(false);
        QCOMPARE(circuit->get_versions().current, 0);
        QCOMPARE(circuit->get_versions().saved, 1);
        QVERIFY(circuit->has_unsaved_changes());
    }

    void the_newest_snapshot_is_the_last_before_a_gap()
    {
        CircuitFixture files;
        const QString file = files.write("alu.ctc", "Pin Input a\n");
        QCOMPARE(newest_snapshot_index(file), -1);
        for (int n : {0, 1, 3})
            files.write(QString(".temp.%1.alu.ctc").arg(n), "Pin Input a\n");
        QCOMPARE(newest_snapshot_index(file), 1);
        QVERIFY(history_place_for_file(file).snapshot_exists(3));
        QVERIFY(!history_place_for_file(file).snapshot_exists(-1));
        QCOMPARE(snapshot_path_for_file(2, file), files.path(".temp.2.alu.ctc"));
    }

    // After an undo the newest snapshot is the state to redo: recovery takes
    // the version the record names, unless it was the one saved. Without a
    // record that can be read, the newest snapshot before a gap stands for
    // the work, when it is newer than the file.
    void recovery_takes_the_recorded_version_unless_saved()
    {
        CircuitFixture files;
        const QString file = files.write("alu.ctc", "Pin Input a\n");
        for (int n : {0, 1, 2, 4})
            files.write(QString(".temp.%1.alu.ctc").arg(n), "Pin Input a\n");
        const HistoryPositionRecord record(history_place_for_file(file));
        const QString written = files.path(".temp.version.alu.ctc");
        const auto shown = [&record, &file] {
            const std::optional<HistoryPositionRecord::Shown> version = record.shown_version(file);
            return version ? QString("%1 %2").arg(version->version).arg(version->unsaved ? "unsaved" : "saved")
                           : QString("none");
        };
        // The newest before the gap, 2, at the file system's full
        // resolution: an edit within the second of the last save counts.
        set_mtime(file, 1700000000, 250);
        set_mtime(files.path(".temp.2.alu.ctc"), 1700000000, 250);
        QCOMPARE(shown(), QString("none"));
        set_mtime(files.path(".temp.2.alu.ctc"), 1700000000, 900000000);
        QCOMPARE(shown(), QString("2 unsaved"));

        // The record decides wherever the file's time stands.
        record.write(1, 0);
        QCOMPARE(FixtureFolder::read(written), QByteArray("1 0\n"));
        set_mtime(written, 1600000000, 0);
        QCOMPARE(shown(), QString("1 unsaved"));
        QVERIFY(record.file_changed_since(file));
        record.write(1, 1);
        QCOMPARE(shown(), QString("1 saved"));
        QVERIFY(!record.file_changed_since(file));

        // A record that cannot be read, or names no snapshot, is none.
        for (const QByteArray& text : {QByteArray("3 0\n"), QByteArray("-1 0\n"), QByteArray("one two\n"),
                                       QByteArray("1\n"), QByteArray("1 0 0\n"), QByteArray("\xff\x00\x01")}) {
            files.write(".temp.version.alu.ctc", text);
            QVERIFY2(shown() == "2 unsaved", text.constData());
            QVERIFY(!record.file_changed_since(file));
        }

        // One made read-only by someone makes way; a removed one is gone.
        record.write(2, 0);
        QVERIFY(QFile(written).setPermissions(QFile::ReadOwner));
        record.write(0, -1);
        QCOMPARE(FixtureFolder::read(written), QByteArray("0 -1\n"));
        record.remove();
        QVERIFY(!QFileInfo::exists(written));
    }

    void a_path_without_a_folder_means_the_current_folder()
    {
        CircuitFixture files;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(files.path("."));
        const QString path = snapshot_path_for_file(0, "alu.ctc");
        QDir::setCurrent(previous);
        QCOMPARE(QFileInfo(path).absoluteFilePath(), QFileInfo(files.path(".temp.0.alu.ctc")).absoluteFilePath());
    }

    void layout_halves_never_replace_the_circuit_half()
    {
        QCOMPARE(snapshot_layout_path("/w/.temp.0.alu.ctc"), QString("/w/.temp.0.alu.clt"));
        QCOMPARE(snapshot_layout_path("/w/.temp.0.alu.clt"), QString("/w/.temp.0.alu.clt.clt"));
        QCOMPARE(snapshot_layout_path("ab"), QString("ab.clt"));
        // A file name without ".ctc", shorter than it or not, keeps its whole
        // name, as its own layout file does: every snapshot its own half.
        QCOMPARE(snapshot_layout_path("/w/.temp.0.ab"), QString("/w/.temp.0.ab.clt"));
        QCOMPARE(snapshot_layout_path("/w/.temp.1.ab"), QString("/w/.temp.1.ab.clt"));
        QCOMPARE(snapshot_layout_path("/w/.temp.2.halfadd"), QString("/w/.temp.2.halfadd.clt"));
    }

    void untitled_documents_use_a_private_folder()
    {
        CircuitFixture files;
        files.write("w/alu.ctc", "Pin Input a\n");
        auto circuit = files.open("w/alu.ctc");
        circuit->push_undo_state("Add", true);
        const QString path = circuit->get_snapshot_path(true, 0);
        QCOMPARE(QFileInfo(path).fileName(), QString(".temp.0.Unsaved.ctc"));
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(QFileInfo::exists(snapshot_layout_path(path)));
        QVERIFY(QFileInfo(path).absolutePath() != QDir::tempPath());
        struct stat status {};
        QCOMPARE(stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
        QVERIFY(!QFileInfo::exists(files.path("w/.temp.0.alu.ctc")));
        circuit->remove_undo_snapshots(true);
        QVERIFY(!QFileInfo::exists(path));

        // A sub-circuit with a file of its own keeps its history beside that
        // file, also in an untitled document; so does a root without any file.
        files.write("w/lib/alu.ctc", "Pin Input a\n");
        files.write("w/main.ctc", "Circuit alu \"lib/alu.ctc\"\nUnit alu u1\n");
        auto root = files.open("w/main.ctc");
        auto& imported = dynamic_cast<LaidOutCircuit&>(*root->find_component("u1"));
        imported.push_undo_state("Edit", true);
        QVERIFY(QFileInfo(files.path("w/lib/.temp.0.alu.ctc")).isFile());
        imported.remove_undo_snapshots(true);
        LaidOutCircuit fresh("Root", "root", nullptr);
        QCOMPARE(QFileInfo(fresh.get_snapshot_path(false, 0)).fileName(), QString(".temp.0.Unsaved.ctc"));
    }

    void a_read_only_folder_snapshots_into_the_user_folder()
    {
        CircuitFixture files;
        QString folder = files.path("shared");
        QDir().mkpath(folder);
        chmod(QFile::encodeName(folder).constData(), 0555);
        if (access(QFile::encodeName(folder).constData(), W_OK) == 0)
            folder = "/proc/self"; // Permissions do not bind the superuser; this folder binds everyone.
        if (access(QFile::encodeName(folder).constData(), W_OK) == 0)
            QSKIP("no folder that this user cannot write");

        LaidOutCircuit circuit("Root", "root", nullptr);
        circuit.set_file_path((folder + "/example.ctc").toStdString());
        circuit.push_undo_state("Edit", false);
        const QString path = circuit.get_snapshot_path(false, 0);
        QVERIFY(path.startsWith(_data_home.path()));
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(newest_snapshot_index(folder + "/example.ctc"), 0);
        struct stat status {};
        QCOMPARE(lstat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
        circuit.remove_undo_snapshots(false);
        QCOMPARE(newest_snapshot_index(folder + "/example.ctc"), -1);
    }

    void a_failed_snapshot_write_is_one_error_and_leaves_the_metadata()
    {
        CircuitFixture files;
        files.write("alu.ctc", "MetaData Layout \"alu.clt\"\nPin Input a\n");
        files.write("alu.clt", "{}");
        files.write(".temp.0.alu.clt/blocker", "");
        auto circuit = files.open("alu.ctc");
        QVERIFY_EXCEPTION_THROWN(circuit->push_undo_state("Edit", false), Error);
        QCOMPARE(circuit->get_versions().current, 0);
        QCOMPARE(circuit->get_metadata("Layout"), std::string("alu.clt"));
        QVERIFY(circuit->get_metadata_values("PrevAction").empty());
        QVERIFY(circuit->get_metadata_values("NextAction").empty());

        LaidOutCircuit local("Stage", "s", circuit.get());
        QVERIFY_EXCEPTION_THROWN(local.push_undo_state("Edit", false), Error);
    }

private:
    QTemporaryDir _data_home;
};

TAVRION_GUI_TEST_MAIN(UndoSnapshotsTest)
#include "UndoSnapshotsTest.moc"
