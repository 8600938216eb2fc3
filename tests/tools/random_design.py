#!/usr/bin/env python3
"""Writes a small random circuit and random test vectors for it, from a seed.

The circuits take every road a value can take through the kernel: gates and
delay lines with delays of 0 to 5 ns (zero-delay gates fed by same-step
glitches included), tri-state buffers and bus buffers sharing nets, pull-ups
and pull-downs, Split, Join and Splice on buses (pin specs, inout clusters),
nested sub-circuits joined by inout ports, oscillators and steps, a flip-flop,
a static RAM, an EPROM, a dual-port RAM with inout data, a gate chip and a
logic device with a program of its own. Every part reads only signals made
before it, so no zero-delay loop can form. The vectors drive the inputs with
levels and hex numbers at random times and expect random values of some
outputs: the count of mismatches is compared too.

Usage: random_design.py SEED OUT_DIR   writes OUT_DIR/design.ctc and design.tv
"""

import os
import random
import struct
import sys

GATES = ["Inv", "And", "Nand", "Or", "Nor", "Xor", "Xnor"]
DELAYS = [0, 0, 1, 1, 2, 3, 5]
# Periods whose frequency survives the oscillator's single precision.
PERIODS = [20, 40, 50, 80, 100, 200]


class Design:
    """One circuit under construction: signals are nets of a width, each
    with the ports that join it."""

    def __init__(self, rng, prefix=""):
        self.rng = rng
        self.prefix = prefix
        self.lines = []
        self.nets = {}       # name -> (width, [port paths])
        self.order = []      # net names in the order made
        self.count = 0

    def name(self, kind):
        self.count += 1
        return f"{kind}{self.count}"

    def net(self, width, port):
        """A new net of the width, joining `port`."""
        name = self.name("n")
        self.nets[name] = (width, [port])
        self.order.append(name)
        return name

    def join(self, name, port):
        self.nets[name][1].append(port)

    def signals(self, width):
        return [n for n in self.order if self.nets[n][0] == width]

    def pick(self, width):
        """An existing signal of the width, or None."""
        found = self.signals(width)
        return self.rng.choice(found) if found else None

    def unit(self, type_name, params=""):
        name = self.name("u")
        self.lines.append(f"Unit {type_name} {name}{'(' + params + ')' if params else ''}")
        return name

    def read(self, width, port):
        """Joins the input `port` to an existing signal of the width; an
        input left open reads U."""
        source = self.pick(width)
        if source is not None and self.rng.random() < 0.95:
            self.join(source, port)

    def net_lines(self):
        return [f"Net {n} {' '.join(self.nets[n][1])}" for n in self.order if len(self.nets[n][1]) > 1]


def oscillator_params(rng):
    period = rng.choice(PERIODS)
    frequency = 1_000_000_000 / period
    single = struct.unpack("f", struct.pack("f", frequency))[0]
    assert int(1e9 / single) == period
    return f"frequency={frequency!r},offset={rng.randrange(0, period)}"


def add_gate(d):
    kind = d.rng.choice(GATES)
    u = d.unit(kind, f"delay={d.rng.choice(DELAYS)}")
    for pin in (["in"] if kind == "Inv" else ["a", "b"]):
        d.read(1, f"{u}.{pin}")
    d.net(1, f"{u}.out")


def add_delay(d):
    u = d.unit("Delay", f"delay={d.rng.choice(DELAYS)}")
    d.read(1, f"{u}.in")
    d.net(1, f"{u}.out")


def add_shared_wire(d):
    """Two to four tri-state buffers on one wire, with a pull maybe."""
    shared = None
    for _ in range(d.rng.randint(2, 4)):
        u = d.unit("ThreeStateBuf", f"delay={d.rng.choice(DELAYS)}")
        d.read(1, f"{u}.in")
        d.read(1, f"{u}._g")
        if shared is None:
            shared = d.net(1, f"{u}.out")
        else:
            d.join(shared, f"{u}.out")
    if d.rng.random() < 0.6:
        d.join(shared, f"{d.unit(d.rng.choice(['PullUp', 'PullDown']))}.out")


def add_shared_bus(d):
    """Bus buffers of one width on one bus."""
    width = d.rng.choice([2, 4, 8, 12, 16])
    if not d.signals(width):
        add_join(d, width)
    shared = None
    for _ in range(d.rng.randint(1, 3)):
        u = d.unit("BusBuffer", f"delay={d.rng.choice(DELAYS)},size={width}")
        d.read(width, f"{u}.in")
        d.read(1, f"{u}._g")
        if shared is None:
            shared = d.net(width, f"{u}.out")
        else:
            d.join(shared, f"{u}.out")
    return shared


