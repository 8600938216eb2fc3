#pragma once

#include <cstdint>

// The per-opcode cycle programs run by Cpu6502Core. Each opcode owns a row of
// micro-steps; one micro-step is one clock cycle: it takes the data of the bus
// cycle that just ended and puts out the next bus cycle. Keeping every cycle
// of every opcode as data lets the core dispatch once per tick.
class Cpu6502Microcode {
public:
    enum Step : uint8_t {
        // Sequencing and address generation.
        END,          // put out the next opcode fetch
        RD_PC,        // dummy read at PC
        RD_PCI,       // read at PC, PC += 1
        RD_LAST,      // dummy read of the last operand byte (PC - 1)
        ZP,           // zero-page address from the operand; access it
        ZPI,          // zero-page base from the operand; dummy read there
        ZPX,          // base + X in page zero; access it
        ZPY,          // base + Y in page zero; access it
        ABS_LO,       // low address byte; read the high byte
        ABS_HI,       // high address byte; access the address
        ABX_HI,       // high byte of the base, add X (dummy read if needed)
        ABY_HI,       // high byte of the base, add Y (dummy read if needed)
        FIX,          // access the carried address
        IZX_LO,       // pointer + X; read the pointer's low byte
        PTR_HI,       // keep the low byte; read the pointer's high byte
        IND_EA,       // address from pointer bytes; access it
        IZY_HI,       // base from pointer bytes, add Y (dummy read if needed)
        RMW_DUMMY,    // keep the operand; NMOS writes it back, CMOS re-reads
        // Operations on a read operand; they end the instruction.
        R_LDA, R_LDX, R_LDY, R_LAX, R_AND, R_ORA, R_EOR, R_ADC, R_SBC,
        R_CMP, R_CPX, R_CPY, R_BIT, R_BIT_IMM, R_NOP, R_ANC, R_ALR, R_ARR,
        R_SBX, R_LAS, R_ANE, R_LXA,
        // Read-modify-write operations: compute and write the result.
        M_ASL, M_LSR, M_ROL, M_ROR, M_INC, M_DEC, M_SLO, M_RLA, M_SRE,
        M_RRA, M_DCP, M_ISC, M_TSB, M_TRB, M_RMB, M_SMB,
        // Single-byte operations after their dummy read; they end the instruction.
        I_TAX, I_TXA, I_TAY, I_TYA, I_TSX, I_TXS, I_INX, I_INY, I_DEX,
        I_DEY, I_INA, I_DEA, I_CLC, I_SEC, I_CLI, I_SEI, I_CLV, I_CLD,
        I_SED, I_ASL, I_LSR, I_ROL, I_ROR,
        // Stack.
        PUSH_A, PUSH_X, PUSH_Y, PUSH_P, STK_DUMMY, PULL, PULL_A, PULL_X,
        PULL_Y, PULL_P, PULL_LO, RTI_P,
        // Jumps, subroutines, branches.
        JSR_STK, PUSH_PCH, PUSH_PCL, JMP_END, RTS_HI, RTS_END, LATCH,
        IND_HI, IND_WRAP, IND_FIX, IND_NEXT, AIX_HI, RD_AD,
        BRANCH, BR_TAKE, BB_VAL, BB_TEST,
        // Interrupt sequence (BRK, IRQ, NMI, reset).
        BRK_0, B_PCH, B_PCL, B_P, VEC_LO, VEC_HI,
        // Halting.
        WAIT, STOP,
    };

    // What a store writes at the effective address.
    enum Store : uint8_t {
        STORE_NONE, STORE_A, STORE_X, STORE_Y, STORE_ZERO, STORE_AX,
        STORE_SHA, STORE_SHX, STORE_SHY, STORE_TAS,
    };

    // Layout of one opcode row: micro-steps from slot 0, then two flags.
    static constexpr int row_size = 16;
    static constexpr int store_slot = 14;      // a Store value
    static constexpr int always_fix_slot = 15; // 1: indexed access always takes the fix-up cycle

    // Rows for all 256 opcodes of the NMOS 6502 or the WDC 65C02.
    static const uint8_t* table(bool cmos);
};
