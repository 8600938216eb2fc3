#include "Components/CPUs/Cpu6502Core.h"

#include "Components/CPUs/Cpu6502Microcode.h"

using M = Cpu6502Microcode;

static inline uint64_t read_cycle(uint64_t pins, uint16_t address)
{
    return (pins & ~(Cpu6502Core::address_mask | Cpu6502Core::pin_sync | Cpu6502Core::pin_vp)) |
           Cpu6502Core::pin_rw | address;
}

static inline uint64_t write_cycle(uint64_t pins, uint16_t address, uint8_t value)
{
    return (pins & ~(Cpu6502Core::address_mask | Cpu6502Core::data_mask | Cpu6502Core::pin_sync |
                     Cpu6502Core::pin_vp | Cpu6502Core::pin_rw)) |
           address | static_cast<uint64_t>(value) << Cpu6502Core::data_shift;
}

static inline uint16_t stack_address(uint8_t s)
{
    return static_cast<uint16_t>(0x100 | s);
}

Cpu6502Core::Cpu6502Core()
{
    init(Model::Nmos6502);
}

uint64_t Cpu6502Core::init(Model model)
{
    _cmos = model == Model::Wdc65C02;
    _table = M::table(_cmos);
    _row = _table;
    _step = _table;
    _pc = 0;
    _ad = 0;
    _base = 0;
    _a = _x = _y = _s = 0;
    _p = flag_u | flag_i;
    _ir = 0;
    _dt = 0;
    _int = _int_reset;
    _nmi_level = false;
    _nmi_pending = false;
    _poll = false;
    _stopped = false;
    return pin_rw | pin_sync | pin_res;
}

Cpu6502Core::Registers Cpu6502Core::registers() const
{
    Registers r;
    r.pc = _pc;
    r.a = _a;
    r.x = _x;
    r.y = _y;
    r.s = _s;
    r.p = _p;
    return r;
}

uint64_t Cpu6502Core::start_at(const Registers& registers)
{
    _pc = registers.pc;
    _a = registers.a;
    _x = registers.x;
    _y = registers.y;
    _s = registers.s;
    _p = _status_from(registers.p);
    _int = 0;
    _nmi_pending = false;
    _poll = false;
    _stopped = false;
    return pin_rw | pin_sync | _pc;
}

uint64_t Cpu6502Core::_fetch(uint64_t pins, bool interrupt)
{
    _int = interrupt ? _int_hw : 0;
    return read_cycle(pins, _pc) | pin_sync;
}

uint64_t Cpu6502Core::_after_arithmetic(uint64_t pins, bool poll)
{
    if (_cmos && (_p & flag_d)) {
        // The decimal correction cycle re-reads the operand; after an
        // immediate operand the W65C02S reads a fixed zero-page address.
        const uint16_t address = _ir == 0x69 ? 0x7F : _ir == 0xE9 ? 0xB8 : _ad;
        return read_cycle(pins, address);
    }
    return _fetch(pins, poll);
}

void Cpu6502Core::_test_bits()
{
    _p = static_cast<uint8_t>((_p & ~flag_z) | ((_a & _dt) ? 0 : flag_z));
}

uint8_t Cpu6502Core::_store_value()
{
    // The unstable NMOS stores AND their value with the high address byte + 1.
    const uint8_t high_plus_one = static_cast<uint8_t>((_ad >> 8) + 1);
    switch (_row[M::store_slot]) {
    case M::STORE_A: return _a;
    case M::STORE_X: return _x;
    case M::STORE_Y: return _y;
    case M::STORE_AX: return _a & _x;
    case M::STORE_SHA: return _a & _x & high_plus_one;
    case M::STORE_SHX: return _x & high_plus_one;
    case M::STORE_SHY: return _y & high_plus_one;
    case M::STORE_TAS:
        _s = _a & _x;
        return _s & high_plus_one;
    default: return 0;
    }
}

uint64_t Cpu6502Core::_access(uint64_t pins)
{
    if (_row[M::store_slot] == M::STORE_NONE)
        return read_cycle(pins, _ad);
    return write_cycle(pins, _ad, _store_value());
}