def add_join(d, width=None):
    width = width or d.rng.choice([2, 3, 4, 8, 9, 12, 16])
    bits = list(range(width))
    d.rng.shuffle(bits)
    params = [f"out={width}"]
    inputs = []
    while bits:
        take = min(len(bits), d.rng.randint(1, 4))
        part, bits = sorted(bits[:take]), bits[take:]
        name = f"j{len(inputs)}"
        params.append(f"{name}={';'.join(str(b) for b in part)}")
        inputs.append((name, len(part)))
    # A bit left out of every input reads u.
    if len(inputs) > 1 and d.rng.random() < 0.2:
        params.pop()
        inputs.pop()
    u = d.unit("Join", ",".join(params))
    for name, w in inputs:
        d.read(w, f"{u}.{name}")
    d.net(width, f"{u}.out")


def add_split(d):
    widths = [w for w in (2, 3, 4, 8, 9, 12, 15, 16) if d.signals(w)]
    if not widths:
        return add_join(d)
    width = d.rng.choice(widths)
    params = [f"in={width}"]
    outputs = []
    for k in range(d.rng.randint(1, 4)):
        if d.rng.random() < 0.5:
            low = d.rng.randrange(width)
            high = d.rng.randrange(low, width)
            params.append(f"s{k}={high}:{low}")
            outputs.append((f"s{k}", high - low + 1))
        else:
            bits = d.rng.sample(range(width), d.rng.randint(1, min(3, width)))
            params.append(f"s{k}={';'.join(str(b) for b in bits)}")
            outputs.append((f"s{k}", len(bits)))
    u = d.unit("Split", ",".join(params))
    d.join(d.pick(width), f"{u}.in")
    for name, w in outputs:
        d.net(w, f"{u}.{name}")


def add_splice(d):
    """A splice of two or three ranges, each range's net driven by a bus
    buffer and read by a part beyond: an inout cluster with pin specs."""
    size = d.rng.choice([4, 8])
    cut = d.rng.randrange(1, size)
    ranges = [(f"lo", f"{cut - 1}:0", cut), (f"hi", f"{size - 1}:{cut}", size - cut)]
    if d.rng.random() < 0.5:
        ranges.append(("all", f"{size - 1}:0", size))
    u = d.unit("Splice", f"size={size}," + ",".join(f"{n}={r}" for n, r, _ in ranges))
    for name, _, w in ranges:
        net = d.net(w, f"{u}.{name}")
        if d.rng.random() < 0.7:
            b = d.unit("BusBuffer", f"delay={d.rng.choice(DELAYS)},size={w}")
            d.read(w, f"{b}.in")
            d.read(1, f"{b}._g")
            d.join(net, f"{b}.out")


def add_sources(d):
    u = d.unit("Oscillator", oscillator_params(d.rng))
    d.net(1, f"{u}.out")
    if d.rng.random() < 0.5:
        u = d.unit("Step", f"delay={d.rng.randrange(0, 300)},inverted={d.rng.randint(0, 1)}")
        d.net(1, f"{u}.out")


def add_flip_flop(d):
    u = d.unit("D_flip_flop", f"delay={d.rng.choice(DELAYS[2:])}")
    for pin in ("D", "clk", "_OE"):
        d.read(1, f"{u}.{pin}")
    d.net(1, f"{u}.Q")
    d.net(1, f"{u}._Q")


def add_gate_chip(d):
    kind = d.rng.choice(["74LS00", "74LS08", "74LS32", "74LS125"])
    u = d.unit(kind)
    for g in range(1, 5):
        # A buffer's enable is its pin C.
        d.read(1, f"{u}.A{g}")
        d.read(1, f"{u}.{'C' if kind == '74LS125' else 'B'}{g}")
        d.net(1, f"{u}.Y{g}")


def cells(rng, count, limit):
    return ";".join(f"{rng.randrange(limit):x}:{rng.randrange(256):x}" for _ in range(count))


