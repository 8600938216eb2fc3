/*
 * Finds part models by type name and hands out their maker, default options and help text.
 * part_row turns a class into a row of plain function pointers, and built_in_rows holds such rows
 * for the library's own models. Lookups by name go through find_component_type, which searches
 * these rows first and then the ones added by living ComponentTypeRegistration objects. The added
 * rows are shared by the whole program and work as a stack: a registration pushes one row when it
 * is built and pops one when it is destroyed.
 */
#include "Components/ComponentTypeTable.h"

#include "Components/And.h"
#include "Components/BusBuffer.h"
#include "Components/CPUs/MOS6502/MOS6502.h"
#include "Components/CPUs/W65C02/W65C02.h"
#include "Components/Chips/DM74LS125.h"
#include "Components/Chips/DM74LS137.h"
#include "Components/Chips/DM74LS139.h"
#include "Components/Chips/DM74LS154.h"
#include "Components/Chips/DM74LS191.h"
#include "Components/Chips/DM74LS244.h"
#include "Components/Chips/DM74LS283.h"
#include "Components/Chips/DM74LS374.h"
#include "Components/Chips/DM74LS78A.h"
#include "Components/Chips/DM74x574.h"
#include "Components/Chips/SN74AS867.h"
#include "Components/Chips/SN74x174.h"
#include "Components/Chips/SN74x273.h"
#include "Components/Chips/SN74x688.h"
#include "Components/Chips/SN74x74.h"
#include "Components/Const.h"
#include "Components/DM74LS00.h"
#include "Components/DM74LS04.h"
#include "Components/DM74LS08.h"
#include "Components/DM74LS32.h"
#include "Components/D_flip_flop.h"
#include "Components/Delay.h"
#include "Components/Demux1to4.h"
#include "Components/High.h"
#include "Components/Inv.h"
#include "Components/Join.h"
#include "Components/Low.h"
#include "Components/Memories/HM62256B.h"
#include "Components/Memories/IDT7132LA.h"
#include "Components/Memories/MC27C64.h"
#include "Components/Nand.h"
#include "Components/Nor.h"
#include "Components/Or.h"
#include "Components/Oscillator.h"
#include "Components/PLD/ATF22V10C.h"
#include "Components/PullDown.h"
#include "Components/PullUp.h"
#include "Components/Splice.h"
#include "Components/Split.h"
#include "Components/Step.h"
#include "Components/ThreeStateBuf.h"
#include "Components/Xnor.h"
#include "Components/Xor.h"
#include "Error.h"
#include "Support/TextUtils.h"

#include <vector>

namespace {

// The row of a part model: its class name, its (name, parameters)
// constructor and its static default options and help text.
template <typename Part>
ComponentTypeEntry part_row()
{
    // The lambdas capture nothing, which is what lets them convert to the function pointers of
    // ComponentTypeEntry. A part need not declare its own help_text: for DM74LS00 the name
    // resolves to the one inherited through GateChip. The type name is worked out again on each
    // call, so the row stores no string.
    return {
        [] { return normalize_part_name(Part::class_name); },
        [](const std::string& name, const ParaMap& parameters) -> Component* { return new Part(name, parameters); },
        &Part::default_options,
        &Part::help_text,
    };
}

// The part models of the library, in search order. Each model adds its row
// here as it is built.
const std::vector<ComponentTypeEntry> built_in_rows{
    part_row<High>(),
    part_row<Low>(),
    part_row<PullUp>(),
    part_row<PullDown>(),
    part_row<Step>(),
    part_row<Delay>(),
    part_row<Inv>(),
    part_row<And>(),
    part_row<Nand>(),
    part_row<Xor>(),
    part_row<Xnor>(),
    part_row<Or>(),
    part_row<Nor>(),
    part_row<Oscillator>(),
    part_row<D_flip_flop>(),
    part_row<ThreeStateBuf>(),
    part_row<BusBuffer>(),
    part_row<Demux1to4>(),
    part_row<Join>(),
    part_row<Split>(),
    part_row<Splice>(),
    part_row<Const>(),
    part_row<DM74LS00>(),
    part_row<DM74LS04>(),
    part_row<DM74LS08>(),
    part_row<DM74LS32>(),
    part_row<SN74x74>(),
    part_row<DM74LS78A>(),
    part_row<DM74LS125>(),
    part_row<DM74LS137>(),
    part_row<DM74LS139>(),
    part_row<DM74LS154>(),
    part_row<SN74x174>(),
    part_row<DM74LS191>(),
    part_row<DM74LS244>(),
    part_row<SN74x273>(),
    part_row<DM74LS283>(),
    part_row<DM74LS374>(),
    part_row<DM74x574>(),
    part_row<SN74x688>(),
    part_row<SN74AS867>(),
    part_row<ATF22V10C>(),
    part_row<HM62256B>(),
    part_row<MC27C64>(),
    part_row<IDT7132LA>(),
    part_row<MOS6502>(),
    part_row<W65C02>(),
};

// A static inside a function is built on first use, so a registration that is itself a static
// object in another source file finds the vector ready. The vector also outlives such an object,
// because its construction finishes first.
std::vector<ComponentTypeEntry>& registered_rows()
{
    static std::vector<ComponentTypeEntry> rows;
    return rows;
}

const ComponentTypeEntry* find_in(const std::vector<ComponentTypeEntry>& rows, const std::string& type_name)
{
    for (const ComponentTypeEntry& row : rows) {
        if (row.type_name() == type_name)
            return &row;
    }
    return nullptr;
}

}

const std::vector<ComponentTypeEntry>& component_type_table()
{
    return built_in_rows;
}

const ComponentTypeEntry* find_component_type(const std::string& type_name)
{
    const ComponentTypeEntry* row = find_in(built_in_rows, type_name);
    // Built-in rows win, so a registration cannot replace a library part of the same name. A
    // pointer to a registered row holds only until the next registration, since push_back may move
    // the rows; the built-in rows stay in place.
    return row ? row : find_in(registered_rows(), type_name);
}

bool is_component_type(const std::string& type_name)
{
    return find_component_type(type_name) != nullptr;
}

ParaMap component_default_options(const std::string& type_name)
{
    const ComponentTypeEntry* row = find_component_type(type_name);
    // An unknown name gives the same empty set as a part without defaults would, so callers that
    // must tell the two apart ask is_component_type.
    return row ? row->default_options() : ParaMap();
}

std::string component_help_text(const std::string& type_name)
{
    const ComponentTypeEntry* row = find_component_type(type_name);
    return row ? row->help_text() : std::string();
}

std::pair<std::string, std::string> split_instance_spec(const std::string& instance_text)
{
    const std::size_t open = instance_text.find('(');
    if (open == std::string::npos)
        return {instance_text, std::string()};
    std::string parameters = instance_text.substr(open);
    // The text starts at the parenthesis just found, so it is never empty and back() is valid.
    // "u1(size=4)x" ends in "x" and is refused, and so is "u1(", whose last character is the
    // opening parenthesis itself.
    if (parameters.back() != ')')
        throw Error("Parse error: trailing characters or unmatched paranthesis in instance specification '%s'.",
                    excerpt_for_message(instance_text).c_str());
    return {instance_text.substr(0, open), std::move(parameters)};
}

ComponentTypeRegistration::ComponentTypeRegistration(const ComponentTypeEntry& entry)
{
    registered_rows().push_back(entry);
}

// Removes the last row, whichever registration added it. With A registered before B, ending A
// first would drop B's row and leave A's to be found.
ComponentTypeRegistration::~ComponentTypeRegistration()
{
    registered_rows().pop_back();
}
