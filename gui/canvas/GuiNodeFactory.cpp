/*
 * Chooses the canvas item for a component by trying a table of tests from top to bottom. The first
 * row that matches gives an icon node with that row's symbol and name flag; a component without a
 * match, or a null one, gets the plain box node. The tests are dynamic casts, so a class derived
 * from a listed one matches its row too, and a more special row has to stand before a more general
 * one. Each item is made with new and handed to the caller as a raw pointer.
 */
#include "canvas/GuiNodeFactory.h"

#include "Components/And.h"
#include "Components/BusBuffer.h"
#include "Components/D_flip_flop.h"
#include "Components/Delay.h"
#include "Components/Demux1to4.h"
#include "Components/High.h"
#include "Components/Inv.h"
#include "Components/Low.h"
#include "Components/Nand.h"
#include "Components/Nor.h"
#include "Components/Or.h"
#include "Components/Oscillator.h"
#include "Components/PullDown.h"
#include "Components/PullUp.h"
#include "Components/Step.h"
#include "Components/ThreeStateBuf.h"
#include "Components/Xnor.h"
#include "Components/Xor.h"
#include "canvas/GuiIconNode.h"

namespace {

struct SymbolChoice {
    bool (*matches)(Component*);
    SymbolKind kind;
    bool show_name;
};

template <class Part>
bool is_a(Component* component)
{
    return dynamic_cast<Part*>(component) != nullptr;
}

// A demultiplexer with bus ports fails here and falls through to the box.
bool is_single_bit_demux(Component* component)
{
    auto* demux = dynamic_cast<Demux1to4*>(component);
    return demux && !demux->bus_io();
}

// To give another part a symbol, add a row; create() itself needs no change.
const SymbolChoice symbol_choices[] = {
    {is_a<And>, symbol_kind::And, true},
    {is_a<Nand>, symbol_kind::Nand, true},
    {is_a<Or>, symbol_kind::Or, true},
    {is_a<Nor>, symbol_kind::Nor, true},
    {is_a<Inv>, symbol_kind::Inv, true},
    {is_a<Xor>, symbol_kind::Xor, true},
    {is_a<Xnor>, symbol_kind::Xnor, true},
    {is_a<High>, symbol_kind::High, false},
    {is_a<Low>, symbol_kind::Low, false},
    {is_a<PullUp>, symbol_kind::PullUp, false},
    {is_a<PullDown>, symbol_kind::PullDown, false},
    {is_a<Oscillator>, symbol_kind::Oscillator, false},
    {is_a<Step>, symbol_kind::Step, false},
    {is_a<Delay>, symbol_kind::Delay, false},
    {is_a<ThreeStateBuf>, symbol_kind::ThreeStateBuf, true},
    {is_a<BusBuffer>, symbol_kind::BusBuffer, true},
    {is_a<D_flip_flop>, symbol_kind::D_flip_flop, false},
    {is_single_bit_demux, symbol_kind::Demux1to4, false},
};

}

GuiNode* GuiNodeFactory::create(Component* component) const
{
    if (component)
        for (const SymbolChoice& choice : symbol_choices)
            if (choice.matches(component))
                return new GuiIconNode(_gui_circuit, component, choice.kind, choice.show_name);
    return new GuiNode(_gui_circuit, component);
}