def add_memories(d):
    """A RAM and an EPROM on one data bus, the RAM's input from the bus."""
    for width in (15, 13):
        if not d.signals(width):
            add_join(d, width)
    rom = d.unit("27C64", f"cells={cells(d.rng, 6, 1 << 13)}")
    ram = d.unit("HM62256B", f"delay={d.rng.choice([0, 5, 20, 70])},cells={cells(d.rng, 4, 1 << 15)}")
    d.read(13, f"{rom}.A")
    d.read(15, f"{ram}.A")
    for pin in ("_CS", "_OE"):
        d.read(1, f"{rom}.{pin}")
    for pin in ("_CS", "_OE", "_WE"):
        d.read(1, f"{ram}.{pin}")
    data = d.net(8, f"{rom}.D")
    d.join(data, f"{ram}.Dout")
    d.join(data, f"{ram}.Din")
    if d.rng.random() < 0.5:
        b = d.unit("BusBuffer", f"delay=3,size=8")
        d.read(8, f"{b}.in")
        d.read(1, f"{b}._g")
        d.join(data, f"{b}.out")


def add_dual_port(d):
    """A dual-port RAM whose inout data pins share buses with bus buffers."""
    if not d.signals(11):
        add_join(d, 11)
    u = d.unit("IDT7132LA", f"device={d.rng.choice(['LA20', 'LA35', 'LA100'])}")
    for side in "LR":
        d.read(11, f"{u}.A{side}")
        for pin in ("RW", "_OE", "_CE"):
            d.read(1, f"{u}.{pin}{side}")
        bus = d.net(8, f"{u}.IO{side}")
        b = d.unit("BusBuffer", f"delay={d.rng.choice(DELAYS)},size=8")
        d.read(8, f"{b}.in")
        d.read(1, f"{b}._g")
        d.join(bus, f"{b}.out")
        d.net(1, f"{u}.BUSY{side}")


def add_pld(d):
    """A logic device with combinational, registered and enabled outputs."""
    inputs = [f"I{k}" for k in range(6)]
    outputs = [f"Q{k}" for k in range(4)]
    # An output under an enable is declared active high and marked .T (or
    # registered).
    enabled = [d.rng.random() < 0.3 for _ in outputs]
    inverted = [not e and d.rng.random() < 0.3 for e in enabled]
    pins1 = ["CLK"] + inputs + ["NC"] * (11 - 1 - len(inputs)) + ["GND"]
    pins2 = (["NC"] + [("/" if i else "") + q for q, i in zip(outputs, inverted)] + ["NC"] * (11 - 1 - len(outputs))
             + ["VCC"])
    equations = []
    for q, e in zip(outputs, enabled):
        terms = []
        for _ in range(d.rng.randint(1, 3)):
            names = d.rng.sample(inputs + outputs, d.rng.randint(1, 3))
            terms.append(" * ".join(("/" if d.rng.random() < 0.5 else "") + n for n in names))
        suffix = ".R" if d.rng.random() < 0.4 else ".T" if e else ""
        equations.append(f"{q}{suffix} = " + " + ".join(terms))
        if e:
            equations.append(f"{q}.E = {d.rng.choice(inputs)}")
    program = "\\n".join(["GAL22V10", "RANDOM", " ".join(pins1), " ".join(pins2)] + equations
                         + ["DESCRIPTION", "random"])
    u = d.unit("ATF22V10C", f'delay={d.rng.choice([5, 10, 15])},program="{program}"')
    for p in ["CLK"] + inputs:
        d.read(1, f"{u}.{p}")
    for p in pins2[1:1 + len(outputs)]:
        d.net(1, f"{u}.{p.replace('/', '_')}")


def sub_circuit(rng, name, depth, width):
    """An inline sub-circuit: inputs, an inout bus of the width driven inside
    through a buffer, an output; a deeper one inside it on the same bus."""
    d = Design(rng)
    d.lines += ["Pin Input a b en", f"Port Inout {width} io", "Pin Output y"]
    for pin in ("a", "b", "en"):
        d.nets[pin] = (1, [pin])
        d.order.append(pin)
    d.nets["io"] = (width, ["io"])
    d.order.append("io")
    inner = []
    if depth > 0:
        inner = sub_circuit(rng, name + "x", depth - 1, width)
        u = d.unit(name + "x")
        for pin in ("a", "b", "en"):
            d.read(1, f"{u}.{pin}")
        d.join("io", f"{u}.io")
        d.net(1, f"{u}.y")
    for _ in range(rng.randint(1, 3)):
        add_gate(d)
    if width == 1:
        u = d.unit("ThreeStateBuf", f"delay={rng.choice(DELAYS)}")
        d.read(1, f"{u}.in")
        d.join("en", f"{u}._g")
    else:
        add_join(d, width)
        u = d.unit("BusBuffer", f"delay={rng.choice(DELAYS)},size={width}")
        d.read(width, f"{u}.in")
        d.join("en", f"{u}._g")
    d.join("io", f"{u}.out")
    g = d.unit(rng.choice(GATES[1:]), f"delay={rng.choice(DELAYS)}")
    d.read(1, f"{g}.a")
    d.read(1, f"{g}.b")
    d.nets["y"] = (1, [f"{g}.out", "y"])
    d.order.append("y")
    return [f"Circuit {name} {{"] + inner + d.lines + d.net_lines() + ["}"]


