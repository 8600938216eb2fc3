/*
 * Builds the cycle programs that the 6502 core steps through: for each model a table of 256 opcode
 * rows of 16 bytes, filled once and then only read. A row's steps begin at slot 0 and follow the
 * opcode fetch; the last one run puts out the next fetch, so the number of steps run is the
 * instruction's cycle count. Regular rows are composed from an addressing sequence and an
 * operation, irregular ones are written out step by step. Both models share a common set, and
 * later writes replace earlier ones, so the order of the calls decides the final table.
 */
#include "Components/CPUs/Cpu6502Microcode.h"

#include <array>
#include <initializer_list>

using M = Cpu6502Microcode;

// Builds the rows of one model from addressing modes and operations, so each
// addressing mode's cycle sequence is written once.
class Cpu6502TableBuilder {
public:
    // IZX is the pointer at zero page plus X, (zp,X); IZY adds Y after reading the pointer,
    // (zp),Y; IZP is the plain (zp) pointer, which only the 65C02 build uses.
    enum Mode : uint8_t { IMP, IMM, ZPG, ZPX, ZPY, ABS, ABX, ABY, IZX, IZY, IZP };
    // Decides what _op appends after the addressing steps: one operation step for READ, just END
    // for WRITE, and a dummy cycle, the operation and END for MODIFY.
    enum Kind : uint8_t { READ, WRITE, MODIFY };

    // _cmos is set before the body runs, which matters because _op reads it while the rows are
    // being built.
    explicit Cpu6502TableBuilder(bool cmos) : _cmos(cmos)
    {
        if (cmos)
            _build_cmos();
        else
            _build_nmos();
    }

    // Zero-filled at first, and zero is both END and STORE_NONE, so an unwritten slot reads as END
    // or as no store. The row of opcode n starts at n * 16: 0xA9 at 2704.
    std::array<uint8_t, 256 * M::row_size> rows{};

private:
    bool _cmos;

    // Writes out a row whose steps fit no addressing pattern. Slots after the given steps keep
    // what an earlier call left there, so a program has to finish with a step that ends the
    // instruction or halts the core. It must also stay below slot 14; the longest one here has
    // eight steps.
    void _set(int opcode, std::initializer_list<uint8_t> steps, uint8_t store = M::STORE_NONE,
              bool always_fix = false)
    {
        uint8_t* row = &rows[opcode * M::row_size];
        int i = 0;
        for (uint8_t s : steps)
            row[i++] = s;
        row[M::store_slot] = store;
        row[M::always_fix_slot] = always_fix ? 1 : 0;
    }

    // Composes a row as addressing steps, operation and ending. NMOS ADC absolute,X becomes
    // RD_PCI, ABS_LO, ABX_HI, FIX, R_ADC: five cycles when a page is crossed, four when FIX is
    // skipped.
    void _op(int opcode, Mode mode, Kind kind, uint8_t step, uint8_t store = M::STORE_NONE)
    {
        uint8_t* row = &rows[opcode * M::row_size];
        int n = 0;
        auto add = [&](std::initializer_list<uint8_t> steps) {
            for (uint8_t s : steps)
                row[n++] = s;
        };
        // In a memory mode the last addressing step puts out the access at the effective address.
        // Where FIX is that step, the one before it makes the access itself if no page is crossed
        // and the always-fix flag is clear.
        switch (mode) {
        case IMP: add({M::RD_PC}); break;
        case IMM: add({M::RD_PCI}); break;
        case ZPG: add({M::RD_PCI, M::ZP}); break;
        case ZPX: add({M::RD_PCI, M::ZPI, M::ZPX}); break;
        case ZPY: add({M::RD_PCI, M::ZPI, M::ZPY}); break;
        case ABS: add({M::RD_PCI, M::ABS_LO, M::ABS_HI}); break;
        case ABX: add({M::RD_PCI, M::ABS_LO, M::ABX_HI, M::FIX}); break;
        case ABY: add({M::RD_PCI, M::ABS_LO, M::ABY_HI, M::FIX}); break;
        case IZX: add({M::RD_PCI, M::ZPI, M::IZX_LO, M::PTR_HI, M::IND_EA}); break;
        case IZY: add({M::RD_PCI, M::ZPI, M::PTR_HI, M::IZY_HI, M::FIX}); break;
        case IZP: add({M::RD_PCI, M::ZPI, M::PTR_HI, M::IND_EA}); break;
        }
        // A store needs no operation step: the store slot turns the final addressing access into a
        // write, so STA zero page is RD_PCI, ZP, END, three cycles. IMP and IMM take the first
        // branch whatever the kind.
        if (mode == IMP || mode == IMM || kind == READ)
            add({step});
        else if (kind == WRITE)
            add({M::END});
        else
            add({M::RMW_DUMMY, step, M::END});
        // The 65C02 spends one more cycle on decimal correction when D is set.
        if (_cmos && (step == M::R_ADC || step == M::R_SBC))
            add({M::END});
        row[M::store_slot] = store;
        // A read can use the un-carried address when the index causes no carry. Writes and
        // modifies wait for the carried one by default, as a write to the wrong page could not be
        // undone.
        row[M::always_fix_slot] = kind == READ ? 0 : 1;
    }

