#!/usr/bin/env python3
"""Writes one gate-level benchmark design twice: as a circuit file and test
vectors for tavrion, and as a structural Verilog netlist with a test bench
for Icarus Verilog. Both get the same gates, the same gate delays, the same
stimulus and the same simulated time, and both print the outputs at the same
sample times, so that their printouts can be compared line by line.

Designs:
  chain  an oscillator gated by a NAND into a chain of inverters (the NAND
         counts as the first of the gates); the enable falls when the last
         gate delays before the end remain, so that every pulse let in passes
         every gate: a chain of N gates over END ns makes N gate events per
         toggle of the NAND, (END - 3 N) / 50 toggles
  tvchain  the same chain with its input driven from the vectors instead
         of an oscillator: one row per edge of the oscillator's waveform
         (gated by the enable), into an inverter in place of the NAND, so
         that tavrion reads a vector file of one row every 50 ns; the
         Verilog netlist is the chain's, so the two ratios share the Icarus
         side and differ only in where tavrion's stimulus comes from
  adder  a ripple-carry adder of full adders made of XOR, AND and OR gates,
         fed by two binary counters: a counts every period, b every third

Every net is a one-bit net in both netlists: a vector net would make the
Verilog side pay for updates of the whole vector on every bit change.

Usage: make_designs.py DESIGN SIZE END_TIME SAMPLE_STEP OUT_DIR
  SIZE         gates in the chain (tvchain too), or bits of the adder
  END_TIME     simulated time in ns
  SAMPLE_STEP  the outputs are printed every SAMPLE_STEP ns from 0 on
Writes OUT_DIR/DESIGN.ctc, DESIGN.tv and DESIGN.v.
"""

import os
import struct
import sys

GATE_DELAY = 3
# The chain's oscillator: period and offset in ns. A pulse of half a period
# is far longer than one gate delay, so every pulse passes every gate in both
# simulators (Verilog gates swallow pulses shorter than their delay).
CHAIN_PERIOD = 100
CHAIN_OFFSET = 25
# The adder's counters advance every ADDER_STEP ns, one nanosecond after a
# multiple of it, so that a sample at a multiple of the step sees a settled
# sum: the longest carry ripple of 16 bits takes about 100 ns.
ADDER_STEP = 200
ADDER_SKEW = 1
ADDER_B_RATE = 3


def oscillator_ctc(name, half, offset):
    """An oscillator with the given high time and first rising edge."""
    period = 2 * half
    # The oscillator reads its frequency in single precision and truncates
    # the period it derives from it: check that this gives the period back.
    frequency = 1_000_000_000 / period
    single = struct.unpack("f", struct.pack("f", frequency))[0]
    if int(1e9 / single) != period:
        raise SystemExit(f"a period of {period} ns cannot be expressed as a frequency")
    return f"Unit Oscillator {name}(frequency={frequency!r},offset={offset})"


def oscillator_v(name, half, offset):
    """The same waveform as a Verilog process: L at 0, H at offset, then
    alternating every half period."""
    return (f"  initial begin {name} = 1'b0; #{offset};"
            f" forever begin {name} = 1'b1; #{half}; {name} = 1'b0; #{half}; end end")


def write_tv(path, comment, inputs, rows, outputs, end_time):
    # Each row (input cells, time) sets the inputs at its time; every check
    # time is the end of the run, and the x cells accept any value: the
    # outputs are compared on the printed table, not by the verifier.
    header = "time " + " ".join(inputs) + " ==(dT)=> " + " ".join(outputs)
    vectors = [f"{time} {cells} {end_time - time} " + " ".join("x" for _ in outputs) for cells, time in rows]
    with open(path, "w") as f:
        f.write(f"# {comment}\n\n{header}\n" + "\n".join(vectors) + "\n")


