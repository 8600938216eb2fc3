/*
 * Answers binding lookups from three in-memory maps that a test fills directly, so no real circuit
 * is needed to resolve a path.
 */
#pragma once

#include "TestSequence/BindingLookup.h"

#include <map>

// A circuit reduced to what binding asks: path -> id per kind of object.
struct FakeBindingLookup : BindingLookup {
    std::map<std::string, std::string> components, ports, nets;

    std::optional<std::string> component_id(const std::string& path) const override { return find(components, path); }
    std::optional<std::string> port_id(const std::string& path) const override { return find(ports, path); }
    std::optional<std::string> net_id(const std::string& path) const override { return find(nets, path); }

private:
    static std::optional<std::string> find(const std::map<std::string, std::string>& ids, const std::string& path)
    {
        // An unmapped path gives nullopt, while a path mapped to an empty id still counts as
        // found.
        auto found = ids.find(path);
        return found == ids.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};
