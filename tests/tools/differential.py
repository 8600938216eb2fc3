#!/usr/bin/env python3
"""Runs designs through two builds of tests/tools/history_digest, the normal
one and one built with TAVRION_PLAIN_KERNEL (every fast path of the kernel
in its general form), and fails on the first design whose output differs,
naming the design, its seed and the first entry that differs.

Usage:
  differential.py --normal PROG --plain PROG [--work DIR] [--jobs N] WHAT ...
WHAT:
  designs ROOT...             every X.ctc with an X.tv beside it below the roots
  computer6502 DIR CYCLES     the example 6502 computer in DIR, run for CYCLES
  gate-designs MAKE_DESIGNS   the chain and the adder of bench/make_designs.py
  random FIRST COUNT          the random designs of seeds FIRST to FIRST+COUNT-1
                              (random_design.py)
  seeds SEED...               the random designs of the seeds named

Exit code 0 when every design agrees, 1 on a difference or a random design
the library refuses (a fault of the generator), 77 when --plain names no
program (the differential tests are then skipped, with a message).
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import random_design  # noqa: E402

SKIPPED = 77


def digest(program, circuit, sequence, *options):
    done = subprocess.run([program, circuit, sequence, *options], capture_output=True, text=True)
    return done.returncode, done.stdout


def first_difference(args, circuit, sequence):
    """The first entry that differs, from the two programs' lists."""
    _, normal = digest(args.normal, circuit, sequence, "--list")
    _, plain = digest(args.plain, circuit, sequence, "--list")
    normal_lines = normal.splitlines()
    plain_lines = plain.splitlines()
    for k in range(max(len(normal_lines), len(plain_lines))):
        a = normal_lines[k] if k < len(normal_lines) else "(no more entries)"
        b = plain_lines[k] if k < len(plain_lines) else "(no more entries)"
        if a != b:
            return f"first differing entry: normal '{a}', plain '{b}'"
    return "the entries agree; the mismatch counts or the errors differ"


def compare(args, name, circuit, sequence, generated=False):
    """None when both builds agree, otherwise what differs."""
    normal = digest(args.normal, circuit, sequence)
    plain = digest(args.plain, circuit, sequence)
    if generated and normal[1].startswith("error "):
        return f"{name}: the library refuses the generated design (a generator fault): {normal[1].splitlines()[0]}"
    if normal == plain:
        return None
    lines = [f"{name}: {circuit} {sequence}",
             f"  normal (exit {normal[0]}): {normal[1].strip()}",
             f"  plain  (exit {plain[0]}): {plain[1].strip()}",
             "  " + first_difference(args, circuit, sequence)]
    return "\n".join(lines)


def designs_below(roots):
    found = []
    for root in roots:
        for folder, _, files in os.walk(root):
            for f in sorted(files):
                if f.endswith(".tv") and f[:-3] + ".ctc" in files:
                    found.append((os.path.join(folder, f[:-3] + ".ctc"), os.path.join(folder, f)))
    return sorted(found)


def computer6502(args, folder, cycles):
    # The example's reset, then the clock runs on to the last check time.
    circuit = os.path.join(folder, "computer6502.ctc")
    sequence = os.path.join(args.work, f"computer6502_{cycles}.tv")
    with open(sequence, "w") as f:
        f.write("time res => %abus %dbus %nrw %nwe\n0 L x x x x\n2000 H x x x x\n"
                f"{cycles * 1000} H x x x x\n")
    return [(f"computer6502, {cycles} cycles", circuit, sequence, False)]


def gate_designs(args, make_designs):
    runs = []
    for design, size, end in (("chain", 1000, 50000), ("adder", 16, 200000)):
        folder = os.path.join(args.work, design)
        subprocess.run([sys.executable, make_designs, design, str(size), str(end), "1000", folder], check=True,
                       stdout=subprocess.DEVNULL)
        runs.append((f"{design} of {size}", os.path.join(folder, design + ".ctc"),
                     os.path.join(folder, design + ".tv"), False))
    return runs


def random_designs(args, seeds):
    runs = []
    for seed in seeds:
        circuit, sequence = random_design.write(seed, os.path.join(args.work, f"seed{seed}"))
        runs.append((f"random design, seed {seed}", circuit, sequence, True))
    return runs


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--normal", required=True)
    parser.add_argument("--plain", default="")
    parser.add_argument("--work", default="differential")
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("what")
    parser.add_argument("operands", nargs="*")
    args = parser.parse_args()
    if not args.plain:
        print("skipped: no plain kernel's history_digest configured (TAVRION_PLAIN_DIGEST; scripts/test sets it)")
        return SKIPPED
    for program in (args.normal, args.plain):
        if not os.access(program, os.X_OK):
            print(f"{program}: no such program")
            return 1
    os.makedirs(args.work, exist_ok=True)
    if args.what == "designs":
        runs = [(os.path.relpath(c), c, s, False) for c, s in designs_below(args.operands)]
    elif args.what == "computer6502":
        runs = computer6502(args, args.operands[0], int(args.operands[1]))
    elif args.what == "gate-designs":
        runs = gate_designs(args, args.operands[0])
    elif args.what == "random":
        first, count = int(args.operands[0]), int(args.operands[1])
        runs = random_designs(args, range(first, first + count))
    elif args.what == "seeds":
        runs = random_designs(args, [int(seed) for seed in args.operands])
    else:
        parser.error(f"unknown WHAT '{args.what}'")
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        differences = [d for d in pool.map(lambda run: compare(args, *run), runs) if d]
    for difference in differences:
        print(difference)
    print(f"{len(runs) - len(differences)} of {len(runs)} designs agree")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