    // The addressing mode of each column (bits 2 to 4 of the opcode) in the
    // accumulator group (bits 0 and 1 = 01) and in the undocumented group
    // beside it (11).
    static constexpr Mode column_modes[8] = {IZX, ZPG, IMM, ABS, IZY, ZPX, ABY, ABX};
    // The accumulator operation of each row (bits 5 to 7); row 4 is the
    // store, which has no operation.
    static constexpr uint8_t accumulator_ops[8] = {M::R_ORA, M::R_AND, M::R_EOR, M::R_ADC,
                                                   0,       M::R_LDA, M::R_CMP, M::R_SBC};

    // The regular half of the map shared by both models: the eight
    // accumulator operations, the shifts, loads, stores and compares.
    void _build_common()
    {
        for (int aaa = 0; aaa < 8; ++aaa) {
            for (int bbb = 0; bbb < 8; ++bbb) {
                // For example aaa = 3 and bbb = 2 give 0x60 | 0x08 | 0x01 = 0x69, ADC immediate.
                const int opcode = aaa << 5 | bbb << 2 | 1;
                if (aaa == 4) {
                    // Column 2 would be a store to an immediate operand, 0x89; each model gives
                    // that opcode its own row later.
                    if (bbb != 2)
                        _op(opcode, column_modes[bbb], WRITE, 0, M::STORE_A);
                } else {
                    _op(opcode, column_modes[bbb], READ, accumulator_ops[aaa]);
                }
            }
        }
        static const uint8_t shifts[4] = {M::M_ASL, M::M_ROL, M::M_LSR, M::M_ROR};
        static const uint8_t shifts_a[4] = {M::I_ASL, M::I_ROL, M::I_LSR, M::I_ROR};
        // aaa is bits 5 and 6 of the opcode: aaa = 2 gives base 0x40, so LSR gets 0x46, 0x4A,
        // 0x4E, 0x56 and 0x5E.
        for (int aaa = 0; aaa < 4; ++aaa) {
            const int base = aaa << 5;
            _op(base | 0x06, ZPG, MODIFY, shifts[aaa]);
            // The accumulator form has no memory operand, so it is entered as an implied READ: a
            // dummy read, then the shift.
            _op(base | 0x0A, IMP, READ, shifts_a[aaa]);
            _op(base | 0x0E, ABS, MODIFY, shifts[aaa]);
            _op(base | 0x16, ZPX, MODIFY, shifts[aaa]);
            // MODIFY sets the always-fix flag, which makes this seven cycles. The 65C02 build
            // clears the flag again for these four opcodes but leaves it set for DEC and INC.
            _op(base | 0x1E, ABX, MODIFY, shifts[aaa]);
        }
        _op(0xC6, ZPG, MODIFY, M::M_DEC);
        _op(0xCE, ABS, MODIFY, M::M_DEC);
        _op(0xD6, ZPX, MODIFY, M::M_DEC);
        _op(0xDE, ABX, MODIFY, M::M_DEC);
        _op(0xE6, ZPG, MODIFY, M::M_INC);
        _op(0xEE, ABS, MODIFY, M::M_INC);
        _op(0xF6, ZPX, MODIFY, M::M_INC);
        _op(0xFE, ABX, MODIFY, M::M_INC);

        _op(0x86, ZPG, WRITE, 0, M::STORE_X);
        _op(0x8E, ABS, WRITE, 0, M::STORE_X);
        // X is the register being stored, so the index has to be Y, as it is for LDX at 0xB6.
        _op(0x96, ZPY, WRITE, 0, M::STORE_X);
        _op(0x84, ZPG, WRITE, 0, M::STORE_Y);
        _op(0x8C, ABS, WRITE, 0, M::STORE_Y);
        _op(0x94, ZPX, WRITE, 0, M::STORE_Y);

        _op(0xA2, IMM, READ, M::R_LDX);
        _op(0xA6, ZPG, READ, M::R_LDX);
        _op(0xAE, ABS, READ, M::R_LDX);
        _op(0xB6, ZPY, READ, M::R_LDX);
        _op(0xBE, ABY, READ, M::R_LDX);
        _op(0xA0, IMM, READ, M::R_LDY);
        _op(0xA4, ZPG, READ, M::R_LDY);
        _op(0xAC, ABS, READ, M::R_LDY);
        _op(0xB4, ZPX, READ, M::R_LDY);
        _op(0xBC, ABX, READ, M::R_LDY);
        _op(0xC0, IMM, READ, M::R_CPY);
        _op(0xC4, ZPG, READ, M::R_CPY);
        _op(0xCC, ABS, READ, M::R_CPY);
        _op(0xE0, IMM, READ, M::R_CPX);
        _op(0xE4, ZPG, READ, M::R_CPX);
        _op(0xEC, ABS, READ, M::R_CPX);
        _op(0x24, ZPG, READ, M::R_BIT);
        _op(0x2C, ABS, READ, M::R_BIT);

        // NOP (0xEA) has END itself as its operation: a dummy read, then the next fetch, two
        // cycles.
        static const std::pair<int, uint8_t> implied[] = {
            {0xAA, M::I_TAX}, {0x8A, M::I_TXA}, {0xA8, M::I_TAY}, {0x98, M::I_TYA},
            {0xBA, M::I_TSX}, {0x9A, M::I_TXS}, {0xE8, M::I_INX}, {0xC8, M::I_INY},
            {0xCA, M::I_DEX}, {0x88, M::I_DEY}, {0x18, M::I_CLC}, {0x38, M::I_SEC},
            {0x58, M::I_CLI}, {0x78, M::I_SEI}, {0xB8, M::I_CLV}, {0xD8, M::I_CLD},
            {0xF8, M::I_SED}, {0xEA, M::END},
        };
        for (const auto& [opcode, step] : implied)
            _op(opcode, IMP, READ, step);

        // The only row that contains the interrupt-sequence steps; its seven steps are the seven
        // cycles of BRK.
        _set(0x00, {M::BRK_0, M::B_PCH, M::B_PCL, M::B_P, M::VEC_LO, M::VEC_HI, M::JMP_END});
        // The high operand byte is read after the pushes, with PC still on it, so the pushed
        // address is that of the last byte of the JSR. A JSR at $0600 pushes $0602.
        _set(0x20, {M::RD_PCI, M::JSR_STK, M::PUSH_PCH, M::PUSH_PCL, M::RD_PC, M::JMP_END});
        // RTI jumps to exactly the address it pulls, so it ends in JMP_END, whereas RTS below has
        // to step past the pushed address: $0602 goes on at $0603.
        _set(0x40, {M::RD_PC, M::STK_DUMMY, M::PULL, M::RTI_P, M::PULL_LO, M::JMP_END});
        _set(0x60, {M::RD_PC, M::STK_DUMMY, M::PULL, M::PULL_LO, M::RTS_HI, M::RTS_END});
        _set(0x08, {M::RD_PC, M::PUSH_P, M::END});
        _set(0x48, {M::RD_PC, M::PUSH_A, M::END});
        _set(0x28, {M::RD_PC, M::STK_DUMMY, M::PULL, M::PULL_P});
        _set(0x68, {M::RD_PC, M::STK_DUMMY, M::PULL, M::PULL_A});
        _set(0x4C, {M::RD_PCI, M::LATCH, M::JMP_END});
        // The eight conditional branches, 0x10 to 0xF0. All four steps run only for a taken branch
        // that crosses a page; a taken one within the page needs three, an untaken one two.
        for (int opcode = 0x10; opcode < 0x100; opcode += 0x20)
            _set(opcode, {M::RD_PCI, M::BRANCH, M::BR_TAKE, M::END});
    }