def add_sub_circuits(d):
    name = d.name("Sub")
    width = d.rng.choice([1, 4, 8])
    d.lines[:0] = sub_circuit(d.rng, name, d.rng.randint(0, 2), width)
    # Every instance's inout on one outside net: drivers inside each.
    shared = None
    for _ in range(d.rng.randint(1, 3)):
        u = d.unit(name)
        for pin in ("a", "b", "en"):
            d.read(1, f"{u}.{pin}")
        d.net(1, f"{u}.y")
        if shared is None:
            shared = d.net(width, f"{u}.io")
        else:
            d.join(shared, f"{u}.io")


STAGES = [add_gate] * 6 + [add_delay, add_shared_wire, add_shared_bus, add_join, add_split, add_splice,
                           add_flip_flop, add_gate_chip]
RARE = [add_memories, add_dual_port, add_pld, add_sub_circuits]


def value_text(rng, width, is_input):
    if rng.random() < 0.5:
        return f"{rng.randrange(1 << width):X}"
    levels = "HLZU" if is_input else "HLZUx"
    if rng.random() < 0.5:
        return rng.choice(levels) * width if width > 1 else rng.choice(levels)
    return "".join(rng.choice(levels) for _ in range(width))


def generate(seed):
    """The circuit file's text and the test file's text of a seed."""
    rng = random.Random(seed)
    d = Design(rng)
    inputs = [(f"i{k}", 1) for k in range(rng.randint(2, 5))]
    inputs += [(f"b{k}", rng.choice([2, 4, 8, 16])) for k in range(rng.randint(1, 2))]
    for name, width in inputs:
        d.lines.append(f"Pin Input {name}" if width == 1 else f"Port Input {width} {name}")
        d.nets[name] = (width, [name])
        d.order.append(name)
    add_sources(d)
    for stage in rng.sample(RARE, rng.randint(1, len(RARE))):
        stage(d)
        add_gate(d)
    for _ in range(rng.randint(6, 20)):
        rng.choice(STAGES)(d)
    outputs = []
    candidates = [n for n in d.order if n not in dict(inputs)]
    for k, net in enumerate(rng.sample(candidates, min(len(candidates), rng.randint(2, 6)))):
        width = d.nets[net][0]
        name = f"o{k}"
        d.lines.append((f"Pin Output {name}" if width == 1 else f"Port Output {width} {name}")
                       + ("(ztr=off)" if rng.random() < 0.3 else ""))
        d.join(net, name)
        outputs.append((name, width))
    ctc = [f"# Random design of seed {seed} (tests/tools/random_design.py)."] + d.lines + d.net_lines()

    tv = ["time " + " ".join(n for n, _ in inputs) + " => " + " ".join(n for n, _ in outputs)]
    time = 0
    for _ in range(rng.randint(5, 40)):
        cells_in = [value_text(rng, w, True) for _, w in inputs]
        cells_out = ["x" if rng.random() < 0.5 else value_text(rng, w, False) for _, w in outputs]
        tv.append(f"{time} " + " ".join(cells_in) + " " + " ".join(cells_out))
        time += rng.choice([1, 2, 3, 5, 7, 10, 25, 50, 100])
    return "\n".join(ctc) + "\n", "\n".join(tv) + "\n"


def write(seed, out_dir):
    ctc, tv = generate(seed)
    os.makedirs(out_dir, exist_ok=True)
    circuit = os.path.join(out_dir, "design.ctc")
    sequence = os.path.join(out_dir, "design.tv")
    with open(circuit, "w") as f:
        f.write(ctc)
    with open(sequence, "w") as f:
        f.write(tv)
    return circuit, sequence


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write(int(sys.argv[1]), sys.argv[2])
