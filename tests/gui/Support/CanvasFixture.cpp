/*
 * Puts the application's one canvas and document into a known state around a test, and lets the
 * test add notes and look at its edits. Construction and destruction both clear the canvas before
 * they drop the circuit and make a new one. Edits are counted from the circuit's version number,
 * and their names are read back from its snapshot files.
 */
#include "Support/CanvasFixture.h"

#include "Comment.h"
#include "Support/DialogAnswerer.h"
#include "document/CoreModel.h"
#include "app/GuiApp.h"
#include "document/LaidOutCircuit.h"
#include "document/UndoScope.h"
#include "canvas/GuiCircuit.h"
#include "canvas/GuiComment.h"
#include "canvas/KeyboardModifiers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CoreModel& document()
{
    return *GuiApp::instance()->get_core_model();
}

// Untitled documents keep their snapshots in the per-user data folder.
const QTemporaryDir& data_home()
{
    // Made on the first call and shared by all fixtures of the process; the folder is removed at
    // exit.
    static const QTemporaryDir folder;
    return folder;
}

} // namespace

CanvasFixture::CanvasFixture()
{
    // Set before new_circuit, so that the untitled document made below already finds the private
    // folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_home().path()));
    canvas().clear();
    document().drop_circuit();
    document().new_circuit();
    _versions_at_start = shown().get_versions().current;
}

CanvasFixture::~CanvasFixture()
{
    close_what_the_row_left_open();
    set_keyboard_modifiers_for_test(std::nullopt);
    canvas().clear();
    // Objects given to deleteLater live until this event reaches them; sending it here destroys
    // them while the old circuit still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    document().drop_circuit();
    document().new_circuit();
}

GuiCircuit& CanvasFixture::canvas()
{
    return *GuiApp::instance()->get_gui_circuit();
}

LaidOutCircuit& CanvasFixture::shown()
{
    return *document().get_current_circuit();
}

GuiComment* CanvasFixture::add_note(QPointF pos, const QRectF& box, const std::string& text) const
{
    GuiComment* note = nullptr;
    {
        // The scope ends with this block, so the text and the layout are set after it has closed.
        UndoScope scope(document(), "Add circuit comment");
        note = canvas().add_comment(pos);
    }
    note->get_dict()->set_text(text);
    Dict layout;
    layout.set_double("x", pos.x());
    layout.set_double("y", pos.y());
    layout.set_double("rect.x", box.x());
    layout.set_double("rect.y", box.y());
    layout.set_double("rect.w", box.width());
    layout.set_double("rect.h", box.height());
    note->load_layout(&layout);
    return note;
}

int CanvasFixture::edit_count() const
{
    return shown().get_versions().current - _versions_at_start;
}

QString CanvasFixture::last_edit_name() const
{
    LaidOutCircuit& circuit = shown();
    // The name of an edit stands in the snapshot before it, as that version's next action: at
    // version 3 this reads snapshot 2.
    QFile snapshot(circuit.get_snapshot_path(true, circuit.get_versions().current - 1));
    if (!snapshot.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(snapshot.readAll());
    const int at = text.indexOf(QStringLiteral("MetaData NextAction \""));
    return at < 0 ? QString() : text.mid(at).section(QLatin1Char('"'), 1, 1);
}
