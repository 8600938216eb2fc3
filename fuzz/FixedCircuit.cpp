/*
 * Supplies one circuit text as a file, written on the first call and found again by path on later
 * ones. The four bits of a are split, pass one Inv each and are joined again under the same
 * indices, so a = 0101 reaches s as 1010. Net nb feeds b to both iy and tb, so one input change
 * drives y and the buffer together.
 */
#include "FixedCircuit.h"

#include "FuzzFiles.h"

const std::string& fixed_circuit_path()
{
    // The static runs the write once per process, so the file must stay untouched between inputs.
    // The names are shared with the print options of the whole-program target, which ask for pins
    // such as a, s and y and nets such as na and m0: renaming one here turns its option into an
    // unknown name.
    static const std::string path = FuzzFiles::instance().write("fixed.ctc",
                                                                "Port Input 4 a\n"
                                                                "Pin Input b en\n"
                                                                "Port Output 4 s\n"
                                                                "Pin Output y z\n"
                                                                "Unit Split sa(in=4,a0=0,a1=1,a2=2,a3=3)\n"
                                                                "Unit Join js(out=4,s0=0,s1=1,s2=2,s3=3)\n"
                                                                "Unit Inv i0 i1 i2 i3 iy\n"
                                                                "Unit ThreeStateBuf tb\n"
                                                                "Net na a sa.in\n"
                                                                "Net n0 sa.a0 i0.in\n"
                                                                "Net n1 sa.a1 i1.in\n"
                                                                "Net n2 sa.a2 i2.in\n"
                                                                "Net n3 sa.a3 i3.in\n"
                                                                "Net m0 i0.out js.s0\n"
                                                                "Net m1 i1.out js.s1\n"
                                                                "Net m2 i2.out js.s2\n"
                                                                "Net m3 i3.out js.s3\n"
                                                                "Net ns js.out s\n"
                                                                "Net nb b iy.in tb.in\n"
                                                                "Net ny iy.out y\n"
                                                                "Net ne en tb._g\n"
                                                                "Net nz tb.out z\n");
    return path;
}