    void _build_nmos()
    {
        _build_common();
        // The pointer's high byte is fetched without a carry into its page: JMP ($10FF) takes it
        // from $1000, not $1100.
        _set(0x6C, {M::RD_PCI, M::ABS_LO, M::IND_HI, M::IND_WRAP, M::JMP_END});

        // The combined operations of the undocumented column: a shift or
        // step followed by an accumulator operation, and SAX/LAX.
        static const uint8_t group3_ops[8] = {M::M_SLO, M::M_RLA, M::M_SRE, M::M_RRA,
                                              0,       M::R_LAX, M::M_DCP, M::M_ISC};
        for (int aaa = 0; aaa < 8; ++aaa) {
            for (int bbb = 0; bbb < 8; ++bbb) {
                // Column 2 is the immediate one; its eight opcodes are entered singly below.
                if (bbb == 2)
                    continue;
                const int opcode = aaa << 5 | bbb << 2 | 3;
                Mode mode = column_modes[bbb];
                // SAX and LAX involve X as a register, so their indexed forms use Y: 0x97 is zp,Y
                // and 0xBF is abs,Y.
                if (aaa == 4 || aaa == 5) {
                    if (mode == ZPX)
                        mode = ZPY;
                    else if (mode == ABX)
                        mode = ABY;
                }
                if (aaa == 4)
                    _op(opcode, mode, WRITE, 0, M::STORE_AX);
                else if (aaa == 5)
                    _op(opcode, mode, READ, M::R_LAX);
                else
                    _op(opcode, mode, MODIFY, group3_ops[aaa]);
            }
        }
        _op(0x0B, IMM, READ, M::R_ANC);
        _op(0x2B, IMM, READ, M::R_ANC);
        _op(0x4B, IMM, READ, M::R_ALR);
        _op(0x6B, IMM, READ, M::R_ARR);
        _op(0x8B, IMM, READ, M::R_ANE);
        _op(0xAB, IMM, READ, M::R_LXA);
        _op(0xCB, IMM, READ, M::R_SBX);
        _op(0xEB, IMM, READ, M::R_SBC);
        // The loop above has already given 0x93, 0x9F, 0x9B and 0xBB a SAX or LAX row, so these
        // lines must come after it.
        _op(0x93, IZY, WRITE, 0, M::STORE_SHA);
        _op(0x9F, ABY, WRITE, 0, M::STORE_SHA);
        _op(0x9B, ABY, WRITE, 0, M::STORE_TAS);
        _op(0x9C, ABX, WRITE, 0, M::STORE_SHY);
        _op(0x9E, ABY, WRITE, 0, M::STORE_SHX);
        _op(0xBB, ABY, READ, M::R_LAS);

        for (int opcode : {0x1A, 0x3A, 0x5A, 0x7A, 0xDA, 0xFA})
            _op(opcode, IMP, READ, M::END);
        for (int opcode : {0x80, 0x82, 0x89, 0xC2, 0xE2})
            _op(opcode, IMM, READ, M::R_NOP);
        for (int opcode : {0x04, 0x44, 0x64})
            _op(opcode, ZPG, READ, M::R_NOP);
        for (int opcode : {0x14, 0x34, 0x54, 0x74, 0xD4, 0xF4})
            _op(opcode, ZPX, READ, M::R_NOP);
        _op(0x0C, ABS, READ, M::R_NOP);
        for (int opcode : {0x1C, 0x3C, 0x5C, 0x7C, 0xDC, 0xFC})
            _op(opcode, ABX, READ, M::R_NOP);
        for (int opcode = 0x02; opcode < 0x100; opcode += 0x10) {
            // These four are immediate instructions, LDX and three NOPs; the other twelve opcodes
            // of the column halt the core.
            if (opcode != 0x82 && opcode != 0xA2 && opcode != 0xC2 && opcode != 0xE2)
                _set(opcode, {M::RD_PC, M::RD_PC, M::STOP});
        }
    }

