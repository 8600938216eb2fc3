#pragma once

// The two nets a port may join: the outside net lies in the circuit that
// contains the port's component; only a circuit's own ports also have an
// inside net, the net within the circuit that the port feeds or is fed by.
enum class NetSide : int {
    Inside = 0,
    Outside = 1,
};

inline const char* net_side_word(NetSide side)
{
    return side == NetSide::Inside ? "inside" : "outside";
}
