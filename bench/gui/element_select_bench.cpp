// The element selection dialog on a circuit of 10,000 parts in sub-circuits
// nested two deep (100 blocks of 10 stages of 10 inverters, 11,100 nets):
// filling its three trees with every kind offered, and collecting 1,000
// selected leaves as dotted names. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise; any dialog fails the run.

#include "common/ElementSelectDialog.h"
#include "document/LaidOutCircuit.h"

#include "GuiBenchMain.h"
#include "OpenedCircuit.h"
#include "ResidentMemory.h"

#include <QAbstractButton>
#include <QTreeWidget>

#include <memory>

namespace {

constexpr int blocks = 100;
constexpr int stages = 10;
constexpr int inverters = 10;
constexpr int picked_leaves = 1000;

// A chain of `count` parts of the type from a to y, named after the prefix.
QByteArray chain(const QByteArray& type, const QByteArray& prefix, int count, const char* in, const char* out)
{
    QByteArray text = "Pin Input a\nPin Output y\nUnit " + type;
    for (int i = 0; i < count; ++i)
        text += " " + prefix + QByteArray::number(i);
    text += "\nNet n0 a " + prefix + "0." + in + "\n";
    for (int i = 1; i < count; ++i)
        text += "Net n" + QByteArray::number(i) + " " + prefix + QByteArray::number(i - 1) + "." + out + " " + prefix +
                QByteArray::number(i) + "." + in + "\n";
    text += "Net n" + QByteArray::number(count) + " " + prefix + QByteArray::number(count - 1) + "." + out + " y\n";
    return text;
}

QByteArray nested_text()
{
    const QByteArray stage = "Circuit Stage {\n" + chain("Inv", "i", inverters, "in", "out") + "}\n";
    const QByteArray block = "Circuit Block {\n" + stage + chain("Stage", "s", stages, "a", "y") + "}\n";
    return block + chain("Block", "b", blocks, "a", "y");
}

class NestedCircuit : public OpenedCircuit {
public:
    NestedCircuit() : OpenedCircuit("nested", nested_text()) {}
};

QTreeWidget& tree(ElementSelectDialog& dialog, const char* name)
{
    return *dialog.findChild<QTreeWidget*>(name);
}

int item_count(const QTreeWidgetItem& item)
{
    int count = 1;
    for (int i = 0; i < item.childCount(); ++i)
        count += item_count(*item.child(i));
    return count;
}

int item_count(QTreeWidget& tree)
{
    return item_count(*tree.invisibleRootItem()) - 1;
}

// Every leaf below the item, depth first.
void leaves(QTreeWidgetItem& item, std::vector<QTreeWidgetItem*>& out)
{
    if (item.childCount() == 0)
        out.push_back(&item);
    for (int i = 0; i < item.childCount(); ++i)
        leaves(*item.child(i), out);
}

void BM_FillEveryKind(benchmark::State& state)
{
    NestedCircuit circuit;
    int items = 0;
    for (auto _ : state) {
        auto dialog = std::make_unique<ElementSelectDialog>(NestedCircuit::document().get_root_circuit(), 15);
        state.PauseTiming();
        items = item_count(tree(*dialog, "_port_tree_widget")) + item_count(tree(*dialog, "_net_tree_widget")) +
                item_count(tree(*dialog, "_component_tree_widget"));
        state.counters["resident_MB"] = resident_megabytes();
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = items;
    if (dialog_seen || items == 0)
        state.SkipWithError("the circuit was not opened whole");
}

void BM_Collect1000Leaves(benchmark::State& state)
{
    NestedCircuit circuit;
    ElementSelectDialog dialog(NestedCircuit::document().get_root_circuit(), 15);
    // Ports and nets from all over the trees, a few components.
    std::vector<QTreeWidgetItem*> all;
    for (const char* name : {"_port_tree_widget", "_net_tree_widget", "_component_tree_widget"})
        leaves(*tree(dialog, name).invisibleRootItem(), all);
    const std::size_t step = all.size() / picked_leaves;
    for (std::size_t i = 0; i < picked_leaves; ++i)
        all[i * step]->setSelected(true);
    QAbstractButton* select = dialog.findChild<QAbstractButton*>("_close_button");
    std::size_t collected = 0;
    for (auto _ : state) {
        select->click();
        collected =
            dialog.selected_ports().size() + dialog.selected_nets().size() + dialog.selected_components().size();
    }
    state.counters["collected"] = static_cast<double>(collected);
    if (dialog_seen || collected != picked_leaves)
        state.SkipWithError("not every selected leaf was collected");
}

BENCHMARK(BM_FillEveryKind)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Collect1000Leaves)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return run_gui_benchmarks(argc, argv);
}