def chain(size, end_time, step, out_dir, name="chain"):
    """The chain; named tvchain, its input comes from the vectors (see the
    module's help) and the Verilog side stays the chain's."""
    if size < 2:
        raise SystemExit("a chain needs at least two gates")
    nodes = [f"n{i}" for i in range(1, size)] + ["out"]
    stop = max(end_time - GATE_DELAY * size, 0)

    if name == "tvchain":
        ctc = [f"# A chain of {size} inverters, {GATE_DELAY} ns each, its input toggled by the",
               "# vectors as the chain's oscillator gated by its enable would toggle it.",
               "",
               "Pin Input in",
               "Pin Output out",
               f"Unit Inv g0(delay={GATE_DELAY})"]
        sources = ["Net in_n in g0.in"]
    else:
        ctc = [f"# A chain of {size} gates: an oscillator, gated by en through a NAND,",
               f"# then {size - 1} inverters; every gate has a delay of {GATE_DELAY} ns.",
               "",
               "Pin Input en",
               "Pin Output out",
               oscillator_ctc("osc", CHAIN_PERIOD // 2, CHAIN_OFFSET),
               f"Unit Nand g0(delay={GATE_DELAY})"]
        sources = ["Net clk osc.out g0.a", "Net en_n en g0.b"]
    ctc += [f"Unit Inv g{i}(delay={GATE_DELAY})" for i in range(1, size)]
    ctc += sources
    ctc.append("Net n1 g0.out g1.in")
    for i in range(1, size):
        ctc.append(f"Net {nodes[i]} g{i}.out " + (f"g{i + 1}.in" if i + 1 < size else "out"))
    _write(os.path.join(out_dir, f"{name}.ctc"), ctc)
    if name == "tvchain":
        # The oscillator's edges before the enable falls; a high level then
        # falls with the enable.
        half = CHAIN_PERIOD // 2
        rows = [("L", 0)] + [("H" if (t - CHAIN_OFFSET) // half % 2 == 0 else "L", t)
                             for t in range(CHAIN_OFFSET, stop, half)]
        if rows[-1][0] == "H":
            rows.append(("L", stop))
        write_tv(os.path.join(out_dir, "tvchain.tv"), "Toggles the chain's input, then lets the chain run empty.",
                 ["in"], rows, ["out"], end_time)
    else:
        write_tv(os.path.join(out_dir, "chain.tv"), "Enables the oscillator, then lets the chain run empty.",
                 ["en"], [("H", 0), ("L", stop)], ["out"], end_time)

    v = [f"// A chain of {size} gates: a NAND, then {size - 1} inverters, {GATE_DELAY} ns each.",
         "module chain(input en, input clk, output out);",
         "  wire " + ", ".join(nodes[:-1]) + ";",
         f"  nand #{GATE_DELAY} g0(n1, clk, en);"]
    v += [f"  not #{GATE_DELAY} g{i}({nodes[i]}, {nodes[i - 1]});" for i in range(1, size)]
    v.append("endmodule")
    v += ["",
          "module bench;",
          "  reg en, clk;",
          "  wire out;",
          "  chain dut(.en(en), .clk(clk), .out(out));",
          f"  initial begin en = 1'b1; #{stop} en = 1'b0; end",
          oscillator_v("clk", CHAIN_PERIOD // 2, CHAIN_OFFSET)]
    v += _sampler(["out"], end_time, step)
    _write(os.path.join(out_dir, f"{name}.v"), v)


def adder(bits, end_time, step, out_dir):
    if bits < 1:
        raise SystemExit("an adder needs at least one bit")
    if step % ADDER_STEP:
        raise SystemExit(f"the sample step must be a multiple of {ADDER_STEP} ns")
    sums = [f"s{i}" for i in range(bits)]
    outputs = list(reversed(sums)) + ["cout"]

    def carry(i):
        return "cin" if i == 0 else ("cout" if i == bits else f"c{i}")

    ctc = [f"# A {bits}-bit ripple-carry adder of full adders (two XOR, two AND and an OR",
           f"# per bit, {GATE_DELAY} ns each), fed by two counters made of oscillators:",
           f"# a counts up every {ADDER_STEP} ns, b every {ADDER_B_RATE * ADDER_STEP} ns.",
           "",
           "Pin Input cin",
           "Pin Output " + " ".join(sums) + " cout"]
    v_gates = []
    v_counters = []
    for i in range(bits):
        a, b, h, g, p = f"a{i}", f"b{i}", f"h{i}", f"g{i}", f"p{i}"
        half_a = ADDER_STEP << i
        half_b = ADDER_B_RATE * ADDER_STEP << i
        ctc.append(oscillator_ctc(f"osc_a{i}", half_a, half_a + ADDER_SKEW))
        ctc.append(oscillator_ctc(f"osc_b{i}", half_b, half_b + ADDER_SKEW))
        v_counters.append(oscillator_v(a, half_a, half_a + ADDER_SKEW))
        v_counters.append(oscillator_v(b, half_b, half_b + ADDER_SKEW))
        ctc.append(f"Unit Xor x{i}(delay={GATE_DELAY}) xs{i}(delay={GATE_DELAY})")
        ctc.append(f"Unit And ag{i}(delay={GATE_DELAY}) ap{i}(delay={GATE_DELAY})")
        ctc.append(f"Unit Or oc{i}(delay={GATE_DELAY})")
        # h = a xor b, s = h xor cin, carry = a.b + cin.h
        ctc.append(f"Net {a} osc_a{i}.out x{i}.a ag{i}.a")
        ctc.append(f"Net {b} osc_b{i}.out x{i}.b ag{i}.b")
        ctc.append(f"Net {h} x{i}.out xs{i}.a ap{i}.a")
        ctc.append(f"Net {g} ag{i}.out oc{i}.a")
        ctc.append(f"Net {p} ap{i}.out oc{i}.b")
        ctc.append(f"Net {sums[i]}_n xs{i}.out {sums[i]}")
        v_gates.append(f"  xor #{GATE_DELAY} x{i}({h}, {a}, {b});")
        v_gates.append(f"  xor #{GATE_DELAY} xs{i}({sums[i]}, {h}, {carry(i)});")
        v_gates.append(f"  and #{GATE_DELAY} ag{i}({g}, {a}, {b});")
        v_gates.append(f"  and #{GATE_DELAY} ap{i}({p}, {h}, {carry(i)});")
        v_gates.append(f"  or #{GATE_DELAY} oc{i}({carry(i + 1)}, {g}, {p});")
    for i in range(bits + 1):
        readers = [f"xs{i}.b", f"ap{i}.b"] if i < bits else []
        driver = "cin" if i == 0 else f"oc{i - 1}.out"
        extra = ["cout"] if i == bits else []
        ctc.append(f"Net {carry(i)}_n {driver} " + " ".join(readers + extra))
    _write(os.path.join(out_dir, "adder.ctc"), ctc)
    write_tv(os.path.join(out_dir, "adder.tv"), "Clears the carry in and lets the counters run.",
             ["cin"], [("L", 0)], outputs, end_time)

    internal = [f"h{i}" for i in range(bits)] + [f"g{i}" for i in range(bits)] + \
               [f"p{i}" for i in range(bits)] + [f"c{i}" for i in range(1, bits)]
    ins = [f"a{i}" for i in range(bits)] + [f"b{i}" for i in range(bits)] + ["cin"]
    v = [f"// A {bits}-bit ripple-carry adder of gates, {GATE_DELAY} ns each.",
         "module adder(" + ", ".join(f"input {n}" for n in ins) + ", " +
         ", ".join(f"output {n}" for n in sums + ["cout"]) + ");",
         "  wire " + ", ".join(internal) + ";"] + v_gates + ["endmodule"]
    v += ["",
          "module bench;",
          "  reg " + ", ".join(ins) + ";",
          "  wire " + ", ".join(sums + ["cout"]) + ";",
          "  adder dut(" + ", ".join(f".{n}({n})" for n in ins + sums + ["cout"]) + ");",
          "  initial cin = 1'b0;"] + v_counters
    v += _sampler(outputs, end_time, step)
    _write(os.path.join(out_dir, "adder.v"), v)


def _sampler(outputs, end_time, step):
    """Prints "time levels" at 0, step, 2 step ... up to the end time, as the
    final values of each instant, then ends the run one ns after the end time
    (where tavrion stops too)."""
    fmt = "%0d " + "%b" * len(outputs)
    return ["  // vvp ... +dump=FILE also writes every net's waveform to FILE, as",
            "  // tavrion keeps every net's history in memory.",
            "  reg [8*256-1:0] dump_file;",
            "  initial if ($value$plusargs(\"dump=%s\", dump_file)) begin",
            "    $dumpfile(dump_file);",
            "    $dumpvars(0, dut);",
            "  end",
            "  initial begin",
            f"    repeat ({end_time // step + 1}) begin $strobe(\"{fmt}\", $time, {', '.join(outputs)}); #{step}; end",
            "  end",
            f"  initial #{end_time + 1} $finish;",
            "endmodule"]


def _write(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main(argv):
    if len(argv) != 6:
        sys.stderr.write(__doc__)
        return 2
    design, size, end_time, step, out_dir = argv[1], int(argv[2]), int(argv[3]), int(argv[4]), argv[5]
    if step <= 0 or end_time <= 0 or end_time >= 2**31 - 1:
        raise SystemExit("the end time must be 1 to 2147483646 ns and the step positive")
    os.makedirs(out_dir, exist_ok=True)
    if design in ("chain", "tvchain"):
        chain(size, end_time, step, out_dir, design)
    elif design == "adder":
        adder(size, end_time, step, out_dir)
    else:
        raise SystemExit(f"unknown design '{design}' (chain, tvchain or adder)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
