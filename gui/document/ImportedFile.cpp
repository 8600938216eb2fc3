/*
 * Finds where a circuit hierarchy uses one file and words the refusal to edit it there. The
 * constructor walks the tree once from the root, through instances and declarations alike, and
 * compares the resolved path of each file circuit with the given one by file identity. The places
 * and the unsaved flag it collects stay fixed from then on; refusal() only turns the places into
 * text.
 */
#include "document/ImportedFile.h"

#include "Support/FileUtils.h"
#include "Support/TextUtils.h"
#include "document/LaidOutCircuit.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// "A/Cell" reads "Cell inside A".
std::string place_text(const std::string& place)
{
    std::string text;
    for (std::size_t end = place.size(); end != std::string::npos;) {
        // The pieces are read from the back: "A/Cell" gives "Cell" first, then " inside A". At end
        // 0 the guard keeps end - 1 from wrapping round to a search of the whole text.
        const std::size_t slash = end == 0 ? std::string::npos : place.rfind('/', end - 1);
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        text += (text.empty() ? "" : " inside ") + place.substr(start, end - start);
        end = slash;
    }
    return text;
}

} // namespace

ImportedFile::ImportedFile(const LaidOutCircuit& root, const std::string& path)
    : _name(QFileInfo(QString::fromStdString(path)).fileName().toStdString())
{
    const std::string identity = file_identity(path);
    // Many circuits name one file the same way: each way is resolved once.
    std::map<std::string, bool> is_this_file;
    const std::function<void(const LaidOutCircuit&, const std::string&)> visit = [&](const LaidOutCircuit& circuit,
                                                                                       const std::string& place) {
        if (!circuit.is_root() && circuit.get_enclosing_file_circuit() == &circuit) {
            const std::string resolved = circuit.get_resolved_file_path();
            auto known = is_this_file.find(resolved);
            if (known == is_this_file.end())
                known = is_this_file.emplace(resolved, file_identity(resolved) == identity).first;
            if (known->second) {
                // A place is made of type names, so ten instances of one type under one parent,
                // and the declaration beside them, share a single place.
                if (std::find(_places.begin(), _places.end(), place) == _places.end())
                    _places.push_back(place);
                _unsaved = _unsaved || circuit.has_unsaved_changes();
            }
        }
        const auto below = [&](const Component* component) {
            if (const auto* laid_out = dynamic_cast<const LaidOutCircuit*>(component))
                visit(*laid_out, (place.empty() ? "" : place + "/") + laid_out->get_type());
        };
        for (const Component* component : circuit.get_components())
            below(component);
        for (const Circuit* declaration : circuit.get_declarations())
            below(declaration);
    };
    visit(root, {});
}

std::string ImportedFile::refusal() const
{
    std::string places;
    // Three places read "as A, as B and as Cell inside D": a comma goes before the middle ones and
    // " and " before the last.
    for (std::size_t i = 0; i < _places.size(); ++i)
        places += std::string(i == 0 ? "" : i + 1 == _places.size() ? " and " : ", ") + "as "
                  + place_text(_places[i]);
    return format_message("'%s' is used here %s. An edit made through one of them would leave the others as the "
                          "file was, and the files saved would not open together.\n\nOpen '%s' on its own to "
                          "change it.",
                          _name.c_str(), places.c_str(), _name.c_str());
}