uint64_t Cpu6502Core::_index(uint64_t pins, uint8_t index)
{
    _ad = static_cast<uint16_t>(_base + index);
    if (((_ad ^ _base) & 0xFF00) || _row[M::always_fix_slot]) {
        // The NMOS part reads at the address whose high byte is not yet
        // carried; the 65C02 re-reads the last operand byte instead.
        const uint16_t uncarried = static_cast<uint16_t>((_base & 0xFF00) | (_ad & 0xFF));
        return read_cycle(pins, _cmos ? static_cast<uint16_t>(_pc - 1) : uncarried);
    }
    ++_step;
    return _access(pins);
}

uint64_t Cpu6502Core::_stack_push(uint64_t pins, uint8_t value)
{
    // The reset sequence runs the interrupt pushes as reads.
    const uint16_t address = stack_address(_s--);
    if (_int & _int_reset)
        return read_cycle(pins, address);
    return write_cycle(pins, address, value);
}

void Cpu6502Core::_adc(uint8_t m)
{
    const unsigned a = _a;
    const unsigned c = _p & flag_c;
    uint8_t p = _p & ~(flag_n | flag_v | flag_z | flag_c);
    if (!(_p & flag_d)) {
        const unsigned sum = a + m + c;
        if (~(a ^ m) & (a ^ sum) & 0x80)
            p |= flag_v;
        if (sum > 0xFF)
            p |= flag_c;
        _a = static_cast<uint8_t>(sum);
        _p = p;
        _nz(_a);
        return;
    }
    unsigned low = (a & 0x0F) + (m & 0x0F) + c;
    if (low >= 0x0A)
        low = ((low + 0x06) & 0x0F) + 0x10;
    unsigned sum = (a & 0xF0) + (m & 0xF0) + low;
    // N and V come from the sum before the high nibble is corrected.
    if (~(a ^ m) & (a ^ sum) & 0x80)
        p |= flag_v;
    const uint8_t n = sum & 0x80;
    if (sum >= 0xA0)
        sum += 0x60;
    if (sum > 0xFF)
        p |= flag_c;
    _a = static_cast<uint8_t>(sum);
    _p = p;
    if (_cmos) {
        _nz(_a);
    } else {
        _p |= n;
        if (((a + m + c) & 0xFF) == 0)
            _p |= flag_z;
    }
}

void Cpu6502Core::_sbc(uint8_t m)
{
    const unsigned a = _a;
    const unsigned c = _p & flag_c;
    const unsigned sum = a + static_cast<uint8_t>(~m) + c;
    uint8_t p = _p & ~(flag_n | flag_v | flag_z | flag_c);
    if ((a ^ m) & (a ^ sum) & 0x80)
        p |= flag_v;
    if (sum > 0xFF)
        p |= flag_c;
    _p = p;
    if (!(p & flag_d)) {
        _a = static_cast<uint8_t>(sum);
        _nz(_a);
        return;
    }
    const int borrow = static_cast<int>(c) - 1;
    int low = static_cast<int>(a & 0x0F) - static_cast<int>(m & 0x0F) + borrow;
    int result;
    if (_cmos) {
        result = static_cast<int>(a) - static_cast<int>(m) + borrow;
        if (result < 0)
            result -= 0x60;
        if (low < 0)
            result -= 0x06;
        _a = static_cast<uint8_t>(result);
        _nz(_a);
        return;
    }
    if (low < 0)
        low = ((low - 0x06) & 0x0F) - 0x10;
    result = static_cast<int>(a & 0xF0) - static_cast<int>(m & 0xF0) + low;
    if (result < 0)
        result -= 0x60;
    _a = static_cast<uint8_t>(result);
    _nz(static_cast<uint8_t>(sum));
}

void Cpu6502Core::_compare(uint8_t r, uint8_t m)
{
    _p = static_cast<uint8_t>((_p & ~flag_c) | (r >= m ? flag_c : 0));
    _nz(static_cast<uint8_t>(r - m));
}

uint8_t Cpu6502Core::_asl(uint8_t v)
{
    _p = static_cast<uint8_t>((_p & ~flag_c) | (v >> 7));
    v = static_cast<uint8_t>(v << 1);
    _nz(v);
    return v;
}

