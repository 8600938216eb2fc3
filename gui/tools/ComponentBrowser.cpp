#include "tools/ComponentBrowser.h"

#include "Circuit/Circuit.h"
#include "document/CoreModel.h"
#include "document/LaidOutCircuit.h"
#include "canvas/GuiCircuit.h"

#include <QGridLayout>
#include <QIcon>
#include <QListWidget>
#include <QListWidgetItem>
#include <QScrollBar>
#include <QSplitter>

#include <utility>

namespace {

struct Chip {
    const char* text;
    const char* tool_tip;
};

// The chips by their type names, which leave out the maker's prefix.
const Chip series_74[] = {
    {"74LS00", "Quad 2-input NAND gate"},
    {"74LS04", "Hex inverter gate"},
    {"74LS08", "Quad 2-input AND gate"},
    {"74LS32", "Quad 2-input OR gate"},
    {"74x74", "Dual D positive edge triggered flip-flop, asynchronous preset and clear"},
    {"74LS78A", "Dual negative edge triggered J-K flip-flop, preset, common clock and common clear"},
    {"74LS125", "Quad bus buffer, negative enable"},
    {"74LS137", "3-to-8 line decoder/demultiplexer, address latch, inverting outputs"},
    {"74LS139", "Dual 2-to-4 line decoder/demultiplexer, inverting outputs"},
    {"74LS154", "4-to-16 line decoder/demultiplexer, inverting outputs"},
    {"74x174", "Hex D flip-flop, common asynchronous clear"},
    {"74LS191", "4-bit synchronous presettable up/down binary counter"},
    {"74LS244", "8-bit buffer, non-inverting outputs"},
    {"74x273", "8-bit register, asynchronous clear"},
    {"74LS283", "4-bit binary full adder (has carry in function)"},
    {"74LS374", "8-bit register"},
    {"74x574", "8-bit D-type edge-triggered flip-flop"},
    {"74x688", "8-bit magnitude comparator, enable"},
    {"74AS867", "8-bit synchronous up/down counter, asynchronous clear"},
};

const Chip memories[] = {
    {"HM62256B", "64 kB SRAM"},
    {"27C64", "8 kB EPROM"},
    {"IDT7132LA", "2 kB dual-port SRAM"},
};

const char* const logic_parts[] = {"And",      "Or",         "Xor",        "Nand",          "Nor",
                                   "Xnor",     "Inv",        "High",       "Low",           "PullUp",
                                   "PullDown", "Oscillator", "Step",       "ThreeStateBuf", "BusBuffer",
                                   "D_flip_flop", "Demux1to4", "Const",    "Delay"};

// An element is copied onto the canvas, never moved: a move, which a drag
// made with Shift held asks for, would take the item out of the palette.
class PaletteList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};

const QString local_types_category = QStringLiteral("Local Circuit Types");

QIcon icon_named(const QString& name)
{
    return QIcon(QStringLiteral(":/default/Icons/%1.png").arg(name));
}

void set_size_policy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    widget->setSizePolicy(QSizePolicy(horizontal, vertical));
}

} // namespace

ComponentBrowser::ComponentBrowser(CoreModel& document, GuiCircuit& canvas, QWidget* parent)
    : QDockWidget(parent), _document(document)
{
    _build_widgets();

    _add_category(QStringLiteral("Logic"), [this] {
        for (const char* part : logic_parts)
            _add_named_item(QString::fromLatin1(part));
    });
    _add_category(QStringLiteral("74 series"), [this] {
        for (const Chip& chip : series_74)
            _add_item(QStringLiteral("74"), QString::fromLatin1(chip.text), QString::fromLatin1(chip.tool_tip));
    });
    _add_category(QStringLiteral("Plds"), [this] {
        _add_item(QStringLiteral("74"), QStringLiteral("ATF22V10C"),
                  QStringLiteral("A programmable logic device with 10 outputs and 12 inputs"));
    });
    _add_category(QStringLiteral("Cpus"), [this] {
        for (const QString& cpu : {QStringLiteral("MOS6502"), QStringLiteral("W65C02")})
            _add_item(QStringLiteral("MOS6502"), cpu, cpu);
    });
    _add_category(QStringLiteral("Memories"), [this] {
        for (const Chip& memory : memories)
            _add_item(QString::fromLatin1(memory.text), QString::fromLatin1(memory.text),
                      QString::fromLatin1(memory.tool_tip));
    });
    _add_category(QStringLiteral("Structure"), [this] {
        for (const char* part : {"Join", "Split", "Splice", "Circuit"})
            _add_named_item(QString::fromLatin1(part));
    });
    _add_category(QStringLiteral("Ports"), [this] {
        for (const QString& kind : {QStringLiteral("Pin"), QStringLiteral("Port")})
            for (const QString& direction : {QStringLiteral("Input"), QStringLiteral("Output"), QStringLiteral("Inout")})
                _add_item(kind + direction, direction + QLatin1Char(' ') + kind, direction + QLatin1Char(' ') + kind);
        _add_named_item(QStringLiteral("Const"));
        _add_named_item(QStringLiteral("NetStub"));
    });
    _add_category(QStringLiteral("Other"), [this] {
        for (const char* kind : {"Note", "Box", "Label"})
            _add_named_item(QString::fromLatin1(kind));
    });
    _add_category(local_types_category, [this] { _fill_local_circuit_types(); });

    connect(&canvas, &GuiCircuit::circuit_changed, this, &ComponentBrowser::_refresh);
    _categories_list->item(0)->setSelected(true);
}

