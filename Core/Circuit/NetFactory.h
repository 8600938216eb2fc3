#pragma once

#include <string>
#include <vector>

class Net;

// Makes and owns the nets of one circuit.
class NetFactory {
public:
    NetFactory() = default;
    NetFactory(const NetFactory&) = delete;
    NetFactory& operator=(const NetFactory&) = delete;
    virtual ~NetFactory();

    Net* create_net(const std::string& name, int width);
    // Deletes every net that no port joins any more.
    void delete_unconnected_nets();
    const std::vector<Net*>& get_nets() const { return _nets; }

private:
    std::vector<Net*> _nets;
};