uint8_t Cpu6502Core::_lsr(uint8_t v)
{
    _p = static_cast<uint8_t>((_p & ~flag_c) | (v & 1));
    v = static_cast<uint8_t>(v >> 1);
    _nz(v);
    return v;
}

uint8_t Cpu6502Core::_rol(uint8_t v)
{
    const uint8_t c = _p & flag_c;
    _p = static_cast<uint8_t>((_p & ~flag_c) | (v >> 7));
    v = static_cast<uint8_t>(v << 1 | c);
    _nz(v);
    return v;
}

uint8_t Cpu6502Core::_ror(uint8_t v)
{
    const uint8_t c = _p & flag_c;
    _p = static_cast<uint8_t>((_p & ~flag_c) | (v & 1));
    v = static_cast<uint8_t>(v >> 1 | c << 7);
    _nz(v);
    return v;
}

void Cpu6502Core::_arr(uint8_t m)
{
    const uint8_t t = _a & m;
    uint8_t r = static_cast<uint8_t>(t >> 1 | (_p & flag_c) << 7);
    _nz(r);
    _p &= ~(flag_c | flag_v);
    if (!(_p & flag_d)) {
        if (r & 0x40)
            _p |= flag_c;
        if (((r >> 6) ^ (r >> 5)) & 1)
            _p |= flag_v;
        _a = r;
        return;
    }
    if ((t ^ r) & 0x40)
        _p |= flag_v;
    if ((t & 0x0F) + (t & 0x01) > 5)
        r = static_cast<uint8_t>((r & 0xF0) | ((r + 6) & 0x0F));
    if ((t & 0xF0) + (t & 0x10) > 0x50) {
        r = static_cast<uint8_t>(r + 0x60);
        _p |= flag_c;
    }
    _a = r;
}

