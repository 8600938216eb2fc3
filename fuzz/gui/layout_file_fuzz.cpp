// Layout file bytes applied to a small fixed laid-out circuit: a port, a local
// sub-circuit with its own layout, a gate, nets, a comment. Records name what
// they like; bad input may only end in an Error, never in a crash or a hang.
#include "FuzzFiles.h"

#include "Circuit/CircuitSpec.h"
#include "Error.h"
#include "document/LaidOutCircuit.h"
#include "document/NodeLayout.h"

#include <QJsonDocument>

#include <memory>

namespace {

const std::string& fixed_laid_out_circuit_path()
{
    static const std::string path = FuzzFiles::instance().write(
        "laid_out.ctc", "Circuit Stage {\nPin Input i\nPin Output o\nUnit And g\nNet ni i g.a g.b\nNet no g.out o\n}\n"
                        "Pin Input a\nPin Output y\nUnit Stage s1\nUnit And g\n"
                        "Net n_a a s1.i g.a g.b\nNet n_y g.out y\n");
    return path;
}

}

// Qt 5.15's JSON parser loses the array of a key that an object repeats
// ({"p":[1],"p":[2]}): Qt's own allocation, suppressed like Qt's other
// allocations in the GUI tests.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Core.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool silenced = (silence_standard_output(), true);
    (void)silenced;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    try {
        const CircuitSpec spec(fixed_laid_out_circuit_path());
        auto circuit = LaidOutCircuit::create_from_spec(&spec, spec.get_name(), nullptr);
        circuit->add_comment("note");
        circuit->load_layout(document.object());
        // What was read must convert back, also for the local sub-circuit.
        QJsonDocument(circuit->layout_to_json()).toJson();
        for (Component* component : circuit->get_components())
            NodeLayout::apply_json(document.object(), *component, true);
    } catch (const Error&) {
    }
    return 0;
}
