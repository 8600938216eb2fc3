#pragma once

#include <QObject>

#include <set>

class GuiApp;
class GuiNet;
class LaidOutCircuit;
class Net;

// The canvas model of the one circuit the canvas shows: the document's
// current circuit. The document builds it whenever the shown circuit changes
// and has it store the drawing into the circuit's attributes before a save
// and around every edit.
//
// The canvas items come with the canvas; until then the model draws each net
// of the shown circuit as a `GuiNet` and checks the view record, and storing
// the layout leaves the attributes as they were loaded.
class GuiCircuit : public QObject {
    Q_OBJECT

public:
    explicit GuiCircuit(GuiApp* app);
    ~GuiCircuit() override;

    const std::set<GuiNet*>& nets() const { return _nets; }

    // Creates every item at its default place, then applies the stored layout;
    // a layout that cannot be applied is reported and leaves the canvas usable.
    void build();
    void clear();
    void store_layout();
    void store_layout_and_clear();

    void _create_items();
    // Throws Error on a layout record that cannot be applied.
    void _restore_layout();
    // The same, with such an Error shown in a box: the items keep the places
    // they had reached and the canvas stays usable.
    void restore_layout_reporting_errors();

signals:
    void circuit_changed();
    void layout_changed();

private:
    LaidOutCircuit* _shown_circuit() const;
    GuiNet* _add_net(Net* net);
    void _restore_view();

    GuiApp* _app;
    std::set<GuiNet*> _nets;
};