uint64_t Cpu6502Core::tick(uint64_t pins)
{
    const bool nmi = (pins & pin_nmi) != 0;
    if (nmi && !_nmi_level)
        _nmi_pending = true;
    _nmi_level = nmi;
    // Not ready: the NMOS part waits only in read cycles, the 65C02 in any.
    if ((pins & pin_rdy) && (_cmos || (pins & pin_rw)))
        return pins;

    // Interrupts are polled one cycle before the end of an instruction: the
    // fetch that ends it uses the poll of the cycle before.
    const bool poll = _poll;
    _poll = _nmi_pending || ((pins & pin_irq) && !(_p & flag_i));

    const uint8_t d = data(pins);
    if (pins & pin_sync) {
        if (pins & pin_res) {
            _int = _int_reset;
            pins &= ~pin_res;
        }
        if (_int) {
            _ir = 0x00;
        } else {
            _ir = d;
            ++_pc;
        }
        _row = _table + _ir * M::row_size;
        _step = _row;
    }

    switch (*_step++) {
    case M::END: return _fetch(pins, poll);
    case M::RD_PC: return read_cycle(pins, _pc);
    case M::RD_PCI: return read_cycle(pins, _pc++);
    case M::RD_LAST: return read_cycle(pins, static_cast<uint16_t>(_pc - 1));
    case M::ZP: _ad = d; return _access(pins);
    case M::ZPI: _ad = d; return read_cycle(pins, _ad);
    case M::ZPX: _ad = (_ad + _x) & 0xFF; return _access(pins);
    case M::ZPY: _ad = (_ad + _y) & 0xFF; return _access(pins);
    case M::ABS_LO: _ad = d; return read_cycle(pins, _pc++);
    case M::ABS_HI: _ad = static_cast<uint16_t>(_ad | d << 8); return _access(pins);
    case M::ABX_HI: _base = static_cast<uint16_t>(_ad | d << 8); return _index(pins, _x);
    case M::ABY_HI: _base = static_cast<uint16_t>(_ad | d << 8); return _index(pins, _y);
    case M::FIX: return _access(pins);
    case M::IZX_LO: _ad = (_ad + _x) & 0xFF; return read_cycle(pins, _ad);
    case M::PTR_HI: _dt = d; return read_cycle(pins, (_ad + 1) & 0xFF);
    case M::IND_EA: _ad = static_cast<uint16_t>(d << 8 | _dt); return _access(pins);
    case M::IZY_HI: _base = static_cast<uint16_t>(d << 8 | _dt); return _index(pins, _y);
    case M::RMW_DUMMY:
        _dt = d;
        return _cmos ? read_cycle(pins, _ad) : write_cycle(pins, _ad, _dt);

    case M::R_LDA: _a = d; _nz(_a); return _fetch(pins, poll);
    case M::R_LDX: _x = d; _nz(_x); return _fetch(pins, poll);
    case M::R_LDY: _y = d; _nz(_y); return _fetch(pins, poll);
    case M::R_LAX: _a = _x = d; _nz(_a); return _fetch(pins, poll);
    case M::R_AND: _a &= d; _nz(_a); return _fetch(pins, poll);
    case M::R_ORA: _a |= d; _nz(_a); return _fetch(pins, poll);
    case M::R_EOR: _a ^= d; _nz(_a); return _fetch(pins, poll);
    case M::R_ADC: _adc(d); return _after_arithmetic(pins, poll);
    case M::R_SBC: _sbc(d); return _after_arithmetic(pins, poll);
    case M::R_CMP: _compare(_a, d); return _fetch(pins, poll);
    case M::R_CPX: _compare(_x, d); return _fetch(pins, poll);
    case M::R_CPY: _compare(_y, d); return _fetch(pins, poll);
    case M::R_BIT:
        _p = static_cast<uint8_t>((_p & ~(flag_n | flag_v | flag_z)) | (d & (flag_n | flag_v)) |
                                  ((_a & d) ? 0 : flag_z));
        return _fetch(pins, poll);
    case M::R_BIT_IMM:
        _p = static_cast<uint8_t>((_p & ~flag_z) | ((_a & d) ? 0 : flag_z));
        return _fetch(pins, poll);
    case M::R_NOP: return _fetch(pins, poll);
    case M::R_ANC:
        _a &= d;
        _nz(_a);
        _p = static_cast<uint8_t>((_p & ~flag_c) | (_a >> 7));
        return _fetch(pins, poll);
    case M::R_ALR: _a = _lsr(_a & d); return _fetch(pins, poll);
    case M::R_ARR: _arr(d); return _fetch(pins, poll);
    case M::R_SBX: {
        const uint8_t ax = _a & _x;
        _p = static_cast<uint8_t>((_p & ~flag_c) | (ax >= d ? flag_c : 0));
        _x = static_cast<uint8_t>(ax - d);
        _nz(_x);
        return _fetch(pins, poll);
    }
    case M::R_LAS: _a = _x = _s = d & _s; _nz(_a); return _fetch(pins, poll);
    case M::R_ANE: _a = (_a | 0xEE) & _x & d; _nz(_a); return _fetch(pins, poll);
    case M::R_LXA: _a = _x = (_a | 0xEE) & d; _nz(_a); return _fetch(pins, poll);

    case M::M_ASL: _dt = _asl(_dt); return write_cycle(pins, _ad, _dt);
    case M::M_LSR: _dt = _lsr(_dt); return write_cycle(pins, _ad, _dt);
    case M::M_ROL: _dt = _rol(_dt); return write_cycle(pins, _ad, _dt);
    case M::M_ROR: _dt = _ror(_dt); return write_cycle(pins, _ad, _dt);
    case M::M_INC: ++_dt; _nz(_dt); return write_cycle(pins, _ad, _dt);
    case M::M_DEC: --_dt; _nz(_dt); return write_cycle(pins, _ad, _dt);
    case M::M_SLO: _dt = _asl(_dt); _a |= _dt; _nz(_a); return write_cycle(pins, _ad, _dt);
    case M::M_RLA: _dt = _rol(_dt); _a &= _dt; _nz(_a); return write_cycle(pins, _ad, _dt);
    case M::M_SRE: _dt = _lsr(_dt); _a ^= _dt; _nz(_a); return write_cycle(pins, _ad, _dt);
    case M::M_RRA: _dt = _ror(_dt); _adc(_dt); return write_cycle(pins, _ad, _dt);
    case M::M_DCP: --_dt; _compare(_a, _dt); return write_cycle(pins, _ad, _dt);
    case M::M_ISC: ++_dt; _sbc(_dt); return write_cycle(pins, _ad, _dt);
    case M::M_TSB: _test_bits(); _dt |= _a; return write_cycle(pins, _ad, _dt);
    case M::M_TRB: _test_bits(); _dt &= ~_a; return write_cycle(pins, _ad, _dt);
    case M::M_RMB: _dt &= ~(1 << ((_ir >> 4) & 7)); return write_cycle(pins, _ad, _dt);
    case M::M_SMB: _dt |= 1 << ((_ir >> 4) & 7); return write_cycle(pins, _ad, _dt);

    case M::I_TAX: _x = _a; _nz(_x); return _fetch(pins, poll);
    case M::I_TXA: _a = _x; _nz(_a); return _fetch(pins, poll);
    case M::I_TAY: _y = _a; _nz(_y); return _fetch(pins, poll);
    case M::I_TYA: _a = _y; _nz(_a); return _fetch(pins, poll);
    case M::I_TSX: _x = _s; _nz(_x); return _fetch(pins, poll);
    case M::I_TXS: _s = _x; return _fetch(pins, poll);
    case M::I_INX: ++_x; _nz(_x); return _fetch(pins, poll);
    case M::I_INY: ++_y; _nz(_y); return _fetch(pins, poll);
    case M::I_DEX: --_x; _nz(_x); return _fetch(pins, poll);
    case M::I_DEY: --_y; _nz(_y); return _fetch(pins, poll);
    case M::I_INA: ++_a; _nz(_a); return _fetch(pins, poll);
    case M::I_DEA: --_a; _nz(_a); return _fetch(pins, poll);
    case M::I_CLC: _p &= ~flag_c; return _fetch(pins, poll);
    case M::I_SEC: _p |= flag_c; return _fetch(pins, poll);
    case M::I_CLI: _p &= ~flag_i; return _fetch(pins, poll);
    case M::I_SEI: _p |= flag_i; return _fetch(pins, poll);
    case M::I_CLV: _p &= ~flag_v; return _fetch(pins, poll);
    case M::I_CLD: _p &= ~flag_d; return _fetch(pins, poll);
    case M::I_SED: _p |= flag_d; return _fetch(pins, poll);
    case M::I_ASL: _a = _asl(_a); return _fetch(pins, poll);
    case M::I_LSR: _a = _lsr(_a); return _fetch(pins, poll);
    case M::I_ROL: _a = _rol(_a); return _fetch(pins, poll);
    case M::I_ROR: _a = _ror(_a); return _fetch(pins, poll);

    case M::PUSH_A: return write_cycle(pins, stack_address(_s--), _a);
    case M::PUSH_X: return write_cycle(pins, stack_address(_s--), _x);
    case M::PUSH_Y: return write_cycle(pins, stack_address(_s--), _y);
    case M::PUSH_P: return write_cycle(pins, stack_address(_s--), _p | flag_b | flag_u);
    case M::STK_DUMMY: return read_cycle(pins, stack_address(_s));
    case M::PULL: return read_cycle(pins, stack_address(++_s));
    case M::PULL_A: _a = d; _nz(_a); return _fetch(pins, poll);
    case M::PULL_X: _x = d; _nz(_x); return _fetch(pins, poll);
    case M::PULL_Y: _y = d; _nz(_y); return _fetch(pins, poll);
    case M::PULL_P: _p = _status_from(d); return _fetch(pins, poll);
    case M::PULL_LO: _dt = d; return read_cycle(pins, stack_address(++_s));
    case M::RTI_P: _p = _status_from(d); return read_cycle(pins, stack_address(++_s));

    case M::JSR_STK: _dt = d; return read_cycle(pins, stack_address(_s));
    case M::PUSH_PCH: return write_cycle(pins, stack_address(_s--), static_cast<uint8_t>(_pc >> 8));
    case M::PUSH_PCL: return write_cycle(pins, stack_address(_s--), static_cast<uint8_t>(_pc));
    case M::JMP_END: _pc = static_cast<uint16_t>(d << 8 | _dt); return _fetch(pins, poll);
    case M::RTS_HI: _pc = static_cast<uint16_t>(d << 8 | _dt); return read_cycle(pins, _pc);
    case M::RTS_END: ++_pc; return _fetch(pins, poll);
    case M::LATCH: _dt = d; return read_cycle(pins, _pc);
    case M::IND_HI: _ad = static_cast<uint16_t>(_ad | d << 8); return read_cycle(pins, _ad);
    case M::IND_WRAP:
        // Reads the pointer's high byte without carry; the NMOS part takes
        // it from there, the 65C02 reads again at the carried address.
        _dt = d;
        return read_cycle(pins, static_cast<uint16_t>((_ad & 0xFF00) | ((_ad + 1) & 0xFF)));
    case M::IND_NEXT: _dt = d; return read_cycle(pins, ++_ad);
    case M::IND_FIX: return read_cycle(pins, ++_ad);
    case M::AIX_HI:
        _ad = static_cast<uint16_t>((_ad | d << 8) + _x);
        return read_cycle(pins, static_cast<uint16_t>(_pc - 2));
    case M::RD_AD: return read_cycle(pins, _ad);
    case M::BRANCH: {
        static const uint8_t flags[4] = {flag_n, flag_v, flag_c, flag_z};
        const bool taken = _ir == 0x80 || ((_p & flags[_ir >> 6]) != 0) == ((_ir & 0x20) != 0);
        if (!taken)
            return _fetch(pins, poll);
        // The NMOS part does not poll in the last cycle of a taken branch
        // that stays in its page: keep the poll of the cycle before.
        if (!_cmos)
            _poll = poll;
        _dt = d;
        return read_cycle(pins, _pc);
    }
    case M::BR_TAKE: {
        _ad = static_cast<uint16_t>(_pc + static_cast<int8_t>(_dt));
        if ((_ad ^ _pc) & 0xFF00) {
            const uint16_t uncarried = static_cast<uint16_t>((_pc & 0xFF00) | (_ad & 0xFF));
            _pc = _ad;
            return read_cycle(pins, uncarried);
        }
        _pc = _ad;
        return _fetch(pins, poll);
    }
    case M::BB_VAL: _dt = d; return read_cycle(pins, _ad);
    case M::BB_TEST: {
        const unsigned bit = (_dt >> ((_ir >> 4) & 7)) & 1;
        if (bit != (_ir >> 7))
            return _fetch(pins, poll);
        _dt = d;
        return read_cycle(pins, _pc);
    }

    case M::BRK_0: return read_cycle(pins, _int ? _pc : _pc++);
    case M::B_PCH: return _stack_push(pins, static_cast<uint8_t>(_pc >> 8));
    case M::B_PCL: return _stack_push(pins, static_cast<uint8_t>(_pc));
    case M::B_P: return _stack_push(pins, _p | flag_u | (_int ? 0 : flag_b));
    case M::VEC_LO: {
        // An NMI that arrives before the vector is read takes over the
        // sequence; the 65C02 no longer lets it take over a BRK, which would
        // lose the BRK, and takes the NMI after it instead.
        if (_int & _int_reset) {
            _ad = 0xFFFC;
        } else if (_nmi_pending && (_int || !_cmos)) {
            _ad = 0xFFFA;
            _nmi_pending = false;
        } else {
            _ad = 0xFFFE;
        }
        _int = 0;
        _p |= flag_i;
        if (_cmos)
            _p &= ~flag_d;
        return read_cycle(pins, _ad) | (_cmos ? pin_vp : 0);
    }
    case M::VEC_HI:
        _dt = d;
        return read_cycle(pins, static_cast<uint16_t>(_ad + 1)) | (_cmos ? pin_vp : 0);

    case M::WAIT:
        if ((pins & pin_irq) || _nmi_pending)
            return _fetch(pins, _poll);
        --_step;
        return pins;
    case M::STOP:
        _stopped = true;
        --_step;
        return pins;
    }
    return pins;
}