void ComponentBrowser::_build_widgets()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CircuitElementsWindow"));
    setWindowTitle(QStringLiteral("Component Browser"));
    resize(337, 400);
    setMaximumSize(530, 524287);
    set_size_policy(this, QSizePolicy::Maximum, QSizePolicy::Preferred);
    setWindowIcon(icon_named(QStringLiteral("Circuit")));
    setFloating(false);

    auto* contents = new QWidget(this);
    contents->setObjectName(QStringLiteral("dockWidgetContents"));
    set_size_policy(contents, QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* splitter = new QSplitter(Qt::Horizontal, contents);
    splitter->setObjectName(QStringLiteral("splitter"));
    set_size_policy(splitter, QSizePolicy::Preferred, QSizePolicy::Preferred);
    grid->addWidget(splitter, 0, 0);

    _categories_list = new QListWidget(splitter);
    _categories_list->setObjectName(QStringLiteral("_categories_list"));
    set_size_policy(_categories_list, QSizePolicy::Preferred, QSizePolicy::Preferred);
    _categories_list->setMaximumWidth(115);
    _categories_list->setViewMode(QListView::ListMode);
    _categories_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    _categories_list->setWrapping(false);

    // The palette hands its items out and takes nothing in: a drop on it
    // would only shuffle icons that the next refresh puts back.
    _component_list = new PaletteList(splitter);
    _component_list->setObjectName(QStringLiteral("_component_list"));
    set_size_policy(_component_list, QSizePolicy::Maximum, QSizePolicy::Preferred);
    _component_list->setMaximumWidth(300);
    _component_list->setViewMode(QListView::IconMode);
    _component_list->setDragEnabled(true);
    _component_list->setDragDropMode(QAbstractItemView::DragOnly);
    _component_list->setDefaultDropAction(Qt::CopyAction);
    _component_list->setIconSize(QSize(65, 65));
    _component_list->setGridSize(QSize(80, 83));
    _component_list->setSpacing(64);
    _component_list->setWrapping(true);
    _component_list->setMovement(QListView::Snap);
    _component_list->setFlow(QListView::LeftToRight);
    _component_list->setResizeMode(QListView::Adjust);
    // The wrapped icons need the scroll bar in most categories. Shown only as
    // needed, its coming after the first layout left the canvas beside the
    // palette unrepainted on the X display.
    _component_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Two columns of parts at the least, with the few pixels the icon view
    // keeps beside its grid: the dock gives way to the canvas only when the
    // main window is too small for both.
    _component_list->setMinimumWidth(2 * _component_list->gridSize().width() + 10 +
                                     _component_list->verticalScrollBar()->sizeHint().width() +
                                     2 * _component_list->frameWidth());
    _component_list->setWordWrap(true);
    _component_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    setWidget(contents);
    QMetaObject::connectSlotsByName(this);
}

QString ComponentBrowser::current_category() const
{
    const QList<QListWidgetItem*> selected = _categories_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// With no category selected there is nothing to rebuild the list from, so
// it keeps what it shows.
void ComponentBrowser::on__categories_list_itemSelectionChanged()
{
    const QString category = current_category();
    if (!category.isEmpty())
        _fill_component_list(category);
}

void ComponentBrowser::_add_category(const QString& name, Fill fill)
{
    _categories_list->addItem(name);
    _categories[name] = std::move(fill);
}

void ComponentBrowser::_fill_component_list(const QString& category)
{
    _component_list->clear();
    const auto found = _categories.find(category);
    if (found != _categories.end())
        found->second();
}

// Only the shown circuit's own types follow its edits; the other lists are
// fixed, and rebuilding one decodes all of its icons again, which a paste of
// many parts, changing the circuit once per net, did a thousand times over.
void ComponentBrowser::_refresh()
{
    const QString category = current_category();
    if (category == local_types_category)
        _fill_component_list(category);
}

void ComponentBrowser::_add_item(const QString& icon_name, const QString& text, const QString& tool_tip)
{
    auto* item = new QListWidgetItem(icon_named(icon_name), text);
    item->setToolTip(tool_tip);
    _component_list->insertItem(_component_list->count(), item);
}

void ComponentBrowser::_add_named_item(const QString& text)
{
    _add_item(text, text, text);
}

void ComponentBrowser::_fill_local_circuit_types()
{
    const LaidOutCircuit* shown = _document.get_current_circuit();
    if (!shown)
        return;
    for (const Circuit* declaration : shown->get_declarations())
        if (declaration) {
            const QString type = QString::fromStdString(declaration->get_type());
            _add_item(QStringLiteral("Circuit"), type, type);
        }
}