    void _build_cmos()
    {
        // Every opcode that the 65C02 does not define is a NOP; the defaults
        // here are the one-byte, one-cycle ones of columns 3 and B.
        for (int opcode = 0; opcode < 256; ++opcode)
            _set(opcode, {M::END});
        // Has to follow the default loop, which would otherwise wipe out the common rows.
        _build_common();
        // One cycle longer than on the NMOS, so that the high byte can come from the carried
        // address: JMP ($10FF) uses $1100.
        _set(0x6C, {M::RD_PCI, M::ABS_LO, M::IND_HI, M::IND_WRAP, M::IND_FIX, M::JMP_END});
        _set(0x7C, {M::RD_PCI, M::ABS_LO, M::AIX_HI, M::RD_AD, M::IND_NEXT, M::JMP_END});
        _set(0x80, {M::RD_PCI, M::BRANCH, M::BR_TAKE, M::END});
        _set(0xDA, {M::RD_PC, M::PUSH_X, M::END});
        _set(0x5A, {M::RD_PC, M::PUSH_Y, M::END});
        _set(0xFA, {M::RD_PC, M::STK_DUMMY, M::PULL, M::PULL_X});
        _set(0x7A, {M::RD_PC, M::STK_DUMMY, M::PULL, M::PULL_Y});
        _set(0xCB, {M::RD_PC, M::RD_PC, M::WAIT});
        _set(0xDB, {M::RD_PC, M::RD_PC, M::STOP});

        // Shifts and rotates with abs,X take the fix-up cycle only on a page crossing.
        for (int opcode : {0x1E, 0x3E, 0x5E, 0x7E})
            rows[opcode * M::row_size + M::always_fix_slot] = 0;

        // The (zp) forms sit in column 0x12, from ORA at 0x12 to SBC at 0xF2, with the store at
        // 0x92.
        for (int aaa = 0; aaa < 8; ++aaa) {
            if (aaa == 4)
                _op(0x92, IZP, WRITE, 0, M::STORE_A);
            else
                _op(aaa << 5 | 0x12, IZP, READ, accumulator_ops[aaa]);
        }
        _op(0x1A, IMP, READ, M::I_INA);
        _op(0x3A, IMP, READ, M::I_DEA);
        _op(0x89, IMM, READ, M::R_BIT_IMM);
        _op(0x34, ZPX, READ, M::R_BIT);
        _op(0x3C, ABX, READ, M::R_BIT);
        _op(0x64, ZPG, WRITE, 0, M::STORE_ZERO);
        _op(0x74, ZPX, WRITE, 0, M::STORE_ZERO);
        _op(0x9C, ABS, WRITE, 0, M::STORE_ZERO);
        _op(0x9E, ABX, WRITE, 0, M::STORE_ZERO);
        _op(0x04, ZPG, MODIFY, M::M_TSB);
        _op(0x0C, ABS, MODIFY, M::M_TSB);
        _op(0x14, ZPG, MODIFY, M::M_TRB);
        _op(0x1C, ABS, MODIFY, M::M_TRB);
        // All eight bits share the same steps, so the bit number is found only in bits 4 to 6 of
        // the opcode: bit 5 gives 0x57, 0xD7, 0x5F and 0xDF.
        for (int bit = 0; bit < 8; ++bit) {
            _op(bit << 4 | 0x07, ZPG, MODIFY, M::M_RMB);
            _op(bit << 4 | 0x87, ZPG, MODIFY, M::M_SMB);
            // The second RD_PCI fetches the branch offset, the third byte of the instruction. Five
            // cycles if not taken, six if taken, seven if a page is crossed too.
            _set(bit << 4 | 0x0F, {M::RD_PCI, M::ZP, M::BB_VAL, M::RD_PCI, M::BB_TEST, M::BR_TAKE, M::END});
            _set(bit << 4 | 0x8F, {M::RD_PCI, M::ZP, M::BB_VAL, M::RD_PCI, M::BB_TEST, M::BR_TAKE, M::END});
        }

        for (int opcode : {0x02, 0x22, 0x42, 0x62, 0x82, 0xC2, 0xE2})
            _op(opcode, IMM, READ, M::R_NOP);
        _op(0x44, ZPG, READ, M::R_NOP);
        for (int opcode : {0x54, 0xD4, 0xF4})
            _op(opcode, ZPX, READ, M::R_NOP);
        // A three-byte NOP: the high operand byte is still read so that PC moves past it, but the
        // address it forms is not accessed; RD_LAST repeats the operand read instead.
        _set(0xDC, {M::RD_PCI, M::ABS_LO, M::RD_LAST, M::END});
        _set(0xFC, {M::RD_PCI, M::ABS_LO, M::RD_LAST, M::END});
        _set(0x5C, {M::RD_PCI, M::ABS_LO, M::RD_LAST, M::RD_LAST, M::RD_LAST, M::RD_LAST,
                    M::RD_LAST, M::END});
    }
};

const uint8_t* Cpu6502Microcode::table(bool cmos)
{
    // Both tables are built on the first call, whichever model is asked for, and C++ makes that
    // initialisation happen once even with several threads. The returned pointers stay valid while
    // the program runs.
    static const Cpu6502TableBuilder nmos(false);
    static const Cpu6502TableBuilder wdc(true);
    return cmos ? wdc.rows.data() : nmos.rows.data();
}
